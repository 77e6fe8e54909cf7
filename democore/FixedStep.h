#pragma once
// Turns the frame-to-frame clock movement into a whole number of fixed steps.
// The accumulator is capped at step * maxSteps, so one frame runs at most
// maxSteps - 1 steps; the absolute delta makes backward jumps step too.
#include <cstdlib>

namespace democore {

class FixedStep {
public:
    FixedStep(int step, int maxSteps) : step_(step), maxSteps_(maxSteps) {}

    void update(int t) {
        lastDelta_ = std::abs(t - lastTime_);
        lastTime_ = t;
        accumulator_ += lastDelta_;
        if (accumulator_ > step_ * maxSteps_) accumulator_ = step_ * maxSteps_;
    }
    bool due() const { return accumulator_ > step_; }
    void consume() { accumulator_ -= step_; }

    int accumulator() const { return accumulator_; }
    int lastDelta() const { return lastDelta_; }
    int step() const { return step_; }

private:
    int lastDelta_ = 0;
    int lastTime_ = 0;
    int accumulator_ = 0;
    int step_;
    int maxSteps_;
};

} // namespace democore
