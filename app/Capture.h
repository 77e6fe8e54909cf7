#pragma once
// Offline capture: renders the production frame by frame at a fixed rate,
// with the demo clock driven by the frame number instead of the system
// counter and the music, and writes every picture (and the song's samples
// for the range) to an output folder, or one picture at one moment.
//
//   velmora --capture OUTDIR [--fps N] [--size WxH] [--from MS] [--to MS]
//   velmora --frame MS FILE.png [--fps N] [--size WxH]
//   velmora --capture OUTDIR --render-only ...   (benchmark: render, write nothing)
#include "app/FrameWriter.h"
#include "platform/CaptureOutput.h"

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

    // Parses the command line (without the program name). Returns nothing
    // when there are no arguments; on a bad command line returns nothing and
    // sets error.
    static std::optional<CaptureOptions> parse(const std::vector<std::string>& args, std::string& error);
};

class Capture {
public:
    explicit Capture(CaptureOptions options);

    // Demo time of frame k: from + k * 1000 / fps in exact integer arithmetic,
    // so no rounding error accumulates over a long capture.
    static int frameTime(int fromMs, int fps, int64_t k);

    // Prepares the output (folders, audio range). endTime is the production's
    // end time; songPath the music file (may not exist). False with a message
    // on stderr when the output cannot be written.
    bool begin(int endTime, const std::string& songPath);
    // The demo time the next frame must show.
    int nextFrameTime() const;
    // Reads the back buffer of the finished frame and writes it out. Returns
    // false on a write failure (reported on stderr).
    bool grab(int width, int height);
    // True when every frame has been taken.
    bool done() const;
    // Finishes the video and prints the summary. False when anything failed.
    bool finish();

    int framesTaken() const { return static_cast<int>(frame_); }
    const CaptureOptions& options() const { return options_; }

private:
    void progress();

    CaptureOptions options_;
    int64_t frame_ = 0;
    int64_t frameCount_ = 0;
    int firstFrameToWrite_ = 0;
    int toMs_ = 0;
    std::unique_ptr<FrameWriter> writer_;
    std::string wavPath_;
    std::string frameList_;
    platform::VideoPipe video_;
    bool video_open_ = false;
    bool failed_ = false;
    uint32_t startTick_ = 0;
};
