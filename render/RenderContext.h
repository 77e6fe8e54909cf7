#pragma once
// What one production owns at the drawing level: its pictures and render
// targets, shader programs, meshes, fonts, the post-processing stack, the
// pass timer, the draw counters, the loading bar and the view with the
// window size it reads. Part of the production's context (app/); the
// managers' instance() and render::view() are the active context's
// (RenderContext::Scope).
//
// Destroying a context releases its GL objects, so it must end while the
// GL context they were made in is still current (the production's context
// is destroyed before its window).
#include "base/Active.h"
#include "render/FontManager.h"
#include "render/GLView.h"
#include "render/LoadingBar.h"
#include "render/MeshManager.h"
#include "render/PassTimes.h"
#include "render/PostProcess.h"
#include "render/RenderStatistics.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"

#include <functional>
#include <utility>

namespace render {

class RenderContext {
public:
    RenderContext() = default;
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    TextureManager& textures() { return textures_; }
    ShaderManager& shaders() { return shaders_; }
    MeshManager& meshes() { return meshes_; }
    FontManager& fonts() { return fonts_; }
    PostProcess& postProcess() { return postProcess_; }
    PassTimes& passTimes() { return passTimes_; }
    RenderStatistics& statistics() { return statistics_; }
    LoadingBar& loadingBar() { return loadingBar_; }
    GLView& view() { return view_; }
    // Where render::screenSize() reads the window's size (empty: the view's).
    std::function<std::pair<int, int>()>& screenSizeSource() { return screenSizeSource_; }

    using Scope = base::Active<RenderContext>::Scope;
    // The active context; a program that activates none gets one default
    // context, made on first use and kept for the rest of the process.
    static RenderContext& current();

private:
    // Declared first, destroyed last: the other managers draw from them.
    TextureManager textures_;
    ShaderManager shaders_;
    MeshManager meshes_;
    FontManager fonts_;
    PostProcess postProcess_;
    PassTimes passTimes_;
    RenderStatistics statistics_;
    LoadingBar loadingBar_;
    GLView view_;
    std::function<std::pair<int, int>()> screenSizeSource_;
};

} // namespace render
