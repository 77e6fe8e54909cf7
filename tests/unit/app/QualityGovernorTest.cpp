// The automatic quality: it measures after a warm-up, steps down one level
// while the median frame is over the budget, and settles.
#include "app/QualityGovernor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using base::Quality;

// Feeds n frames of ms each; returns the levels it stepped to.
std::vector<Quality> feed(QualityGovernor& g, int n, double ms) {
    std::vector<Quality> steps;
    for (int i = 0; i < n; ++i)
        if (g.frameDone(ms)) steps.push_back(g.level());
    return steps;
}

TEST(QualityGovernor, FixedChoicesAreAppliedAsTheyAre) {
    for (Quality q : {Quality::Full, Quality::Half, Quality::Low}) {
        QualityGovernor g(q, 10.0);
        EXPECT_EQ(g.level(), q);
        EXPECT_TRUE(g.settled());
        EXPECT_TRUE(feed(g, 200, 500.0).empty()) << "a fixed choice never steps";
    }
}

TEST(QualityGovernor, AutoStepsDownWhileTheMedianIsOverTheBudget) {
    constexpr int kRound = QualityGovernor::kWarmUpFrames + QualityGovernor::kMeasuredFrames;
    struct Case {
        const char* what;
        double ms;
        std::vector<Quality> steps;
        Quality settledAt;
    };
    const Case cases[] = {
        {"fast enough", 20.0, {}, Quality::Full},
        {"always slow", 90.0, {Quality::Half, Quality::Low}, Quality::Low},
    };
    for (const Case& c : cases) {
        QualityGovernor g(Quality::Auto, 33.3);
        EXPECT_EQ(g.level(), Quality::Full) << c.what;
        EXPECT_FALSE(g.settled()) << c.what;
        EXPECT_EQ(feed(g, 3 * kRound, c.ms), c.steps) << c.what;
        EXPECT_TRUE(g.settled()) << c.what;
        EXPECT_EQ(g.level(), c.settledAt) << c.what;
        EXPECT_NE(g.decision().find("quality auto: median frame"), std::string::npos) << c.what;
    }
}

TEST(QualityGovernor, TheMedianDecidesNotTheWarmUpOrOneStall) {
    QualityGovernor g(Quality::Auto, 33.3);
    // The warm-up's slow frames (loading, first use of the programs) are not counted.
    EXPECT_TRUE(feed(g, QualityGovernor::kWarmUpFrames, 1000.0).empty());
    // A few stalls among fast frames leave the median fast.
    for (int i = 0; i < QualityGovernor::kMeasuredFrames; ++i) EXPECT_FALSE(g.frameDone(i % 5 == 0 ? 400.0 : 15.0));
    EXPECT_TRUE(g.settled());
    EXPECT_EQ(g.level(), Quality::Full);
    EXPECT_EQ(g.decision(), "quality auto: median frame 15.0 ms over 30 frames at full, budget 33.3 ms: staying at full");
}

} // namespace
