#include "base/DeveloperSwitches.h"

namespace base {

DeveloperSwitches& developerSwitches() {
    static auto* switches = new DeveloperSwitches(); // never destroyed
    return *switches;
}

} // namespace base
