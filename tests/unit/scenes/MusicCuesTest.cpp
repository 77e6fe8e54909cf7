// Camera cuts and effect pulses taken from the script's trigger lists.
#include "StillParams.h"

#include "base/DemoTime.h"
#include "base/Logger.h"
#include "democore/SyncManager.h"
#include "scenes/MusicCues.h"
#include "scenes/Still.h"
#include "script/ParamRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using scenes::cutAt;
using scenes::pulseGain;

namespace {

TriggerList listOf(std::initializer_list<Trigger> triggers) {
    TriggerList list("cues");
    for (const Trigger& trigger : triggers) list.add(trigger);
    return list;
}

TEST(MusicCues, CutPointAtEveryTime) {
    // Given out of order: the list sorts itself.
    const TriggerList cuts = listOf({{6667, 0, 1.0f}, {0, 0, 1.0f}, {3333, 500, 1.0f}});
    struct Case {
        int t, shot, since, next;
    };
    const Case cases[] = {
        {-1, 0, 0, 0},         // before the first cut
        {0, 1, 0, 3333},       // a cut counts from its own millisecond
        {3332, 1, 0, 3333},    //
        {3333, 2, 3333, 6667}, //
        {6666, 2, 3333, 6667}, //
        {6667, 3, 6667, -1},   // the last cut: none follows
        {999999, 3, 6667, -1},
    };
    for (const Case& c : cases) {
        const scenes::CutPoint p = cutAt(cuts, c.t);
        EXPECT_EQ(p.shot, c.shot) << "t = " << c.t;
        if (c.shot > 0) {
            EXPECT_EQ(p.since, c.since) << "t = " << c.t;
        }
        EXPECT_EQ(p.next, c.next) << "t = " << c.t;
    }
    EXPECT_EQ(cutAt(TriggerList("empty"), 100).shot, 0);
    EXPECT_EQ(cutAt(TriggerList("empty"), 100).next, -1);
}

TEST(MusicCues, PulseRisesOnTheTriggerAndDecaysOverItsLength) {
    // Kicks of 400 ms every 1667 ms, the second one half as strong.
    const TriggerList kick = listOf({{1000, 400, 1.0f}, {2667, 400, 0.5f}});
    struct Case {
        int t;
        float gain;
    };
    const Case cases[] = {
        {999, 1.0f},  {1000, 1.08f}, {1100, 1.06f}, {1200, 1.04f}, {1399, 1.0002f},
        {1400, 1.0f}, {2667, 1.04f}, {2867, 1.02f}, {3067, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(pulseGain(&kick, c.t, 0.08f), c.gain, 1e-4f) << "t = " << c.t;
    // Overlapping triggers lift at most one full pulse.
    const TriggerList pile = listOf({{0, 1000, 1.0f}, {100, 1000, 1.0f}, {200, 1000, 1.0f}});
    EXPECT_FLOAT_EQ(pulseGain(&pile, 250, 0.1f), 1.1f);
    // No list: no pulse.
    EXPECT_FLOAT_EQ(pulseGain(nullptr, 1000, 0.08f), 1.0f);
}

// With a cut list the Still scene starts a new shot at every cut and never
// dips through black; without one it keeps its own timed shots.
TEST(MusicCues, StillCutsOnTheListAndKeepsItsOwnScheduleWithout) {
    std::ostringstream log;
    Logger::instance().setStream(&log);
    scenes_test::addStillParams(99);
    int now = 0;
    base::setDemoTimeSource([&now] { return now; });
    SyncManager::instance().clear();
    auto cuts = std::make_unique<TriggerList>("cuts");
    for (int t : {20000, 23333, 26667, 60000}) cuts->add({t, 0, 1.0f});
    SyncManager::instance().addTriggerList("cuts", std::move(cuts));

    // No cut list named: the shot envelope starts at 0 and shots run out on their own.
    scenes::Still own;
    own.init();
    now = 20000;
    own.update();
    EXPECT_EQ(own.cutShot(), -1);
    EXPECT_LT(own.cameraFade(), 0.5f);

    ParamRegistry::instance().addString("still", "cuttriggers", "cuts");
    scenes::Still s;
    s.init();
    now = 19990;
    s.update();
    EXPECT_EQ(s.cutShot(), 0);
    EXPECT_EQ(s.shotCount(), 1);
    EXPECT_FLOAT_EQ(s.cameraFade(), 1.0f);
    // One step per 10 ms: the shots change on the cuts and nowhere else,
    // however long a shot's own timer would have run. A cut between two
    // steps is started by the step before it, and the camera a frame sees
    // changes on the cut's own millisecond: before it the old shot, from it
    // the new one.
    int shots = 1;
    for (now = 20000; now < 62000; now += 10) {
        const demomath::Vector3 before = s.cameraPosition();
        s.update();
        const bool onCut = now == 20000 || now == 23330 || now == 26660 || now == 60000;
        if (onCut) ++shots;
        ASSERT_EQ(s.shotCount(), shots) << "at " << now;
        ASSERT_FLOAT_EQ(s.cameraFade(), 1.0f) << "at " << now;
        if (now == 23330 || now == 26660) {
            const int cut = now == 23330 ? 23333 : 26667;
            EXPECT_NE(s.cameraPositionAt(cut - 1), s.cameraPosition()) << "at " << now;
            EXPECT_EQ(s.cameraPositionAt(cut), s.cameraPosition()) << "at " << now;
            EXPECT_EQ(s.cameraPositionAt(now), s.cameraPositionAt(cut - 1));
            EXPECT_NE(s.cameraPositionAt(now), before); // the old shot moved on this step
        }
        if (now == 60000) EXPECT_EQ(s.cameraPositionAt(60000), s.cameraPosition());
    }
    EXPECT_EQ(s.cutShot(), 4);
    // Moving the clock back before a cut is a change of shot too.
    now = 21000;
    s.update();
    EXPECT_EQ(s.cutShot(), 1);
    EXPECT_EQ(s.shotCount(), shots + 1);
    base::setDemoTimeSource({});
    Logger::instance().setStream(nullptr);
}

} // namespace
