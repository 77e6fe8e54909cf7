#include "demogui/ParameterEditor.h"

#include "base/DemoTime.h"
#include "democore/TrackSet.h"
#include "platform/Files.h"
#include "script/ParamRegistry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace demogui {

bool ParameterEditor::showNamespaces(const std::vector<std::string>& namespaces) {
    if (namespaces == shown_ && !rows_.empty()) return false;
    std::vector<Row> rows;
    for (const ParamTable* table : tables_)
        if (std::find(namespaces.begin(), namespaces.end(), table->ns()) != namespaces.end())
            for (const ParamSpec& spec : table->specs()) rows.push_back({table, &spec});
    const bool same = rows.size() == rows_.size() &&
                      std::equal(rows.begin(), rows.end(), rows_.begin(),
                                 [](const Row& a, const Row& b) { return a.spec == b.spec; });
    shown_ = namespaces;
    rows_ = std::move(rows);
    if (!same) releaseHold();
    return !same;
}

namespace {

// The components a track can drive, in the order of drivableChannels.
std::vector<float> componentsOf(const ParamValue& v) {
    if (const float* f = std::get_if<float>(&v)) return {*f};
    if (const int* i = std::get_if<int>(&v)) return {static_cast<float>(*i)};
    if (const auto* p = std::get_if<demomath::Vector3>(&v)) return {p->x, p->y, p->z};
    if (const auto* c = std::get_if<demomath::Color3>(&v)) return {c->r, c->g, c->b};
    if (const auto* c = std::get_if<demomath::Color4>(&v)) return {c->r, c->g, c->b, c->a};
    if (const auto* r = std::get_if<demomath::Range>(&v)) return {r->min, r->max};
    return {};
}

// v with its component i replaced.
ParamValue withComponent(ParamValue v, std::size_t i, float x) {
    if (float* f = std::get_if<float>(&v)) *f = x;
    else if (int* n = std::get_if<int>(&v)) *n = static_cast<int>(std::lround(x));
    else if (auto* p = std::get_if<demomath::Vector3>(&v)) (i == 0 ? p->x : i == 1 ? p->y : p->z) = x;
    else if (auto* c = std::get_if<demomath::Color3>(&v)) (i == 0 ? c->r : i == 1 ? c->g : c->b) = x;
    else if (auto* c4 = std::get_if<demomath::Color4>(&v)) (i == 0 ? c4->r : i == 1 ? c4->g : i == 2 ? c4->b : c4->a) = x;
    else if (auto* r = std::get_if<demomath::Range>(&v)) (i == 0 ? r->min : r->max) = x;
    return v;
}

// The tracks' channels of the parameter's components (-1: no track).
std::vector<int> channelsOf(const std::string& ns, const ParamSpec& spec) {
    std::vector<int> out;
    const ParamDriver* driver = ParamRegistry::instance().driver();
    for (const std::string& name : drivableChannels(ns, spec)) out.push_back(driver ? driver->findChannel(name) : -1);
    return out;
}

} // namespace

std::string ParameterEditor::valueText(std::size_t row) const {
    const Row& r = rows_.at(row);
    return formatParamValue(playingParamValue(r.table->ns(), *r.spec, base::demoTime()));
}

bool ParameterEditor::tracked(std::size_t row) const {
    const Row& r = rows_.at(row);
    const std::vector<int> channels = channelsOf(r.table->ns(), *r.spec);
    return std::any_of(channels.begin(), channels.end(), [](int c) { return c >= 0; });
}

bool ParameterEditor::holding(std::size_t row) const { return hold_ && hold_->spec == rows_.at(row).spec; }

void ParameterEditor::releaseHold() {
    if (!hold_) return;
    hold_.reset();
    democore::TrackSet::instance().releaseHolds();
}

void ParameterEditor::releaseStaleHold() {
    if (hold_ && (hold_->ms != base::demoTime() || hold_->stamp != democore::TrackSet::instance().valueStamp()))
        releaseHold();
}

std::string ParameterEditor::rowText(std::size_t row) const {
    const Row& r = rows_.at(row);
    std::ostringstream out;
    out << r.table->ns() << "." << r.spec->name << " = " << valueText(row);
    if (r.spec->min && r.spec->max) out << "   (" << *r.spec->min << " .. " << *r.spec->max << ")";
    if (holding(row)) out << "   [held: K keys it]";
    else if (tracked(row)) out << "   [track]";
    if (changed_.count({r.table->ns(), r.spec->name})) out << " *";
    return out.str();
}

bool ParameterEditor::hasSlider(std::size_t row) const {
    const ParamType type = rows_.at(row).spec->type;
    return type == ParamType::Float || type == ParamType::Int;
}

float ParameterEditor::sliderValue(std::size_t row) const {
    const Row& r = rows_.at(row);
    const ParamValue v = playingParamValue(r.table->ns(), *r.spec, base::demoTime());
    if (const float* f = std::get_if<float>(&v)) return *f;
    if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    return 0.0f;
}

std::pair<float, float> ParameterEditor::sliderRange(std::size_t row) const {
    const ParamSpec& spec = *rows_.at(row).spec;
    if (spec.min && spec.max) return {static_cast<float>(*spec.min), static_cast<float>(*spec.max)};
    const float v = sliderValue(row);
    const float span = std::max(1.0f, std::fabs(v));
    return {v - span, v + span};
}

void ParameterEditor::set(std::size_t row, const ParamValue& value) {
    const Row& r = rows_.at(row);
    setStoredParamValue(ParamRegistry::instance(), r.table->ns(), *r.spec, value);
    changed_.insert({r.table->ns(), r.spec->name});
}

namespace {
// The value kept within the declaration's range (numbers and ranges only).
ParamValue clamped(const std::string& ns, const ParamSpec& spec, const ParamValue& value) {
    if (const int* i = std::get_if<int>(&value)) return clampParam(ns, spec, *i, nullptr);
    if (const float* f = std::get_if<float>(&value)) return clampParam(ns, spec, *f, nullptr);
    if (const auto* range = std::get_if<demomath::Range>(&value)) return clampParam(ns, spec, *range, nullptr);
    return value;
}
} // namespace

std::string ParameterEditor::setFromSlider(std::size_t row, float value) {
    const Row& r = rows_.at(row);
    if (r.spec->type == ParamType::Int) return apply(row, clamped(r.table->ns(), *r.spec, static_cast<int>(std::lround(value))));
    if (r.spec->type == ParamType::Float) return apply(row, clamped(r.table->ns(), *r.spec, value));
    return r.spec->name + " has no slider: type its value";
}

std::string ParameterEditor::setFromText(std::size_t row, const std::string& text) {
    const Row& r = rows_.at(row);
    const auto value = parseParamValue(r.spec->type, text);
    if (!value) return "cannot read \"" + text + "\" as " + paramTypeName(r.spec->type);
    return apply(row, clamped(r.table->ns(), *r.spec, *value));
}

std::string ParameterEditor::apply(std::size_t row, const ParamValue& value) {
    const Row& r = rows_.at(row);
    const std::string line = r.table->ns() + "." + r.spec->name + " = ";
    releaseHold();
    const std::vector<int> channels = channelsOf(r.table->ns(), *r.spec);
    if (std::none_of(channels.begin(), channels.end(), [](int c) { return c >= 0; })) {
        set(row, value);
        return line + valueText(row);
    }
    // Tracked components hold the value at this moment; the others take it
    // as their constant (changed only when it differs).
    democore::TrackSet& tracks = democore::TrackSet::instance();
    const std::vector<std::string> names = drivableChannels(r.table->ns(), *r.spec);
    const std::vector<float> wanted = componentsOf(value);
    const std::vector<float> stored = storedComponents(r.table->ns(), *r.spec);
    ParamValue constant = storedParamValue(ParamRegistry::instance(), r.table->ns(), *r.spec);
    bool constantChanged = false;
    const int now = base::demoTime();
    for (std::size_t i = 0; i < names.size() && i < wanted.size(); ++i) {
        if (channels[i] >= 0) {
            tracks.hold(names[i], wanted[i], now);
        } else if (i < stored.size() && stored[i] != wanted[i]) {
            constant = withComponent(constant, i, wanted[i]);
            constantChanged = true;
        }
    }
    if (constantChanged) set(row, constant);
    hold_ = Hold{r.spec, now, tracks.valueStamp()};
    return line + valueText(row) + " (held on its track: K keys it)";
}

std::vector<ScriptEdit> ParameterEditor::edits() const {
    std::vector<ScriptEdit> out;
    for (const ParamTable* table : tables_)
        for (const ParamSpec& spec : table->specs())
            if (changed_.count({table->ns(), spec.name}))
                out.push_back({table->ns(), paramTypeName(spec.type), spec.name,
                               formatParamValue(storedParamValue(ParamRegistry::instance(), table->ns(), spec))});
    return out;
}

std::string ParameterEditor::save(const std::string& path, bool& error) {
    error = true;
    if (changed_.empty()) {
        error = false;
        return "nothing changed";
    }
    std::string text;
    if (!platform::readFile(path, text)) return "cannot read " + path;
    std::string why;
    const std::vector<ScriptEdit> all = edits();
    if (!platform::replaceFile(path, patchScript(text, all), why)) return why;
    error = false;
    changed_.clear();
    std::ostringstream out;
    out << "saved " << all.size() << (all.size() == 1 ? " value" : " values") << " to " << path;
    return out.str();
}

} // namespace demogui
