#pragma once
// One song: streamed from its file through a decode-ahead ring (a few
// seconds decoded ahead of the playing position on a worker thread, never the
// whole song in memory), played on one channel of the Sound instance's audio
// system, and asked for its position and length in milliseconds. Every
// channel operation is skipped when there is no channel, so a song that failed
// to load stays silent. A song that cannot be decoded past some point plays
// the rest as silence, with one log line.
#include <future>
#include <memory>
#include <string>

namespace platform {
class AudioRing;
class AudioChannel;
} // namespace platform

class SoundStream {
public:
    SoundStream();
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Opens the file at path for streaming and waits for its first buffer. A
    // file that cannot be found logs "Cannot load sound stream <path>". Any
    // failure leaves length 0.
    bool load(const std::string& path);
    // The same in two halves, so that opening the file and decoding its first
    // buffer run on a worker thread while the caller does other work:
    // beginLoad checks the file (logging as load does) and starts the
    // worker; finishLoad waits for it, logs a file that cannot be decoded and
    // takes the song. Until finishLoad the song has length 0 and cannot play.
    // finishLoad returns what load would have; it is harmless to call it
    // again, and the destructor waits for a worker still running.
    bool beginLoad(const std::string& path);
    bool finishLoad();
    // Starts opening the file at path and decoding its first buffer on a
    // worker thread, logging nothing, as soon as the song is known (when the
    // viewer accepts the start-up dialog, before the window opens). A later
    // beginLoad of the same path takes that work over instead of starting
    // again, and logs exactly what it would have logged opening the file
    // itself. One song is prefetched at a time; a prefetch nobody takes is
    // waited out at exit.
    static void prefetch(const std::string& path);
    bool loading() const { return pending_.valid(); }
    // Milliseconds the last load took to have the song's first buffer:
    // opening the file and decoding its first frames (on whichever thread did
    // it); -1 when nothing was opened.
    double loadMs() const { return loadMs_; }
    // Frames decoded ahead of the playing position at most.
    static constexpr int kAheadSeconds = 4;
    // Starts the song from its beginning at the current volume (a channel
    // playing from an earlier play() is stopped first). Waits for the first
    // buffer there, as setPosition does.
    void play();
    void pause(bool paused);
    // Moves the song to ms and waits (a second at most) until the frames there
    // are decoded, so that the clock, which follows the song, moves on with
    // the sound at once.
    void setPosition(int ms);
    // Position + d, 0 when negative; applied only before the song's end.
    void seek(int d);
    // Audible position in ms; 0 without a channel or after the song ended.
    // Also logs, once, that the song could not be decoded past some point.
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
        std::shared_ptr<platform::AudioRing> ring;
        std::string error;
        double ms = 0.0;
    };

private:
    std::string path_;
    double loadMs_ = -1.0;
    bool loaded_ = false;
    std::future<Decoded> pending_;
    // A prefetched decoding that can no longer be used (no audio output):
    // kept only so that the destructor waits for its worker.
    std::future<Decoded> abandoned_;
    bool playing_ = false;
    std::shared_ptr<platform::AudioRing> ring_;
    float volume_ = 1.0f;
    unsigned length_ = 0;
    std::unique_ptr<platform::AudioChannel> channel_;
};
