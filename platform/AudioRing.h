#pragma once
// A song decoded ahead of the listener: a worker thread decodes from the
// playing position into a bounded ring (a few seconds), so the song never
// sits in memory whole and playing can start as soon as the first buffer is
// there. A seek drops what was decoded and restarts the decoding at the new
// position; only there does the reader wait for a first buffer.
//
// One reader (the mixer) calls read(); seek() may come from any thread.
// Every shared field is guarded by one mutex that neither side holds while
// decoding or mixing, only while copying samples in or out.
//
// A song that cannot be decoded past some point plays the rest as silence, to
// its stated length, so positions and the clock go on; the first such failure
// is reported once, through takeFailure() (the worker writes no log: the
// owner does, on its own thread).
#include "platform/AudioDecoder.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class AudioRing {
public:
    // name: how the log line of a decoding failure names the song.
    AudioRing(std::unique_ptr<AudioDecoder> decoder, std::size_t capacityFrames, std::string name);
    ~AudioRing(); // stops and joins the worker
    AudioRing(const AudioRing&) = delete;
    AudioRing& operator=(const AudioRing&) = delete;

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    std::size_t capacityFrames() const { return capacity_; }

    // Restarts decoding at frame (the song's end at most); what was decoded
    // for the old position is dropped.
    void seek(std::size_t frame);
    // Copies up to count frames from the read position into out (interleaved)
    // and moves the read position on by as many. Fewer come back while the
    // worker has not decoded them yet, none at the song's end.
    std::size_t read(float* out, std::size_t count);
    // The frame the next read starts at.
    std::size_t position() const;
    // Whether frames wait at the read position, or the song is over.
    bool ready() const;
    // Waits until ready() or the timeout passes; returns ready().
    bool waitReady(std::chrono::milliseconds timeout) const;
    bool atEnd() const;
    // The first decoding failure's message, once; empty otherwise.
    std::string takeFailure();

    static constexpr std::size_t kChunkFrames = 4096; // decoded per turn of the worker

private:
    void run();

    std::unique_ptr<AudioDecoder> decoder_; // the worker's alone
    const int rate_;
    const int channels_;
    const std::size_t frames_;
    const std::size_t capacity_;
    const std::string name_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<float> ring_;   // capacity_ frames
    std::size_t head_ = 0;      // ring slot of the read position
    std::size_t count_ = 0;     // frames decoded ahead of the read position
    std::size_t readFrame_ = 0; // song frame of the read position
    std::size_t seekTo_ = 0;
    bool seekPending_ = true;   // the worker starts by seeking to 0
    unsigned generation_ = 0;   // bumped by every seek the worker takes
    std::size_t end_;           // the song's end; earlier when the decoder ends early
    bool stop_ = false;
    bool logged_ = false;
    std::string failure_;
    std::thread worker_;
};

} // namespace platform
