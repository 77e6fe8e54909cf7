/*
 * Checks how events, trigger lists and beat clocks turn a time in milliseconds into values, counts
 * and flags, first each on its own and then through the registry that owns them by name. Times are
 * passed in as plain integers, so no result depends on real time. Two tests point the shared
 * Logger at a local stream and must detach it before that stream dies. The last test fills the
 * shared SyncManager and empties it again, so its objects do not reach later tests.
 */
#include "base/Logger.h"
#include "democore/SyncManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

// Drops the first 24 characters of each log line, so expectations hold the message alone. A
// shorter line would make substr throw std::out_of_range.
std::string strippedText(const std::ostringstream& out) {
    std::istringstream in(out.str());
    std::string all;
    for (std::string line; std::getline(in, line);) all += line.substr(24) + "\n";
    return all;
}

TEST(Event, ValueAndStartEndAcrossItsSpan) {
    struct Case {
        int time, length, t;
        float value;
        bool started, ended;
    };
    // The value is the share of the length gone by, held to 0..1: at 11000 it is 1000 / 2000 =
    // 0.5. In the INT_MAX - 10 row the end lies past the int range, and in the INT_MIN row the
    // elapsed time does.
    const Case cases[] = {
        {10000, 2000, 9999, 0.0f, false, false},  {10000, 2000, 10000, 0.0f, true, false},
        {10000, 2000, 11000, 0.5f, true, false},  {10000, 2000, 12000, 1.0f, true, true},
        {10000, 2000, 50000, 1.0f, true, true},   {5000, 0, 4999, 0.0f, false, false},
        {5000, 0, 5000, 1.0f, true, true},        // length 0: a step at its time
        {INT_MAX - 10, 100, INT_MAX, 0.1f, true, false}, // no overflow at the end of the range
        {INT_MIN, 100, INT_MAX, 1.0f, true, true},
    };
    for (const auto& c : cases) {
        const Event e("e", c.time, c.length);
        EXPECT_FLOAT_EQ(e.value(c.t), c.value) << c.time << "+" << c.length << " at " << c.t;
        EXPECT_EQ(e.hasStarted(c.t), c.started) << c.time << " at " << c.t;
        EXPECT_EQ(e.hasEnded(c.t), c.ended) << c.time << "+" << c.length << " at " << c.t;
    }
}

TEST(TriggerList, OverlappingPulsesAddUp) {
    TriggerList list("k");
    list.add({1200, 500, 2.0f});
    list.add({1000, 500, 1.0f});
    list.add({5000, 0, 1.0f}); // a zero length never pulses
    ASSERT_EQ(list.triggers().front().time, 1000) << "kept sorted by time";
    struct Case {
        int t;
        float value, weighted;
        int passed;
    };
    // Each pulse falls from 1 to 0 over its length. At 1250 the first is at 1 - 250/500 = 0.5 and
    // the second at 1 - 50/500 = 0.9: the sum is 1.4, and weighted by 1 and 2 it is 2.3. The
    // zero-length trigger still counts as passed at 5000.
    const Case cases[] = {
        {999, 0.0f, 0.0f, 0}, {1000, 1.0f, 1.0f, 1}, {1250, 1.4f, 2.3f, 2}, {1700, 0.0f, 0.0f, 2}, {5000, 0.0f, 0.0f, 3},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(list.value(c.t), c.value) << c.t;
        EXPECT_FLOAT_EQ(list.weightedValue(c.t), c.weighted) << c.t;
        EXPECT_EQ(list.countPassed(c.t), c.passed) << c.t;
    }
}

TEST(TriggerList, GetByIndexLogsBadIndicesAndLeavesTheOutputs) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    TriggerList list("k");
    list.add({1000, 500, 1.0f});
    int time = -1, length = -1;
    list.get(0, time, length);
    EXPECT_EQ(std::make_pair(time, length), std::make_pair(1000, 500));
    // Reset to -1 so that a write by either bad call would show.
    time = length = -1;
    list.get(-2, time, length);
    list.get(1, time, length);
    EXPECT_EQ(std::make_pair(time, length), std::make_pair(-1, -1));
    EXPECT_EQ(strippedText(out), "trying to get trigger that has the index -2\n"
                             "trying to get trigger 1 from the system that has only 1 triggers\n");
    Logger::instance().setStream(nullptr);
}

// At 120 bpm a beat lasts 500 ms, and the phase falls from 1 at its start towards 0.
TEST(BeatClock, BeatPhaseAndNewBeatAt120Bpm) {
    BeatClock clock("b", 120.0f, 0);
    clock.update(0);
    EXPECT_EQ(clock.beat(), 0);
    EXPECT_FLOAT_EQ(clock.phase(), 1.0f);
    EXPECT_FALSE(clock.newBeat());
    clock.update(250);
    EXPECT_EQ(clock.beat(), 0);
    EXPECT_FLOAT_EQ(clock.phase(), 0.5f);
    clock.update(500);
    EXPECT_EQ(clock.beat(), 1);
    EXPECT_GT(clock.phase(), 0.99f);
    EXPECT_LE(clock.phase(), 1.0f);
    EXPECT_TRUE(clock.newBeat());
    clock.clearNewBeat();
    clock.update(510);
    EXPECT_FALSE(clock.newBeat()) << "only in the frame the beat began";
}

TEST(BeatClock, SeekingBackIsQuietUntilTheHighestBeatIsPassed) {
    BeatClock clock("b", 120.0f, 0);
    clock.update(30000);
    EXPECT_EQ(clock.beat(), 60);
    // Drops any flag left by the jump to beat 60, so a true inside the loop can only come from the
    // replayed beats.
    clock.clearNewBeat();
    for (int t = 10000; t < 30500; t += 100) {
        clock.update(t);
        ASSERT_FALSE(clock.newBeat()) << t;
    }
    clock.update(30500);
    EXPECT_EQ(clock.beat(), 61);
    EXPECT_TRUE(clock.newBeat());
}

// The float product of this tempo and time overflows, yet the beat must stay a large positive int.
TEST(BeatClock, AbsurdTemposStayInRange) {
    BeatClock fast("f", 3.0e38f, 0);
    fast.update(INT_MAX);
    EXPECT_GT(fast.beat(), 2000000000);
    BeatClock none("n", 0.0f, 0);
    none.update(100000);
    EXPECT_EQ(none.beat(), 0);
    EXPECT_FALSE(none.newBeat());
}

TEST(SyncManager, RegistryByNameWithResetsClearAndLookups) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    auto& sync = SyncManager::instance();
    auto clock = std::make_unique<BeatClock>("beat", 120.0f, 40);
    clock->update(5000);
    sync.addBeatClock("beat", std::move(clock));
    BeatClock* beat = sync.getBeatClock("beat");
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(beat->beat(), 0) << "adding resets the clock";
    EXPECT_EQ(beat->bpm, 120.0f);
    EXPECT_EQ(beat->offset, 40);

    sync.addEvent("b", std::make_unique<Event>("b", 1, 2));
    sync.addEvent("a", std::make_unique<Event>("a", 3, 4));
    sync.addTriggerList("k", std::make_unique<TriggerList>("k"));
    ASSERT_EQ(sync.allEvents().size(), 2u);
    EXPECT_EQ(sync.allEvents()[0]->name, "a") << "name order";
    EXPECT_EQ(sync.allTriggerLists().size(), 1u);

    // With the offset of 40 subtracted, 460 ms would still be beat 0.
    sync.update(500);
    EXPECT_EQ(beat->beat(), 1);
    EXPECT_TRUE(beat->newBeat());
    sync.clearBeatFlags();
    EXPECT_FALSE(beat->newBeat());

    // A missing beat clock is silent, unlike the other two.
    EXPECT_EQ(sync.getEvent("missing"), nullptr);
    EXPECT_EQ(sync.getTriggerList("missing"), nullptr);
    EXPECT_EQ(sync.getBeatClock("missing"), nullptr);
    EXPECT_EQ(strippedText(out), "Cannot find event missing!\nCannot find triggers missing!\n");

    sync.clear();
    EXPECT_TRUE(sync.events().empty() && sync.triggerLists().empty() && sync.beatClocks().empty());
    Logger::instance().setStream(nullptr);
}

} // namespace
