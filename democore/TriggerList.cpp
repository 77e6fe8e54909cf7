#include "democore/TriggerList.h"

#include "base/Logger.h"

#include <algorithm>

void TriggerList::add(const Trigger& trigger) {
    // Inserting after every trigger of an equal or earlier time keeps the list
    // sorted and equal times in script order.
    auto at = std::upper_bound(triggers_.begin(), triggers_.end(), trigger.time,
                               [](int time, const Trigger& t) { return time < t.time; });
    triggers_.insert(at, trigger);
}

namespace {
// The running pulse of one trigger at t, or 0 (a zero length never runs).
// The difference is taken in 64 bits: script times may be anywhere in the int range.
float pulse(const Trigger& tr, int t) {
    const long long since = static_cast<long long>(t) - tr.time;
    if (since < 0 || since >= tr.length) return 0.0f;
    return 1.0f - static_cast<float>(since) / static_cast<float>(tr.length);
}
} // namespace

float TriggerList::value(int t) const {
    float sum = 0.0f;
    for (const Trigger& tr : triggers_) sum += pulse(tr, t);
    return sum;
}

float TriggerList::weightedValue(int t) const {
    float sum = 0.0f;
    for (const Trigger& tr : triggers_) sum += pulse(tr, t) * tr.power;
    return sum;
}

int TriggerList::countPassed(int t) const {
    int count = 0;
    for (const Trigger& tr : triggers_) {
        if (tr.time > t) break;
        ++count;
    }
    return count;
}

void TriggerList::get(int index, int& time, int& length) const {
    if (index < 0) {
        logLine() << "trying to get trigger that has the index " << index << std::endl;
        return;
    }
    if (index >= static_cast<int>(triggers_.size())) {
        logLine() << "trying to get trigger " << index << " from the system that has only " << triggers_.size()
                  << " triggers" << std::endl;
        return;
    }
    time = triggers_[index].time;
    length = triggers_[index].length;
}
