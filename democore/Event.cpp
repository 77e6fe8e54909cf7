#include "democore/Event.h"

// Sums and differences are taken in 64 bits: script times may be anywhere in
// the int range.
float Event::value(int t) const {
    const long long since = static_cast<long long>(t) - time;
    if (since >= length) return 1.0f;
    if (since >= 0) return static_cast<float>(since) / static_cast<float>(length); // length > 0 here
    return 0.0f;
}

bool Event::hasEnded(int t) const { return static_cast<long long>(t) >= static_cast<long long>(time) + length; }
