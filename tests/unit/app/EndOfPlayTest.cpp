// The end of an interactive run: a move of the clock stops on the last
// frame, playing into the end holds there only in developer mode with
// unsaved track keys, and the line a run ends with.
#include "app/EndOfPlay.h"
#include "base/Logger.h"
#include "democore/Demo.h"
#include "democore/DemoClock.h"
#include "democore/TrackSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class EndOfPlay : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::instance().setStream(&log);
        path = ::testing::TempDir() + "velmora_end_of_play.txt";
        std::ofstream(path) << "democonfig\n{\nendtime = 16000\ndevelopermode = true\nsound = false\n}\n"
                               "timeline\n{\npulse 0 16000 1\n}\n";
        demo = std::make_unique<democore::Demo>(base::ProductionType::Timeline, path);
        demo->start();
    }
    void TearDown() override {
        demo.reset();
        Logger::instance().setStream(nullptr);
    }
    int now() const { return democore::DemoClock::instance().time(); }
    void moveTo(int ms) { democore::DemoClock::instance().seek(ms - now()); }

    std::ostringstream log;
    std::string path;
    std::unique_ptr<democore::Demo> demo;
};

TEST(PlayTime, MinutesAndWholeSeconds) {
    for (const auto& [ms, text] : std::vector<std::pair<int, std::string>>{
             {0, "0:00"}, {999, "0:00"}, {16000, "0:16"}, {59999, "0:59"}, {224500, "3:44"}, {600000, "10:00"}, {-5, "0:00"}})
        EXPECT_EQ(playTimeText(ms), text) << ms;
}

TEST(PlayTime, TheLineARunEndsWith) {
    EXPECT_EQ(endOfRunLine(224500, 224500, "log.txt"), "the production ended after 3:44; log.txt has the details");
    EXPECT_EQ(endOfRunLine(224517, 224500, "log.txt"), "the production ended after 3:44; log.txt has the details");
    EXPECT_EQ(endOfRunLine(62000, 224500, "log-2.txt"),
              "the production stopped at 1:02 of 3:44; log-2.txt has the details");
    EXPECT_EQ(endOfRunLine(16000, 16000, ""), "the production ended after 0:16; no log was written");
}

TEST_F(EndOfPlay, AMovePastTheEndStopsOnTheLastFramePaused) {
    moveTo(8000);
    EXPECT_FALSE(stopMoveAtEnd(*demo)); // within the production: nothing to do
    EXPECT_EQ(now(), 8000);
    EXPECT_TRUE(demo->playing());
    moveTo(21000);
    EXPECT_TRUE(stopMoveAtEnd(*demo));
    EXPECT_EQ(now(), 15999);
    EXPECT_FALSE(demo->playing());
    EXPECT_TRUE(demo->isRunning());
    // ... and a move before 0 stops at 0.
    democore::DemoClock::instance().seek(-40000);
    EXPECT_EQ(now(), 0);
}

// A move that lands just before the end is finished by the next frame's
// play: that reaches the end as the move's, not as playing into it.
TEST_F(EndOfPlay, TheFrameAfterAMoveStopsOnTheLastFrame) {
    noteClockMove(true);
    moveTo(16030);
    EXPECT_FALSE(holdAtEnd(*demo, false)); // a viewer has no moves
    EXPECT_TRUE(holdAtEnd(*demo, true));
    EXPECT_EQ(now(), 15999);
    EXPECT_FALSE(demo->playing());
    EXPECT_EQ(heldAtEndLine(*demo), ""); // nothing to say: the move stopped there
    demo->togglePause();
    moveTo(16010); // played on into the end: it ends
    EXPECT_FALSE(holdAtEnd(*demo, true));
}

TEST_F(EndOfPlay, PlayingIntoTheEndHoldsOnlyForUnsavedChangesInDeveloperMode) {
    noteClockMove(false);
    moveTo(16000);
    EXPECT_EQ(unsavedChanges(), "");
    EXPECT_FALSE(holdAtEnd(*demo, true)); // nothing unsaved: the production ends
    democore::TrackSet& tracks = democore::TrackSet::instance();
    tracks.setKey(tracks.obtain("pulse:ringspeed"), {0, 1.0f, democore::Interpolation::Linear});
    EXPECT_EQ(unsavedChanges(), "track keys are not saved (Ctrl + S in the parameter view, Ctrl + 3, saves them)");
    EXPECT_FALSE(holdAtEnd(*demo, false)); // a viewer's run ends as always
    EXPECT_EQ(now(), 16000);

    log.str("");
    EXPECT_TRUE(holdAtEnd(*demo, true));
    EXPECT_EQ(now(), 15999);
    EXPECT_FALSE(demo->playing());
    EXPECT_NE(log.str().find("velmora: paused on the last frame (0:16) instead of ending: track keys are not saved"),
              std::string::npos)
        << log.str();
    EXPECT_EQ(heldAtEndLine(*demo),
              "paused on the last frame: track keys are not saved (Ctrl + S in the parameter view, Ctrl + 3, saves them)");
    demo->togglePause(); // Space plays on: the hold is over
    EXPECT_EQ(heldAtEndLine(*demo), "");

    // Saved, nothing is held any more.
    const std::string folder = ::testing::TempDir() + "velmora_end_of_play_tracks";
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(tracks.saveFolder(folder));
    EXPECT_EQ(unsavedChanges(), "");
    moveTo(16000);
    EXPECT_FALSE(holdAtEnd(*demo, true));
    std::filesystem::remove_all(folder);
}

} // namespace
