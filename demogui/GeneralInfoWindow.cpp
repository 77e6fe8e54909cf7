#include "demogui/GeneralInfoWindow.h"

#include "app/DemoSystem.h"
#include "demogui/GUIDraw.h"
#include "demogui/GUIManager.h"

#include <sstream>

namespace demogui {

namespace {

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

} // namespace demogui
