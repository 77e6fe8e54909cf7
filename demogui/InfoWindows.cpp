/*
 * Draws three text-only windows: general demo values, render counters and key hints. The first two
 * share a path: lines reads a singleton and formats each value through line, then draw paints
 * frame, text and widgets in that order. The help window has fixed text and sets its own size
 * while drawing.
 */
#include "demogui/InfoWindows.h"

#include "app/DemoSystem.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIManager.h"
#include "render/RenderStatistics.h"

#include <sstream>

namespace demogui {

namespace {

// Uses the stream's default format, six significant digits for floating values: 1234.567 prints as
// 1234.57.
template <class T>
std::string line(const char* label, T value) {
    std::ostringstream s;
    s << label << value;
    return s.str();
}

// Five lines at x + 4, one font height apart from y + 2.
void drawLines(const GUIWindow& w, const std::vector<std::string>& lines) {
    const int f = fontHeight();
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(w.x() + 4, w.y() + static_cast<int>(i) * f + 2, lines[i], kTextPlain);
}

} // namespace

std::vector<std::string> GeneralInfoWindow::lines() const {
    const DemoSystem& sys = DemoSystem::instance();
    return {line("fps = ", sys.fps()), line("time = ", sys.time()), line("demo end = ", sys.demoEnd()),
            line("jump time = ", sys.jumpTime()), GUIManager::viewName(GUIManager::instance().currentView())};
}

void GeneralInfoWindow::draw() {
    drawFrame();
    drawLines(*this, lines());
    drawWidgets();
}

// Reads the counters as they stand at the call and stores nothing between draws.
std::vector<std::string> RenderStatisticsWindow::lines() const {
    const RenderStatistics& r = RenderStatistics::instance();
    return {line("meshes drawn = ", r.meshesDrawn), line("meshes culled = ", r.meshesCulled),
            line("shaders bound = ", r.shadersBound), line("textures bound = ", r.texturesBound),
            line("materials bound = ", r.materialsBound)};
}

void RenderStatisticsWindow::draw() {
    drawFrame();
    drawLines(*this, lines());
    drawWidgets();
}

const std::vector<std::string>& HelpWindow::lines() {
    static const std::vector<std::string> text = {
        "F1 - reload script",  "F2 - reinit everything",    "F3 - reload resources",      "",
        "J - go to jump time", "S - toggle sound",          "",                           "Tab - toggle GUI",
        "arrow keys - control time", "ctrl + number - switch view"};
    return text;
}

void HelpWindow::draw() {
    drawFrame();
    const int f = fontHeight();
    // Applies from the next draw, as the frame is already painted. A font height of 12 gives 10 *
    // 13 + 6 = 136; adding a hint means raising the 10.
    setSize(170, 10 * (f + 1) + 6);
    for (std::size_t i = 0; i < lines().size(); ++i)
        drawText(x() + 4, y() + 2 + static_cast<int>(i) * (f + 1), lines()[i], kTextPlain);
    drawWidgets();
}

} // namespace demogui
