/*
 * Picks the drawing quality of a run from measured frame times. The caller hands each frame's
 * duration to frameDone, which drops the warm-up frames, gathers a batch and compares its median
 * with the budget. When it returns true, the caller passes level() to applyQuality, as the
 * governor itself changes nothing in the renderer.
 */
#include "app/QualityGovernor.h"

#include "base/Logger.h"
#include "render/DrawOps.h"
#include "render/PostProcess.h"

#include <algorithm>
#include <cstdio>

QualityGovernor::QualityGovernor(base::Quality chosen, double budgetMs)
    : level_(chosen == base::Quality::Auto ? base::Quality::Full : chosen), budget_(budgetMs),
      settled_(chosen != base::Quality::Auto) {}

bool QualityGovernor::frameDone(double ms) {
    if (settled_) return false;
    if (skip_ > 0) {
        --skip_;
        return false;
    }
    frames_.push_back(ms);
    if (static_cast<int>(frames_.size()) < kMeasuredFrames) return false;
    // Index 15 of 30 is the upper of the two middle values; nth_element puts just that one in
    // place, without a full sort.
    std::nth_element(frames_.begin(), frames_.begin() + kMeasuredFrames / 2, frames_.end());
    const double median = frames_[kMeasuredFrames / 2];
    frames_.clear();
    const base::Quality from = level_;
    if (median > budget_ && level_ != base::Quality::Low)
        level_ = level_ == base::Quality::Full ? base::Quality::Half : base::Quality::Low;
    else
        settled_ = true;
    char text[200];
    std::snprintf(text, sizeof text, "quality auto: median frame %.1f ms over %d frames at %s, budget %.1f ms: %s %s",
                  median, kMeasuredFrames, base::qualityName(from), budget_,
                  level_ != from ? "stepping down to" : "staying at", base::qualityName(level_));
    decision_ = text;
    logLine() << decision_ << std::endl;
    // A new level is measured afresh after its own first frames.
    skip_ = kWarmUpFrames;
    return level_ != from;
}

void applyQuality(base::Quality level) {
    PostProcess::instance().setHalfResolution(base::halvesPostPasses(level));
    setMultisampling(!base::dropsMultisampling(level));
}
