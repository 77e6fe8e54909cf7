#pragma once
// Per-frame counters, five of them shown by the render statistics window. The main
// loop resets them every frame before drawing.
class RenderStatistics {
public:
    static RenderStatistics& instance();
    RenderStatistics() = default;

    int meshesDrawn = 0;
    int meshesCulled = 0;
    int shadersBound = 0;   // each Shader::bind
    int texturesBound = 0;  // each successful TextureManager::bindTexture
    int materialsBound = 0;
    // Each uniform location asked of the GL (a program's first use of a name
    // after it was built); not shown in the statistics window.
    int uniformQueries = 0;

    void reset() { *this = RenderStatistics(); }

};

// All counters to 0.
inline void resetRenderStatistics() { RenderStatistics::instance().reset(); }
