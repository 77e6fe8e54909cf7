#pragma once
// The parameters a scene reads, declared in one table per namespace: name,
// type, the value used when the script does not set it, and for every count
// or size the range the scene can safely work with. Scenes read through
// typed handles made from the table once, at init; the script checker reads
// the same tables to warn about values out of range and names no scene reads.
#include "demomath/Color.h"
#include "demomath/Range.h"
#include "demomath/Vector3.h"
#include "script/ParamRegistry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

enum class ParamType { Float, Int, Vector3, Color3, Color4, String, Bool, BlendMode, Range };

// "float", "int", ... as the script writes the type.
const char* paramTypeName(ParamType type);

using ParamValue = std::variant<float, int, demomath::Vector3, demomath::Color3, demomath::Color4, std::string,
                                bool, unsigned int, demomath::Range>;

struct ParamSpec {
    std::string name;
    ParamType type;
    ParamValue fallback; // used when the script does not set the parameter
    // Safe bounds, for int, float and range parameters (both ends of a range
    // are held inside them). Unbounded when absent.
    std::optional<double> min, max;
};

// A bounded int, float or range spec.
ParamSpec boundedParam(std::string name, int fallback, int min, int max);
ParamSpec boundedParam(std::string name, float fallback, float min, float max);
ParamSpec boundedParam(std::string name, demomath::Range fallback, float min, float max);

class ParamTable {
public:
    ParamTable(std::string ns, std::vector<ParamSpec> specs);

    const std::string& ns() const { return ns_; }
    const std::vector<ParamSpec>& specs() const { return specs_; }
    // The declaration of that name, or none.
    const ParamSpec* find(const std::string& name) const;

private:
    std::string ns_;
    std::vector<ParamSpec> specs_;
};

// What a value becomes under its spec's bounds. When it had to change, out
// says so in one line naming namespace, parameter, value and range, e.g.
// "parameter still.starcount = 2000000000 is outside 0 .. 20000, clamped to 20000".
int clampParam(const std::string& ns, const ParamSpec& spec, int value, std::string* note);
float clampParam(const std::string& ns, const ParamSpec& spec, float value, std::string* note);
demomath::Range clampParam(const std::string& ns, const ParamSpec& spec, demomath::Range value, std::string* note);

// A parameter as a scene reads it: made from its table (resolved once, at
// init) and read with get(). The value is looked up again only after the
// store has changed (a script read), then clamped to the declared bounds with
// one log line; a value the script does not set is logged once and reads as
// the declared fallback. Reading is one integer comparison otherwise.
//
// When the registry's driver has a track for the parameter ("ns:name", or one
// per component "ns:name.x" / ".r" / ".min" ...) the handle reads the track
// at "now" (base::demoTime(), the scene step's own moment) instead of the
// constant; components without a track keep the constant's. Driven values
// are clamped to the same bounds, silently (they change every frame).
// Strings, booleans and blend modes are never driven.
template <class T>
class Param {
public:
    // The table must declare name with the handle's type (a programming error otherwise).
    Param(const ParamTable& table, const std::string& name);

    const T& get() const;
    const T& operator()() const { return get(); }
    const std::string& name() const { return spec_->name; }

private:
    void refresh() const;
    void bind() const;
    void drive() const;

    const ParamTable* table_ = nullptr;
    const ParamSpec* spec_ = nullptr;
    Params* values_ = nullptr; // the namespace's tables in the store (never removed)
    mutable std::uint64_t generation_ = 0;
    mutable T value_{};
    // Driven components: the driver's channel per component (-1: constant).
    mutable T constant_{};
    mutable int channels_[4] = {-1, -1, -1, -1};
    mutable bool driven_ = false;
    mutable int drivenAt_ = 0;
    mutable std::uint64_t drivenStamp_ = 0;
};

// The track names that can drive the table's parameters, in table order:
// "ns:name" for floats and ints, one per component for vectors (.x .y .z),
// colours (.r .g .b, .a) and ranges (.min .max).
std::vector<std::string> drivableChannels(const ParamTable& table);
// The same for one parameter of namespace ns (none for strings, booleans, blend modes).
std::vector<std::string> drivableChannels(const std::string& ns, const ParamSpec& spec);
// The components of the parameter's value in the store (its fallback when
// the script does not set it), in the order of drivableChannels.
std::vector<float> storedComponents(const std::string& ns, const ParamSpec& spec);
// What a scene's handle of the parameter reads at demo time ms
// (Param<T>::get() at that moment): the store's value kept within range (the
// declared fallback when the script does not set it), with every component
// the registry's driver has a channel for read from that channel, again
// within range. driven, when given, is set when any component is.
ParamValue playingParamValue(const std::string& ns, const ParamSpec& spec, int ms, bool* driven = nullptr);

// Where the script's values stand against the tables, as warning lines:
// values outside their range (with what they are clamped to), parameters in
// a declared namespace that no table declares ("unknown parameter
// still.groundsquarecont — did you mean groundsquarecount?"), parameters
// set with another type than the scene reads, and namespaces no table
// declares.
std::vector<std::string> checkParameters(const ParamRegistry& registry, const std::vector<const ParamTable*>& tables);

// The declared name closest to name by edit distance, when close enough to
// be a typo; empty otherwise.
std::string closestName(const std::string& name, const std::vector<std::string>& candidates);

extern template class Param<float>;
extern template class Param<int>;
extern template class Param<demomath::Vector3>;
extern template class Param<demomath::Color3>;
extern template class Param<demomath::Color4>;
extern template class Param<std::string>;
extern template class Param<bool>;
extern template class Param<unsigned int>;
extern template class Param<demomath::Range>;
