#pragma once
#ifndef VELMORA_SEES_DEMOGUI
#error "demogui/ is not visible here: link velmora_demogui, and include only layers below"
#endif
// Read-only info window: the five render counters of the frame so far.
// No widgets, no input; values are read at every draw. In views 1 and 3.
#include "demogui/GUIWindow.h"

#include <string>
#include <vector>

namespace demogui {

class RenderStatisticsWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {}
    void draw() override;
    // The five counters of this frame so far.
    std::vector<std::string> lines() const;
};

} // namespace demogui
