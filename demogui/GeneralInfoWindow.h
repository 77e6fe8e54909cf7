#pragma once
// Read-only info window: frame rate, demo times and the current view.
// No widgets, no input; values are read at every draw. In views 1 and 3.
#include "demogui/GUIWindow.h"

#include <string>
#include <vector>

namespace demogui {

class GeneralInfoWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {}
    void draw() override;
    // "fps = ", "time = ", "demo end = ", "jump time = ", then the view's name.
    std::vector<std::string> lines() const;
};

} // namespace demogui
