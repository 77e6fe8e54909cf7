/*
 * Turns a script beat clock into a grid of milliseconds and rounds times to it while Shift is
 * held.
 */
#include "demogui/BeatSnap.h"

#include "democore/SyncManager.h"
#include "demogui/GUIInput.h"

#include <cmath>

namespace demogui {

std::optional<BeatGrid> scriptBeatGrid() {
    const auto& clocks = SyncManager::instance().beatClocks();
    const BeatClock* clock = nullptr;
    if (const auto it = clocks.find("beat"); it != clocks.end()) clock = it->second.get();
    // Replaces a missing or tempo-less "beat" clock with the first one by name whose tempo is
    // above 0.
    for (const auto& [name, c] : clocks)
        if (!clock || clock->bpm <= 0.0f) clock = c.get();
    if (!clock || !(clock->bpm > 0.0f)) return std::nullopt;
    return BeatGrid{60000.0 / clock->bpm, static_cast<double>(clock->offset)};
}

int snapToGrid(int ms, const std::optional<BeatGrid>& grid) {
    if (!grid || grid->beatMs <= 0.0) return ms;
    // With 500 ms beats from 100, 900 gives 1.6, rounded to 2, hence 1100.
    const double k = std::round((ms - grid->offsetMs) / grid->beatMs);
    return static_cast<int>(std::lround(grid->offsetMs + k * grid->beatMs));
}

int snapWithModifier(int ms) { return guiShiftHeld() ? snapToGrid(ms, scriptBeatGrid()) : ms; }

} // namespace demogui
