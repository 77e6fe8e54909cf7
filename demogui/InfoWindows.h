#pragma once
// The three read-only info windows: general (frame rate, times, view),
// render statistics and help. No widgets, no input; values are read at
// every draw. They belong to views 1 and 3.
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

class RenderStatisticsWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {}
    void draw() override;
    // The five counters of this frame so far.
    std::vector<std::string> lines() const;
};

class HelpWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    void createWidgets() override {}
    // Frame at the current size, then the size fits the ten lines.
    void draw() override;
    static const std::vector<std::string>& lines();
};

} // namespace demogui
