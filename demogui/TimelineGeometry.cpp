/*
 * Turns demo times into x positions on the timeline strip and finds the time range that a trigger
 * list covers.
 */
#include "demogui/TimelineGeometry.h"

#include <algorithm>

namespace demogui {

int timelineX(int t, int now, int screenWidth) {
    // Integer division truncates towards zero, as the mapping asks.
    return screenWidth / 2 + (t - now) / 100;
}

TimelineSpan timelineSpan(int start, int end, int now, int screenWidth) {
    TimelineSpan s;
    // With a width of 800 and now = 10000, a span from 9000 to 12500 gives x1 = 400 - 10 = 390 and
    // x2 = 400 + 25 = 425.
    s.x1 = timelineX(start, now, screenWidth);
    s.x2 = timelineX(end, now, screenWidth);
    s.visible = !(s.x1 > screenWidth || s.x2 < 0);
    return s;
}

TriggerListTimes triggerListTimes(const TriggerList& list) {
    TriggerListTimes times;
    const auto& triggers = list.triggers();
    if (triggers.empty()) return times;
    times.empty = false;
    times.start = triggers.front().time;
    int latest = 0;
    for (const Trigger& t : triggers) {
        times.start = std::min(times.start, t.time);
        if (t.time > latest) {
            latest = t.time;
            times.end = t.time + t.length;
        }
    }
    return times;
}

} // namespace demogui
