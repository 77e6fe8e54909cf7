#pragma once
// What one production owns at the script's level: its parameter store and
// its spline library. Part of the production's context (app/); the
// ParamRegistry::instance() and SplineManager::instance() of the code below
// the scenes are the active context's (ScriptContext::Scope).
#include "base/Active.h"
#include "script/ParamRegistry.h"
#include "script/SplineManager.h"

class ScriptContext {
public:
    ScriptContext() = default;
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    ParamRegistry& params() { return params_; }
    SplineManager& splines() { return splines_; }

    // Makes a context the active one while the scope lives.
    using Scope = base::Active<ScriptContext>::Scope;
    // The active context. A program that activates none (a benchmark, a fuzz
    // target) gets one default context, made on first use and kept for the
    // rest of the process.
    static ScriptContext& current();

private:
    ParamRegistry params_;
    SplineManager splines_;
};
