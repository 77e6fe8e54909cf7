#include "app/FrameWriter.h"

FrameWriter::FrameWriter(platform::VideoPipe* video, size_t maxWaiting)
    : video_(video), maxWaiting_(maxWaiting), worker_([this] { run(); }) {}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

bool FrameWriter::push(std::string path, int width, int height, std::vector<uint8_t> rgba, std::string entry) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || queue_.size() < maxWaiting_; });
    if (failed_) return false;
    queue_.push_back(Job{std::move(path), width, height, std::move(rgba), std::move(entry)});
    changed_.notify_all();
    return true;
}

bool FrameWriter::drain(std::string& error) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || (queue_.empty() && !busy_); });
    if (failed_) error = error_;
    return !failed_;
}

void FrameWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty() || failed_) {
            if (stopping_) return;
            queue_.clear();
            continue;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string error;
        const bool written = platform::writePngFromGL(job.path, job.width, job.height, job.rgba, error);
        const bool ok = written && (!video_ || video_->writeFrame(job.rgba, error));
        lock.lock();
        busy_ = false;
        if (written) {
            ++writtenCount_;
            writtenList_ += job.entry;
        }
        if (!ok && !failed_) {
            failed_ = true;
            error_ = error;
        }
        changed_.notify_all();
    }
}

int FrameWriter::writtenCount() {
    std::lock_guard lock(mutex_);
    return writtenCount_;
}

std::string FrameWriter::writtenList() {
    std::lock_guard lock(mutex_);
    return writtenList_;
}
