#pragma once
// The frame of the program: it owns the window and wires the
// pieces that live in their own layers (the clock and music in democore/,
// the view, projections and loading bar in render/, the developer switches
// and the frame's input snapshot in base/) to each other. Its operations are
// the program's frame; most of them hand straight on to the piece that does
// the work. Owned by the production's context (app/ProductionContext.h),
// made on first use while that context is active, so its wiring reaches the
// same production's loading bar, view and clock.
#include "base/DisplaySettings.h"
#include "democore/DemoClock.h"
#include "democore/Timer.h"
#include "platform/GLWindow.h"
#include "render/Projection.h"
#include "render/LoadingBar.h"

#include <memory>
#include <optional>
#include <string>

namespace democore {
class DemoContext;
}
class SoundStream;

class DemoSystem {
public:
    static DemoSystem& instance();
    DemoSystem();
    ~DemoSystem();
    DemoSystem(const DemoSystem&) = delete;
    DemoSystem& operator=(const DemoSystem&) = delete;

    // First thing in the entry point: fresh window object, view, clock and counters.
    void initialise();
    // Opens the window and starts OpenGL and GLEW from the dialog's choices.
    bool startWindow(const DisplaySettings& settings);
    // The quality the window was opened with (the dialog's choice).
    base::Quality quality() const { return quality_; }
    // Creates the audio system and loads the song at path.
    bool loadMusic(const std::string& path);
    // loadMusic in two halves, the song decoding on a worker thread between them.
    void beginLoadMusic(const std::string& path);
    void prefetchMusic(const std::string& path);
    void finishLoadMusic();

    void addLoadTotal(int n) { render::LoadingBar::instance().addTotal(n); }
    void addLoadDone(int n) { render::LoadingBar::instance().addDone(n); }
    int loadTotal() const { return render::LoadingBar::instance().total(); }
    int loadDone() const { return render::LoadingBar::instance().done(); }
    // Draws the loading bar for the current counters and presents it.
    void drawLoadingBar();
    // The bar's look for a fraction done in [0, 1]: it fades out as it fills
    // (alpha = 1 - f^9) and its fill ends at x = 412 + int(200 f) in a
    // virtual 1024 x 768 screen.
    using LoadingBarShape = render::LoadingBar::Shape;
    static LoadingBarShape loadingBarShape(float fractionDone) { return render::LoadingBar::shape(fractionDone); }

    // The demo clock in milliseconds: "now" for the whole program.
    int time() const { return clock().time(); }
    float fps() const { return clock().fps(); }

    // Per frame: clock from the music, then the frame rate.
    void update();
    // Offline capture drives the clock from the frame number: while set, the
    // per-frame update puts the clock at this time instead of running it.
    void setClockOverride(std::optional<int> ms) { clock().setClockOverride(ms); }
    // Frame-rate bookkeeping against clock time t (exposed for tests).
    void updateFps(int t);

    void startMusic();
    void pause(bool paused);
    void stopMusic();
    void seek(int delta);
    void jump();
    void toggleSound();
    void setSoundEnabled(bool enabled);
    bool isSoundEnabled() const { return clock().isSoundEnabled(); }
    void toggleGUI();
    void releaseMusic();
    // Music position and length in ms (0 when there is no music).
    int musicPosition() const;
    int musicLength() const;

    // Scrubbing, jump, sound, GUI toggle, then the production's own keys,
    // all read from this frame's input snapshot.
    void developerKeys(democore::DemoContext& production);
    // Copies the window's input into the frame's snapshot (base::frameInput);
    // the main loop does it once per frame right after the window's events.
    void takeInputSnapshot();

    // The window title for this frame: time and fps in developer mode.
    std::string titleText() const;
    void setTitle(const std::string& text);
    void swapBuffers();
    void killWindow();

    void setOrthoProjection(float width, float height);
    void setScreenProjection();
    void setPerspectiveProjection();
    float aspect() const { return render::view().aspect(); }

    // Logs the pending OpenGL error, if it is one of the six classic codes.
    void checkGLError(const std::string& label);

    GLWindow& window() { return *window_; }
    GLView& view() { return render::view(); }
    Timer& timer() { return clock().timer(); }
    democore::DemoClock& clock() const { return democore::DemoClock::instance(); }

    bool developerMode() const;
    void setDeveloperMode(bool on);
    bool guiVisible() const;
    void setGuiVisible(bool on);
    // The production's end time as its script set it (1000 until a script
    // sets one); shown by the general information window.
    int demoEnd() const { return clock().demoEnd(); }
    void setDemoEnd(int ms) { clock().setDemoEnd(ms); }
    int jumpTime() const { return clock().jumpTime(); }
    void setJumpTime(int ms) { clock().setJumpTime(ms); }
    const std::string& songName() const { return clock().songName(); }
    void setSongName(const std::string& name) { clock().setSongName(name); }
    bool soundAllowed() const { return clock().soundAllowed(); }
    bool soundOn() const { return clock().soundOn(); }
    // The song being played, or nullptr before loadMusic and after releaseMusic.
    SoundStream* music() { return clock().music(); }

    // The window title outside developer mode and the dialog's caption.
    static constexpr const char* kTitle = "Velmora";

private:
    // Points the window's resize at the view and the renderer's screen size
    // and the loading bar's present at this window.
    void wireWindow();

    std::unique_ptr<GLWindow> window_;
    base::Quality quality_ = base::Quality::Full;

};
