#include "democore/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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

namespace {

// An audio device whose pace differs from the system counter's, played for a
// minute with frames of uneven length, with one thing happening on the way.
struct SteeringCase {
    const char* name;
    double pace;      // audible ms per counter ms
    int eventFrame;   // frame at which the event happens (-1: none)
    int musicJump;    // the music alone moves by this much at the event
    int seek;         // the developer seeks music and clock together
    int pauseFrames;  // the production is paused for this many frames
    int settleFrames; // frames after start and after the event before checking
    int maxError;     // largest |clock - audible| once settled, ms
};

TEST(Timer, SteersTowardsTheAudiblePositionWithoutRunningBackwards) {
    const SteeringCase cases[] = {
        {"3 % slow", 0.97, -1, 0, 0, 0, 300, 2},
        {"3 % fast", 1.03, -1, 0, 0, 0, 300, 2},
        {"exact", 1.00, -1, 0, 0, 0, 0, 1},
        {"3 % slow, music jumps ahead", 0.97, 1500, 2000, 0, 0, 300, 2},
        {"3 % fast, developer seeks 1 s", 1.03, 1500, 0, 1000, 0, 300, 2},
        {"3 % slow, paused 3 s", 0.97, 1500, 0, 0, 180, 300, 2},
    };
    constexpr int kLength = 600000;
    constexpr int kFrames = 3600;
    const int frameMs[] = {15, 18, 16, 17, 14, 20}; // about 60 frames per second
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Timer t;
        uint32_t counter = 1000;
        t.resetAt(counter);
        double heard = 0.0; // audible position, advancing at the device's pace
        int previous = 0;
        int worst = 0;
        const int resumeFrame = c.pauseFrames ? c.eventFrame + c.pauseFrames : -1;
        for (int frame = 0; frame < kFrames; ++frame) {
            const int step = frameMs[frame % 6];
            counter += static_cast<uint32_t>(step);
            if (frame == c.eventFrame) {
                heard += c.musicJump;
                heard += c.seek;
                t.add(c.seek);
                previous = t.time();
                if (c.pauseFrames) t.setPaused(true);
            }
            if (frame == resumeFrame) t.setPaused(false);
            // A paused production holds the music still while the counter runs.
            if (!t.paused()) heard += c.pace * step;
            const int p = static_cast<int>(heard);
            t.updateAt(counter, p, kLength);
            const int advance = t.time() - previous;
            ASSERT_GE(advance, 0) << "frame " << frame;
            // A running frame moves at most the rate change (plus the
            // rounding to whole ms) away from the counter's step; only the
            // snap after the music's own jump may move further.
            if (!t.paused() && !(c.musicJump && frame == c.eventFrame)) {
                EXPECT_LE(std::abs(advance - step), static_cast<int>(Timer::kMaxRateChange * step) + 1)
                    << "frame " << frame;
            }
            previous = t.time();
            const bool settling = frame < c.settleFrames ||
                                  (c.eventFrame >= 0 && frame >= c.eventFrame &&
                                   frame < c.eventFrame + c.pauseFrames + c.settleFrames);
            if (!settling) worst = std::max(worst, std::abs(t.time() - p));
        }
        EXPECT_LE(worst, c.maxError);
        // Whatever happened, the clock keeps following the music's pace.
        EXPECT_NEAR(t.musicRate(), c.pace, 0.005);
    }
}

} // namespace
