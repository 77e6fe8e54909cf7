#include "base/DemoTime.h"

namespace base {

namespace {
std::function<int()>& source() {
    static auto* fn = new std::function<int()>(); // never destroyed: read during exit
    return *fn;
}
} // namespace

int demoTime() {
    const auto& fn = source();
    return fn ? fn() : 0;
}

void setDemoTimeSource(std::function<int()> fn) { source() = std::move(fn); }

} // namespace base
