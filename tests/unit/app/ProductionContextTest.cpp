// Two productions in one process: each context owns its own parameters,
// pictures, splines, sync objects and clock; activating one never shows the
// other's, and destroying one leaves the other playing.
#include "app/DemoSystem.h"
#include "app/ProductionContext.h"
#include "base/DemoTime.h"
#include "base/Logger.h"
#include "democore/Demo.h"
#include "democore/SyncManager.h"
#include "render/Image.h"
#include "render/TextureManager.h"
#include "script/ParamRegistry.h"
#include "script/ParamTable.h"
#include "script/SplineManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// One small production: its script, read into its own context, and the
// picture and spline it registers.
struct Production {
    explicit Production(const std::string& tag, float level, int bpm) : spline(std::make_unique<Spline>()) {
        ProductionContext::Scope active(*context);
        const std::string path = ::testing::TempDir() + "velmora_two_productions_" + tag + ".txt";
        std::ofstream(path) << "democonfig\n{\nendtime = 60000\n}\n"
                            << "namespace shared\n{\n\tfloat level = " << level << "\n}\n"
                            << "namespace only" << tag << "\n{\n\tint mark = 1\n}\n"
                            << "bpm beat" << tag << "\n{\n\tbpm = " << bpm << "\n}\n";
        demo = std::make_unique<democore::Demo>(base::ProductionType::Timeline, path);
        TextureManager::instance().addImage(tag + ".png", Image::blank(4, 4));
        spline->setName("path" + tag);
        SplineManager::instance().addSpline(*spline);
    }
    ~Production() {
        ProductionContext::Scope active(*context);
        demo.reset();
    }

    std::unique_ptr<ProductionContext> context = std::make_unique<ProductionContext>();
    std::unique_ptr<Spline> spline;
    std::unique_ptr<democore::Demo> demo;
};

const ParamTable kShared("shared", {ParamSpec{"level", ParamType::Float, 0.0f, {}, {}}});

TEST(ProductionContext, TwoProductionsSideBySideSeeOnlyTheirOwnAndOutliveEachOther) {
    std::ostringstream log;
    Logger::instance().setStream(&log);
    auto a = std::make_unique<Production>("a", 1.5f, 120);
    Production b("b", 2.5f, 90);

    // What each production sees while it is the active one.
    struct Sees {
        float level;
        bool ownNamespace, otherNamespace, ownBeat, otherBeat, ownPicture, otherPicture, ownSpline, otherSpline;
    };
    const auto look = [](const std::string& own, const std::string& other) {
        ParamRegistry& params = ParamRegistry::instance();
        return Sees{Param<float>(kShared, "level").get(),
                    params.namespaces().count("only" + own) == 1,
                    params.namespaces().count("only" + other) == 1,
                    SyncManager::instance().getBeatClock("beat" + own) != nullptr,
                    SyncManager::instance().beatClocks().count("beat" + other) == 1,
                    TextureManager::instance().getImage(own + ".png") != nullptr,
                    TextureManager::instance().getImage(other + ".png") != nullptr,
                    SplineManager::instance().findSpline("path" + own) != nullptr,
                    SplineManager::instance().findSpline("path" + other) != nullptr};
    };
    for (int round = 0; round < 2; ++round) { // activating one and then the other changes neither
        for (auto [production, own, other, level] :
             {std::tuple{a.get(), "a", "b", 1.5f}, std::tuple{&b, "b", "a", 2.5f}}) {
            ProductionContext::Scope active(*production->context);
            const Sees s = look(own, other);
            EXPECT_FLOAT_EQ(s.level, level) << own;
            EXPECT_TRUE(s.ownNamespace && s.ownBeat && s.ownPicture && s.ownSpline) << own;
            EXPECT_FALSE(s.otherNamespace || s.otherBeat || s.otherPicture || s.otherSpline) << own;
        }
    }

    // Each has its own clock: "now" follows the active production's.
    {
        ProductionContext::Scope active(*a->context);
        DemoSystem::instance().timer().set(4000);
        EXPECT_EQ(base::demoTime(), 4000);
    }
    {
        ProductionContext::Scope active(*b.context);
        DemoSystem::instance().timer().set(1000);
        EXPECT_EQ(base::demoTime(), 1000);
    }

    // Destroying one leaves the other whole and working.
    a.reset();
    ProductionContext::Scope active(*b.context);
    EXPECT_EQ(base::demoTime(), 1000);
    const Sees s = look("b", "a");
    EXPECT_FLOAT_EQ(s.level, 2.5f);
    EXPECT_TRUE(s.ownNamespace && s.ownBeat && s.ownPicture && s.ownSpline);
    BeatClock* beat = SyncManager::instance().getBeatClock("beatb");
    ASSERT_NE(beat, nullptr);
    b.demo->start();
    SyncManager::instance().update(0);
    SyncManager::instance().update(700); // 90 bpm: a beat every 666.7 ms
    EXPECT_TRUE(beat->newBeat());
    Logger::instance().setStream(nullptr);
}

} // namespace
