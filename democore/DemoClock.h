#pragma once
// The production's clock and its music: "now" in milliseconds, run by the
// system counter and pulled onto the song; the song itself and the switches
// that decide whether it is heard. Owned by the production's CoreContext;
// the active context's clock is the source of base::demoTime() for the
// layers below.
#include "democore/Timer.h"

#include <memory>
#include <optional>
#include <string>

class Sound;
class SoundStream;

namespace democore {

class DemoClock {
public:
    static DemoClock& instance();
    DemoClock();
    ~DemoClock();
    DemoClock(const DemoClock&) = delete;
    DemoClock& operator=(const DemoClock&) = delete;

    // "Now" for the layers below: the running step's moment, else the time.
    int now() const { return stepTime_ ? *stepTime_ : time(); }

    // A fresh clock (start of a run): new timer, sound switched on.
    void reset();

    int time() const { return timer_->time(); }
    // While a scene's fixed step runs, "now" for everything below the clock
    // (base::demoTime: events, trigger lists, splines) is the step's own
    // moment; unset, it is the clock's time.
    void setStepTime(std::optional<int> ms) { stepTime_ = ms; }
    Timer& timer() { return *timer_; }
    // Per frame: the clock follows the music, or sits at the override.
    void update();
    // Offline capture drives the clock from the frame number: while set, the
    // per-frame update puts the clock at this time instead of running it.
    void setClockOverride(std::optional<int> ms) { clockOverride_ = ms; }

    // Creates the audio system (once) and loads the song at path; a name
    // that is not a plain file name is refused (logged), and the file is
    // found case-insensitively in its folder.
    bool loadMusic(const std::string& path);
    // The same, with the song decoded on a worker thread: beginLoadMusic
    // returns once the file is read and the decoding has started;
    // finishLoadMusic waits for it and makes the song playable (startMusic
    // and releaseMusic finish a load still in progress themselves).
    void beginLoadMusic(const std::string& path);
    void finishLoadMusic();
    // Starts reading and decoding the song that beginLoadMusic(path) will
    // load, silently and on a worker thread, so that it overlaps the window's
    // creation; beginLoadMusic then takes it over.
    void prefetchMusic(const std::string& path);
    void startMusic();
    void pause(bool paused);
    void stopMusic();
    void seek(int delta);
    void jump();
    void toggleSound();
    void setSoundEnabled(bool enabled);
    bool isSoundEnabled() const { return soundEnabled_ && soundAllowed_; }
    void releaseMusic();
    // Music position and length in ms (0 when there is no music).
    int musicPosition() const;
    int musicLength() const;
    // The song being played, or nullptr before loadMusic and after releaseMusic.
    SoundStream* music() { return music_.get(); }

    // The J key's target when the script names none: the start of the production.
    int jumpTime() const { return jumpTime_; }
    void setJumpTime(int ms) { jumpTime_ = ms; }
    const std::string& songName() const { return songName_; }
    void setSongName(const std::string& name) { songName_ = name; }
    // The viewer's choice in the start-up dialog.
    bool soundAllowed() const { return soundAllowed_; }
    void setSoundAllowed(bool allowed) { soundAllowed_ = allowed; }
    bool soundOn() const { return soundOn_; }

    // Frames per second measured against the clock, over windows of just
    // over a second of clock time; the frame calls updateFps once per frame.
    float fps() const { return fps_; }
    void updateFps(int t);
    // The production's end time as its script set it (1000 until then).
    int demoEnd() const { return demoEnd_; }
    void setDemoEnd(int ms) { demoEnd_ = ms; }

private:

    std::unique_ptr<Timer> timer_;
    std::optional<int> clockOverride_;
    std::optional<int> stepTime_;
    int jumpTime_ = 0;
    std::string songName_;
    bool soundEnabled_ = true;
    bool soundAllowed_ = true;
    bool soundOn_ = true;
    int frameCount_ = 0;
    int lastFpsTime_ = 0;
    int fpsAccumulator_ = 0;
    float fps_ = 0.0f;
    int demoEnd_ = 1000;
    // The single Sound instance and the song, from loadMusic to releaseMusic.
    std::unique_ptr<Sound> audio_;
    std::unique_ptr<SoundStream> music_;
};

} // namespace democore
