#include "app/DemoSystem.h"
#include "base/DemoTime.h"
#include "base/Logger.h"
#include "democore/Demo.h"

#include <gtest/gtest.h>

#include <sstream>

using democore::FixedStep;
using democore::TimelineEntry;

namespace {

// The steps run by a time depend on that time alone, not on the frames that
// led there; a time before the steps already run asks for a rewind.
TEST(FixedStep, StepsByTimeWhateverTheFrames) {
    struct Case {
        std::vector<int> times; // successive frame times, stepping fully after each
        int done;               // steps run after the last frame
        bool rewound;           // a frame asked to start over
    };
    const Case cases[] = {
        {{1025}, 2, false},               // 25 ms after the anchor: two steps
        {{1010}, 1, false},               // step 1 belongs to anchor + 10
        {{1009}, 0, false},
        {{500}, 0, false},                // before the anchor
        {{5000}, 400, false},             // no cap: a long frame catches up
        {{1016, 1033, 1050, 1066}, 6, false}, // 60 fps
        {{1100, 1030}, 3, true},          // back: start over, replay to 1030
    };
    for (const auto& c : cases) {
        FixedStep s(10, 1000);
        bool rewound = false;
        for (int t : c.times) {
            if (s.before(t)) {
                s.reset();
                rewound = true;
            }
            for (; s.due(t); s.consume()) EXPECT_LE(s.nextStepTime(), t);
        }
        EXPECT_EQ(s.done(), c.done) << c.times.back();
        EXPECT_EQ(rewound, c.rewound) << c.times.back();
    }
}

TEST(TimelineEntry, ActiveFromStartUntilBeforeEnd) {
    TimelineEntry e("still", 1000, 3000, 0);
    EXPECT_FALSE(e.isActive(999));
    EXPECT_TRUE(e.isActive(1000));
    EXPECT_TRUE(e.isActive(2999));
    EXPECT_FALSE(e.isActive(3000));
    EXPECT_FALSE(TimelineEntry("x", 500, 500, 0).isActive(500)); // end <= start: never
}

// A scene that records what the production asked of it.
class RecordingScene : public democore::Scene {
public:
    RecordingScene(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void init() override { log_.push_back("init " + name_); }
    void deinit() override {}
    void update() override {
        ++updates;
        lastStepTime = base::demoTime();
    }
    void draw() override { log_.push_back("draw " + name_); }
    int updates = 0;
    int lastStepTime = -1; // "now" as the last step saw it

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// A production that reads its script but shows no dialog and opens no window.
struct DemoFixture : ::testing::Test {
    std::ostringstream logText;
    std::vector<std::string> calls;
    std::unique_ptr<democore::Demo> demo;
    void SetUp() override {
        Logger::instance().setStream(&logText);
        DemoSystem::instance().initialise();
        demo = std::make_unique<democore::Demo>(base::ProductionType::Timeline, "does-not-exist/script.txt");
    }
    void TearDown() override {
        demo.reset();
        Logger::instance().setStream(nullptr);
    }
    RecordingScene* add(const std::string& name) {
        auto scene = std::make_unique<RecordingScene>(name, calls);
        auto* raw = scene.get();
        demo->addScene(name, std::move(scene));
        return raw;
    }
    void at(int t) { DemoSystem::instance().timer().set(t); }
};

TEST_F(DemoFixture, DrawsActiveScenesByPriorityThenTimelineOrder) {
    add("a");
    add("b");
    add("c");
    demo->addTimelineEntry("a", 0, 5000, 5);
    demo->addTimelineEntry("b", 0, 5000, 2);
    demo->addTimelineEntry("c", 0, 5000, 2);
    demo->addTimelineEntry("ghost", 0, 5000, 0); // never bound
    demo->init();
    EXPECT_NE(logText.str().find("error! Trying to fetch scene ghost but it does not exist\n"), std::string::npos);
    calls.clear();
    at(100);
    demo->draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"draw b", "draw c", "draw a"}));
}

TEST_F(DemoFixture, UpdateSetsPositionAndStepsOnlyWhilePlaying) {
    RecordingScene* s = add("still");
    demo->addTimelineEntry("still", 1000, 3000, 0);
    demo->init();
    demo->start();
    at(1500);
    demo->update();
    EXPECT_FLOAT_EQ(s->position, 0.25f);
    EXPECT_EQ(s->updates, 50); // one per 10 ms since the entry's start
    EXPECT_EQ(s->lastStepTime, 1500); // each step sees its own moment
    demo->togglePause();
    at(1600);
    demo->update();
    EXPECT_FLOAT_EQ(s->position, 0.25f);
    EXPECT_EQ(s->updates, 50);
    demo->togglePause();
    demo->update();
    EXPECT_EQ(s->updates, 60);
    calls.clear();
    at(1200); // back: the scene starts over and replays up to the new time
    demo->update();
    EXPECT_EQ(calls, (std::vector<std::string>{"init still"}));
    EXPECT_EQ(s->updates, 80);
    demo->togglePause();
    calls.clear();
    demo->draw(); // drawn while paused
    EXPECT_EQ(calls, (std::vector<std::string>{"draw still"}));
}

TEST_F(DemoFixture, EntriesByStartAndEndTime) {
    demo->addTimelineEntry("x", 3000, 4000, 0);
    demo->addTimelineEntry("y", 1000, 2000, 0);
    auto sorted = demo->entriesByStart();
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0]->sceneName, "y");
    demo->setEndTime(2000);
    at(1999);
    EXPECT_TRUE(demo->isRunning());
    at(2000);
    EXPECT_FALSE(demo->isRunning());
}

TEST(Demo, EnterTimingWritesStartAndElapsedWithoutPrefix) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    EXPECT_EQ(democore::Demo::enterTiming(true, 41000), "");
    EXPECT_EQ(democore::Demo::enterTiming(true, 42000), "");
    EXPECT_EQ(democore::Demo::enterTiming(false, 43300), "41000 2300");
    EXPECT_EQ(out.str(), "41000 2300\n");
    Logger::instance().setStream(nullptr);
}

} // namespace
