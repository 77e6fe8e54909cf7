#pragma once
// Counts the fixed steps a scene owes at a demo time. Step n (from 1) belongs
// to the moment anchor + n * step, so by time t exactly (t - anchor) / step
// steps have run, whatever the frame rate, however many frames came before
// and however the clock got to t (a capture that starts late, a jump): the
// scene's state at a moment is a function of that moment alone. A time before
// the steps already run cannot be reached by stepping; the owner starts the
// scene over and replays.
namespace democore {

class FixedStep {
public:
    FixedStep(int step, int anchor) : step_(step), anchor_(anchor) {}

    // Steps that belong to times up to t (0 before the anchor).
    int stepsAt(int t) const { return t > anchor_ ? (t - anchor_) / step_ : 0; }
    // Whether t lies before the steps already run (a rewind is needed).
    bool before(int t) const { return stepsAt(t) < done_; }
    bool due(int t) const { return stepsAt(t) > done_; }
    // The moment the next step belongs to.
    int nextStepTime() const { return anchor_ + (done_ + 1) * step_; }
    void consume() { ++done_; }
    void reset() { done_ = 0; }

    int done() const { return done_; }
    int step() const { return step_; }

private:
    int step_;
    int anchor_;
    int done_ = 0;
};

} // namespace democore
