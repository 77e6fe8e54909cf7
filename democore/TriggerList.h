#pragma once
// Named sets of short decaying pulses: each trigger contributes
// 1 - (t - time) / length while time <= t < time + length. Every query takes
// the moment it is asked for: nothing here reads a clock.
#include <string>
#include <vector>

struct Trigger {
    int time = 0;
    int length = 0;
    float power = 1.0f;
};

class TriggerList {
public:
    TriggerList() = default;
    explicit TriggerList(std::string name) : name(std::move(name)) {}

    // Appends and keeps the list sorted by ascending time.
    void add(const Trigger& trigger);

    // Sum of the running pulses at t (can exceed 1 where pulses overlap).
    float value(int t) const;
    // The same sum with each pulse scaled by its power.
    float weightedValue(int t) const;
    // Triggers from the first in time order with time <= t.
    int countPassed(int t) const;
    // The index-th trigger's time and length; a bad index is logged and
    // leaves the outputs unchanged.
    void get(int index, int& time, int& length) const;

    const std::vector<Trigger>& triggers() const { return triggers_; }

    std::string name;

private:
    std::vector<Trigger> triggers_;
};
