#pragma once
// A named time span of the demo clock that yields a 0-to-1 progress value.
// Filled from the script's event block; times are int milliseconds. Every
// query takes the moment it is asked for (the caller's, e.g. the scene's
// draw time): nothing here reads a clock.
#include <string>

class Event {
public:
    Event() = default;
    Event(std::string name, int time, int length) : name(std::move(name)), time(time), length(length) {}

    // (t - time) / length while time <= t < time + length, 1 from the end on, 0 before.
    float value(int t) const;
    bool hasStarted(int t) const { return t >= time; }
    bool hasEnded(int t) const;

    std::string name;
    // A block that does not set them leaves 0 and 0: an event at the start of
    // the production that is complete at once (value 1 from time 0 on).
    int time = 0;
    int length = 0;
};
