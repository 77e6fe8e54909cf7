#include "democore/CoreContext.h"

namespace democore {

CoreContext& CoreContext::current() {
    if (CoreContext* active = base::Active<CoreContext>::get()) return *active;
    // never destroyed: the default of programs that activate none
    static auto* fallback = new CoreContext(ParamRegistry::instance());
    return *fallback;
}

} // namespace democore
