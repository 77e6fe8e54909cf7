#include "demogui/RenderStatisticsWindow.h"

#include "demogui/GUIDraw.h"
#include "render/RenderStatistics.h"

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

} // namespace demogui
