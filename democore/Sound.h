#pragma once
// The single owner of the audio output system. Songs (SoundStream) are made,
// played and positioned through the system it creates; the process-wide sound
// switch turns every volume set through a SoundStream into 0 when off.
#include <memory>
#include <string>

namespace platform {
class AudioSystem;
}

class Sound {
public:
    // The one instance. Throws std::runtime_error with "One instance of class
    // Sound allready running" while another exists, and with
    // "Sound::create(): Memory allocation error" when it cannot be allocated.
    static std::unique_ptr<Sound> create();
    // Releases the system and clears the instance mark.
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Creates and opens the audio output. On failure logs one line saying
    // that sound is off and why, and returns false: songs then stay silent
    // and the clock runs free.
    bool init();
    // Closes and releases the system (songs made with it fall silent) and
    // clears the instance mark. Safe to call twice.
    void release();

    // The open system of the current instance, or nullptr.
    static platform::AudioSystem* system();
    static bool soundSwitch();
    static void setSoundSwitch(bool on);

private:
    Sound();
    bool released_ = false;
};
