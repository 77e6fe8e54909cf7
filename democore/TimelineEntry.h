#pragma once
// One line of the script's timeline: a named scene between start (inclusive)
// and end (exclusive) with a drawing priority (lower first, higher on top).
// Its scene runs one 10 ms step for every 10 ms of demo time since start.
#include "democore/FixedStep.h"

#include <string>

namespace democore {

class Scene;

class TimelineEntry {
public:
    static constexpr int kStepMs = 10;

    TimelineEntry(std::string sceneName, int start, int end, int priority)
        : sceneName(std::move(sceneName)), start(start), end(end), priority(priority), stepper(kStepMs, start) {}

    bool isActive(int t) const { return start <= t && t < end; }

    std::string sceneName;
    Scene* scene = nullptr; // bound by the production's init; owned by the production
    int start;
    int end;
    int priority;
    FixedStep stepper;
};

} // namespace democore
