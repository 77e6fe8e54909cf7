#pragma once
// The demo clock: integer milliseconds since the production started, run by
// the system's millisecond counter and kept on the music. Beyond 30 ms of
// difference it snaps to the music position; within that band it is steered
// towards what is heard by running slightly faster or slower, so that an
// audio device whose pace differs a little from the system counter (a few
// per cent is common) is followed closely without the clock ever jumping or
// running backwards.
#include <cstdint>

class Timer {
public:
    void reset();
    // Advances by the counter delta (taken even while paused, so resuming
    // never jumps) and follows the music position p while the clock is not
    // within the song's last 40 ms (length L): a snap to p when
    // |time + delta - p| > 30, else a steered advance (see kMaxRateChange).
    void update(int musicPosition, int musicLength);
    // Same step with an explicit counter value (tests, offline rendering).
    void updateAt(uint32_t counterNow, int musicPosition, int musicLength);
    void add(int delta);  // clamped at 0
    void set(int t);      // clamped at 0
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void stop() {}
    int time() const { return time_; }
    // Counter value used by the next reset (tests).
    void resetAt(uint32_t counterNow);
    // The music's pace relative to the system counter as learnt so far (1
    // until the clock has followed the music for a while).
    double musicRate() const { return rate_; }

    // The steered clock runs at most this fraction faster or slower than the
    // counter: at 60 frames per second a frame moves at most 1 ms more or
    // less than it would otherwise, which no one sees.
    static constexpr double kMaxRateChange = 0.06;

private:
    bool paused_ = false;
    uint32_t startTick_ = 0;
    uint32_t lastTick_ = 0;
    int time_ = 0;
    // The clock with its fraction of a millisecond (time_ is its floor), and
    // the learnt pace of the music per counter millisecond.
    double exact_ = 0.0;
    double rate_ = 1.0;
};
