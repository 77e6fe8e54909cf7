#pragma once
// Draws the debug printer's lines with the font "debugfont" in the window's
// top-left corner (base/ keeps the lines, this layer knows fonts).
#include <string>
#include <vector>

namespace render {

// One line under the other from y = 20; nothing drawn while no such font is
// registered (looked up only when there are lines, so the miss is logged
// only on frames with text).
void drawDebugLines(const std::vector<std::string>& lines);

} // namespace render
