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
    // never destroyed: the default of programs that activate none; its
    // layers' contexts are made active for the rest of the process
    static auto* fallback = new ProductionContext();
    static auto* scope = new Scope(*fallback);
    (void)scope;
    return *fallback;
}
