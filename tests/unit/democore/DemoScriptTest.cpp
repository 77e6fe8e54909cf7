// The timeline production reads its script at construction and applies its
// configuration to the clock and developer switches it owns, and its update
// clears the beat flags after the scene steps of the frame.
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "democore/Demo.h"
#include "democore/SyncManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(DemoScript, ConstructionReadsTimelineEndTimeAndSyncData) {
    std::ostringstream log;
    Logger::instance().setStream(&log);
    const std::string path = ::testing::TempDir() + "velmora_demo_script.txt";
    std::ofstream(path) << "democonfig\n{\nendtime = 226000\njumptime = 20000\nsong = Tune.ogg\n"
                           "developermode = false\nsound = false\n}\n"
                           "timeline\n{\ntitle 0 20000 2\nstill 20000 226000 1\n}\n"
                           "bpm beat\n{\nbpm = 120\n}\n";
    democore::Demo demo(base::ProductionType::Timeline, path);
    Logger::instance().setStream(nullptr);

    EXPECT_EQ(demo.endTime(), 226000);
    // The general information window's "demo end = " shows the real end.
    EXPECT_EQ(DemoSystem::instance().demoEnd(), 226000);
    EXPECT_EQ(DemoSystem::instance().jumpTime(), 20000);
    EXPECT_EQ(DemoSystem::instance().songName(), "tune.ogg");
    EXPECT_FALSE(DemoSystem::instance().developerMode());
    EXPECT_FALSE(DemoSystem::instance().isSoundEnabled());
    ASSERT_EQ(demo.timeline().size(), 2u);
    EXPECT_EQ(demo.timeline()[0]->sceneName, "title");
    EXPECT_EQ(demo.timeline()[1]->start, 20000);
    EXPECT_NE(log.str().find("created a timeline entry for scene \"still\" at [20000,226000]"), std::string::npos);

    BeatClock* beat = SyncManager::instance().getBeatClock("beat");
    ASSERT_NE(beat, nullptr);
    demo.start();
    SyncManager::instance().update(500); // what the frame does right after the clock
    EXPECT_TRUE(beat->newBeat());
    demo.update();
    EXPECT_FALSE(beat->newBeat()) << "cleared at the end of the production's update";
}

} // namespace
