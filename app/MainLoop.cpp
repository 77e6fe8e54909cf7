#include "app/MainLoop.h"

#include "app/Capture.h"
#include "app/DataCheck.h"
#include "base/DebugPrinter.h"
#include "base/DeveloperSwitches.h"
#include "base/Input.h"
#include "base/VirtualKeys.h"
#include "app/DemoSystem.h"
#include "app/EndOfPlay.h"
#include "app/FrameWatchdog.h"
#include "app/LiveReload.h"
#include "app/ResourceLoad.h"
#include "app/SyncLink.h"
#include "base/Logger.h"
#include "base/StageClock.h"
#include "democore/Demo.h"
#include "democore/DemoClock.h"
#include "democore/DemoContext.h"
#include "democore/SyncManager.h"
#if VELMORA_DEVTOOLS
#include "demogui/GUIInput.h"
#include "demogui/GUIManager.h"
#endif
#include "platform/Signals.h"
#include "render/DrawState.h"
#include "render/GLCheck.h"
#include "render/PassTimes.h"
#include "render/RenderStatistics.h"
#include "render/ScreenTarget.h"
#include "render/ShaderManager.h"

namespace {
// Clear colour of every frame.
constexpr float kClearColor[3] = {0.0f, 0.0f, 0.0f};
} // namespace

bool runFrame(DemoSystem& sys, democore::DemoContext& demo, int& exitCode, Capture* capture,
              const std::function<void()>& beforePresent, FrameTimes* times) {
    using stageclock::nowMs;
    const double t0 = nowMs();
    sys.update();
    SyncManager::instance().update();
    sys.setTitle(sys.titleText());
    bool running = demo.isRunning();
    // The timeline production of an interactive run (not a capture, not the
    // poetry disk), whose end the developer keys may hold.
    auto* timeline = capture || demo.type() != base::ProductionType::Timeline ? nullptr
                                                                              : dynamic_cast<democore::Demo*>(&demo);
    // Played into its end: in developer mode with unsaved track keys or
    // parameters it pauses on the last frame instead (Escape still quits).
    if (!running && timeline && !base::frameInput().isDown(vk::kEscape) &&
        democore::DemoClock::instance().time() >= timeline->endTime() && holdAtEnd(*timeline, sys.developerMode()))
        running = true;
    // An interrupt (SIGINT, SIGTERM, SIGHUP) is a quit request like the
    // window's close button: the frame completes, then the program ends in order.
    if (sys.window().dispatchOneMessage() == GLWindow::Dispatch::Quit || platform::interruptRequested()) {
        running = false;
        exitCode = 0;
    }
    // From here on everything reads this frame's input from the snapshot.
    sys.takeInputSnapshot();
    DebugPrinter::instance().clear();
    const double keysStart = stageclock::beginStage();
    const int clockBeforeKeys = democore::DemoClock::instance().time();
    sys.developerKeys(demo);
    // F1/F2/J re-read the script, recompile the shaders and re-initialise
    // here; the other keys take microseconds, so a slow pass is a reload.
    if (nowMs() - keysStart > 2.0) stageclock::logStage("developer keys (reload)", keysStart);
    // Files the author saved are reloaded before this frame updates and draws.
    LiveReload* live = liveReload();
    if (live) live->update();
    // Keys and moves from a sync editor show in this frame.
    updateSyncLink();
    // In developer mode no move of the clock ends the run: past the end it
    // stops on the last frame, paused (and a move before 0 stops at 0).
    if (timeline && running && sys.developerMode()) {
        noteClockMove(democore::DemoClock::instance().time() != clockBeforeKeys);
        stopMoveAtEnd(*timeline);
    }
    demo.update();
    const double t1 = nowMs();
    resetRenderStatistics();
#if VELMORA_DEVTOOLS
    demogui::captureGUIInput();
    // The pass table is measured while the statistics window shows it.
    PassTimes::instance().setShown(sys.guiVisible() && demogui::GUIManager::instance().showsRenderStatistics());
#endif
    PassTimes::instance().beginFrame();
    // Shader compile errors stay on screen in developer mode until fixed.
    ShaderManager::instance().showErrors();
    // So do the script's parse errors (until a read without them).
    const auto* production = dynamic_cast<const democore::Demo*>(&demo);
    if (production && production->scriptErrorCount() > 0 && base::developerSwitches().developerMode)
        DebugPrinter::instance().addLine(parseErrorSummary(production->scriptPath(), production->scriptErrorCount(),
                                                           production->firstScriptError()));
    if (timeline)
        if (const std::string held = heldAtEndLine(*timeline); !held.empty()) DebugPrinter::instance().addLine(held);
    if (live) live->show();
    // A capture's pre-roll frame is never seen: it draws only the trail the
    // frames after it show (into its own targets), and is not presented.
    const bool trailOnly = capture && capture->trailOnly();
    // The window, or the framebuffer object a capture draws into; a pre-roll
    // frame leaves it alone (the next drawn frame clears it).
    render::bindScreenFramebuffer();
    if (!trailOnly) render::clearScreen(kClearColor[0], kClearColor[1], kClearColor[2]);
    if (trailOnly) {
        demo.drawTrail();
    } else {
        demo.draw();
        // The developer GUI is made for the timeline production (initGUI takes
        // it); the poetry disk has none, whatever Tab did to the flag.
#if VELMORA_DEVTOOLS
        if (sys.guiVisible() && demo.type() == base::ProductionType::Timeline) {
            followShaderSceneTables(); // a uniform added by a live reload shows as a row now
            PassSpan span("gui");
            demogui::GUIManager::instance().draw();
        }
#endif
        PassSpan span("debug text");
        DebugPrinter::instance().draw();
    }
    PassTimes::instance().endFrame();
    if (capture) capture->grab();
    if (beforePresent) beforePresent();
    const double t2 = nowMs();
    // A software rasteriser finishes the frame's drawing inside the swap.
    if (!trailOnly) sys.swapBuffers();
    if (live) live->presented();
    frameWatchdog().frameDone(nowMs() - t0);
    // A GPU reset (where the driver reports one) leaves nothing to draw with.
    const std::string reset = render::graphicsResetStatus();
    if (!reset.empty()) {
        logFatal(reset + ": ending the run");
        running = false;
        exitCode = 1;
    }
    // An interrupt that arrived during this frame ends the loop now, not
    // after one more frame (which may be as slow as this one).
    if (platform::interruptRequested()) running = false;
    if (times) {
        const double t3 = nowMs();
        times->total.push_back(t3 - t0);
        times->update.push_back(t1 - t0);
        times->draw.push_back(t2 - t1);
        times->swap.push_back(t3 - t2);
        if (times->total.size() == 1)
            logLine() << "timing: first frame shown " << static_cast<long>(stageclock::msSinceAccepted())
                      << " ms after the dialog's accept (loading-bar frames: " << stageclock::loadingBarFrames()
                      << ", " << static_cast<long>(stageclock::loadingBarMs()) << " ms)" << std::endl;
    }
    return running;
}
