#include "app/DemoSystem.h"
#include "democore/DemoContext.h"

#include <gtest/gtest.h>

namespace {

// A production that only counts how often its keys were asked for.
class CountingProduction : public democore::DemoContext {
public:
    CountingProduction() : DemoContext(base::ProductionType::Timeline) {}
    void handleKeys() override { ++keyCalls; }
    bool isLoaded() override { return true; }
    bool isRunning() override { return true; }
    void init() override {}
    void start() override {}
    void stop() override {}
    void update() override {}
    void draw() override {}
    int keyCalls = 0;
};

TEST(DemoSystem, TitleShowsTimeAndFpsOnlyInDeveloperMode) {
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    sys.timer().resetAt(0);
    // 599 frames in 10 s of clock time (a long stall at the end): 59.9 fps.
    for (int i = 0; i < 598; ++i) sys.updateFps(0);
    sys.updateFps(10000);
    sys.timer().set(754);
    sys.setDeveloperMode(true);
    EXPECT_EQ(sys.titleText(), "time = 754 fps = 59.9");
    sys.setDeveloperMode(false);
    EXPECT_EQ(sys.titleText(), "Velmora");
}

TEST(DemoSystem, FrameRateIsMeasuredAgainstTheClock) {
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    // 60 frames of 16 ms and one of 42 ms: 61 frames in 1002 ms.
    int t = 0;
    for (int i = 0; i < 60; ++i) sys.updateFps(t += 16);
    EXPECT_EQ(sys.fps(), 0.0f); // 960 ms: not yet over a second
    sys.updateFps(t += 42);
    EXPECT_FLOAT_EQ(sys.fps(), 61.0f / 1002.0f * 1000.0f);
}

TEST(DemoSystem, LoadingBarFadesAsItFills) {
    struct Case {
        float f, alpha, fillEnd;
    };
    const Case cases[] = {{0.0f, 1.0f, 412.0f}, {0.5f, 1.0f - 0.001953125f, 512.0f}, {1.0f, 0.0f, 612.0f}};
    for (const auto& c : cases) {
        const auto shape = DemoSystem::loadingBarShape(c.f);
        EXPECT_FLOAT_EQ(shape.alpha, c.alpha) << c.f;
        EXPECT_FLOAT_EQ(shape.fillEnd, c.fillEnd) << c.f;
    }
}

TEST(DemoSystem, DeveloperKeysScrubJumpAndCallTheProduction) {
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    sys.timer().resetAt(0);
    sys.setJumpTime(42000);
    CountingProduction production;
    Input& in = sys.window().input();

    sys.setDeveloperMode(true);
    in.keyDown[39] = 1; // Right held: one second per frame
    sys.takeInputSnapshot();
    sys.developerKeys(production);
    sys.takeInputSnapshot();
    sys.developerKeys(production);
    EXPECT_EQ(sys.time(), 2000);
    in.keyDown[39] = 0;
    in.keyDown[37] = 1; // Left held
    sys.takeInputSnapshot();
    sys.developerKeys(production);
    EXPECT_EQ(sys.time(), 1000);
    in.keyDown[37] = 0;
    in.keyHit['J'] = 1;
    sys.takeInputSnapshot();
    sys.developerKeys(production);
    EXPECT_EQ(sys.time(), 42000);
    in.keyHit['J'] = 0;
    in.keyHit[9] = 1; // Tab
    sys.takeInputSnapshot();
    sys.developerKeys(production);
    EXPECT_TRUE(sys.guiVisible());
    in.keyHit[9] = 0;
    EXPECT_EQ(production.keyCalls, 5);

    // Outside developer mode nothing moves and the production is not asked.
    sys.setDeveloperMode(false);
    in.keyDown[39] = 1;
    sys.takeInputSnapshot();
    sys.developerKeys(production);
    EXPECT_EQ(sys.time(), 42000);
    EXPECT_EQ(production.keyCalls, 5);
}

TEST(GLWindow, HitLastsOneDispatchAndInputFollowsEvents) {
    GLWindow w;
    using T = platform::Event::Type;
    auto ev = [](T type, int key = 0) {
        platform::Event e;
        e.type = type;
        e.key = key;
        return e;
    };
    w.handleEvent(ev(T::KeyDown, 'A'));
    EXPECT_TRUE(w.keyHit('A'));
    EXPECT_TRUE(w.keyDown('A'));
    w.handleEvent(ev(T::Other)); // any next message clears the hit
    EXPECT_FALSE(w.keyHit('A'));
    EXPECT_TRUE(w.keyDown('A'));
    w.handleEvent(ev(T::KeyUp, 'A'));
    EXPECT_FALSE(w.keyDown('A'));

    // A frame that takes no message clears the hit as well.
    w.handleEvent(ev(T::KeyDown, 'B'));
    w.dispatchOneMessage(); // no window system here: nothing pending
    EXPECT_FALSE(w.keyHit('B'));

    for (int delta : {120, 120, 120, -120}) {
        platform::Event e = ev(T::Wheel);
        e.wheelDelta = delta;
        w.handleEvent(e);
    }
    EXPECT_EQ(w.wheel(), 240.0f);

    platform::Event size = ev(T::Resized);
    size.width = 800;
    size.height = 0;
    int resizedWidth = -1, resizedHeight = -1;
    w.setResizeListener([&](int width, int height) {
        resizedWidth = width;
        resizedHeight = height;
        DemoSystem::instance().view().resize(width, height);
    });
    w.handleEvent(size);
    EXPECT_EQ(resizedWidth, 800);
    EXPECT_EQ(resizedHeight, 0);
    EXPECT_EQ(DemoSystem::instance().view().height(), 1); // aspect stays finite
    const int width = w.width();
    w.handleEvent(ev(T::Minimized));
    EXPECT_FALSE(w.active());
    EXPECT_EQ(w.width(), width);
}

} // namespace
