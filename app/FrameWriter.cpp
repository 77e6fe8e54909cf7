#include "app/FrameWriter.h"

#include "platform/Signals.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

FrameWriter::FrameWriter(platform::VideoPipe* video, size_t maxWaiting, unsigned encoders, bool pictures)
    : video_(video), pictures_(pictures) {
    // One core stays with the thread that renders (and, without a graphics
    // card, with the rasteriser's threads: encoders beyond the free cores
    // only take turns with them).
    if (!pictures_) encoders = 0;
    else if (encoders == 0) encoders = std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1;
    maxWaiting_ = maxWaiting ? maxWaiting : std::max(encoders + 2, 3u);
    for (unsigned i = 0; i < encoders; ++i) encoders_.emplace_back([this] { encodeLoop(); });
    if (video_) feeder_ = std::thread([this] { feedLoop(); });
}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& t : encoders_) t.join();
    if (feeder_.joinable()) feeder_.join();
}

bool FrameWriter::push(std::string path, int width, int height, std::vector<uint8_t> rgba, std::string entry) {
    std::unique_lock lock(mutex_);
    // An interrupt while the frames wait for the video encoder: it no longer
    // yields to the drawing, so that the frame in progress is written soon.
    while (!changed_.wait_for(lock, std::chrono::milliseconds(50),
                              [this] { return !error_.empty() || frames_.size() < maxWaiting_; }))
        if (video_ && platform::interruptRequested()) video_->hurry();
    if (!error_.empty()) return false;
    const int64_t number = nextNumber_++;
    Frame frame{std::move(path), width, height,
                std::make_shared<const std::vector<uint8_t>>(std::move(rgba)), std::move(entry)};
    frame.fed = video_ == nullptr;
    frame.encoded = !pictures_; // no file to wait for
    frames_.emplace(number, std::move(frame));
    if (pictures_) toEncode_.push_back(number);
    changed_.notify_all();
    return true;
}

bool FrameWriter::drain(std::string& error) {
    std::unique_lock lock(mutex_);
    // After a failure the frames from it on are forgotten at once; the ones
    // before it are finished. Busy threads may still be removing a file.
    changed_.wait(lock, [this] { return frames_.empty() && busy_ == 0; });
    error = error_;
    return error_.empty();
}

void FrameWriter::settle() {
    // Without pictures a frame is written once the video has it.
    for (auto it = frames_.find(nextListed_);
         it != frames_.end() && it->second.encoded && (pictures_ || it->second.fed);
         it = frames_.find(nextListed_)) {
        writtenList_ += it->second.entry;
        ++writtenCount_;
        it->second.listed = true;
        if (it->second.fed) frames_.erase(it);
        ++nextListed_;
    }
}

void FrameWriter::fail(int64_t at, const std::string& error) {
    if (at >= failedAt_) return; // an earlier failure already decides
    failedAt_ = at;
    error_ = error;
    std::erase_if(toEncode_, [at](int64_t n) { return n >= at; });
    for (auto it = frames_.lower_bound(at); it != frames_.end();) {
        // Written out of order by another encoder, but after the failure:
        // the folder must hold only listed frames.
        if (pictures_ && it->second.encoded) std::remove(it->second.path.c_str());
        it = frames_.erase(it);
    }
}

void FrameWriter::encodeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !toEncode_.empty(); });
        if (toEncode_.empty()) return; // stopping, and nothing left
        const int64_t number = toEncode_.front();
        toEncode_.pop_front();
        const Frame& frame = frames_.at(number);
        const std::string path = frame.path;
        const int width = frame.width, height = frame.height;
        const auto rgba = frame.rgba;
        ++busy_;
        lock.unlock();
        std::string error;
        const bool written = platform::writePngFromGL(path, width, height, *rgba, error);
        lock.lock();
        --busy_;
        if (!written) {
            fail(number, error);
        } else if (number >= failedAt_) {
            std::remove(path.c_str()); // a frame after a failure
        } else {
            frames_.at(number).encoded = true;
            settle();
        }
        changed_.notify_all();
    }
}

void FrameWriter::feedLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return (stopping_ && frames_.empty()) || frames_.count(nextFed_) != 0; });
        const auto it = frames_.find(nextFed_);
        if (it == frames_.end()) return;
        const int64_t number = nextFed_;
        const auto rgba = it->second.rgba;
        ++busy_;
        lock.unlock();
        std::string error;
        const bool fed = video_->writeFrame(*rgba, error);
        lock.lock();
        --busy_;
        ++nextFed_;
        // A refused frame's picture may still be written and listed; the
        // frames after it are not kept.
        if (!fed) fail(pictures_ ? number + 1 : number, error);
        if (const auto self = frames_.find(number); self != frames_.end()) {
            self->second.fed = true;
            if (self->second.listed) frames_.erase(self);
            else if (!pictures_) settle();
        }
        changed_.notify_all();
    }
}

void FrameWriter::startList(std::string list, int count) {
    std::lock_guard lock(mutex_);
    writtenList_ = std::move(list);
    writtenCount_ = count;
}

int FrameWriter::writtenCount() {
    std::lock_guard lock(mutex_);
    return writtenCount_;
}

std::string FrameWriter::writtenList() {
    std::lock_guard lock(mutex_);
    return writtenList_;
}
