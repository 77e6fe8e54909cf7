#include "render/RenderContext.h"

namespace render {

RenderContext& RenderContext::current() {
    if (RenderContext* active = base::Active<RenderContext>::get()) return *active;
    static auto* fallback = new RenderContext(); // never destroyed: the default of programs that activate none
    return *fallback;
}

} // namespace render
