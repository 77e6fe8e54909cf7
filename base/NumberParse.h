#pragma once
// The one number reader of every text the program reads: the script, fonts,
// meshes, splines, track files and command-line arguments. A number must
// fill its whole token, in the "C" notation whatever the locale: an optional
// sign ('+' or '-'), digits, and for a float an optional fraction and
// exponent ("2.5", ".5", "1e-3"). Trailing characters ("224,500", "12ms",
// "2.9" as an int), blanks, an empty token, overflow and non-finite values
// ("inf", "nan", "1e40" as a float) fail: an author wants to hear about
// them rather than get a number nobody wrote. On failure out is untouched.
#include <cstdint>
#include <string_view>

namespace base {

bool parseNumber(std::string_view token, int& out);
bool parseNumber(std::string_view token, std::int64_t& out);
bool parseNumber(std::string_view token, unsigned& out); // no sign but '+'
bool parseNumber(std::string_view token, float& out);
bool parseNumber(std::string_view token, double& out);

} // namespace base
