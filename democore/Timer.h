#pragma once
// The demo clock: integer milliseconds since the production started, run by
// the system's millisecond counter and pulled onto the music whenever the two
// drift more than 30 ms apart.
#include <cstdint>

class Timer {
public:
    void reset();
    // Advances by the counter delta (taken even while paused, so resuming
    // never jumps) and snaps to the music position p when |time - p| > 30 and
    // the clock is not within the song's last 40 ms (length L).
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

private:
    bool paused_ = false;
    uint32_t startTick_ = 0;
    uint32_t lastTick_ = 0;
    int time_ = 0;
};
