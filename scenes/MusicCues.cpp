/*
 * Derives shot numbers with their neighbouring cut times, and effect gains, from trigger lists.
 */
#include "scenes/MusicCues.h"

#include <algorithm>

namespace scenes {

CutPoint cutAt(const TriggerList& cuts, int t) {
    CutPoint point;
    const std::vector<Trigger>& all = cuts.triggers();
    // The count doubles as an index: cuts at 1000 and 2000 with t 1500 give shot 1, since 1000,
    // next 2000.
    point.shot = cuts.countPassed(t);
    if (point.shot > 0) point.since = all[static_cast<std::size_t>(point.shot - 1)].time;
    if (point.shot < static_cast<int>(all.size())) point.next = all[static_cast<std::size_t>(point.shot)].time;
    return point;
}

float pulseGain(const TriggerList* pulses, int t, float power) {
    if (!pulses) return 1.0f;
    return 1.0f + power * std::clamp(pulses->weightedValue(t), 0.0f, 1.0f);
}

} // namespace scenes
