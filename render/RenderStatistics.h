#pragma once
#ifndef VELMORA_SEES_RENDER
#error "render/ is not visible here: link velmora_render, and include only layers below"
#endif
// Five per-frame counters shown by the render statistics window. The main
// loop resets them every frame before drawing.
class RenderStatistics {
public:
    static RenderStatistics& instance();

    int meshesDrawn = 0;
    int meshesCulled = 0;
    int shadersBound = 0;   // each Shader::bind
    int texturesBound = 0;  // each successful TextureManager::bindTexture
    int materialsBound = 0;

    void reset() { *this = RenderStatistics(); }

private:
    RenderStatistics() = default;
};

// All five counters to 0.
inline void resetRenderStatistics() { RenderStatistics::instance().reset(); }
