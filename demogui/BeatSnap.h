#pragma once
// Times set with the mouse snap to the beat while Shift is held: the grid is
// the script's beat clock (the one named "beat", else the first by name),
// with its bpm and the offset of its first beat.
#include <optional>

namespace demogui {

struct BeatGrid {
    double beatMs = 0.0;
    double offsetMs = 0.0;
};

// The script's beat clock as a grid; none when the script has no clock
// with a tempo above 0.
std::optional<BeatGrid> scriptBeatGrid();

// The grid point nearest to ms (ms itself without a grid).
int snapToGrid(int ms, const std::optional<BeatGrid>& grid);

// ms snapped to the script's beat grid when Shift is held in this frame's input.
int snapWithModifier(int ms);

} // namespace demogui
