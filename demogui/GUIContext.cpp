#include "demogui/GUIContext.h"

#include "demogui/GUIManager.h"

namespace demogui {

GUIContext::GUIContext() = default;
GUIContext::~GUIContext() = default;

GUIManager& GUIContext::manager() {
    if (!manager_) manager_ = std::make_unique<GUIManager>();
    return *manager_;
}

GUIContext& GUIContext::current() {
    if (GUIContext* active = base::Active<GUIContext>::get()) return *active;
    static auto* fallback = new GUIContext(); // never destroyed: the default of programs that activate none
    return *fallback;
}

} // namespace demogui
