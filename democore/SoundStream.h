#pragma once
// One song: read whole from its file, decoded from memory by the audio
// system of the Sound instance, played on one channel, and asked for its
// position and length in milliseconds. Every channel operation is skipped
// when there is no channel, so a song that failed to load stays silent.
#include <memory>
#include <string>

namespace platform {
class AudioSound;
class AudioChannel;
} // namespace platform

class SoundStream {
public:
    SoundStream();
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Reads and decodes the file at path. A file that cannot be opened logs
    // "Cannot load sound stream <path>". Any failure leaves length 0.
    bool load(const std::string& path);
    // Starts the song from its beginning at the current volume (a channel
    // playing from an earlier play() is stopped first).
    void play();
    void pause(bool paused);
    void setPosition(int ms);
    // Position + d, 0 when negative; applied only before the song's end.
    void seek(int d);
    // Audible position in ms; 0 without a channel or after the song ended.
    int position() const;
    // Length in ms after a successful load, else 0.
    int length() const { return static_cast<int>(length_); }
    // Applies v, or 0 while the process-wide sound switch is off.
    void setVolume(float v);
    float volume() const { return volume_; }
    bool playing() const { return playing_; }
    // Forgets the song and stops its channel.
    void release();

private:
    bool playing_ = false;
    std::shared_ptr<const platform::AudioSound> sound_;
    float volume_ = 1.0f;
    unsigned length_ = 0;
    std::unique_ptr<platform::AudioChannel> channel_;
};
