#pragma once
// Read-only info window: the five render counters of the frame so far and,
// below them, what each pass of the last frame cost (measured only while the
// window is on screen). No widgets, no input; values are read at every draw.
// In views 1 and 3.
#include "demogui/GUIWindow.h"

#include <string>
#include <vector>

namespace demogui {

class RenderStatisticsWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {}
    void draw() override;
    // The five counters of this frame so far, then the pass table.
    std::vector<std::string> lines() const;
    // The last measured frame's passes: a heading with the clock used and
    // the total, then one "name  ms" line per pass; none before a frame
    // was measured.
    static std::vector<std::string> passLines();
};

} // namespace demogui
