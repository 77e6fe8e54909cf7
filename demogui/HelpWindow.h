#pragma once
// Read-only info window: the developer keys.
// No widgets, no input; values are read at every draw. In views 1 and 3.
#include "demogui/GUIWindow.h"

#include <string>
#include <vector>

namespace demogui {

class HelpWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {}
    // Frame at the current size, then the size fits the ten lines.
    void draw() override;
    static const std::vector<std::string>& lines();
};

} // namespace demogui
