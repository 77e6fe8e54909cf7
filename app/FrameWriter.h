#pragma once
// Writes captured frames on a worker thread so that encoding overlaps the
// rendering of the next frames. Frames are written in the order given; at most
// a few wait at once, so memory stays bounded. The first failure stops the
// writer and is reported by push() and drain(). The writer keeps the list
// of frames whose files are complete, so that what a capture reports is
// what exists on disk.
#include "platform/CaptureOutput.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FrameWriter {
public:
    // video: also feed every frame to this pipe (may be null); not owned.
    explicit FrameWriter(platform::VideoPipe* video, size_t maxWaiting = 3);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues one frame (rows bottom-up, as OpenGL reads them). Waits while the
    // queue is full. False once any write has failed. entry is appended to
    // the written list once the frame's file is complete.
    bool push(std::string path, int width, int height, std::vector<uint8_t> rgba, std::string entry = {});
    // Waits until every queued frame is written. False with the first error.
    bool drain(std::string& error);
    // Frames whose files are complete, and their entries in write order.
    int writtenCount();
    std::string writtenList();

private:
    struct Job {
        std::string path;
        int width;
        int height;
        std::vector<uint8_t> rgba;
        std::string entry;
    };
    void run();

    platform::VideoPipe* video_;
    size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::string error_;
    int writtenCount_ = 0;
    std::string writtenList_;
    std::thread worker_;
};
