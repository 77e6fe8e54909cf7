#pragma once
// Writes captured frames on worker threads so that encoding overlaps the
// rendering of the next frames. Pictures are compressed by several encoder
// threads at once (a renderer on a graphics card leaves the processor's
// cores free, and one PNG encoder would then be the capture's limit); the
// video, when there is one, is fed every frame in the order given by a
// thread of its own. At most a few frames wait at once, so memory stays
// bounded.
//
// The writer keeps the list of frames whose files are complete, in order,
// so that what a capture reports is what exists on disk: the first failure
// (a picture that cannot be written, the video refusing a frame) stops the
// writer; frames before it are still finished and listed, and no frame after
// it is listed or left on disk, even one another encoder had already written.
// The failure is reported by push() and drain().
#include "platform/CaptureOutput.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FrameWriter {
public:
    // video: also feed every frame to this pipe (may be null); not owned.
    // encoders: picture encoder threads; 0 chooses one per processor core
    // but one (at least 1, at most 8). maxWaiting: frames queued or in work at once; 0 chooses
    // two more than the encoders. pictures false: no files, only the video
    // (a frame is then listed once the video has it).
    explicit FrameWriter(platform::VideoPipe* video, size_t maxWaiting = 0, unsigned encoders = 0,
                         bool pictures = true);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues one frame (rows bottom-up, as OpenGL reads them). Waits while
    // too many frames are waiting. False once any write has failed. entry is
    // appended to the written list once the frame's file is complete and
    // every earlier frame's is.
    bool push(std::string path, int width, int height, std::vector<uint8_t> rgba, std::string entry = {});
    // Waits until every queued frame is finished. False with the first error.
    bool drain(std::string& error);
    // Frames kept from an earlier run (a resumed capture): the written list
    // starts with them. Call before the first push.
    void startList(std::string list, int count);
    // Frames whose files are complete, and their entries in order.
    int writtenCount();
    std::string writtenList();
    unsigned encoderCount() const { return static_cast<unsigned>(encoders_.size()); }

private:
    struct Frame {
        std::string path;
        int width;
        int height;
        std::shared_ptr<const std::vector<uint8_t>> rgba;
        std::string entry;
        bool encoded = false; // its file is complete
        bool listed = false;  // its entry is in the written list
        bool fed = false;     // the video has it (or there is no video)
    };
    void encodeLoop();
    void feedLoop();
    // With the lock held: lists the complete frames in order and forgets the
    // finished ones.
    void settle();
    // With the lock held: stops the writer at frame `at` (the first frame
    // not to keep), with the reason.
    void fail(int64_t at, const std::string& error);

    platform::VideoPipe* video_;
    bool pictures_;
    size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int64_t, Frame> frames_; // pushed and not finished, by number
    std::deque<int64_t> toEncode_;
    int64_t nextNumber_ = 0;
    int64_t nextListed_ = 0;
    int64_t nextFed_ = 0;
    int64_t failedAt_ = std::numeric_limits<int64_t>::max();
    int busy_ = 0; // threads writing outside the lock
    bool stopping_ = false;
    std::string error_;
    int writtenCount_ = 0;
    std::string writtenList_;
    std::vector<std::thread> encoders_;
    std::thread feeder_;
};
