#include "democore/Timer.h"

#include <gtest/gtest.h>

namespace {

struct DriftCase {
    int clock;
    int music;
    int length;
    int expected;
};

// Each case: the clock is at `clock` after one update with zero elapsed counter time.
TEST(Timer, SnapsToMusicOnlyBeyond30msAndBeforeTheLast40) {
    const DriftCase cases[] = {
        {10000, 10025, 180000, 10000}, // within 30 ms: free running
        {10000, 10031, 180000, 10031}, // beyond: snap
        {10000, 9969, 180000, 9969},   // snap backwards too
        {179970, 0, 180000, 179970},   // song over: keep own count
        {179960, 0, 180000, 0},        // exactly at length - 40 still follows
        {5000, 0, 0, 5000},            // no music: free running
    };
    for (const auto& c : cases) {
        Timer t;
        t.resetAt(1000);
        t.set(c.clock);
        t.updateAt(1000, c.music, c.length);
        EXPECT_EQ(t.time(), c.expected) << "clock " << c.clock << " music " << c.music;
    }
}

TEST(Timer, AddAndSetClampAtZero) {
    Timer t;
    t.resetAt(0);
    t.set(3000);
    t.add(-5000);
    EXPECT_EQ(t.time(), 0);
    t.set(-1);
    EXPECT_EQ(t.time(), 0);
}

TEST(Timer, PauseSwallowsElapsedTimeAndCounterWraps) {
    Timer t;
    t.resetAt(0xFFFFFFF0u);
    t.updateAt(0x00000010u, 0, 0); // wrapped: 32 ms passed
    EXPECT_EQ(t.time(), 32);
    t.setPaused(true);
    t.updateAt(0x00000010u + 10000, 0, 0);
    EXPECT_EQ(t.time(), 32);
    t.setPaused(false);
    t.updateAt(0x00000010u + 10016, 0, 0);
    EXPECT_EQ(t.time(), 48); // only the 16 ms since the last frame
}

} // namespace
