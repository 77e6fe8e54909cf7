#pragma once
// What the parameter view edits, without any drawing: the declared
// parameters (from the scenes' tables) of the namespaces on show, the values
// they play now, changes made with a slider or typed text (the picture
// follows at once), and "save", which writes the changed values back into
// the script file in place.
//
// A parameter played from tracks shows its tracks' value at the current
// moment, as the scenes read it, marked "[track]". A value typed or slid
// there is held on its tracks at this moment (the picture shows it too,
// marked "[held: K keys it]") until K keys it, the time moves, the keys
// change or another row is picked; it does not touch the script's constant.
// Components without a track take the typed value as their constant.
#include "script/ParamTable.h"
#include "script/ScriptPatch.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace demogui {

class ParameterEditor {
public:
    struct Row {
        const ParamTable* table;
        const ParamSpec* spec;
    };

    // Every table that can be shown (installed once by the program).
    void setTables(std::vector<const ParamTable*> tables) { tables_ = std::move(tables); }
    const std::vector<const ParamTable*>& tables() const { return tables_; }
    // Shows the tables of these namespaces, in table order. True when the
    // rows changed.
    bool showNamespaces(const std::vector<std::string>& namespaces);
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<std::string>& namespaces() const { return shown_; }

    // "ns.name = value" (the value playing now), then the range when the
    // parameter has one, "[track]" (or "[held: K keys it]") when tracks play
    // it, and a "*" when its constant was changed and not saved.
    std::string rowText(std::size_t row) const;
    // The value tokens of the value playing now, as the script would write them.
    std::string valueText(std::size_t row) const;
    // Tracks play the row's parameter now (one of its components or more).
    bool tracked(std::size_t row) const;
    // The row holds a typed or slid value on its tracks (not keyed yet).
    bool holding(std::size_t row) const;
    // Drops the held value: the tracks play their keys again.
    void releaseHold();
    // Drops it when it no longer applies: the time moved or keys changed.
    void releaseStaleHold();

    // Float and int parameters have a slider: its limits are the declared
    // range, or for an unbounded one the value +- max(1, |value|).
    bool hasSlider(std::size_t row) const;
    std::pair<float, float> sliderRange(std::size_t row) const;
    float sliderValue(std::size_t row) const;

    // Sets the row's value (ints rounded), kept within its declared range:
    // its constant, or on tracks the held value (see above). Returns the
    // line to show ("pulse.ringcount = 7").
    std::string setFromSlider(std::size_t row, float value);
    // Sets the row's value from typed value tokens, read by the script's
    // rules and kept within the range. Returns the line to show, or why the
    // text does not read.
    std::string setFromText(std::size_t row, const std::string& text);

    // Changed and not yet saved: namespace and name.
    const std::set<std::pair<std::string, std::string>>& changed() const { return changed_; }
    // The edits that write the changed values.
    std::vector<ScriptEdit> edits() const;
    // Patches the script at path with the changed values (only their value
    // tokens change) and writes it back; the changes then count as saved.
    // Returns the line to show; error is set when nothing was written.
    std::string save(const std::string& path, bool& error);

private:
    void set(std::size_t row, const ParamValue& value);
    // An edit's value: the constant, or held on the tracks that play it.
    std::string apply(std::size_t row, const ParamValue& value);

    struct Hold {
        const ParamSpec* spec;
        int ms;
        std::uint64_t stamp; // the tracks' value stamp once held
    };
    std::optional<Hold> hold_;

    std::vector<const ParamTable*> tables_;
    std::vector<std::string> shown_;
    std::vector<Row> rows_;
    std::set<std::pair<std::string, std::string>> changed_;
};

} // namespace demogui
