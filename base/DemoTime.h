#pragma once
// "Now" of the production in milliseconds, for code that sits below the
// clock's own layer (splines, sync values, scenes, the GUI). The clock in
// democore/ installs the source when it is created (it reads the active
// production's clock); before that the time is 0, as on a fresh clock.
#include <functional>

namespace base {

int demoTime();
// Replaces the source; an empty function means "always 0".
void setDemoTimeSource(std::function<int()> source);

} // namespace base
