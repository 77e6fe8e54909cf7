#pragma once
// A debug counter of look-ups by name: an event, trigger list, shader,
// texture or uniform found through its name string instead of a handle kept
// from initialisation. A frame in steady state should do none; benchmarks
// read the counter before and after a frame.
#include <cstdint>

namespace base {

// One look-up by name.
void countNameLookup();
// Look-ups since the program started.
uint64_t nameLookups();

} // namespace base
