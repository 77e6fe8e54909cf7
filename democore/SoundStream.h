#pragma once
#ifndef VELMORA_SEES_DEMOCORE
#error "democore/ is not visible here: link velmora_democore, and include only layers below"
#endif
// One song: read whole from its file, decoded from memory by the audio
// system of the Sound instance, played on one channel, and asked for its
// position and length in milliseconds. Every channel operation is skipped
// when there is no channel, so a song that failed to load stays silent.
#include <future>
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
    // The same in two halves, so that the decoding (the slow part) runs on a
    // worker thread while the caller does other work: beginLoad reads the
    // file (logging as load does) and starts decoding it; finishLoad waits
    // for the decoding, logs a decoding failure and takes the song. Until
    // finishLoad the song has length 0 and cannot play. finishLoad returns
    // what load would have; it is harmless to call it again, and the
    // destructor waits for a decoding still running.
    bool beginLoad(const std::string& path);
    bool finishLoad();
    // Starts reading and decoding the file at path on a worker thread, logging
    // nothing, as soon as the song is known (when the viewer accepts the
    // start-up dialog, before the window opens). A later beginLoad of the
    // same path takes that work over instead of starting again, and logs
    // exactly what it would have logged reading the file itself. One song is
    // prefetched at a time; a prefetch nobody takes is waited out at exit.
    static void prefetch(const std::string& path);
    bool loading() const { return pending_.valid(); }
    // Milliseconds the last load took: reading the file plus decoding it (on
    // whichever thread decoded it); -1 when nothing was decoded.
    double loadMs() const { return loadMs_; }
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

    // What a decoding worker hands back (internal to the loading).
    struct Decoded {
        std::shared_ptr<const platform::AudioSound> sound;
        std::string error;
        double ms = 0.0;
    };

private:
    std::string path_;
    double readMs_ = 0.0;
    double loadMs_ = -1.0;
    bool loaded_ = false;
    std::future<Decoded> pending_;
    // A prefetched decoding that can no longer be used (no audio output):
    // kept only so that the destructor waits for its worker.
    std::future<Decoded> abandoned_;
    bool playing_ = false;
    std::shared_ptr<const platform::AudioSound> sound_;
    float volume_ = 1.0f;
    unsigned length_ = 0;
    std::unique_ptr<platform::AudioChannel> channel_;
};
