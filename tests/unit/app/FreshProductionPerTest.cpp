// Every unit test runs against a production of its own: a fresh context is
// made active before the test's fixture is built and destroyed after it is
// gone, so no parameter, picture, sync object, clock or GUI state a test
// leaves behind reaches the next one, and the whole tier runs in one
// process. What stays process-wide in base/ is put back to its start for the
// same reason: the developer switches, the script's quality, the debug lines
// the log's stream and the working folder (a case that points the log at its own string and
// returns early must not leave the next case writing into a dead one).
#include "app/ProductionContext.h"
#include "base/DebugPrinter.h"
#include "base/DeveloperSwitches.h"
#include "base/Logger.h"
#include "base/Quality.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

class FreshProductionPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        folder_ = std::filesystem::current_path();
        Logger::instance().setStream(nullptr);
        DebugPrinter::instance().clear();
        base::developerSwitches() = base::DeveloperSwitches();
        base::scriptQuality() = base::Quality::Full;
        context_ = std::make_unique<ProductionContext>();
        active_.emplace(*context_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        Logger::instance().setStream(nullptr);
        active_.reset();
        context_.reset();
        std::error_code ignored;
        std::filesystem::current_path(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<ProductionContext> context_;
    std::optional<ProductionContext::Scope> active_;
};

// Installed before main runs; the listener list owns it.
const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProductionPerTest());
    return true;
}();

} // namespace
