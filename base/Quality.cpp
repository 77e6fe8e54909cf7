/*
 * Converts quality settings to script words and back, and holds the script's choice.
 */
#include "base/Quality.h"

namespace base {

const char* qualityName(Quality q) {
    switch (q) {
    case Quality::Full: return "full";
    case Quality::Half: return "half";
    case Quality::Low: return "low";
    case Quality::Auto: return "auto";
    }
    return "full";
}

bool parseQuality(std::string_view word, Quality& out) {
    // Matching against qualityName() keeps both directions in step; case counts, so "Full" fails
    // and leaves out untouched.
    for (Quality q : kQualities)
        if (word == qualityName(q)) {
            out = q;
            return true;
        }
    return false;
}

Quality& scriptQuality() {
    static auto* quality = new Quality(Quality::Full); // never destroyed
    return *quality;
}

} // namespace base
