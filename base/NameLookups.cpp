#include "base/NameLookups.h"

namespace base {

namespace {
// Main thread only, like everything that looks resources up.
uint64_t lookups = 0;
} // namespace

void countNameLookup() { ++lookups; }

uint64_t nameLookups() { return lookups; }

} // namespace base
