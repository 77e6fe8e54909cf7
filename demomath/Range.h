#pragma once
// A float pair used as an interval. min need not be below max: every
// operation works on the two numbers as given.
#include "demomath/Random.h"

namespace demomath {

class Range {
public:
    float min = 0.0f, max = 0.0f;

    constexpr Range() = default;
    constexpr Range(float min_, float max_) : min(min_), max(max_) {}

    // min + (max - min) t, t not clamped.
    float lerp(float t) const { return min + (max - min) * t; }
    // t < 0 gives min, t > 1 gives max.
    float clampedLerp(float t) const {
        if (t < 0.0f) return min;
        if (t > 1.0f) return max;
        return lerp(t);
    }
    // x < min gives 0 (tested first), x > max gives 1. An empty interval
    // (min == max == x) gives 0 rather than 0/0.
    float inverseLerp(float x) const {
        if (x < min) return 0.0f;
        if (x > max) return 1.0f;
        if (max == min) return 0.0f;
        return (x - min) / (max - min);
    }
    // A value drawn from the process-wide generator.
    float random() const { return min + randomFloat(1.0f) * (max - min); }

    bool operator==(const Range& o) const = default;
};

} // namespace demomath
