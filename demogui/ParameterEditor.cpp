#include "demogui/ParameterEditor.h"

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
    return !same;
}

std::string ParameterEditor::valueText(std::size_t row) const {
    const Row& r = rows_.at(row);
    return formatParamValue(storedParamValue(ParamRegistry::instance(), r.table->ns(), *r.spec));
}

std::string ParameterEditor::rowText(std::size_t row) const {
    const Row& r = rows_.at(row);
    std::ostringstream out;
    out << r.table->ns() << "." << r.spec->name << " = " << valueText(row);
    if (r.spec->min && r.spec->max) out << "   (" << *r.spec->min << " .. " << *r.spec->max << ")";
    if (changed_.count({r.table->ns(), r.spec->name})) out << " *";
    return out.str();
}

bool ParameterEditor::hasSlider(std::size_t row) const {
    const ParamType type = rows_.at(row).spec->type;
    return type == ParamType::Float || type == ParamType::Int;
}

float ParameterEditor::sliderValue(std::size_t row) const {
    const Row& r = rows_.at(row);
    const ParamValue v = storedParamValue(ParamRegistry::instance(), r.table->ns(), *r.spec);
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
    if (r.spec->type == ParamType::Int) set(row, clamped(r.table->ns(), *r.spec, static_cast<int>(std::lround(value))));
    else if (r.spec->type == ParamType::Float) set(row, clamped(r.table->ns(), *r.spec, value));
    else return r.spec->name + " has no slider: type its value";
    return r.table->ns() + "." + r.spec->name + " = " + valueText(row);
}

std::string ParameterEditor::setFromText(std::size_t row, const std::string& text) {
    const Row& r = rows_.at(row);
    const auto value = parseParamValue(r.spec->type, text);
    if (!value) return "cannot read \"" + text + "\" as " + paramTypeName(r.spec->type);
    set(row, clamped(r.table->ns(), *r.spec, *value));
    return r.table->ns() + "." + r.spec->name + " = " + valueText(row);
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
