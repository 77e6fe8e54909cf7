#include "StillParams.h"

#include "base/Logger.h"
#include "demomath/MathUtil.h"
#include "demomath/Random.h"
#include "democore/SyncManager.h"
#include "scenes/Still.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using demomath::Range;
using demomath::Vector3;
using scenes::Still;

namespace {

struct QuietLog {
    std::ostringstream out;
    QuietLog() { Logger::instance().setStream(&out); }
    ~QuietLog() { Logger::instance().setStream(nullptr); }
};

void expectSameLayout(const Still& a, const Still& b) {
    ASSERT_EQ(a.stars().size(), b.stars().size());
    for (std::size_t i = 0; i < a.stars().size(); ++i) {
        EXPECT_EQ(a.stars()[i].position, b.stars()[i].position);
        EXPECT_EQ(a.stars()[i].colour, b.stars()[i].colour);
    }
    ASSERT_EQ(a.totems().size(), b.totems().size());
    for (std::size_t i = 0; i < a.totems().size(); ++i) {
        ASSERT_EQ(a.totems()[i].items.size(), b.totems()[i].items.size());
        for (std::size_t j = 0; j < a.totems()[i].items.size(); ++j) {
            EXPECT_EQ(a.totems()[i].items[j].centre, b.totems()[i].items[j].centre);
            EXPECT_EQ(a.totems()[i].items[j].hidden, b.totems()[i].items[j].hidden);
        }
    }
    ASSERT_EQ(a.rainTotems().size(), b.rainTotems().size());
    for (std::size_t i = 0; i < a.rainTotems().size(); ++i) {
        EXPECT_EQ(a.rainTotems()[i].centre, b.rainTotems()[i].centre);
        EXPECT_EQ(a.rainTotems()[i].start, b.rainTotems()[i].start);
    }
    ASSERT_EQ(a.dust().size(), b.dust().size());
    for (std::size_t i = 0; i < a.dust().size(); ++i) EXPECT_EQ(a.dust()[i].position, b.dust()[i].position);
    EXPECT_EQ(a.cameraPosition(), b.cameraPosition());
    EXPECT_EQ(a.cameraTarget(), b.cameraTarget());
    EXPECT_EQ(a.shotLength(), b.shotLength());
}

TEST(StillInit, SameSeedSameLayoutWhateverCameFirst) {
    QuietLog quiet;
    scenes_test::addStillParams(777);
    Still a, b;
    a.init();
    // Disturb the generator and the scene in between: init must not depend on it.
    for (int i = 0; i < 1000; ++i) demomath::randomUInt();
    for (int i = 0; i < 500; ++i) b.update();
    b.init();
    expectSameLayout(a, b);
    EXPECT_EQ(a.shotCount(), 1);
    EXPECT_EQ(b.shotCount(), 1);
    EXPECT_EQ(a.seeds().size(), 400u);
    EXPECT_EQ(a.seeds(), b.seeds());

    ParamRegistry::instance().clearValues();
    scenes_test::addStillParams(778);
    Still c;
    c.init();
    EXPECT_NE(a.stars()[0].position, c.stars()[0].position);
}

TEST(StillInit, CountsIncludingTheUndrawnSecondStarList) {
    QuietLog quiet;
    struct Case { int stars, totems, rain, dust; std::size_t second; };
    for (const Case c : {Case{7, 3, 4, 5, 3}, Case{0, 0, 0, 0, 0}, Case{-3, -1, -2, -9, 0}, Case{1, 1, 1, 1, 0}}) {
        // The store keeps the first value of a name: the counts go in first.
        ParamRegistry& p = ParamRegistry::instance();
        p.clearValues();
        p.addInt("still", "starcount", c.stars);
        p.addInt("still", "totemcount", c.totems);
        p.addInt("still", "raintotemcount", c.rain);
        p.addInt("still", "dustcount", c.dust);
        scenes_test::addStillParams();
        Still s;
        s.init();
        EXPECT_EQ(s.stars().size(), static_cast<std::size_t>(std::max(c.stars, 0))) << c.stars;
        EXPECT_EQ(s.secondStars().size(), c.second) << c.stars;
        EXPECT_EQ(s.totems().size(), static_cast<std::size_t>(std::max(c.totems, 0)));
        EXPECT_EQ(s.rainTotems().size(), static_cast<std::size_t>(std::max(c.rain, 0)));
        EXPECT_EQ(s.dust().size(), static_cast<std::size_t>(std::max(c.dust, 0)));
        EXPECT_EQ(s.shotCount(), 1);
    }
}

// Replays the documented draw order by hand for one star, one totem of two
// items, one rain totem and one dust speck, up to the first camera shot.
TEST(StillInit, DrawOrderFirstStarTotemAndShot) {
    QuietLog quiet;
    ParamRegistry& p = ParamRegistry::instance();
    p.addInt("still", "starcount", 1);
    p.addInt("still", "totemcount", 1);
    p.addRange("still", "totemitemcount", Range(2, 2));
    p.addInt("still", "raintotemcount", 1);
    p.addInt("still", "dustcount", 1);
    scenes_test::addStillParams(42);
    Still s;
    s.init();

    using namespace demomath;
    const float pi = 3.141592f;
    randomSeed(42);
    for (int i = 0; i < 400; ++i) randomInt(4294967295u);
    // star: randomOnSphere, then "starfade"
    Vector3 d = randomOnSphere(1) * 500.0f;
    d.y = std::fabs(d.y);
    const float starAlpha = Range(0.3f, 1.0f).random() * std::min(0.01f * d.y, 1.0f);
    ASSERT_EQ(s.stars().size(), 1u);
    EXPECT_EQ(s.stars()[0].position, d);
    EXPECT_FLOAT_EQ(s.stars()[0].colour.a, starAlpha);
    EXPECT_TRUE(s.secondStars().empty()); // 1/2 == 0
    // totem: count, radius, angle, height; per item colour, x, y, z, fade, u, v, hidden
    Range(2, 2).random();
    const float r = Range(30, 80).random();
    const float a = 2 * pi * randomUnit();
    const float height = Range(10, 30).random();
    Range(0.2f, 0.6f).random();
    const float x = Range(-1, 1).random();
    const float y = Range(0, 1).random();
    const float z = Range(0.5f, 1).random();
    const int level = static_cast<int>(z * (y * height));
    const Vector3 firstItem = Vector3(std::sin(a), 0, std::cos(a)) * r + Vector3(x * 1.5f, level * 0.5f, 0);
    ASSERT_EQ(s.totems()[0].items.size(), 2u);
    EXPECT_EQ(s.totems()[0].items[0].centre, firstItem);
    // the shot is the last thing init draws: replay from the end of the dust.
    // Rather than replaying rain and dust, check that the shot follows them:
    // a layout without rain and dust has a different first shot.
    const Vector3 withRain = s.cameraPosition();
    p.clearValues();
    p.addInt("still", "starcount", 1);
    p.addInt("still", "totemcount", 1);
    p.addRange("still", "totemitemcount", Range(2, 2));
    p.addInt("still", "raintotemcount", 0);
    p.addInt("still", "dustcount", 0);
    scenes_test::addStillParams(42);
    Still t;
    t.init();
    EXPECT_EQ(t.totems()[0].items[0].centre, firstItem);
    EXPECT_NE(t.cameraPosition(), withRain);
    // ... and that the first shot of that layout is the next draws after the totem.
    randomSeed(42);
    for (int i = 0; i < 400 + 3; ++i) randomInt(4294967295u); // 400 seeds, star (2 + 1)
    for (int i = 0; i < 4 + 2 * 8; ++i) randomUInt();           // totem head, two items of eight draws
    const float h = Range(2, 8).random();
    const float cr = Range(20, 60).random();
    const float ca = 2 * pi * randomUnit();
    EXPECT_EQ(t.cameraPosition(), Vector3(cr * std::sin(ca), h, cr * std::cos(ca)));
    const Vector3 target = Vector3(0, h, 0) + randomOnSphere(1) * 2.0f;
    EXPECT_EQ(t.cameraTarget(), target);
    EXPECT_FLOAT_EQ(t.shotLength(), Range(4, 9).random());
    EXPECT_EQ(t.cameraFade(), 0.0f);
}

TEST(StillShots, LengthEnvelopeAndSpecialTargets) {
    QuietLog quiet;
    ParamRegistry& p = ParamRegistry::instance();
    p.addRange("still", "cameratime", Range(2, 2));
    p.addRange("still", "cameraspeed", Range(0, 0));
    p.addRange("still", "cameraheight", Range(0.5f, 0.5f)); // below 1: five times faster
    scenes_test::addStillParams();
    Still s;
    s.init();
    int steps = 0;
    while (s.shotCount() == 1 && steps < 1000) {
        s.update();
        ++steps;
        if (steps == 20) {
            EXPECT_NEAR(s.cameraFade(), 1.0f, 1e-3f); // the middle of the shot
        }
    }
    EXPECT_GE(steps, 40);
    EXPECT_LE(steps, 41); // a fifth of 200 steps
    EXPECT_EQ(s.cameraFade(), 0.0f);

    // Shot 3 looks at the moon where the sky pass draws it, whether or not a
    // frame has been drawn (a capture may start without drawing the frames
    // before it); shot 7 (the one that opens night II) looks down across
    // the ground towards the centre.
    s.setMoonPosition(Vector3(10, 200, -30)); // a stale value is not used
    while (s.shotCount() < 3) s.update();
    const Vector3 moon = demomath::sphericalToCartesian(400.0f, 1.2f, 0.9f);
    EXPECT_EQ(s.firstMoonPosition(), moon);
    EXPECT_EQ(s.cameraTarget(), moon);
    while (s.shotCount() < 7) s.update();
    EXPECT_EQ(s.cameraTarget().y, 0.0f);
    EXPECT_GE(s.cameraPosition().y, 2.5f);
    EXPECT_NEAR(s.cameraTarget().x, s.cameraPosition().x * 0.45f, 1e-3f);
    EXPECT_GE(s.targetVelocity().y, 0.0f);
}

// Later shots and the particles draw from the scene's own generators: other
// code drawing from the process-wide generator between the steps (as passes
// do once per drawn frame) changes nothing the scene shows.
TEST(StillShots, LaterShotsAndParticlesIgnoreOtherDraws) {
    QuietLog quiet;
    ParamRegistry& p = ParamRegistry::instance();
    p.addRange("still", "cameratime", Range(0.3f, 0.6f));
    p.addInt("still", "maxairparticles", 50);
    scenes_test::addStillParams(5);
    SyncManager::instance().addEvent("particles", std::make_unique<Event>("particles", 0, 0)); // full budget
    Still a, b;
    a.init();
    b.init();
    for (int step = 0; step < 600; ++step) {
        a.update();
        if (step % 3 == 0) demomath::randomUInt();
        b.update();
    }
    EXPECT_GT(a.shotCount(), 5);
    EXPECT_FALSE(a.airParticles()->particles().empty());
    EXPECT_EQ(a.shotCount(), b.shotCount());
    EXPECT_EQ(a.cameraPosition(), b.cameraPosition());
    EXPECT_EQ(a.cameraTarget(), b.cameraTarget());
    ASSERT_EQ(a.airParticles()->particles().size(), b.airParticles()->particles().size());
    for (std::size_t i = 0; i < a.airParticles()->particles().size(); ++i)
        EXPECT_EQ(a.airParticles()->particles()[i].position, b.airParticles()->particles()[i].position);
}

TEST(StillShots, ShotAtHeightLastsCameraTimeSeconds) {
    QuietLog quiet;
    ParamRegistry& p = ParamRegistry::instance();
    p.addRange("still", "cameratime", Range(2, 2));
    p.addRange("still", "cameraspeed", Range(0, 0));
    p.addRange("still", "cameraheight", Range(5, 5));
    scenes_test::addStillParams();
    Still s;
    s.init();
    int steps = 0;
    while (s.shotCount() == 1 && steps < 1000) {
        s.update();
        ++steps;
    }
    EXPECT_GE(steps, 200);
    EXPECT_LE(steps, 201);
}

TEST(StillShots, FadeEnvelope) {
    struct Case { float left, length, exponent, expected; };
    const Case cases[] = {
        {4, 4, 1, 0},        // shot start
        {2, 4, 1, 1},        // midpoint
        {2, 4, 0.3f, 1},     // midpoint, any exponent
        {1, 4, 2, 0.5f},     // sin(pi/4)^2
        {-0.01f, 4, 0.5f, 0}, // past the end: black, never NaN
        {1, 0, 1, 0},        // zero-length shot
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Still::shotFade(c.left, c.length, c.exponent), c.expected, 1e-4f) << c.left << " " << c.length;
}

TEST(StillUpdate, CopiesFeedbackTunablesAndCountsNoiseFrames) {
    QuietLog quiet;
    ParamRegistry& p = ParamRegistry::instance();
    p.addFloat("still", "vorticity1", 0.7f);
    p.addFloat("still", "timemodifier1", 3.0f);
    scenes_test::addStillParams();
    Still s;
    s.init();
    EXPECT_EQ(s.feedback()->targetName(), "feedback_1");
    EXPECT_FLOAT_EQ(s.feedback()->vorticity, 0.1f);
    s.update();
    s.update();
    EXPECT_FLOAT_EQ(s.feedback()->vorticity, 0.7f);
    EXPECT_FLOAT_EQ(s.feedback()->timeModifier, 3.0f);
    EXPECT_EQ(s.noiseFrameCounter(), 2);
    EXPECT_EQ(s.ground()->lastCamera(), s.cameraPosition());
}

} // namespace
