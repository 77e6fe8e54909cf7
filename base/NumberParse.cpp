#include "base/NumberParse.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>

namespace base {

namespace {

template <class T> bool parseWhole(std::string_view token, T& out) {
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars takes a minus sign only; a plus sign is a sign too, but
    // not twice and not before another sign.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') ++first;
    if (first == last) return false;
    T value{};
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return false;
    }
    out = value;
    return true;
}

} // namespace

bool parseNumber(std::string_view token, int& out) { return parseWhole(token, out); }
bool parseNumber(std::string_view token, std::int64_t& out) { return parseWhole(token, out); }
bool parseNumber(std::string_view token, unsigned& out) { return parseWhole(token, out); }
bool parseNumber(std::string_view token, float& out) { return parseWhole(token, out); }
bool parseNumber(std::string_view token, double& out) { return parseWhole(token, out); }

} // namespace base
