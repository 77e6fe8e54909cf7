/*
 * Checks that a time in milliseconds is rounded to the nearest beat of a grid, and that the grid
 * is derived from the beat clocks registered in SyncManager.
 */
#include "democore/SyncManager.h"
#include "demogui/BeatSnap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using demogui::BeatGrid;
using demogui::snapToGrid;

TEST(BeatSnap, NearestBeatOfTheGrid) {
    struct Case {
        int ms;
        std::optional<BeatGrid> grid;
        int snapped;
    };
    const BeatGrid at72{60000.0 / 72.0, 0.0};
    const BeatGrid late{500.0, 120.0};
    // 20500 / 833.33 is 24.6, so beat 25 at 20833; 400 on the late grid is (400 - 120) / 500 =
    // 0.56, so 120 + 500 = 620. No grid, or a beat length of 0, returns the time unchanged.
    const Case cases[] = {
        {20300, at72, 20000},   {20500, at72, 20833},  {0, at72, 0},          {-300, at72, 0},
        {-500, at72, -833},     {110, late, 120},      {400, late, 620},      {12345, std::nullopt, 12345},
        {12345, BeatGrid{0.0, 0.0}, 12345},
    };
    for (const Case& c : cases) EXPECT_EQ(snapToGrid(c.ms, c.grid), c.snapped) << c.ms;
}

// The clock named "beat" is the grid; without it the first clock with a tempo.
TEST(BeatSnap, GridFromTheScriptsBeatClock) {
    SyncManager& sync = SyncManager::instance();
    sync.clear();
    EXPECT_FALSE(demogui::scriptBeatGrid());
    sync.addBeatClock("a", std::make_unique<BeatClock>("a", 0.0f, 0));
    sync.addBeatClock("b", std::make_unique<BeatClock>("b", 120.0f, 40));
    ASSERT_TRUE(demogui::scriptBeatGrid());
    EXPECT_DOUBLE_EQ(demogui::scriptBeatGrid()->beatMs, 500.0);
    EXPECT_DOUBLE_EQ(demogui::scriptBeatGrid()->offsetMs, 40.0);
    // Added last, yet it wins over "b": 60000 / 72 = 833.333.
    sync.addBeatClock("beat", std::make_unique<BeatClock>("beat", 72.0f, 0));
    EXPECT_NEAR(demogui::scriptBeatGrid()->beatMs, 833.333, 0.001);
    // The singleton outlives this test, so its clocks must not remain.
    sync.clear();
}

} // namespace
