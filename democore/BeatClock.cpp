#include "democore/BeatClock.h"

void BeatClock::update(int t) {
    const float minutes = static_cast<float>(t) / 60000.0f; // rounded to float before the product
    const float x = bpm * minutes;
    // Truncation towards zero; a tempo so large that the beat leaves the int
    // range holds at the range's end instead of overflowing.
    constexpr float kLimit = 2147483520.0f; // largest float below 2^31
    beat_ = x >= kLimit ? 2147483520 : x <= -kLimit ? -2147483520 : static_cast<int>(x);
    if (beat_ > highestBeat_) {
        newBeat_ = true;
        highestBeat_ = beat_;
    }
    phase_ = 1.0f - (x - static_cast<float>(beat_));
}

void BeatClock::reset() {
    beat_ = 0;
    highestBeat_ = 0;
    newBeat_ = false;
    phase_ = 0.0f;
}
