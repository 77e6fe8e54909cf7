#pragma once
// Changing parameter values in the script text itself, for the developer
// GUI's "save": only the value tokens of the changed entries are replaced,
// so every comment, blank line, indentation and the order of the file stay
// byte for byte. Entries are found by the reader's own rules (comment lines,
// block comments, tabs and semicolons that vanish, lower-cased entries, the
// first entry of a name being the one a read keeps). Also the conversions
// between a parameter's value and its value tokens.
#include "script/ParamTable.h"

#include <optional>
#include <string>
#include <vector>

// One value to write: namespace, type word ("float"), name, value tokens
// joined by single blanks ("0.5", "1 0.8 0.6").
struct ScriptEdit {
    std::string ns, type, name, value;
};

// The text with the edits applied. An entry the namespace block lacks is
// added as a new line before the block's closing line; a namespace the
// script lacks is added as a new block at the end. notes (when given) gets
// one line per entry or block that had to be added.
std::string patchScript(const std::string& text, const std::vector<ScriptEdit>& edits,
                        std::vector<std::string>* notes = nullptr);

// The value tokens of a value as the script writes it: numbers in the
// stream's default format (six significant digits), true/false, the blend
// factor's name, a string as it is.
std::string formatParamValue(const ParamValue& value);
// The value of text (value tokens as in the script) for a parameter of that
// type, by the reader's rules; none when it does not read.
std::optional<ParamValue> parseParamValue(ParamType type, const std::string& text);

// The value the store holds for the declared parameter, or its fallback
// when the script does not set it (without the store's log line).
ParamValue storedParamValue(ParamRegistry& registry, const std::string& ns, const ParamSpec& spec);
// Puts value into the store for the declared parameter, replacing what the
// script set; readers see it from their next read on.
void setStoredParamValue(ParamRegistry& registry, const std::string& ns, const ParamSpec& spec,
                         const ParamValue& value);
