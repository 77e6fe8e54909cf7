/*
 * Connects declared parameters to the values a script stored and the tracks that may override
 * them. A Param<T> checks its declaration once, then get() re-reads the store when the generation
 * has moved and samples tracks when some component is driven. The Slot trait picks the table for a
 * C++ type, and Components splits a value into the floats a track can set. The same traits serve
 * the functions that list channels and report stored or playing values without a handle. Clamping
 * is shared too, so playback and checkParameters agree on the bounds.
 */
#include "script/ParamTable.h"

#include "base/DemoTime.h"
#include "base/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

// The switch has no default, so a compiler can warn when a new type lacks a name; the "?" covers
// values outside the enum.
const char* paramTypeName(ParamType type) {
    switch (type) {
    case ParamType::Float: return "float";
    case ParamType::Int: return "int";
    case ParamType::Vector3: return "vector3";
    case ParamType::Color3: return "color3";
    case ParamType::Color4: return "color4";
    case ParamType::String: return "string";
    case ParamType::Bool: return "bool";
    case ParamType::BlendMode: return "blendmode";
    case ParamType::Range: return "range";
    }
    return "?";
}

// The type of the fallback picks the overload, and with it the declared ParamType.
ParamSpec boundedParam(std::string name, int fallback, int min, int max) {
    return {std::move(name), ParamType::Int, fallback, min, max};
}

ParamSpec boundedParam(std::string name, float fallback, float min, float max) {
    return {std::move(name), ParamType::Float, fallback, min, max};
}

// One pair of bounds serves both ends of the range.
ParamSpec boundedParam(std::string name, demomath::Range fallback, float min, float max) {
    return {std::move(name), ParamType::Range, fallback, min, max};
}

ParamTable::ParamTable(std::string ns, std::vector<ParamSpec> specs) : ns_(std::move(ns)), specs_(std::move(specs)) {}

// A linear search in which the first match wins. The pointer leads into specs_, so it is good only
// while the table lives and its list is unchanged.
const ParamSpec* ParamTable::find(const std::string& name) const {
    for (const ParamSpec& spec : specs_)
        if (spec.name == name) return &spec;
    return nullptr;
}

// --- Clamping ---------------------------------------------------------------

namespace {

// These overloads let clampNote print any clampable type; a range comes out as its two ends with a
// space between.
void put(std::ostream& out, int v) { out << v; }
void put(std::ostream& out, float v) { out << v; }
void put(std::ostream& out, const demomath::Range& r) { out << r.min << " " << r.max; }

// Dereferences both bounds, so callers must have checked that they are set.
template <class V>
std::string clampNote(const std::string& ns, const ParamSpec& spec, const V& value, const V& clamped) {
    std::ostringstream out;
    out << "parameter " << ns << "." << spec.name << " = ";
    put(out, value);
    out << " is outside " << *spec.min << " .. " << *spec.max << ", clamped to ";
    put(out, clamped);
    return out.str();
}

float clampFloat(float v, const ParamSpec& spec) {
    // NaN is outside every range; it becomes the lower bound.
    const float lo = static_cast<float>(*spec.min), hi = static_cast<float>(*spec.max);
    // std::clamp would let NaN through, because both of its comparisons are false for NaN.
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

} // namespace

// Clamps only when both bounds are set; one alone has no effect. The note is written only when the
// value changed, so callers pass an empty string and test whether it is still empty. The
// comparison runs in double, which holds every 32-bit int exactly.
int clampParam(const std::string& ns, const ParamSpec& spec, int value, std::string* note) {
    if (!spec.min || !spec.max) return value;
    const double lo = *spec.min, hi = *spec.max;
    const int clamped = value < lo ? static_cast<int>(lo) : value > hi ? static_cast<int>(hi) : value;
    if (clamped != value && note) *note = clampNote(ns, spec, value, clamped);
    return clamped;
}

float clampParam(const std::string& ns, const ParamSpec& spec, float value, std::string* note) {
    if (!spec.min || !spec.max) return value;
    const float clamped = clampFloat(value, spec);
    // A NaN input compares unequal to its replacement, so it is reported like any other value out
    // of bounds.
    if (!(clamped == value) && note) *note = clampNote(ns, spec, value, clamped);
    return clamped;
}

// Clamps each end on its own: with bounds 0 to 10, the range -2 to 15 becomes 0 to 10, and one
// note covers both changes.
demomath::Range clampParam(const std::string& ns, const ParamSpec& spec, demomath::Range value, std::string* note) {
    if (!spec.min || !spec.max) return value;
    const demomath::Range clamped(clampFloat(value.min, spec), clampFloat(value.max, spec));
    if ((!(clamped.min == value.min) || !(clamped.max == value.max)) && note)
        *note = clampNote(ns, spec, value, clamped);
    return clamped;
}

// --- Handles ----------------------------------------------------------------

namespace {

// Maps a C++ type to its declared ParamType and its table in Params. The primary template has no
// definition, so an unsupported type fails to compile. Here unsigned int stands for a blend mode,
// not for a general number.
template <class T> struct Slot;
template <> struct Slot<float> {
    static constexpr ParamType type = ParamType::Float;
    static auto& table(Params& p) { return p.floats; }
};
template <> struct Slot<int> {
    static constexpr ParamType type = ParamType::Int;
    static auto& table(Params& p) { return p.ints; }
};
template <> struct Slot<demomath::Vector3> {
    static constexpr ParamType type = ParamType::Vector3;
    static auto& table(Params& p) { return p.vectors; }
};
template <> struct Slot<demomath::Color3> {
    static constexpr ParamType type = ParamType::Color3;
    static auto& table(Params& p) { return p.colors; }
};
template <> struct Slot<demomath::Color4> {
    static constexpr ParamType type = ParamType::Color4;
    static auto& table(Params& p) { return p.colors4; }
};
template <> struct Slot<std::string> {
    static constexpr ParamType type = ParamType::String;
    static auto& table(Params& p) { return p.strings; }
};
template <> struct Slot<bool> {
    static constexpr ParamType type = ParamType::Bool;
    static auto& table(Params& p) { return p.bools; }
};
template <> struct Slot<unsigned int> {
    static constexpr ParamType type = ParamType::BlendMode;
    static auto& table(Params& p) { return p.blendModes; }
};
template <> struct Slot<demomath::Range> {
    static constexpr ParamType type = ParamType::Range;
    static auto& table(Params& p) { return p.ranges; }
};

// The components a track can drive, with their suffixes (none: not driven).
template <class T> struct Components {
    // A count of zero makes every component loop skip, so strings, bools and blend modes are left
    // undriven. The suffix array still needs one element because C++ has no zero-length arrays.
    static constexpr int count = 0;
    static constexpr const char* suffix[1] = {""};
    static float get(const T&, int) { return 0.0f; }
    static void set(T&, int, float) {}
};
template <> struct Components<float> {
    static constexpr int count = 1;
    static constexpr const char* suffix[1] = {""};
    static float get(const float& v, int) { return v; }
    static void set(float& v, int, float x) { v = x; }
};
template <> struct Components<int> {
    static constexpr int count = 1;
    static constexpr const char* suffix[1] = {""};
    static float get(const int& v, int) { return static_cast<float>(v); }
    // Rounds to the nearest int instead of truncating, with halves going away from zero: a track
    // at 2.6 gives 3, and -2.5 gives -3.
    static void set(int& v, int, float x) { v = static_cast<int>(std::lround(x)); }
};
template <> struct Components<demomath::Vector3> {
    static constexpr int count = 3;
    static constexpr const char* suffix[3] = {".x", ".y", ".z"};
    static float get(const demomath::Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
    // A conditional whose branches are lvalues of the same type is itself an lvalue, so it can be
    // assigned to.
    static void set(demomath::Vector3& v, int i, float x) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = x; }
};
template <> struct Components<demomath::Color3> {
    static constexpr int count = 3;
    static constexpr const char* suffix[3] = {".r", ".g", ".b"};
    static float get(const demomath::Color3& v, int i) { return i == 0 ? v.r : i == 1 ? v.g : v.b; }
    static void set(demomath::Color3& v, int i, float x) { (i == 0 ? v.r : i == 1 ? v.g : v.b) = x; }
};
template <> struct Components<demomath::Color4> {
    static constexpr int count = 4;
    static constexpr const char* suffix[4] = {".r", ".g", ".b", ".a"};
    static float& ref(demomath::Color4& v, int i) { return i == 0 ? v.r : i == 1 ? v.g : i == 2 ? v.b : v.a; }
    // The cast only lets get share the selection in ref; nothing is written through it.
    static float get(const demomath::Color4& v, int i) { return ref(const_cast<demomath::Color4&>(v), i); }
    static void set(demomath::Color4& v, int i, float x) { ref(v, i) = x; }
};
template <> struct Components<demomath::Range> {
    static constexpr int count = 2;
    static constexpr const char* suffix[2] = {".min", ".max"};
    static float get(const demomath::Range& v, int i) { return i == 0 ? v.min : v.max; }
    static void set(demomath::Range& v, int i, float x) { (i == 0 ? v.min : v.max) = x; }
};

// Passes the value through for types without bounds, so the generic handle code can clamp any T.
// The specialisations below forward to the clampParam overloads.
template <class T>
T clampValue(const std::string&, const ParamSpec&, const T& value, std::string*) {
    return value;
}
template <>
int clampValue(const std::string& ns, const ParamSpec& spec, const int& value, std::string* note) {
    return clampParam(ns, spec, value, note);
}
template <>
float clampValue(const std::string& ns, const ParamSpec& spec, const float& value, std::string* note) {
    return clampParam(ns, spec, value, note);
}
template <>
demomath::Range clampValue(const std::string& ns, const ParamSpec& spec, const demomath::Range& value,
                           std::string* note) {
    return clampParam(ns, spec, value, note);
}

} // namespace

// Keeps pointers to the table and to its spec, so the table must outlive the handle. The three
// checks establish that the parameter is declared, has the right type and holds a fallback of type
// T, which is why refresh can call std::get without a check.
template <class T>
Param<T>::Param(const ParamTable& table, const std::string& name) : table_(&table), spec_(table.find(name)) {
    if (!spec_ || spec_->type != Slot<T>::type || !std::holds_alternative<T>(spec_->fallback)) {
        // A scene asking for a parameter its own table does not declare is a
        // programming error, caught by the first test that makes the scene.
        logLine() << "Param: " << table.ns() << "." << name << " is not declared as " << paramTypeName(Slot<T>::type)
                  << std::endl;
        std::abort();
    }
    // The address stays good across script reads because clearing empties a namespace without
    // removing it.
    values_ = &ParamRegistry::instance().namespaceValues(table.ns());
    // The store's generation starts at 1 and counts up, so 0 does not match it.
    generation_ = 0; // resolve on first read
}

// Loads the constant from the store. A missing name takes the declared fallback as it is, without
// clamping. It runs once per generation change, so a missing or clamped value is logged once per
// change and not on every frame.
template <class T>
void Param<T>::refresh() const {
    auto& values = Slot<T>::table(*values_);
    const auto it = values.find(spec_->name);
    if (it == values.end()) {
        logLine() << "trying to get " << paramTypeName(Slot<T>::type) << " \"" << spec_->name
                  << "\" from params though it doesn't exist! (" << table_->ns() << ", using the scene's default)"
                  << std::endl;
        value_ = std::get<T>(spec_->fallback);
        return;
    }
    std::string note;
    value_ = clampValue<T>(table_->ns(), *spec_, it->second, &note);
    if (!note.empty()) logLine() << note << std::endl;
}

// Looks up a channel for each component and saves the constant that drive starts from. It must
// follow refresh: constant_ copies value_, which would otherwise still hold the last driven
// result.
template <class T>
void Param<T>::bind() const {
    driven_ = false;
    const ParamDriver* driver = ParamRegistry::instance().driver();
    for (int i = 0; i < Components<T>::count; ++i) {
        // For a vector "logopos" in namespace "title" this asks for "title:logopos.x", then .y and
        // .z; a float or int has no suffix.
        channels_[i] = driver ? driver->findChannel(table_->ns() + ":" + spec_->name + Components<T>::suffix[i]) : -1;
        driven_ = driven_ || channels_[i] >= 0;
    }
    constant_ = value_;
    drivenStamp_ = 0; // read the tracks on this get
}

// Samples the tracks at the current demo time and rebuilds the value.
template <class T>
void Param<T>::drive() const {
    const ParamDriver* driver = ParamRegistry::instance().driver();
    if (!driver) return;
    const int ms = base::demoTime();
    const std::uint64_t stamp = driver->valueStamp();
    // Both must match to skip the work: the time moves during playback, while the stamp moves when
    // keys are edited with the time standing still.
    if (drivenStamp_ == stamp && drivenAt_ == ms) return;
    drivenStamp_ = stamp;
    drivenAt_ = ms;
    // Starts from the constant, not from the last result, so undriven components keep their script
    // value. With (1, 2, 3) and only .y driven to 5, the result is (1, 5, 3).
    T v = constant_;
    for (int i = 0; i < Components<T>::count; ++i)
        if (channels_[i] >= 0) Components<T>::set(v, i, driver->channelValue(channels_[i], ms));
    // Tracks can leave the declared bounds, so the result is clamped again. No note is requested,
    // which keeps a driven parameter from logging on each frame.
    value_ = clampValue<T>(table_->ns(), *spec_, v, nullptr);
}

// The reference points at the handle's own value, which a later get may overwrite; copy it to keep
// an older reading. For an undriven parameter with an unchanged store, the cost is one comparison
// of generations.
template <class T>
const T& Param<T>::get() const {
    const std::uint64_t now = ParamRegistry::instance().generation();
    if (generation_ != now) {
        refresh();
        bind();
        // Recorded after refresh and bind, so the next get takes the short path until the store
        // changes again.
        generation_ = now;
    }
    if (driven_) drive();
    return value_;
}

namespace {

// Calls f with the Components trait of the parameter's declared type (nothing for types a track cannot drive).
template <class F>
void withComponents(ParamType type, F&& f) {
    // The two arguments passed to f carry types more than values: the first names the Components
    // trait, the second the value type. Callers recover both with decltype.
    switch (type) {
    case ParamType::Float: f(Components<float>{}, float{}); break;
    case ParamType::Int: f(Components<int>{}, int{}); break;
    case ParamType::Vector3: f(Components<demomath::Vector3>{}, demomath::Vector3{}); break;
    case ParamType::Color3: f(Components<demomath::Color3>{}, demomath::Color3{}); break;
    case ParamType::Color4: f(Components<demomath::Color4>{}, demomath::Color4{}); break;
    case ParamType::Range: f(Components<demomath::Range>{}, demomath::Range{}); break;
    default: break;
    }
}

} // namespace

// Builds names in the same form as Param<T>::bind; the two must stay in step or a listed channel
// would not be found by its handle. Types that cannot be driven give an empty list.
std::vector<std::string> drivableChannels(const std::string& ns, const ParamSpec& spec) {
    std::vector<std::string> out;
    withComponents(spec.type, [&](auto components, auto) {
        for (int i = 0; i < decltype(components)::count; ++i)
            out.push_back(ns + ":" + spec.name + decltype(components)::suffix[i]);
    });
    return out;
}

// Keeps the order of the table's declarations, and within each the order of its components.
std::vector<std::string> drivableChannels(const ParamTable& table) {
    std::vector<std::string> out;
    for (const ParamSpec& spec : table.specs())
        for (std::string& name : drivableChannels(table.ns(), spec)) out.push_back(std::move(name));
    return out;
}

// Returns the constant as floats, before any clamping and without tracks. A missing name yields
// the fallback silently, unlike a handle's read.
std::vector<float> storedComponents(const std::string& ns, const ParamSpec& spec) {
    std::vector<float> out;
    withComponents(spec.type, [&](auto components, auto zero) {
        using T = decltype(zero);
        // Asking for the tables creates the namespace if it is absent, without moving the
        // generation.
        auto& values = Slot<T>::table(ParamRegistry::instance().namespaceValues(ns));
        const auto it = values.find(spec.name);
        // The fallback must hold the type that spec.type names, or std::get throws; no handle
        // constructor has checked it here.
        const T value = it != values.end() ? it->second : std::get<T>(spec.fallback);
        for (int i = 0; i < decltype(components)::count; ++i) out.push_back(decltype(components)::get(value, i));
    });
    return out;
}

namespace {

// The handle's read of a value of type T (Param<T>::refresh, bind and drive in one).
template <class T>
T playingValue(const std::string& ns, const ParamSpec& spec, int ms, bool& driven) {
    using C = Components<T>;
    auto& values = Slot<T>::table(ParamRegistry::instance().namespaceValues(ns));
    const auto it = values.find(spec.name);
    // As in refresh, a stored value is clamped and a fallback is not, but nothing is logged.
    T v = it != values.end() ? clampValue<T>(ns, spec, it->second, nullptr) : std::get<T>(spec.fallback);
    const ParamDriver* driver = ParamRegistry::instance().driver();
    if (!driver) return v;
    for (int i = 0; i < C::count; ++i) {
        // Looks channels up by name on each call, since there is no handle to remember them.
        const int channel = driver->findChannel(ns + ":" + spec.name + C::suffix[i]);
        if (channel < 0) continue;
        C::set(v, i, driver->channelValue(channel, ms));
        driven = true;
    }
    // The flag is only ever set to true here, so the caller must pass it in as false.
    return driven ? clampValue<T>(ns, spec, v, nullptr) : v;
}

} // namespace

// Gives the value a handle would read, but at a time the caller chooses and without changing a
// handle's cached state. The result holds the alternative that matches spec.type.
ParamValue playingParamValue(const std::string& ns, const ParamSpec& spec, int ms, bool* driven) {
    // A local flag lets callers pass a null driven.
    bool d = false;
    ParamValue out;
    switch (spec.type) {
    case ParamType::Float: out = playingValue<float>(ns, spec, ms, d); break;
    case ParamType::Int: out = playingValue<int>(ns, spec, ms, d); break;
    case ParamType::Vector3: out = playingValue<demomath::Vector3>(ns, spec, ms, d); break;
    case ParamType::Color3: out = playingValue<demomath::Color3>(ns, spec, ms, d); break;
    case ParamType::Color4: out = playingValue<demomath::Color4>(ns, spec, ms, d); break;
    case ParamType::String: out = playingValue<std::string>(ns, spec, ms, d); break;
    case ParamType::Bool: out = playingValue<bool>(ns, spec, ms, d); break;
    case ParamType::BlendMode: out = playingValue<unsigned int>(ns, spec, ms, d); break;
    case ParamType::Range: out = playingValue<demomath::Range>(ns, spec, ms, d); break;
    }
    if (driven) *driven = d;
    return out;
}

// The member definitions live in this source file, so other files can only link against the types
// instantiated here. A new parameter type needs a line here as well as a Slot.
template class Param<float>;
template class Param<int>;
template class Param<demomath::Vector3>;
template class Param<demomath::Color3>;
template class Param<demomath::Color4>;
template class Param<std::string>;
template class Param<bool>;
template class Param<unsigned int>;
template class Param<demomath::Range>;

// --- Checking a script ------------------------------------------------------

std::string closestName(const std::string& name, const std::vector<std::string>& candidates) {
    // Finds the candidate with the smallest edit distance, or returns an empty string when none is
    // near enough.
    std::string best;
    // The largest size_t serves as infinity, so an empty candidate list also ends above the limit.
    std::size_t bestDistance = std::string::npos;
    for (const std::string& c : candidates) {
        // Levenshtein distance with one row.
        std::vector<std::size_t> row(c.size() + 1);
        // Row zero: turning an empty string into the first j letters takes j insertions.
        for (std::size_t j = 0; j <= c.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= name.size(); ++i) {
            // Holds the previous row's entry at j - 1, which the single row is about to overwrite.
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= c.size(); ++j) {
                const std::size_t up = row[j];
                // The cheapest of dropping a letter of name, adding one of c, or keeping or
                // replacing the pair. On the right-hand side row[j] is still the previous row's
                // value, while row[j - 1] is already the new one.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (name[i - 1] == c[j - 1] ? 0u : 1u)});
                diagonal = up;
            }
        }
        // The strict comparison makes the earliest candidate win a tie.
        if (row[c.size()] < bestDistance) {
            bestDistance = row[c.size()];
            best = c;
        }
    }
    // A typo changes a few letters; more than a third of the name is another word.
    const std::size_t limit = std::max<std::size_t>(1, name.size() / 3);
    return bestDistance <= limit ? best : std::string();
}

namespace {

// Compares one typed table with the declarations and adds at most one message per entry: unknown
// name, wrong type or value out of bounds, in that order.
template <class V>
void checkTable(const std::string& ns, const ParamTable* table, const std::map<std::string, V>& values, ParamType type,
                std::vector<std::string>& out) {
    for (const auto& [name, value] : values) {
        const ParamSpec* spec = table->find(name);
        if (!spec) {
            std::vector<std::string> names;
            for (const ParamSpec& s : table->specs()) names.push_back(s.name);
            const std::string near = closestName(name, names);
            out.push_back("unknown parameter " + ns + "." + name +
                          (near.empty() ? std::string(" — no scene reads it") : " — did you mean " + near + "?"));
            continue;
        }
        if (spec->type != type) {
            out.push_back(std::string("parameter ") + ns + "." + name + " is set as " + paramTypeName(type) +
                          " but the scene reads a " + paramTypeName(spec->type));
            // Bounds are skipped after a type mismatch, since they belong to the declared type and
            // not to this one.
            continue;
        }
        // Resolved at compile time, so clampParam is instantiated only for the three types it has
        // overloads for.
        if constexpr (std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, demomath::Range>) {
            std::string note;
            // Only the note matters; the clamped result is dropped and the store keeps its value.
            clampParam(ns, *spec, value, &note);
            if (!note.empty()) out.push_back(note);
        }
    }
}

} // namespace

// Collects messages for a whole script without changing the registry. Namespaces come in name
// order and types in a fixed order, so the same content and tables give the same list.
std::vector<std::string> checkParameters(const ParamRegistry& registry, const std::vector<const ParamTable*>& tables) {
    std::vector<std::string> out;
    for (const auto& [ns, params] : registry.namespaces()) {
        const ParamTable* table = nullptr;
        // There is no break, so if two tables share a namespace the last one is used.
        for (const ParamTable* t : tables)
            if (t->ns() == ns) table = t;
        // Namespaces outlive their values and are created by mere lookups, so an empty one without
        // a table is not reported as unknown.
        const bool empty = params.floats.empty() && params.ints.empty() && params.vectors.empty() &&
                           params.colors.empty() && params.colors4.empty() && params.strings.empty() &&
                           params.bools.empty() && params.blendModes.empty() && params.ranges.empty();
        if (!table) {
            if (!empty) out.push_back("unknown namespace " + ns + " — no scene reads it");
            continue;
        }
        // Each type has its own table, so a name set both as int and as float is seen twice, and
        // the entry of the wrong type is reported.
        checkTable(ns, table, params.floats, ParamType::Float, out);
        checkTable(ns, table, params.ints, ParamType::Int, out);
        checkTable(ns, table, params.vectors, ParamType::Vector3, out);
        checkTable(ns, table, params.colors, ParamType::Color3, out);
        checkTable(ns, table, params.colors4, ParamType::Color4, out);
        checkTable(ns, table, params.strings, ParamType::String, out);
        checkTable(ns, table, params.bools, ParamType::Bool, out);
        checkTable(ns, table, params.blendModes, ParamType::BlendMode, out);
        checkTable(ns, table, params.ranges, ParamType::Range, out);
    }
    return out;
}
