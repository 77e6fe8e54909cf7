/*
 * Opens the window, connects it to the view, loading bar and debug text, and hands clock, music
 * and projection calls to the layers that do the work. The clock is the shared state: update()
 * advances it, the developer keys move it, and the title reads it back. Within a frame
 * takeInputSnapshot() has to come before developerKeys(), which reads the stored snapshot and not
 * the window. The developer switches live in base, so the mode and GUI setters here change them
 * for every reader.
 */
#include "app/DemoSystem.h"
#include "app/ProductionContext.h"

#include "base/DebugPrinter.h"
#include "base/DeveloperSwitches.h"
#include "base/Input.h"
#include "base/Logger.h"
#include "base/StageClock.h"
#include "base/VirtualKeys.h"
#include "democore/DemoContext.h"
#if VELMORA_DEVTOOLS
#include "demogui/GUIManager.h"
#include "demogui/TimelineMusicStrip.h"
#endif
#include "render/DebugText.h"
#include "render/DrawOps.h"
#include "render/GLCheck.h"
#include "render/GLEntryPoints.h"
#include "render/Projection.h"

#include <cmath>
#include <optional>
#include <cstdlib>
#include <sstream>

// The object belongs to the current production context, so what this returns follows that context;
// a reference kept across a change of context would still point at the earlier production's
// system.
DemoSystem& DemoSystem::instance() { return ProductionContext::current().system(); }

DemoSystem::DemoSystem() : window_(std::make_unique<GLWindow>()) {
    // The clock is the source of "now" for every layer from here on.
    democore::DemoClock::instance();
    // The resize listener sits on the GLWindow object itself, so each new window needs it
    // installed again; the callbacks below are registered once.
    wireWindow();
    // Captures this and not the window: window_ is looked up at each call, so the callback keeps
    // working after initialise() has put another window in its place. The loading bar's callback
    // relies on the same thing through swapBuffers().
    render::setScreenSizeSource([this] { return std::pair<int, int>{window_->width(), window_->height()}; });
    render::LoadingBar::instance().setPresent([this] { swapBuffers(); });
    DebugPrinter::instance().setDrawer(render::drawDebugLines);
}

DemoSystem::~DemoSystem() = default;

void DemoSystem::wireWindow() {
    // Captures nothing and asks for the view when a resize arrives, so it holds no pointer to a
    // view that could go stale.
    window_->setResizeListener([](int width, int height) { render::view().resize(width, height); });
}

void DemoSystem::initialise() {
    // Destroys the previous window object, so a reference taken earlier from window() is invalid
    // after this. The new one has no listener until wireWindow() runs.
    window_ = std::make_unique<GLWindow>();
    wireWindow();
    render::resetView();
    clock().reset();
    render::LoadingBar::instance().reset();
}

bool DemoSystem::startWindow(const DisplaySettings& s) {
    stageclock::markAccepted();
    // Start time of the stage, handed to logStage() at the bottom; a start that fails returns
    // before that and logs no duration.
    const double opening = stageclock::beginStage();
    logLine() << "sound loaded, creating window" << std::endl;
    // Stored before the window is tried, so quality() reports the chosen setting even when opening
    // fails.
    quality_ = s.quality;
    // The low setting opens its window without multisampling.
    const int samples = base::dropsMultisampling(s.quality) ? 0 : s.samples();
    if (!window_->createWindow(s.width, s.height, 32, s.fullscreen, s.alwaysOnTop, samples, s.refreshRate,
                               s.hidden)) {
        logLine() << "ERROR! could not create window!" << std::endl;
        logLine() << "ERROR! could not create window!" << std::endl;
        // Start-up ends here: the reason also goes to the terminal.
        logFatal("could not create the OpenGL window: " + window_->error());
        return false;
    }
    logLine() << "window created, starting up openGL" << std::endl;
    if (!render::view().init(s.width, s.height)) {
        logLine() << "ERROR! could not initialize OpenGL!" << std::endl;
        logFatal("could not initialize OpenGL");
        return false;
    }
    // Reached only once the window and OpenGL are up; a start that failed above leaves the clock's
    // sound permission as it was.
    clock().setSoundAllowed(s.sound);
    logLine() << "openGL started, starting up GLEW" << std::endl;
    if (!render::loadGLEntryPoints()) logLine() << "cannot initialize GLEW!" << std::endl;
    setDrawScaleFactors();
    stageclock::logStage("opening the window", opening);
    return true;
}

bool DemoSystem::loadMusic(const std::string& path) { return clock().loadMusic(path); }
void DemoSystem::beginLoadMusic(const std::string& path) { clock().beginLoadMusic(path); }
void DemoSystem::prefetchMusic(const std::string& path) { clock().prefetchMusic(path); }
void DemoSystem::finishLoadMusic() { clock().finishLoadMusic(); }

void DemoSystem::drawLoadingBar() { render::LoadingBar::instance().draw(); }

void DemoSystem::update() {
    // The clock goes first so that the frame rate is measured against this frame's time and not
    // the previous one's.
    clock().update();
    updateFps(clock().time());
}

void DemoSystem::updateFps(int t) { clock().updateFps(t); }

int DemoSystem::musicPosition() const { return clock().musicPosition(); }
int DemoSystem::musicLength() const { return clock().musicLength(); }
void DemoSystem::startMusic() { clock().startMusic(); }
void DemoSystem::pause(bool paused) { clock().pause(paused); }
void DemoSystem::stopMusic() { clock().stopMusic(); }
void DemoSystem::seek(int delta) { clock().seek(delta); }
void DemoSystem::jump() { clock().jump(); }
void DemoSystem::toggleSound() { clock().toggleSound(); }
void DemoSystem::setSoundEnabled(bool enabled) { clock().setSoundEnabled(enabled); }
void DemoSystem::releaseMusic() { clock().releaseMusic(); }

bool DemoSystem::developerMode() const { return base::developerSwitches().developerMode; }
// In a build without the developer tools kDevTools keeps this false whatever is asked for, so
// developerMode() cannot be switched on through here.
void DemoSystem::setDeveloperMode(bool on) { base::developerSwitches().developerMode = on && base::kDevTools; }
bool DemoSystem::guiVisible() const { return base::developerSwitches().guiVisible; }
void DemoSystem::setGuiVisible(bool on) { base::developerSwitches().guiVisible = on; }
void DemoSystem::toggleGUI() { setGuiVisible(!guiVisible()); }

void DemoSystem::takeInputSnapshot() { base::setFrameInput(window_->input()); }

void DemoSystem::developerKeys(democore::DemoContext& production) {
#if !VELMORA_DEVTOOLS
    // The player build has no developer keys; keys that are the viewers'
    // controls (the poetry disk's pages and jukebox) stay.
    if (production.keysForViewers()) production.handleKeys();
    // Ends the function in the player build: the time, sound and GUI keys below are never reached
    // there.
    return;
#endif
    // Outside developer mode the production gets its keys only if it declares them as meant for
    // viewers; otherwise the input is ignored.
    if (!developerMode()) {
        if (production.keysForViewers()) production.handleKeys();
        return;
    }
    // A GUI that used the input (open dialog, keyboard focus) keeps it from
    // the time keys and the production's keys this frame.
#if VELMORA_DEVTOOLS
    if (guiVisible() && production.type() == base::ProductionType::Timeline &&
        demogui::GUIManager::instance().handleInput())
        return;
#endif
    const Input& in = base::frameInput();
    // Milliseconds per frame, not per press: the arrows are tested with isDown, so a held key
    // seeks again on each frame. At 60 frames a second that asks for 60 seconds of song per
    // second, or 120 ms with Shift.
    const int step = in.isDown(vk::kShift) ? 2 : 1000;
    if (in.isDown(vk::kLeft)) seek(-step);
    if (in.isDown(vk::kRight)) seek(step);
    if (in.isHit('J')) jump();
#if VELMORA_DEVTOOLS
    // Page Up / Page Down: to the song's previous / next section boundary;
    // with Shift, to its previous / next onset (once the song is analysed).
    if (production.type() == base::ProductionType::Timeline && (in.isHit(vk::kPageUp) || in.isHit(vk::kPageDown))) {
        auto& music = demogui::TimelineMusicStrip::instance();
        // Read after the arrows and J have acted, and used both for the search and for the
        // difference below, so the two agree.
        const int now = time();
        // If both keys are hit in the same frame, Page Down wins.
        const bool next = in.isHit(vk::kPageDown), onset = in.isDown(vk::kShift);
        const std::optional<int> target = onset ? (next ? music.onsetAfter(now) : music.onsetBefore(now))
                                                : (next ? music.sectionAfter(now) : music.sectionBefore(now));
        // seek() takes a distance, not a position: a boundary at 42000 with the clock at 40500
        // becomes +1500. With no boundary or onset on that side the clock stays put.
        if (target) seek(*target - now);
    }
#endif
    if (in.isHit('S')) toggleSound();
    if (in.isHit(vk::kTab)) toggleGUI();
    // Runs last, so the production's own keys see the clock, sound and GUI state as the keys above
    // left them.
    production.handleKeys();
}

std::string DemoSystem::titleText() const {
    if (!developerMode()) return kTitle;
    std::ostringstream s;
    s << "time = " << time() << " fps = " << fps();
    return s.str();
}

void DemoSystem::setTitle(const std::string& text) { window_->setTitle(text); }
void DemoSystem::swapBuffers() { window_->swapBuffers(); }
void DemoSystem::killWindow() { window_->kill(); }

void DemoSystem::setOrthoProjection(float width, float height) { render::setOrthoProjection(width, height); }
void DemoSystem::setScreenProjection() { render::setScreenProjection(); }
void DemoSystem::setPerspectiveProjection() { render::setPerspectiveProjection(); }
void DemoSystem::checkGLError(const std::string& label) { render::checkGLError(label); }
