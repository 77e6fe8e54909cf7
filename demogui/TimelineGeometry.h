#pragma once
// Where the timeline window puts things: one pixel per 100 ms, the current
// demo time at the horizontal centre. Free of any window so it can be checked
// on its own; TimelineWindow draws with it.
#include "democore/TriggerList.h"

namespace demogui {

// W/2 + trunc((t - now) / 100).
int timelineX(int t, int now, int screenWidth);

// A time span [start, end] placed on the strip.
struct TimelineSpan {
    int x1 = 0;
    int x2 = 0;
    // False when it lies wholly off the window (x1 > W or x2 < 0); a span
    // touching an edge (x2 = 0, x1 = W) is still drawn.
    bool visible = false;
};
TimelineSpan timelineSpan(int start, int end, int now, int screenWidth);

// The time span a trigger list covers: from its smallest trigger time to the
// end (time + length) of the trigger with the largest time. The search for the
// latest trigger starts at time 0 and takes a later trigger only when its time
// is strictly larger, so a list whose times are all 0 or less ends at 0.
struct TriggerListTimes {
    int start = 0;
    int end = 0;
    bool empty = true; // no triggers: nothing to draw
};
TriggerListTimes triggerListTimes(const TriggerList& list);

} // namespace demogui
