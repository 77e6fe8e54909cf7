#include "democore/Timer.h"

#include "platform/Clock.h"

#include <cstdlib>

void Timer::reset() { resetAt(platform::millis()); }

void Timer::resetAt(uint32_t counterNow) {
    startTick_ = lastTick_ = counterNow;
    paused_ = false;
    time_ = 0;
}

void Timer::update(int musicPosition, int musicLength) { updateAt(platform::millis(), musicPosition, musicLength); }

void Timer::updateAt(uint32_t now, int p, int length) {
    const uint32_t delta = now - lastTick_; // unsigned: wrap-around is harmless
    lastTick_ = now;
    if (paused_) return;
    time_ += static_cast<int>(delta);
    if (std::abs(time_ - p) > 30 && time_ <= length - 40) time_ = p;
}

void Timer::add(int delta) {
    time_ += delta;
    if (time_ < 0) time_ = 0;
}

void Timer::set(int t) { time_ = t < 0 ? 0 : t; }
