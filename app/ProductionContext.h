#pragma once
// Everything one production owns, in one object made by the entry point:
// per layer, the script's parameters and splines (ScriptContext), the
// pictures, render targets, shaders, meshes, fonts and post-processing
// (render::RenderContext), the clock, sync objects and tracks
// (democore::CoreContext), the developer GUI (demogui::GUIContext), and
// here the window's frame (DemoSystem), the live reload and the sync
// editor's link. Destroying it releases all of that.
//
// Code that is not handed the context reaches the active one: a Scope makes
// a context active in every layer at once (each layer's instance()
// functions then answer with its objects) and puts the previous one back
// when it ends. Two contexts can live side by side; only the active one is
// played or changed.
#include "app/DemoSystem.h"
#include "app/LiveReload.h"
#include "base/Active.h"
#include "democore/CoreContext.h"
#include "render/RenderContext.h"
#include "script/ScriptContext.h"
#if VELMORA_DEVTOOLS
#include "democore/SyncEditorLink.h"
#include "demogui/GUIContext.h"
#endif

#include <memory>

namespace democore {
class Demo;
}

class ProductionContext {
public:
    ProductionContext();
    ~ProductionContext();
    ProductionContext(const ProductionContext&) = delete;
    ProductionContext& operator=(const ProductionContext&) = delete;

    ScriptContext& script() { return script_; }
    render::RenderContext& render() { return render_; }
    democore::CoreContext& core() { return core_; }
#if VELMORA_DEVTOOLS
    demogui::GUIContext& gui() { return gui_; }
    std::unique_ptr<democore::SyncEditorLink>& syncLink() { return syncLink_; }
    democore::Demo*& syncedDemo() { return syncedDemo_; }
#endif
    // Made on first use, while this context is active.
    DemoSystem& system();
    std::unique_ptr<LiveReload>& liveReload() { return liveReload_; }

    // Makes the context active in every layer while it lives.
    class Scope {
    public:
        explicit Scope(ProductionContext& context);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        base::Active<ProductionContext>::Scope production_;
        ScriptContext::Scope script_;
        render::RenderContext::Scope render_;
        democore::CoreContext::Scope core_;
#if VELMORA_DEVTOOLS
        demogui::GUIContext::Scope gui_;
#endif
    };

    // The active context. A program that activates none gets one default
    // context, made on first use and kept for the rest of the process, whose
    // DemoSystem, live reload and link work with the layers' own defaults.
    static ProductionContext& current();

private:
    // Declared first, destroyed last: the window outlives what was drawn in it.
    std::unique_ptr<DemoSystem> system_;
    ScriptContext script_;
    render::RenderContext render_;
    democore::CoreContext core_;
#if VELMORA_DEVTOOLS
    demogui::GUIContext gui_;
    democore::Demo* syncedDemo_ = nullptr;
    std::unique_ptr<democore::SyncEditorLink> syncLink_;
#endif
    std::unique_ptr<LiveReload> liveReload_;
};
