/*
 * Stores and serves script values, with nine value types sharing one rule for adding and one for
 * reading. Each add goes through addNew, which refuses a second value, and each get through
 * lookup, which logs a miss and hands back a fallback. The per-type methods only choose the table,
 * the fallback and the log wording. Changes move generation_, which tells cached readers to look
 * again; plain gets leave it alone.
 */
#include "script/ParamRegistry.h"
#include "script/ScriptContext.h"

#include "base/Logger.h"

#include <algorithm>
#include <cctype>

// Asks for the current context on each call, so the result follows a change of the active
// production.
ParamRegistry& ParamRegistry::instance() { return ScriptContext::current().params(); }

// Only this path lower-cases. The two-argument getters and the adds use ns exactly as given, so
// "Title" and "title" are separate namespaces there.
void ParamRegistry::setNamespace(const std::string& name) {
    currentNamespace_ = name;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can become.
    std::transform(currentNamespace_.begin(), currentNamespace_.end(), currentNamespace_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

// Clears the contents of each Params but keeps the map entries, because handles hold pointers to
// them. The new generation makes those handles read again instead of keeping values from before
// the clear.
void ParamRegistry::clearValues() {
    ++generation_;
    for (auto& [name, params] : namespaces_) params.clear();
}

namespace {

// Stores value unless the table already holds name; returns false then.
template <class T>
bool addNew(std::map<std::string, T>& table, const std::string& name, const T& value) {
    // try_emplace leaves an existing entry untouched, and its second member is true only when the
    // value went in.
    return table.try_emplace(name, value).second;
}

// The stored value, or the fallback after logging the type's missing line.
template <class T>
T lookup(const std::map<std::string, T>& table, const std::string& name, const T& fallback, const char* prefix) {
    // Uses find on a const table, so a miss does not insert the name and a later add can still
    // succeed.
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    logLine() << prefix << name << "\" from params though it doesn't exist!" << std::endl;
    return fallback;
}

// The prefix ends with an opening quote, which the text after the name closes. New callers must
// keep that form.
void logDuplicate(const char* prefix, const std::string& name) {
    logLine() << prefix << name << "\" into params though it already exists!" << std::endl;
}

// The value printed is the rejected one, not the one that stays in the table.
template <class V>
void logDuplicateValue(const char* prefix, const std::string& name, V value) {
    logLine() << prefix << name << "\" with value " << value << " into params though it already exists!" << std::endl;
}

} // namespace

// The generation moves even when the add turns out to be a duplicate; readers then look again and
// find the same value.
void ParamRegistry::addFloat(const std::string& ns, const std::string& name, float value) {
    ++generation_;
    if (!addNew(namespaces_[ns].floats, name, value)) logDuplicateValue("trying to add float \"", name, value);
}

void ParamRegistry::addInt(const std::string& ns, const std::string& name, int value) {
    ++generation_;
    if (!addNew(namespaces_[ns].ints, name, value)) logDuplicateValue("trying to add int \"", name, value);
}

void ParamRegistry::addVector3(const std::string& ns, const std::string& name, const demomath::Vector3& value) {
    ++generation_;
    if (!addNew(namespaces_[ns].vectors, name, value)) logDuplicate("trying to add vector3 \"", name);
}

void ParamRegistry::addColor3(const std::string& ns, const std::string& name, const demomath::Color3& value) {
    ++generation_;
    if (!addNew(namespaces_[ns].colors, name, value)) logDuplicate("trying to add color3 \"", name);
}

void ParamRegistry::addColor4(const std::string& ns, const std::string& name, const demomath::Color4& value) {
    ++generation_;
    if (!addNew(namespaces_[ns].colors4, name, value)) logDuplicate("trying to add color4 \"", name);
}

void ParamRegistry::addString(const std::string& ns, const std::string& name, const std::string& value) {
    ++generation_;
    if (!addNew(namespaces_[ns].strings, name, value)) logDuplicate("trying to add string  \"", name);
}

void ParamRegistry::addBool(const std::string& ns, const std::string& name, bool value) {
    ++generation_;
    if (!addNew(namespaces_[ns].bools, name, value)) logDuplicate("trying to add bool \"", name);
}

void ParamRegistry::addBlendMode(const std::string& ns, const std::string& name, unsigned int value) {
    ++generation_;
    // Blend modes share the int wording; the value prints as unsigned.
    if (!addNew(namespaces_[ns].blendModes, name, value)) logDuplicateValue("trying to add int \"", name, value);
}

void ParamRegistry::addRange(const std::string& ns, const std::string& name, const demomath::Range& value) {
    ++generation_;
    if (!addNew(namespaces_[ns].ranges, name, value)) logDuplicate("trying to add range \"", name);
}

// Not const, since indexing namespaces_ creates the entry for an unknown ns.
float ParamRegistry::getFloat(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].floats, name, 0.0f, "trying to get float \"");
}

int ParamRegistry::getInt(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].ints, name, 0, "trying to get int \"");
}

demomath::Vector3 ParamRegistry::getVector3(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].vectors, name, demomath::Vector3(), "trying to get Vector3 \"");
}

demomath::Color3 ParamRegistry::getColor3(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].colors, name, demomath::Color3(), "trying to get Color3 \"");
}

demomath::Color4 ParamRegistry::getColor4(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].colors4, name, demomath::Color4(0.0f, 0.0f, 0.0f, 0.0f), "trying to get Color4 \"");
}

std::string ParamRegistry::getString(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].strings, name, std::string(), "trying to get string \"");
}

// A missing bool reads as true, so a misspelt switch counts as on.
bool ParamRegistry::getBool(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].bools, name, true, "trying to get bool \"");
}

unsigned int ParamRegistry::getBlendMode(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].blendModes, name, 0u, "trying to get blendmode \"");
}

demomath::Range ParamRegistry::getRange(const std::string& ns, const std::string& name) {
    return lookup(namespaces_[ns].ranges, name, demomath::Range(), "trying to get range \"");
}
