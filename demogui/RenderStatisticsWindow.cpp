#include "demogui/RenderStatisticsWindow.h"

#include "demogui/GUIDraw.h"
#include "demogui/InfoLines.h"
#include "render/RenderStatistics.h"

namespace demogui {

std::vector<std::string> RenderStatisticsWindow::lines() const {
    const RenderStatistics& r = RenderStatistics::instance();
    return {infoLine("meshes drawn = ", r.meshesDrawn), infoLine("meshes culled = ", r.meshesCulled),
            infoLine("shaders bound = ", r.shadersBound), infoLine("textures bound = ", r.texturesBound),
            infoLine("materials bound = ", r.materialsBound)};
}

void RenderStatisticsWindow::draw() {
    drawFrame();
    drawInfoLines(*this, lines());
    drawWidgets();
}

} // namespace demogui
