#include "app/ProductionContext.h"

ProductionContext::ProductionContext() : core_(script_.params()) {}

// Members end in reverse order: the reload and the link first, then the
// GUI, the clock and its song, the render registries, the parameters, and
// the window last.
ProductionContext::~ProductionContext() = default;

DemoSystem& ProductionContext::system() {
    if (!system_) system_ = std::make_unique<DemoSystem>();
    return *system_;
}

ProductionContext::Scope::Scope(ProductionContext& context)
    : production_(context), script_(context.script_), render_(context.render_), core_(context.core_)
#if VELMORA_DEVTOOLS
      ,
      gui_(context.gui_)
#endif
{
}

ProductionContext& ProductionContext::current() {
    if (ProductionContext* active = base::Active<ProductionContext>::get()) return *active;
    // never destroyed: the default of programs that activate none. It is not
    // made active in the layers below, which keep their own defaults (made
    // by whatever such a program used first), so its DemoSystem works with
    // the same loading bar, view and clock as the rest of the program.
    static auto* fallback = new ProductionContext(); // never destroyed: the default of programs that activate none
    return *fallback;
}
