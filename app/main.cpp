// Entry point of the timeline production: start-up, the frame loop and shutdown.
#include "app/Capture.h"
#include "app/CommandLine.h"
#include "app/DataCheck.h"
#include "app/DemoSystem.h"
#include "app/EndOfPlay.h"
#include "base/Logger.h"
#include "app/FrameWatchdog.h"
#include "app/LiveReload.h"
#include "app/ScriptCheck.h"
#include "app/SyncLink.h"
#include "app/MainLoop.h"
#include "app/ProductionContext.h"
#include "app/QualityGovernor.h"
#include "app/ResourceLoad.h"
#include "app/Startup.h"
#include "base/StageClock.h"
#include "democore/Demo.h"
#include "poemdisk/PoetryBlocks.h"
#if VELMORA_DEVTOOLS
#include "demogui/GUIManager.h"
#endif
#include "platform/Files.h"
#include "platform/LogFile.h"
#include "platform/Signals.h"
#include "platform/Window.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "scenes/FeedbackFlow.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The capture in progress, finished in order when the display is lost.
Capture* g_capture = nullptr;

// The display connection broke: the window system cannot be used any more,
// so there is no frame to finish. One line says so; a capture first lists
// the frames it wrote. The process ends with exit code 1 after this.
void onDisplayLost(const std::string& display) {
    const std::string message = "lost the connection to the display " + display;
    if (g_capture) g_capture->finishWithoutDisplay(message);
    else logFatal(message);
}

// Everything a program run needs before its first log line: the log itself
// (opened only once the command line is known to be valid, so a mistyped
// argument leaves the previous run's log.txt alone), the handlers of
// interrupts and of a lost display.
void startProcess() {
    platform::openProgramLog();
    platform::installInterruptHandlers();
    platform::setDisplayLostHandler(onDisplayLost);
}

// Seed of the random generator in offline capture, so that two captures of
// the same production are identical.
constexpr uint32_t kCaptureSeed = 5489;

// One line of frame figures: count, median and 95th percentile of the whole
// frame, and the medians of its parts (update: clock, sync, input and scene
// steps; draw: the GL calls as issued; swap: presenting, where the software
// rasteriser finishes the frame).
void logFrameTimes(const FrameTimes& t) {
    using stageclock::percentile;
    const double median = percentile(t.total, 0.5);
    logLine() << "timing: " << t.total.size() << " frames, median " << median << " ms, 95th percentile "
              << percentile(t.total, 0.95) << " ms, " << (median > 0.0 ? 1000.0 / median : 0.0)
              << " fps; medians of update " << percentile(t.update, 0.5) << " ms, draw "
              << percentile(t.draw, 0.5) << " ms, swap " << percentile(t.swap, 0.5) << " ms" << std::endl;
}

constexpr const char* kUsage =
    "usage: velmora [--watchdog SECONDS]   play the production (reads data/ in the working folder)\n"
    "       velmora --capture OUTDIR [--fps N] [--size WxH] [--from MS] [--to MS] [--no-audio] [--no-video]\n"
    "               [--render-only] [--video-only] [--codec h264|ffv1] [--crf N] [--preset P]\n"
    "               [--motion-blur N] [--shutter S] [--resume] [--allow-errors] [--watchdog SECONDS]\n"
    "       velmora --capture OUTDIR --check [--fps N] [--size WxH] [--from MS] [--to MS] [--no-audio]\n"
    "       velmora --frame MS FILE.png [--fps N] [--size WxH] [--motion-blur N] [--shutter S]\n"
    "               [--watchdog SECONDS]\n"
    "       velmora --help\n";

// What --help prints: usage, every option, the keys and the exit codes.
constexpr const char* kHelp =
    "velmora - plays the production: a start-up dialog, then the scenes in time with the music.\n"
    "Run it from the folder that holds data/ (it reads data/script.txt and writes log.txt there).\n"
    "\n"
    "usage: velmora [--watchdog SECONDS]\n"
    "       velmora --capture OUTDIR [--fps N] [--size WxH] [--from MS] [--to MS] [--no-audio] [--no-video]\n"
    "               [--render-only] [--video-only] [--codec h264|ffv1] [--crf N] [--preset P]\n"
    "               [--motion-blur N] [--shutter S] [--resume] [--allow-errors] [--watchdog SECONDS]\n"
    "       velmora --capture OUTDIR --check [--fps N] [--size WxH] [--from MS] [--to MS] [--no-audio]\n"
    "       velmora --frame MS FILE.png [--fps N] [--size WxH] [--motion-blur N] [--shutter S]\n"
    "               [--watchdog SECONDS]\n"
    "       velmora --help | -h\n"
    "\n"
    "options:\n"
    "  -h, --help           print this text and exit\n"
    "  --capture OUTDIR     render the production offline (no dialog, no sound) into\n"
    "                       OUTDIR/frames/NNNNNN.png, OUTDIR/frames.txt and OUTDIR/audio.wav\n"
    "                       (and OUTDIR/velmora.mp4 when ffmpeg is installed) and\n"
    "                       OUTDIR/manifest.txt (what it was made from); what an earlier\n"
    "                       capture left there (frames, frames.txt, audio.wav, the video)\n"
    "                       is removed once the production has loaded, unless --resume\n"
    "                       continues it\n"
    "  --frame MS FILE.png  write the picture shown at MS ms of demo time (the frame of the\n"
    "                       --fps grid at or before it)\n"
    "  --fps N              frames per second of demo time (1-1000; default 60)\n"
    "  --size WxH           picture size in pixels (default 1920x1080)\n"
    "  --from MS, --to MS   range of demo time to capture (default 0 to the script's end time;\n"
    "                       times up to 2000000000); frame k is shown at k*1000/fps ms, so\n"
    "                       neighbouring ranges join\n"
    "  --render-only        capture: render every frame but write nothing (for timing)\n"
    "  --no-audio           capture without audio.wav (otherwise a missing song is an error)\n"
    "  --no-video           capture without velmora.mp4 even when ffmpeg is installed\n"
    "  --watchdog SECONDS   a frame that takes longer is logged, and a shader saved live\n"
    "                       whose first frame takes longer is replaced by its previous\n"
    "                       program (default 3)\n"
    "  --video-only         only the video (fed straight from the read-back) and frames.txt;\n"
    "                       no PNG files\n"
    "  (--codec, --crf, --preset and --video-only need ffmpeg: without it they are an error)\n"
    "  --codec h264|ffv1    h264: velmora.mp4, H.264 yuv420p BT.709 + AAC (default);\n"
    "                       ffv1: velmora.mkv, lossless RGB + FLAC, for editing\n"
    "  --crf N              H.264 quality, 0 (lossless) to 51 (default 18)\n"
    "  --preset P           x264 preset, ultrafast ... veryslow (default veryfast)\n"
    "  --motion-blur N      average N sub-frames spread over the shutter, in linear light\n"
    "  --shutter S          part of a frame the shutter is open, above 0 up to 1 (default 0.5)\n"
    "  --resume             continue an interrupted capture in OUTDIR from its frames.txt\n"
    "                       (the same options; frames after the last listed one, and a\n"
    "                       listed frame that does not decode at the size, are redone; a\n"
    "                       folder made from other data or settings is refused)\n"
    "  --check              exit 0 when OUTDIR holds every frame of the range, each sound,\n"
    "                       made from this production with these options; else 1 and why\n"
    "  --allow-errors       capture even when a shader the production uses failed to compile\n"
    "                       or a picture it draws is missing (otherwise the capture stops, 1)\n"
    "\n"
    "keys, always:\n"
    "  Escape               quit\n"
#if VELMORA_DEVTOOLS
    "keys in developer mode (developermode = true in the democonfig block of data/script.txt):\n"
    "  Left / Right         move music and picture back / forward 1 s per frame held\n"
    "  Shift+Left / Right   the same in 2 ms steps\n"
    "  J                    jump to the script's jump time (re-reads the script)\n"
    "  Space                pause / resume\n"
    "  S                    meant to mute; in this version the music plays on (docs/keys.md);\n"
    "                       untick Sound in the start-up dialog or set sound = false\n"
    "  F1                   re-read the script and the shaders\n"
    "  F2                   the same, and re-initialise the scenes\n"
    "  Enter                log the time (for timing the script by hand)\n"
    "  Tab                  show / hide the developer GUI\n"
    "  (no key)             a file saved under data/ (script, shader, picture, spline,\n"
    "                       track, poem) is reloaded at once; one line at the top left says so\n"
    "keys of the developer GUI (while shown):\n"
    "  Ctrl+1, Ctrl+2, Ctrl+3  timeline view, spline editor view, parameter view\n"
    "  parameter view: click a row, then drag the slider or type a value and Enter;\n"
    "  \"save\" writes the changed values into data/script.txt (and the tracks);\n"
    "  tracks of the picked parameter: K sets a key now, Delete deletes the key on this\n"
    "  row, I cycles the interpolation, Ctrl+S writes data/tracks/ (see docs/tracks.md)\n"
    "  spline editor: left click adds, picks or moves points (by edit mode), right drag\n"
    "  scrolls, the wheel zooms time, A next edit mode, S show/hide points, Delete deletes\n"
    "  the selected point\n"
#else
    "(this is the player build: no developer mode, developer keys or GUI)\n"
#endif
    "\n"
    "exit codes:\n"
    "  0  normal end, Escape, window closed, start-up dialog cancelled, --help\n"
    "  1  start-up could not go on (no data/ or no usable data/script.txt, no display, no\n"
    "     window, no OpenGL; see log.txt), or a capture failed (also when the production\n"
    "     drew with a broken shader or picture), or the connection to the\n"
    "     display was lost, or --check found OUTDIR incomplete or a frame damaged\n"
    "  2  bad command line\n"
    "  3  --check: OUTDIR was made from other data, another build or other settings\n"
    "  128+N  a capture interrupted by signal N (Ctrl+C: 130); it lists the frames written\n"
    "     in frames.txt. A second signal ends the program at once.\n";

bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

// What the script read gave: its parse errors summed up in one line on stderr
// (the details are in log.txt), and a refusal, logged and on stderr, when it
// leaves nothing to play. False: the production must not start.
bool scriptPlayable(const democore::Demo& demo) {
    const std::string summary = parseErrorSummary(demo.scriptPath(), demo.scriptErrorCount(), demo.firstScriptError());
    if (!summary.empty()) {
        logLine() << summary << std::endl;
        std::cerr << summary << std::endl;
    }
    if (const std::string warning = emptyTimelineWarning(demo.scriptPath(), demo.timeline().size()); !warning.empty()) {
        logLine() << "velmora: " << warning << std::endl;
        std::cerr << "velmora: " << warning << std::endl;
    }
    // Tracks that drive nothing, and a sync clock that places no rows: one log line each.
    logTrackFindings(demo.scriptPath());
    const std::string problem = nothingToPlayProblem(demo.scriptPath(), demo.endTime());
    if (problem.empty()) return true;
    logLine() << "velmora: cannot start: " << problem << std::endl;
    std::cerr << "velmora: cannot start: " << problem << std::endl;
    return false;
}

// After the last frame: music paused, the frame figures of a normal run and
// the never-used resources listed, the production destroyed (which closes
// the window).
void shutdown(std::unique_ptr<democore::Demo>& demo, const FrameTimes* times = nullptr) {
    demo->stop();
    if (times) logFrameTimes(*times);
    TextureManager::instance().dumpUnusedImages();
    ShaderManager::instance().dumpUnusedShaders();
    demo.reset();
    closeProduction(true);
}

// Offline capture: the same start-up and frame order with a hidden window, no
// dialog, no music, a fixed random seed, and the clock set from the frame number.
int runCapture(const CaptureOptions& options) {
    // Output that cannot be written is found before anything is loaded.
    Capture capture(options);
    if (!capture.prepareOutput()) return 1;
    // Offline, the trail runs every 10 ms pass whatever the frame rate.
    scenes::FeedbackFlow::setPassBudget(scenes::FeedbackFlow::kCaptureBudget);
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    if (options.check) {
        // Only the script is read (for its end time): nothing is drawn.
        auto production = std::make_unique<democore::Demo>(base::ProductionType::Timeline, "data/script.txt",
                                                           poemdisk::declarePoetryBlocks);
        const int result = capture.check(production->endTime());
        production.reset();
        closeProduction(false);
        return result;
    }
    DisplaySettings window;
    window.width = options.width;
    window.height = options.height;
    window.multisampleIndex = 0; // identical pictures on every run
    window.hidden = true;
    window.accepted = true;
    auto demo = std::make_unique<democore::Demo>(base::ProductionType::Timeline, "data/script.txt",
                                                 poemdisk::declarePoetryBlocks);
    if (!scriptPlayable(*demo) || !startProduction(*demo, StartMode::Offline, window)) {
        // The reason is already on stderr and in the log.
        demo.reset();
        closeProduction(false);
        return 1;
    }
    if (!loadResources(*demo, kCaptureSeed)) {
        logFatal("cannot start the renderer (see log.txt)");
        demo.reset();
        closeProduction(true);
        return 1;
    }
    demo->init();
    demo->start();

    const std::string& song = sys.songName();
    const std::string songPath = platform::isPlainFileName(song) ? platform::findFileNoCase("data/audio", song) : "";
    // Interrupted while loading: the earlier capture in the folder stays.
    if (platform::interruptRequested()) {
        logFatal("interrupted before the first frame (" + options.outDir + " is left as it was)");
        shutdown(demo);
        return 128 + platform::interruptSignal();
    }
    if (!capture.begin(demo->endTime(), song, songPath)) return 1;
    g_capture = &capture;
    int exitCode = 0;
    FrameTimes times; // the log's "timing:" line: what a frame of this production costs
    for (;;) {
        // An interrupt lets the frame in progress finish, then stops.
        if (platform::interruptRequested()) capture.interrupt(platform::interruptSignal());
        if (capture.done()) break;
        sys.setClockOverride(capture.nextFrameTime());
        runFrame(sys, *demo, exitCode, &capture, {}, &times);
    }
    const int result = capture.finish();
    g_capture = nullptr;
    shutdown(demo, &times);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::cout << kHelp;
        return 0;
    }
    std::string error;
    const auto line = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::cerr << "velmora: " << error << "\n" << kUsage;
        return 2;
    }
    frameWatchdog().setLimitMs(line->watchdogLimitMs);
    const std::optional<CaptureOptions>& capture = line->capture;
    // A capture or a single frame has nobody to answer a message box.
    if (capture) platform::setMessageBoxesAllowed(false);
    startProcess();
    // Everything the production owns, active for the whole run and released
    // when main returns.
    ProductionContext production;
    ProductionContext::Scope active(production);
    // Without data/ or its script the production can show nothing: say so
    // where the author looks (stderr, log.txt, a box a person can see) and
    // fail, for a capture too.
    if (const std::string problem = productionDataProblem("data", "data/script.txt"); !problem.empty()) {
        logLine() << "velmora: cannot start: " << problem << std::endl;
        platform::messageBox("Velmora", "velmora: cannot start: " + problem);
        return 1;
    }
    if (capture) return runCapture(*capture);

    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();

    auto demo = std::make_unique<democore::Demo>(base::ProductionType::Timeline, "data/script.txt",
                                                 poemdisk::declarePoetryBlocks);
    if (!scriptPlayable(*demo)) {
        demo.reset();
        closeProduction(false);
        return 1;
    }
    if (!startProduction(*demo, StartMode::Interactive)) {
        // A cancelled dialog is a normal end; a window or OpenGL that could
        // not start is a failure (already logged and shown in a message box).
        const bool failed = demo->startFailed();
        demo.reset();
        closeProduction(false);
        return failed ? 1 : 0;
    }

    if (!loadResources(*demo)) {
        logFatal("cannot start the renderer (see log.txt)");
        demo.reset();
        closeProduction(true);
        return 1;
    }
    demo->init();
    demo->start();
    // Saved files are reloaded while the production plays (developer mode).
#if VELMORA_DEVTOOLS
    installLiveReload(std::make_unique<LiveReload>(*demo, "data", "script.txt"));
    demogui::GUIManager::instance().setStatusSource([] { return liveReload() ? liveReload()->status() : std::string(); });
    installSyncLink(demo.get());
#endif

    // The viewer's quality; `auto` settles it from the first frames' times.
    QualityGovernor quality(sys.quality());
    applyQuality(quality.level());
    logLine() << "quality: " << base::qualityName(sys.quality()) << std::endl;
    int exitCode = 0;
    FrameTimes times;
    while (runFrame(sys, *demo, exitCode, nullptr, {}, &times)) {
        if (!times.total.empty() && quality.frameDone(times.total.back())) applyQuality(quality.level());
    }
    installLiveReload(nullptr);
    installSyncLink(nullptr);

    // What the run ends with: unsaved changes said once (they are lost now),
    // then how long it played and where the details are.
    if (sys.developerMode())
        if (const std::string unsaved = unsavedChanges(); !unsaved.empty()) {
            logLine() << "velmora: quit with unsaved changes: " << unsaved << std::endl;
            std::cerr << "velmora: quit with unsaved changes: " << unsaved << std::endl;
        }
    const std::string last = endOfRunLine(sys.time(), demo->endTime(), platform::programLogName());
    shutdown(demo, &times);
    logLine() << last << std::endl;
    std::cout << "velmora: " << last << std::endl;
    return exitCode;
}
