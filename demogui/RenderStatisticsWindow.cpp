#include "demogui/RenderStatisticsWindow.h"

#include "demogui/GUIDraw.h"
#include "demogui/InfoLines.h"
#include "render/PassTimes.h"
#include "render/RenderStatistics.h"

#include <cstdio>

namespace demogui {

std::vector<std::string> RenderStatisticsWindow::passLines() {
    const PassTimes& times = PassTimes::instance();
    std::vector<std::string> out;
    if (!times.enabled() || times.lastFrame().empty()) return out;
    char text[96];
    std::snprintf(text, sizeof text, "%s ms, frame %.2f", times.gpuTimed() ? "GPU" : "CPU", times.lastFrameTotal());
    out.emplace_back(text);
    for (const auto& [name, ms] : times.lastFrame()) {
        std::snprintf(text, sizeof text, "  %-14s %7.2f", name.c_str(), ms);
        out.emplace_back(text);
    }
    return out;
}

std::vector<std::string> RenderStatisticsWindow::lines() const {
    const RenderStatistics& r = RenderStatistics::instance();
    std::vector<std::string> out = {
        infoLine("meshes drawn = ", r.meshesDrawn), infoLine("meshes culled = ", r.meshesCulled),
        infoLine("shaders bound = ", r.shadersBound), infoLine("textures bound = ", r.texturesBound),
        infoLine("materials bound = ", r.materialsBound)};
    for (std::string& line : passLines()) out.push_back(std::move(line));
    return out;
}

void RenderStatisticsWindow::draw() {
    // The frame grows to hold the pass table (the first five lines keep
    // their places).
    const std::size_t passes = passLines().size();
    setSize(passes ? 190 : 150, passes ? 70 + static_cast<int>(passes) * fontHeight() : 70);
    drawFrame();
    drawInfoLines(*this, lines());
    drawWidgets();
}

} // namespace demogui
