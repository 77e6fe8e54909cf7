#pragma once
// What the parameter view edits, without any drawing: the declared
// parameters (from the scenes' tables) of the namespaces on show, their
// values in the store, changes made with a slider or typed text (the picture
// follows at once, since scenes read the store), and "save", which writes
// the changed values back into the script file in place.
#include "script/ParamTable.h"
#include "script/ScriptPatch.h"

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

    // "ns.name = value", then the range when the parameter has one, and a
    // "*" when it was changed and not saved.
    std::string rowText(std::size_t row) const;
    // The value tokens of a row as the script would write them.
    std::string valueText(std::size_t row) const;

    // Float and int parameters have a slider: its limits are the declared
    // range, or for an unbounded one the value +- max(1, |value|).
    bool hasSlider(std::size_t row) const;
    std::pair<float, float> sliderRange(std::size_t row) const;
    float sliderValue(std::size_t row) const;

    // Sets the row's value (ints rounded), kept within its declared range.
    // Returns the line to show ("pulse.ringcount = 7").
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

    std::vector<const ParamTable*> tables_;
    std::vector<std::string> shown_;
    std::vector<Row> rows_;
    std::set<std::pair<std::string, std::string>> changed_;
};

} // namespace demogui
