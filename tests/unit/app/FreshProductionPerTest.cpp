// Every unit test runs against a production of its own: a fresh context is
// made active before the test's fixture is built and destroyed after it is
// gone, so no parameter, picture, sync object, clock or GUI state a test
// leaves behind reaches the next one, and the whole tier runs in one
// process. The process-wide switches of base/ (developer mode, quality) are
// put back to their start values for the same reason.
#include "app/ProductionContext.h"
#include "base/DeveloperSwitches.h"
#include "base/Quality.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class FreshProductionPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        base::developerSwitches() = base::DeveloperSwitches();
        base::scriptQuality() = base::Quality::Full;
        context_ = std::make_unique<ProductionContext>();
        active_.emplace(*context_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        active_.reset();
        context_.reset();
    }

private:
    std::unique_ptr<ProductionContext> context_;
    std::optional<ProductionContext::Scope> active_;
};

// Installed before main runs; the listener list owns it.
const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProductionPerTest());
    return true;
}();

} // namespace
