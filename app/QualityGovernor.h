#pragma once
// The quality a real-time run draws at (base/Quality.h). A fixed choice is
// applied once; `auto` starts at full, skips the first frames (loading,
// first uses of the programs), takes the median of the next frames and,
// while it is over the frame budget, steps down one level (full, half,
// low) and measures again. Once a median is within the budget, or at low,
// it settles. Every decision is one line in the log.
#include "base/Quality.h"

#include <string>
#include <vector>

class QualityGovernor {
public:
    // 30 frames a second: below that motion stutters visibly.
    static constexpr double kBudgetMs = 1000.0 / 30.0;
    static constexpr int kWarmUpFrames = 10;
    static constexpr int kMeasuredFrames = 30;

    explicit QualityGovernor(base::Quality chosen, double budgetMs = kBudgetMs);

    // The level in effect: full, half or low (never auto).
    base::Quality level() const { return level_; }
    bool settled() const { return settled_; }
    // Takes one frame's time in ms; true when the level changed (the caller
    // applies it with applyQuality).
    bool frameDone(double ms);
    // The log line of the last decision ("" before any).
    const std::string& decision() const { return decision_; }

private:
    base::Quality level_;
    double budget_;
    bool settled_;
    int skip_ = kWarmUpFrames;
    std::vector<double> frames_;
    std::string decision_;
};

// Makes the renderer draw at level (full, half or low): the post passes'
// resolution and, for low, multisampled rasterising.
void applyQuality(base::Quality level);
