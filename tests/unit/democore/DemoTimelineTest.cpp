#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "democore/Demo.h"

#include <gtest/gtest.h>

#include <sstream>

using democore::FixedStep;
using democore::TimelineEntry;

namespace {

TEST(FixedStep, StepsCapAndBackwardJumps) {
    struct Case {
        std::vector<int> times; // successive frame times, stepping fully after each
        int lastSteps, left;     // steps of the last frame, accumulator after it
    };
    const Case cases[] = {
        {{25}, 2, 5},         // 25 > 10, 15 > 10: two steps, 5 ms left
        {{10}, 0, 10},        // exactly one step is not yet due (strictly greater)
        {{4000}, 29, 10},     // capped at 300 ms: 29 steps
        {{100, 75}, 3, 5},    // a backward jump steps as well: 10 carried + 25
    };
    for (const auto& c : cases) {
        FixedStep s(10, 30);
        int steps = 0;
        for (int t : c.times) {
            s.update(t);
            steps = 0;
            for (; s.due(); ++steps) s.consume();
        }
        EXPECT_EQ(steps, c.lastSteps) << c.times.back();
        EXPECT_EQ(s.accumulator(), c.left) << c.times.back();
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
    void update() override { ++updates; }
    void draw() override { log_.push_back("draw " + name_); }
    int updates = 0;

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
    EXPECT_EQ(s->updates, 29); // stepper last ran at 0: capped at 300 ms
    demo->togglePause();
    at(1600);
    demo->update();
    EXPECT_FLOAT_EQ(s->position, 0.25f);
    EXPECT_EQ(s->updates, 29);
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
