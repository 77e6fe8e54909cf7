#pragma once
// The process-wide frame of the program: window, view, clock, music, the
// loading bar, the frame rate, the developer switches and developer keys.
// Created on first use and never destroyed. Everybody asks it for "now".
#include "app/DisplaySettings.h"
#include "app/GLView.h"
#include "app/GLWindow.h"
#include "app/Timer.h"

#include <memory>
#include <optional>
#include <string>

namespace democore {
class DemoContext;
}
class Sound;
class SoundStream;

class DemoSystem {
public:
    static DemoSystem& instance();

    // First thing in the entry point: fresh window object, view, clock and counters.
    void initialise();
    // Opens the window and starts OpenGL and GLEW from the dialog's choices.
    bool startWindow(const DisplaySettings& settings);
    // Creates the audio system and loads the song at path.
    bool loadMusic(const std::string& path);

    void addLoadTotal(int n) { loadTotal_ += n; }
    void addLoadDone(int n) { loadDone_ += n; }
    int loadTotal() const { return loadTotal_; }
    int loadDone() const { return loadDone_; }
    // Draws the loading bar for the current counters and presents it.
    void drawLoadingBar();
    // The bar's look for a fraction done in [0, 1]: it fades out as it fills
    // (alpha = 1 - f^9) and its fill ends at x = 412 + int(200 f) in a
    // virtual 1024 x 768 screen.
    struct LoadingBarShape {
        float alpha;
        float fillEnd;
    };
    static LoadingBarShape loadingBarShape(float fractionDone);

    // The demo clock in milliseconds: "now" for the whole program.
    int time() const { return timer_->time(); }
    float fps() const { return fps_; }

    // Per frame: clock from the music, then the frame rate.
    void update();
    // Offline capture drives the clock from the frame number: while set, the
    // per-frame update puts the clock at this time instead of running it.
    void setClockOverride(std::optional<int> ms) { clockOverride_ = ms; }
    // Frame-rate bookkeeping against clock time t (exposed for tests).
    void updateFps(int t);

    void startMusic();
    void pause(bool paused);
    void stopMusic();
    void seek(int delta);
    void jump();
    void toggleSound();
    void setSoundEnabled(bool enabled);
    bool isSoundEnabled() const { return soundEnabled_ && soundAllowed_; }
    void toggleGUI() { guiVisible_ = !guiVisible_; }
    void releaseMusic();
    // Music position and length in ms (0 when there is no music).
    int musicPosition() const;
    int musicLength() const;

    // Scrubbing, jump, sound, GUI toggle, then the production's own keys.
    void developerKeys(democore::DemoContext& production);

    // The window title for this frame: time and fps in developer mode.
    std::string titleText() const;
    void setTitle(const std::string& text);
    void swapBuffers();
    void killWindow();

    void setOrthoProjection(float width, float height);
    void setScreenProjection();
    void setPerspectiveProjection();
    float aspect() const { return view_.aspect(); }

    // Logs the pending OpenGL error, if it is one of the six classic codes.
    void checkGLError(const std::string& label);

    GLWindow& window() { return *window_; }
    GLView& view() { return view_; }
    Timer& timer() { return *timer_; }

    bool developerMode() const { return developerMode_; }
    void setDeveloperMode(bool on) { developerMode_ = on; }
    bool guiVisible() const { return guiVisible_; }
    void setGuiVisible(bool on) { guiVisible_ = on; }
    // The production's end time as its script set it (1000 until a script
    // sets one); shown by the general information window.
    int demoEnd() const { return demoEnd_; }
    void setDemoEnd(int ms) { demoEnd_ = ms; }
    int jumpTime() const { return jumpTime_; }
    void setJumpTime(int ms) { jumpTime_ = ms; }
    const std::string& songName() const { return songName_; }
    void setSongName(const std::string& name) { songName_ = name; }
    bool soundAllowed() const { return soundAllowed_; }
    bool soundOn() const { return soundOn_; }
    // The song being played, or nullptr before loadMusic and after releaseMusic.
    SoundStream* music() { return music_.get(); }

    // The window title outside developer mode and the dialog's caption.
    static constexpr const char* kTitle = "Velmora";

private:
    DemoSystem();
    ~DemoSystem() = delete; // never destroyed

    std::unique_ptr<GLWindow> window_;
    GLView view_;
    std::unique_ptr<Timer> timer_;

    bool developerMode_ = true;
    bool guiVisible_ = false;
    int loadTotal_ = 0;
    int loadDone_ = 0;
    int frameCount_ = 0;
    int lastFpsTime_ = 0;
    int fpsAccumulator_ = 0;
    float fps_ = 0.0f;
    int demoEnd_ = 1000;
    // The J key's target when the script names none: the start of the production.
    int jumpTime_ = 0;
    std::string songName_;
    bool soundEnabled_ = true;
    bool soundAllowed_ = true;
    bool soundOn_ = true;
    std::optional<int> clockOverride_;
    // The single Sound instance and the song, from loadMusic to releaseMusic.
    std::unique_ptr<Sound> audio_;
    std::unique_ptr<SoundStream> music_;
};
