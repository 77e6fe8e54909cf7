#include "democore/Timer.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// A proportional-integral follower of the audible position. The
// proportional part turns an error of e ms into a speed change of e / 300;
// the integral part learns the music's own pace (a device consuming 3 %
// slow is followed with no lasting error). The gains are critically damped:
// after a change of pace the error settles within about two seconds and
// stays a few milliseconds at most on the way.
constexpr double kProportional = 1.0 / 300.0;       // per ms of error
constexpr double kIntegral = 1.0 / (600.0 * 600.0); // per ms of error per counter ms
// Beyond this distance the clock snaps onto the music instead.
constexpr int kSnapBand = 30;
// The music's last stretch, where its position no longer moves reliably.
constexpr int kEndMargin = 40;

double clampRate(double r) {
    return std::clamp(r, 1.0 - Timer::kMaxRateChange, 1.0 + Timer::kMaxRateChange);
}
} // namespace

void Timer::reset() { resetAt(platform::millis()); }

void Timer::resetAt(uint32_t counterNow) {
    startTick_ = lastTick_ = counterNow;
    paused_ = false;
    time_ = 0;
    exact_ = 0.0;
    rate_ = 1.0;
}

void Timer::update(int musicPosition, int musicLength) { updateAt(platform::millis(), musicPosition, musicLength); }

void Timer::updateAt(uint32_t now, int p, int length) {
    const uint32_t elapsed = now - lastTick_; // unsigned: wrap-around is harmless
    lastTick_ = now;
    if (paused_) return;
    const int delta = static_cast<int>(elapsed);
    const int freeRunning = time_ + delta;
    if (freeRunning > length - kEndMargin) {
        // No music, or its end: the counter alone runs the clock.
        exact_ += delta;
    } else if (std::abs(freeRunning - p) > kSnapBand) {
        exact_ = p;
    } else {
        const double d = static_cast<double>(delta);
        const double error = static_cast<double>(p) - (exact_ + d * rate_);
        exact_ += d * clampRate(rate_ + kProportional * error);
        rate_ = clampRate(rate_ + kIntegral * error * d);
    }
    time_ = static_cast<int>(std::floor(exact_));
}

void Timer::add(int delta) {
    exact_ += delta;
    if (exact_ < 0.0) exact_ = 0.0;
    time_ = static_cast<int>(std::floor(exact_));
}

void Timer::set(int t) {
    time_ = t < 0 ? 0 : t;
    exact_ = time_;
}
