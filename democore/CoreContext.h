#pragma once
// What one production owns at the level of its timing: the clock with its
// song, the sync objects (beat clocks, trigger lists, events) and the
// keyframed tracks, which drive the parameters of the same production's
// store. Part of the production's context (app/); DemoClock::instance(),
// SyncManager::instance(), TrackSet::instance() and base::demoTime() are
// the active context's (CoreContext::Scope).
#include "base/Active.h"
#include "democore/DemoClock.h"
#include "democore/ShaderScenes.h"
#include "democore/SyncManager.h"
#include "democore/TrackSet.h"
#include "script/ParamRegistry.h"

namespace democore {

class CoreContext {
public:
    // params: the production's store, which the tracks drive; it must
    // outlive this context.
    explicit CoreContext(ParamRegistry& params) : tracks_(params) {}
    CoreContext(const CoreContext&) = delete;
    CoreContext& operator=(const CoreContext&) = delete;

    DemoClock& clock() { return clock_; }
    SyncManager& sync() { return sync_; }
    TrackSet& tracks() { return tracks_; }
    ShaderSceneList& shaderScenes() { return shaderScenes_; }

    using Scope = base::Active<CoreContext>::Scope;
    // The active context; a program that activates none gets one default
    // context (driving the default parameter store), made on first use and
    // kept for the rest of the process.
    static CoreContext& current();

private:
    SyncManager sync_;
    DemoClock clock_;
    TrackSet tracks_;
    ShaderSceneList shaderScenes_;
};

} // namespace democore
