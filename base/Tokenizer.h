#pragma once
// The one way text files are split into words: the script, font
// descriptions, meshes and spline files all read lines of tokens separated
// by runs of whitespace. Whitespace is the "C" set (space, tab, line feed,
// vertical tab, form feed, carriage return) whatever the global locale, so a
// file reads the same on every machine.
#include <string>
#include <string_view>
#include <vector>

namespace base {

constexpr bool isTokenSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The tokens of line in order; none for an empty or blank line.
std::vector<std::string> tokenize(std::string_view line);

} // namespace base
