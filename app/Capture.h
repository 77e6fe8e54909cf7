#pragma once
// Offline capture: renders the production frame by frame at a fixed rate,
// with the demo clock driven by the frame number instead of the system
// counter and the music, and writes every picture (and the song's samples
// for the range) to an output folder, or one picture at one moment.
//
//   velmora --capture OUTDIR [--fps N] [--size WxH] [--from MS] [--to MS]
//           [--video-only] [--codec h264|ffv1] [--crf N] [--preset P]
//           [--motion-blur N] [--shutter S] [--resume] [--allow-errors]
//   velmora --capture OUTDIR --check ...         (is OUTDIR complete and sound? nothing drawn)
//   velmora --frame MS FILE.png [--fps N] [--size WxH] [--motion-blur N] [--shutter S]
//   velmora --capture OUTDIR --render-only ...   (benchmark: render, write nothing)
//   velmora --capture OUTDIR --no-audio ...      (no audio.wav; otherwise a missing song is an error)
//   velmora --capture OUTDIR --no-video ...      (no velmora.mp4 even with ffmpeg: a chunk of a farm run)
//
// Every failure is reported once on stderr (and in the log), naming the file
// and the system's reason; the counts reported are the files that exist, and
// frames.txt lists exactly the frames whose pictures were written.
//
// The output folder is emptied of what an earlier capture left there
// (frames.txt, manifest.txt, frames/NNNNNN.png, audio.wav, the video) once
// the window is open and the production loaded, before the first frame,
// unless --resume continues that capture: a capture that cannot start
// leaves the earlier one as it was. manifest.txt records what the capture
// is made from (CaptureManifest.h); --resume continues only a folder made
// from the same, and redraws every listed frame that does not decode at the
// capture's size. An interrupt ends the capture after the frame in
// progress; audio.wav and the video's sound then cover exactly the frames
// written. frames.txt is rewritten
// through a temporary file and a rename at least once a second while frames
// complete, so after a kill it lists complete frames only, in order; frames
// written after its last rewrite are not listed, and a resumed capture
// draws them again.
#include "app/CaptureManifest.h"
#include "app/CapturePolicy.h"
#include "app/FrameWriter.h"
#include "app/MotionBlur.h"
#include "platform/CaptureOutput.h"
#include "platform/Clock.h"
#include "render/ScreenTarget.h"

#include <algorithm>
#include <deque>
#include <memory>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CaptureOptions {
    enum class Mode { Capture, SingleFrame };
    Mode mode = Mode::Capture;
    std::string outDir;    // --capture
    std::string framePath; // --frame
    int fps = 60;
    int width = 1920;
    int height = 1080;
    int fromMs = 0;
    std::optional<int> toMs; // default: the production's end time
    int frameMs = 0;         // --frame
    // --render-only: the same frames with no readback and no files, to
    // measure what the capture's output costs on top of rendering.
    bool renderOnly = false;
    // --no-audio: capture the pictures only, even when the song is missing.
    bool noAudio = false;
    // --no-video: no velmora.mp4 even when ffmpeg is installed (the chunks
    // of tools/farm-capture.sh, which encodes the joined frames once).
    bool noVideo = false;
    // --video-only: the video fed straight from the read-back, no PNG files
    // (frames.txt still lists every frame the video holds).
    bool videoOnly = false;
    // --codec, --crf, --preset.
    CapturePolicy policy;
    // --motion-blur N: N sub-frames over the shutter, averaged; 1 = none.
    int motionBlur = 1;
    // --shutter S as thousandths of a frame's duration (0.5 = 180 degrees).
    int shutterPermille = 500;
    // --resume: continue the capture whose frames.txt is in the folder.
    bool resume = false;
    // --allow-errors: a shader that failed to compile or a missing picture
    // does not fail the capture.
    bool allowErrors = false;
    // --check: only says whether the folder holds the whole capture these
    // options make, every frame sound, from this production (the farm's
    // test of a chunk). Nothing is drawn or written.
    bool check = false;
    // The first of --codec, --crf, --preset, --video-only given: a video
    // asked for by name, which makes a missing ffmpeg an error.
    std::string videoOption;

    // Parses the command line (without the program name). Returns nothing
    // when there are no arguments; on a bad command line returns nothing and
    // sets error.
    static std::optional<CaptureOptions> parse(const std::vector<std::string>& args, std::string& error);
};

class Capture {
public:
    explicit Capture(CaptureOptions options);

    // Frames lie on one grid of demo time for a rate: frame k is shown at
    // k * 1000 / fps ms (rounded down, exact integer arithmetic, so no error
    // accumulates). Captures of neighbouring ranges therefore take the frames
    // one capture of both would take, and join.
    static int frameTime(int fps, int64_t k);
    // The first frame of the grid at or after ms.
    static int64_t firstFrameAtOrAfter(int ms, int fps);
    // Demo time drawn, but not written, before the first written frame: what
    // the scenes show depends on earlier pictures only through the feedback
    // trail, and a stroke at full brightness has gone to black after 400 ms
    // of demo time (40 passes of 10 ms). Everything else is reached by the
    // scenes' fixed steps, which run without drawing. With this pre-roll a
    // capture from any moment shows what a capture from 0 shows there, up to
    // the trail's 8-bit rounding where strokes keep landing on the same
    // place (no longer pre-roll removes that: it lasts while they do). The
    // pre-roll's first frame runs one pass, every later one a pass per 10 ms,
    // so the passes of the last 400 ms are those of a capture from 0.
    static constexpr int kPreRollMs = 400;
    // The latest moment a capture reaches (--from, --to, --frame, and an end
    // time taken from the script), about 23 days: the frame after it (at
    // most a second later, at 1 fps) is still a demo time an int holds.
    static constexpr int kMaxTimeMs = 2'000'000'000;

    // Creates the output folder and checks that every output path can be
    // written, and that ffmpeg is there when a video option asks for it,
    // before anything is loaded or rendered. Nothing is removed yet. False
    // with the reason on stderr.
    bool prepareOutput();
    // --check: whether the folder holds every frame of the range, each a
    // sound picture of the capture's size, made from what this capture
    // would be made from (and audio.wav unless --no-audio). Returns the exit
    // code: 0 with nothing printed, 1 with the reason on stderr, 3 when the
    // folder was made from something else (its manifest differs).
    int check(int endTime);
    // Prepares the frames and the audio range. endTime is the production's
    // end time; songName the script's song, songPath the file found for it
    // (empty when missing). False with a message on stderr when the capture
    // cannot go on (nothing to capture, missing song without --no-audio,
    // audio.wav not written).
    bool begin(int endTime, const std::string& songName, const std::string& songPath);
    // The demo time the next frame must show.
    int nextFrameTime() const;
    // Whether the next frame is a pre-roll frame: no picture of it is taken,
    // so it draws only what later pictures build on (the scenes' trails). The
    // pictures after the pre-roll match a capture from the start to within
    // the trail's 8-bit rounding (over 60 dB PSNR), as a chunk's pictures do
    // anyway. The kept frames of a resumed capture are drawn whole: the
    // resumed frames are byte for byte those of an uninterrupted capture.
    bool trailOnly() const { return !done() && frame_ < firstFrameToWrite_; }
    // Starts reading the finished frame back from the capture's framebuffer
    // object; the oldest frame still being read back, whose pixels have
    // arrived meanwhile, is queued for writing. False once a frame could not
    // be read back or written (reported by finish()).
    bool grab();
    // True when every frame has been taken, a write failed or the capture
    // was interrupted.
    bool done() const;
    // Stops after the frame in progress (an interrupt by signal).
    void interrupt(int signal);
    // Waits for the queued frames, writes frames.txt for the frames written,
    // finishes the video and prints one summary. Returns the exit code: 0
    // when everything was written, 128 + signal after an interrupt, 1 after
    // a failure.
    int finish();
    // The display was lost in the middle of a frame: the frames already
    // queued are written and listed in frames.txt, and one line gives the
    // reason and how many. Nothing of the window system may be touched here.
    void finishWithoutDisplay(const std::string& reason);

    // What the production drew without: shaders used that failed to compile
    // or were missing, pictures bound that were missing or not decoded.
    // Empty when nothing was wrong.
    static std::string productionErrors();

    // Frames written or queued (the pre-roll not counted).
    int framesTaken() const { return static_cast<int>(std::max<int64_t>(0, frame_ - firstFrameToWrite_)); }
    int framesWritten() const;
    const CaptureOptions& options() const { return options_; }

private:
    void progress();
    // Frames of the grid in the pre-roll.
    int64_t preRollFrames() const;
    // Prints one message on stderr (ending the progress line first) and logs it.
    void report(const std::string& message);
    // Queues the oldest frame being read back for writing. False when the
    // pixels could not be read or the writer has failed.
    bool queueOldestRead();
    // Queues the frames still being read back, waits for the writer, and
    // reports its first error once. False when any frame failed.
    bool drainWriter();
    // Writes frames.txt for the frames written so far. False (reported) on failure.
    bool writeFrameList();
    // Sets the range (first frame, end frame, count) from the options and
    // the production's end time. False (reported) when it holds no frame.
    bool setRange(int endTime);
    // What this capture is made from (computed once).
    const CaptureManifest& manifest();
    // Compares the folder's manifest.txt with this capture's: empty when
    // it was made from the same, else the reason.
    std::string foreignReason();
    // The lines of frames.txt, in order from frame 0, as far as they name
    // this capture's frames at their times (at most the range's count).
    // False with the reason in why when there is no list or a line names
    // another frame or time (a list of another capture).
    bool readListedLines(std::vector<std::string>& lines, std::string& why);
    // The first of the listed frames 0 .. count-1 that is missing, does not
    // decode or has another size (count when all are sound), checked on
    // several threads; its reason in why.
    int64_t firstUnsoundFrame(int64_t count, std::string& why);
    // Reads the frames.txt of an interrupted capture: how many frames of
    // this capture it lists, sound and in order, and their lines. False
    // (reported) when it belongs to a capture with other settings or
    // another production.
    bool readResumeList();
    // Writes audio.wav again for the frames written only (an interrupted
    // or failed capture). Reported on failure.
    void trimAudioToFrames();
    // Feeds the frames kept by --resume to the video. False (reported) on failure.
    bool feedKeptFrames();
    // Path and frames.txt line of frame index (0 = first written).
    std::string framePath(int64_t index) const;
    // After a frame: stops a capture that drew with broken shaders or
    // pictures (unless allowed), rewrites frames.txt once a second.
    void afterFrame();
    // Logs what the capture cost: processor seconds by thread and of
    // ffmpeg, and how long the main thread spent starting read-backs,
    // waiting for their pixels and handing frames to the writer.
    void logCost() const;

    CaptureOptions options_;
    int64_t frame_ = 0;             // frame of the grid drawn next
    int64_t firstFrameToWrite_ = 0; // frames before it are the pre-roll
    int64_t endFrame_ = 0;          // first frame of the grid not captured
    int64_t frameCount_ = 0;        // frames to write
    int64_t kept_ = 0;              // frames kept by --resume (drawn again, not written)
    std::string keptList_;          // their lines of frames.txt
    int sub_ = 0;                   // sub-frame of frame_ drawn next (motion blur)
    MotionBlur blur_;
    int toMs_ = 0;
    std::unique_ptr<FrameWriter> writer_;
    // Frames whose pixels are being read back, oldest first.
    struct PendingFrame {
        std::string path;
        std::string entry; // its line of frames.txt
    };
    std::deque<PendingFrame> reading_;
    // Milliseconds per frame the main thread spent in requestRead(), in
    // takeRead() and in the writer's push() (waiting for room).
    std::vector<double> requestMs_, takeMs_, pushMs_;
    // The threads' processor times when the frames began.
    std::vector<platform::ThreadTime> startTimes_;
    uint32_t finishTick_ = 0; // when finish() began: the frames were all drawn
    // The screen every frame is drawn into, of the capture's size.
    render::OffscreenScreen screen_;
    std::string wavPath_;
    std::string songPath_;
    std::optional<CaptureManifest> manifest_;
    platform::VideoPipe video_;
    bool video_open_ = false;
    bool failed_ = false;
    bool errorReported_ = false;
    bool progressOpen_ = false; // a progress line without its line break is on stderr
    int interruptSignal_ = 0;
    uint32_t startTick_ = 0;
    std::string problems_; // what the production drew without (stopped the capture)
    uint32_t lastProgress_ = 0;
    uint32_t lastList_ = 0;
    bool terminal_ = false;
};
