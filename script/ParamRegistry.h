#pragma once
// Every tunable value of the production, typed and grouped in namespaces,
// filled by the script's namespace blocks. Scenes do not read it by name per
// frame: they hold Param<T> handles (script/ParamTable.h) resolved at init,
// which look their value up again only when the store's generation changed
// (a script read or reload), so a reload still shows on the next frame. The
// by-name getters below serve those handles, the parameter view, the dump
// and code outside the frame.
//
// Adds keep the first value of a name and log the duplicate; gets of a
// missing name log it and return the type's fallback. Both create the
// namespace entry on demand; entries are never removed. Owned by the
// production's ScriptContext; instance() is the active production's store.
#include "script/ParamDriver.h"
#include "script/Params.h"

#include <cstdint>
#include <map>
#include <string>

class ParamRegistry {
public:
    // The store of the active production (script/ScriptContext.h).
    static ParamRegistry& instance();

    ParamRegistry() = default;
    ParamRegistry(const ParamRegistry&) = delete;
    ParamRegistry& operator=(const ParamRegistry&) = delete;

    // Lower-cases name and makes it the namespace of the one-argument getters.
    void setNamespace(const std::string& name);
    const std::string& currentNamespace() const { return currentNamespace_; }

    void addFloat(const std::string& ns, const std::string& name, float value);
    void addInt(const std::string& ns, const std::string& name, int value);
    void addVector3(const std::string& ns, const std::string& name, const demomath::Vector3& value);
    void addColor3(const std::string& ns, const std::string& name, const demomath::Color3& value);
    void addColor4(const std::string& ns, const std::string& name, const demomath::Color4& value);
    void addString(const std::string& ns, const std::string& name, const std::string& value);
    void addBool(const std::string& ns, const std::string& name, bool value);
    void addBlendMode(const std::string& ns, const std::string& name, unsigned int value);
    void addRange(const std::string& ns, const std::string& name, const demomath::Range& value);

    // Fallbacks: 0, 0, (0,0,0), black, (0,0,0,0) with alphaScale 1, "", true,
    // 0 (GL_ZERO), (0,0).
    float getFloat(const std::string& ns, const std::string& name);
    int getInt(const std::string& ns, const std::string& name);
    demomath::Vector3 getVector3(const std::string& ns, const std::string& name);
    demomath::Color3 getColor3(const std::string& ns, const std::string& name);
    demomath::Color4 getColor4(const std::string& ns, const std::string& name);
    std::string getString(const std::string& ns, const std::string& name);
    bool getBool(const std::string& ns, const std::string& name);
    unsigned int getBlendMode(const std::string& ns, const std::string& name);
    demomath::Range getRange(const std::string& ns, const std::string& name);

    // The same in the current namespace.
    float getFloat(const std::string& name) { return getFloat(currentNamespace_, name); }
    int getInt(const std::string& name) { return getInt(currentNamespace_, name); }
    demomath::Vector3 getVector3(const std::string& name) { return getVector3(currentNamespace_, name); }
    demomath::Color3 getColor3(const std::string& name) { return getColor3(currentNamespace_, name); }
    demomath::Color4 getColor4(const std::string& name) { return getColor4(currentNamespace_, name); }
    std::string getString(const std::string& name) { return getString(currentNamespace_, name); }
    bool getBool(const std::string& name) { return getBool(currentNamespace_, name); }
    unsigned int getBlendMode(const std::string& name) { return getBlendMode(currentNamespace_, name); }
    demomath::Range getRange(const std::string& name) { return getRange(currentNamespace_, name); }

    // Empties every table of every namespace; the namespaces stay. Runs at
    // the start of every script read.
    void clearValues();

    // Namespaces in byte order of their names (the dump walks them).
    const std::map<std::string, Params>& namespaces() const { return namespaces_; }

    // The tables of namespace ns (created when missing). The reference stays
    // valid for the life of the process: namespaces are never removed.
    Params& namespaceValues(const std::string& ns) { return namespaces_[ns]; }

    // The tables of namespace ns for a change made while the production
    // runs (the developer GUI's parameter view): counts as a change of the
    // store, so readers look again.
    Params& editValues(const std::string& ns) {
        ++generation_;
        return namespaces_[ns];
    }

    // Goes up with every add and clear, so a reader that resolved a value
    // once can tell when it must look again (after a script read).
    std::uint64_t generation() const { return generation_; }

    // The tracks that may take the place of constants (none: every
    // parameter reads its constant). Not owned; the owner removes itself.
    void setDriver(const ParamDriver* driver) {
        driver_ = driver;
        ++generation_;
    }
    const ParamDriver* driver() const { return driver_; }
    // The set of driven parameters changed (a track added or removed):
    // handles bind again on their next read.
    void driverChanged() { ++generation_; }

private:
    std::string currentNamespace_;
    std::uint64_t generation_ = 1;
    const ParamDriver* driver_ = nullptr;
    std::map<std::string, Params> namespaces_;
};
