#pragma once
// The poetry disk's music: a list of songs from the script, one of which
// plays at a time on an audio output of the jukebox's own, separate from the
// production's music in DemoSystem. The letter keys pick songs by position.
//
// Failures are logged and leave the jukebox silent. There is no worker
// thread: switching songs stops the channel and starts the next one on the
// main thread.
#include "poemdisk/SongInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioSystem;
class AudioSound;
class AudioChannel;
} // namespace platform

namespace poemdisk {

class Jukebox {
public:
    Jukebox();
    ~Jukebox(); // stops the song and closes the output
    Jukebox(const Jukebox&) = delete;
    Jukebox& operator=(const Jukebox&) = delete;

    // Opens the jukebox's own output. The first failing step logs
    // "Jukebox init error: audio error! (<code>) : <text>" and stops; success
    // logs "audio init successful: SDL audio, driver <name>". Codes: 0 the audio library is too old,
    // 1 no output could be opened.
    bool init();
    // Logs "adding song <title> to index <n>" and appends.
    void addSong(std::unique_ptr<SongInfo> song);
    // Empties the song list (the song playing goes on).
    void clearSongs() { songs_.clear(); }
    // Reads the file at path whole and decodes it from memory. A missing file
    // logs "Cannot load sound stream <path>"; one that cannot be decoded logs
    // the init error line with code 2.
    bool load(const std::string& path);
    // Plays song index of the list, clamped to the list (logged); nothing when
    // the list is empty.
    void requestSong(int index);
    // Volume of every song started from now on, and of the one playing.
    void setVolume(float volume);

    static constexpr const char* kFolder = "data/audio";
    static constexpr int kErrorVersion = 0;
    static constexpr int kErrorOutput = 1;
    static constexpr int kErrorDecode = 2;

    const std::vector<std::unique_ptr<SongInfo>>& songs() const { return songs_; }
    bool playing() const { return playing_; }
    // Size in bytes of the last file read and its length in ms after decoding.
    std::size_t dataSize() const { return dataSize_; }
    unsigned lengthMs() const { return lengthMs_; }
    // Index of the song last requested after clamping; -1 before any.
    int currentIndex() const { return current_; }
    bool isOpen() const;

private:
    void logError(int code, const std::string& text);

    std::vector<std::unique_ptr<SongInfo>> songs_;
    std::unique_ptr<platform::AudioSystem> system_;
    std::shared_ptr<const platform::AudioSound> sound_;
    std::unique_ptr<platform::AudioChannel> channel_;
    std::size_t dataSize_ = 0;
    unsigned lengthMs_ = 0;
    bool playing_ = false;
    float volume_ = 1.0f;
    int current_ = -1;
};

} // namespace poemdisk
