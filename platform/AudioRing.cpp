/*
 * Runs the worker thread that fills the ring and the calls that drain it. The mutex guards the
 * shared fields, and changed_ wakes whichever side waits: the worker for room, a seek or a stop,
 * and waitReady() for frames. A seek takes effect in two steps: seek() moves the visible position
 * at once, then run() moves the decoder and clears seekPending_.
 */
#include "platform/AudioRing.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

// decoder must not be null: the initialisers read the format through decoder_, which is declared
// and so set first. A capacity of 0 becomes 1, which keeps the modulo by capacity_ valid. The
// thread starts in the body, once the fields it uses are set.
AudioRing::AudioRing(std::unique_ptr<AudioDecoder> decoder, std::size_t capacityFrames, std::string name)
    : decoder_(std::move(decoder)), rate_(decoder_->sampleRate()), channels_(decoder_->channels()),
      frames_(decoder_->frames()), capacity_(std::max<std::size_t>(capacityFrames, 1)), name_(std::move(name)),
      ring_(capacity_ * static_cast<std::size_t>(channels_)), end_(frames_) {
    worker_ = std::thread([this] { run(); });
}

AudioRing::~AudioRing() {
    {
        // Set under the lock so the worker cannot miss the wake-up between testing stop_ and going
        // to sleep. A decode in progress completes before the join returns.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void AudioRing::seek(std::size_t frame) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seekTo_ = std::min(frame, frames_);
        seekPending_ = true;
        // The reader sees the new position at once, with nothing decoded there yet.
        readFrame_ = seekTo_;
        count_ = 0;
    }
    changed_.notify_all();
}

std::size_t AudioRing::read(float* out, std::size_t count) {
    std::size_t done = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Until the worker takes the seek, nothing in the ring belongs to the new position.
        if (seekPending_) return 0;
        const auto ch = static_cast<std::size_t>(channels_);
        const std::size_t n = std::min(count, count_);
        while (done < n) {
            // A copy stops at the ring's edge and goes on from slot 0. With capacity 10, head 8
            // and 5 frames to copy, the runs are 2 and 3 and the head ends at 3.
            const std::size_t run = std::min(n - done, capacity_ - head_);
            std::memcpy(out + done * ch, ring_.data() + head_ * ch, run * ch * sizeof(float));
            head_ = (head_ + run) % capacity_;
            done += run;
        }
        count_ -= n;
        readFrame_ += n;
    }
    if (done) changed_.notify_all(); // room for the worker
    return done;
}

std::size_t AudioRing::position() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return readFrame_;
}

bool AudioRing::ready() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !seekPending_ && (count_ > 0 || readFrame_ >= end_);
}

bool AudioRing::waitReady(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return !seekPending_ && (count_ > 0 || readFrame_ >= end_); });
}

std::string AudioRing::takeFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(failure_, {});
}

bool AudioRing::atEnd() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !seekPending_ && readFrame_ >= end_;
}

void AudioRing::run() {
    const auto ch = static_cast<std::size_t>(channels_);
    std::vector<float> chunk(kChunkFrames * ch);
    std::size_t writeFrame = 0; // song frame the next decoded frame belongs to
    bool failed = false;        // decoding failed: silence up to the end
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Sleeps while the ring is full or the song is decoded to its end; a seek or a stop still
        // wakes it.
        changed_.wait(lock, [&] { return stop_ || seekPending_ || (count_ < capacity_ && writeFrame < end_); });
        if (stop_) return;
        if (seekPending_) {
            const std::size_t target = seekTo_;
            lock.unlock();
            failed = !decoder_->seek(target);
            lock.lock();
            // The newer target is still pending, so the next turn seeks again.
            if (seekPending_ && seekTo_ != target) continue; // another seek came meanwhile
            seekPending_ = false;
            ++generation_;
            head_ = 0;
            count_ = 0;
            readFrame_ = writeFrame = target;
            // An end shortened by an earlier read is forgotten, since the new position may lie
            // before it.
            end_ = frames_;
            if (failed && !logged_) {
                logged_ = true;
                failure_ = "cannot decode " + name_ + " from frame " + std::to_string(target) + ": " +
                           decoder_->error() + "; it plays as silence";
            }
            changed_.notify_all();
            continue;
        }
        const unsigned generation = generation_;
        // At least 1, by the wait's condition. The room cannot shrink while unlocked, because
        // readers just take frames out.
        const std::size_t want = std::min({kChunkFrames, capacity_ - count_, end_ - writeFrame});
        lock.unlock();
        // After a failure the decoder is left alone until a seek succeeds; each turn yields
        // silence instead.
        long got = failed ? -1 : decoder_->read(chunk.data(), want);
        std::string error;
        if (got < 0) {
            if (!failed) error = decoder_->error();
            std::fill(chunk.begin(), chunk.begin() + static_cast<long>(want * ch), 0.0f);
            got = static_cast<long>(want);
        }
        lock.lock();
        if (!error.empty() && !failed && !logged_) {
            logged_ = true;
            failure_ = "cannot decode " + name_ + " from frame " + std::to_string(writeFrame) + ": " + error +
                       "; the rest plays as silence";
        }
        if (!error.empty()) failed = true;
        if (seekPending_ || generation != generation_) continue; // decoded for a position left behind
        // If a file states 1000 frames but ends after 900, end_ becomes 900 and the reader is at
        // the end there.
        if (got == 0) {
            end_ = writeFrame; // the file held fewer frames than it stated
        } else {
            const auto n = static_cast<std::size_t>(got);
            // First free slot, just past the frames still unread; the copy wraps as in read().
            std::size_t slot = (head_ + count_) % capacity_;
            for (std::size_t done = 0; done < n;) {
                const std::size_t run = std::min(n - done, capacity_ - slot);
                std::memcpy(ring_.data() + slot * ch, chunk.data() + done * ch, run * ch * sizeof(float));
                slot = (slot + run) % capacity_;
                done += run;
            }
            count_ += n;
            writeFrame += n;
        }
        changed_.notify_all();
    }
}

} // namespace platform
