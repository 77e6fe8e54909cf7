#include "scenes/MusicCues.h"

#include "base/NameLookups.h"
#include "democore/SyncManager.h"

#include <algorithm>

namespace scenes {

const TriggerList* findCueList(const std::string& name) {
    if (name.empty()) return nullptr;
    base::countNameLookup();
    const auto& lists = SyncManager::instance().triggerLists();
    const auto it = lists.find(name);
    return it != lists.end() ? it->second.get() : nullptr;
}

CutPoint cutAt(const TriggerList& cuts, int t) {
    CutPoint point;
    const std::vector<Trigger>& all = cuts.triggers();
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
