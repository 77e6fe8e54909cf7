#pragma once
// What the entry point drives: a production. The eight operations are called
// by the main loop in a fixed order (see app/MainLoop.cpp). Start-up (dialog,
// window, music) is the entry point's; it records the outcome here.
#include "base/ProductionType.h"

namespace democore {

class DemoContext {
public:
    explicit DemoContext(base::ProductionType type) : type_(type) {}
    virtual ~DemoContext() = default;
    DemoContext(const DemoContext&) = delete;
    DemoContext& operator=(const DemoContext&) = delete;

    virtual void handleKeys() = 0; // developer keys of the production
    // True when the production's keys are its viewers' controls (the poetry
    // disk's pages and jukebox): they work outside developer mode too.
    virtual bool keysForViewers() const { return false; }
    virtual bool isLoaded() = 0;   // start-up succeeded
    virtual bool isRunning() = 0;  // false once the production wants to end
    virtual void init() = 0;       // before the first frame and after reloads
    virtual void start() = 0;      // start music and clock
    virtual void stop() = 0;       // once after the last frame
    virtual void update() = 0;     // advance one frame
    virtual void draw() = 0;       // draw one frame
    // A frame not shown: only what later frames build on (Scene::drawTrail).
    virtual void drawTrail() {}

    // The kind of production. Decides which
    // script blocks are accepted and whether the GUI takes input.
    base::ProductionType type() const { return type_; }

    // Set by the start-up: loaded (window open, music loaded) and, when not,
    // whether it failed (no window system, no window or OpenGL) rather than
    // being cancelled.
    void setStartOutcome(bool loaded, bool failed) {
        loaded_ = loaded;
        startFailed_ = failed;
    }
    bool startFailed() const { return startFailed_; }
    // Called once by a successful start-up, after the music; soundAllowed is
    // the viewer's Sound choice.
    virtual void afterStartup(bool soundAllowed) { (void)soundAllowed; }
    // Whether the window is opened with the multisampling the viewer chose.
    // A production that composes every picture in render targets and only
    // copies it to the window gains nothing from the window's multisample
    // buffers, which a software renderer keeps in the process's memory
    // (width x height x samples x 8 bytes).
    virtual bool multisampledWindow() const { return true; }

protected:
    bool loaded_ = false;
    bool startFailed_ = false;

private:
    base::ProductionType type_;
};

} // namespace democore
