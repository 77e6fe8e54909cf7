#pragma once
// A tempo that turns the demo clock into a beat number, a pulse phase
// (1 at the start of a beat, falling towards 0) and a flag for a newly
// reached beat.
#include <string>

class BeatClock {
public:
    BeatClock() = default;
    BeatClock(std::string name, float bpm, int offset) : name(std::move(name)), bpm(bpm), offset(offset) {}

    // Beat number and phase at t. The new-beat flag rises only for beats above
    // every beat reached since the last reset, so seeking backwards is quiet.
    void update(int t);
    // beat, highest beat, new-beat flag and phase back to 0 (bpm and offset stay).
    void reset();
    void clearNewBeat() { newBeat_ = false; }

    int beat() const { return beat_; }
    int highestBeat() const { return highestBeat_; }
    bool newBeat() const { return newBeat_; }
    float phase() const { return phase_; }

    std::string name;
    // A block that does not set them leaves bpm 0 (a clock that stays on beat
    // 0 and never raises the flag) and offset 0.
    float bpm = 0.0f;
    int offset = 0; // stored for the authors; the beat computation ignores it

private:
    int beat_ = 0;
    int highestBeat_ = 0;
    bool newBeat_ = false;
    float phase_ = 0.0f;
};
