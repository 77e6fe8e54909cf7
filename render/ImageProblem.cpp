/*
 * Explains a failed picture load by comparing the file's first and last bytes with what its name's
 * extension promises. The checks run from empty to wrong signature to cut-off end, and the first
 * that fails gives the text. Nothing is decoded, so an empty result only means that these marks
 * are in place.
 */
#include "render/ImageProblem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace render {

namespace {

// Only the characters of s are lowered, so suffix must be given in lower case.
bool endsWithNoCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char want, char got) { return std::tolower(static_cast<unsigned char>(got)) == want; });
}

std::string firstBytes(const std::string& bytes) {
    std::string out;
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4);
    for (std::size_t i = 0; i < n; ++i) {
        char hex[4];
        // Without the cast a signed char such as 0x89 would widen to ffffff89 and be cut to "fff".
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
        out += (i ? " " : "") + std::string(hex);
    }
    return out;
}

} // namespace

std::string imageFileProblem(const std::string& name, const std::string& bytes) {
    if (bytes.empty()) return "empty";
    if (endsWithNoCase(name, ".png")) {
        static const std::string signature("\x89PNG\r\n\x1a\n", 8);
        // compare clamps the count to the string's length, so a file shorter than 8 bytes simply
        // differs.
        if (bytes.compare(0, signature.size(), signature) != 0)
            return "not a PNG (it starts with " + firstBytes(bytes) + ")";
        // A whole PNG ends with its IEND chunk (type and checksum: 8 bytes).
        if (bytes.size() < 12 || bytes.compare(bytes.size() - 8, 4, "IEND") != 0) return "truncated (no IEND chunk at the end)";
        return {};
    }
    if (endsWithNoCase(name, ".jpg") || endsWithNoCase(name, ".jpeg")) {
        if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xff ||
            static_cast<unsigned char>(bytes[1]) != 0xd8 || static_cast<unsigned char>(bytes[2]) != 0xff)
            return "not a JPEG (it starts with " + firstBytes(bytes) + ")";
        // A whole JPEG ends with the end-of-image marker FF D9.
        if (bytes.size() < 4 || static_cast<unsigned char>(bytes[bytes.size() - 2]) != 0xff ||
            static_cast<unsigned char>(bytes[bytes.size() - 1]) != 0xd9)
            return "truncated (no end-of-image marker)";
        return {};
    }
    // Names with other extensions are checked for emptiness alone.
    return {};
}

} // namespace render
