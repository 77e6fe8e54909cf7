#include "StillParams.h"

#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "demomath/Random.h"
#include "democore/SyncManager.h"
#include "scenes/AirParticles.h"
#include "scenes/FeedbackFlow.h"
#include "scenes/Ground.h"
#include "scenes/PoemOverlay.h"
#include "scenes/SceneUtil.h"
#include "scenes/Still.h"
#include "scenes/Title.h"
#include "scenes/Totem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

using demomath::Range;
using demomath::Vector3;
using namespace scenes;

namespace {

struct Quiet {
    std::ostringstream out;
    Quiet() { Logger::instance().setStream(&out); }
    ~Quiet() { Logger::instance().setStream(nullptr); }
};

TEST(Ground, FollowAccumulatesAndWrapsWithTheSignOfTheDividend) {
    Quiet quiet;
    scenes_test::addStillParams(); // square size 10
    const StillParams params;
    Ground g;
    g.init(params);
    EXPECT_EQ(g.squareSize(), 10.0f);
    EXPECT_EQ(g.squareCount(), 8);
    EXPECT_EQ(g.textureName(), "ground.png");
    g.follow(Vector3(25, 3, -13));
    EXPECT_FLOAT_EQ(g.offset().x, 5);
    EXPECT_FLOAT_EQ(g.offset().y, 3); // y is not wrapped: the camera height
    EXPECT_FLOAT_EQ(g.offset().z, -3);
    g.follow(Vector3(-7, 40, -13)); // moved -32 in x: 5 - 32 = -27 -> -7
    EXPECT_FLOAT_EQ(g.offset().x, -7);
    EXPECT_GT(g.offset().x, -10.0f);
    EXPECT_FLOAT_EQ(g.offset().y, 40);
    EXPECT_EQ(g.lastCamera(), Vector3(-7, 40, -13));

    float x0 = 1, z0 = 1;
    Ground::squareOrigin(0, 0, 1, 10, x0, z0); // one square starts at the origin
    EXPECT_EQ(x0, 0.0f);
    EXPECT_EQ(z0, 0.0f);
    Ground::squareOrigin(2, 0, 8, 10, x0, z0); // h = 4
    EXPECT_EQ(x0, -40.0f);
    EXPECT_EQ(z0, -20.0f);
}

TEST(Ground, ZeroSquareSizeKeepsTheOffsetFinite) {
    Quiet quiet;
    ParamRegistry::instance().addFloat("still", "groundsquaresize", 0.0f);
    scenes_test::addStillParams();
    const StillParams params;
    Ground g;
    g.init(params);
    g.follow(Vector3(3, 1, 2));
    EXPECT_FALSE(std::isnan(g.offset().x));
}

TEST(AirParticles, BudgetSpawnsOnePerStepAndNeverCulls) {
    Quiet quiet;
    scenes_test::addStillParams();
    EXPECT_EQ(AirParticles::budget(50, 0.5f), 25);
    EXPECT_EQ(AirParticles::budget(50, 0.0f), 0);
    EXPECT_EQ(AirParticles::budget(3, 0.99f), 2);

    const StillParams params;
    AirParticles ps(params);
    ps.update(0);
    EXPECT_TRUE(ps.particles().empty()); // event at 0: nothing spawns
    for (int i = 0; i < 5; ++i) ps.update(3);
    EXPECT_EQ(ps.particles().size(), 3u); // one per step up to the budget
    ps.update(1);
    EXPECT_EQ(ps.particles().size(), 3u); // a lower budget removes nothing early
    for (const AirParticle& p : ps.particles()) {
        EXPECT_GE(p.position.y, 0.0f);
        EXPECT_LE(p.velocity.y, 0.0f); // particles sink
        EXPECT_GE(p.maxEnergy, 2.0f);
        EXPECT_GT(p.baseSize, 0.0f);
    }
}

TEST(AirParticles, LifeShapesSizeAndAlphaAndDeathBelowGround) {
    Quiet quiet;
    const StillParams params;
    AirParticles ps(params);
    AirParticle p;
    p.position = Vector3(0, 5, 0);
    p.energy = p.maxEnergy = 1.0f;
    p.baseSize = 2.0f;
    p.baseAlpha = 0.5f;
    ps.particles().push_back(p);
    for (int i = 0; i < 50; ++i) ps.update(0); // half its life
    ASSERT_EQ(ps.particles().size(), 1u);
    EXPECT_NEAR(ps.particles()[0].life, 0.5f, 1e-3f);
    EXPECT_NEAR(ps.particles()[0].size, 2.0f, 1e-3f);
    EXPECT_NEAR(ps.particles()[0].alpha, 0.5f, 1e-3f);
    for (int i = 0; i < 52; ++i) ps.update(0); // 1 s of energy (float steps: a step either way)
    EXPECT_TRUE(ps.particles().empty());       // energy ran out

    // At y = 0 moving down: below ground after the first step, energy 0, and
    // removed by the second.
    AirParticle q;
    q.energy = q.maxEnergy = 3.0f;
    q.velocity = Vector3(0, -0.01f, 0);
    AirParticle r = q;
    r.position = Vector3(0, 10, 0); // a neighbour keeps its place in the list
    ps.particles() = {q, r};
    ps.update(0);
    EXPECT_EQ(ps.particles().size(), 2u);
    ps.update(0);
    ASSERT_EQ(ps.particles().size(), 1u);
    EXPECT_GT(ps.particles()[0].position.y, 9.0f);
}

TEST(RainTotems, FadeWindows) {
    struct Case { float start, end, t, expected; };
    const Case cases[] = {
        {0.2f, 0.4f, 0.1f, -1},   // before
        {0.2f, 0.4f, 0.2f, -1},   // at the start: not yet
        {0.2f, 0.4f, 0.3f, 0.5f}, // halfway in
        {0.2f, 0.4f, 0.2001f, -1}, // p = 0.0005: still skipped
        {0.2f, 0.4f, 0.4f, 1},    // at the end and after: full
        {0.2f, 0.4f, 0.9f, 1},
        {0.5f, 0.5f, 0.5f, -1},   // start == end: not at the start itself
        {0.5f, 0.5f, 0.5001f, 1}, // ... full as soon as t passes it
    };
    for (const Case& c : cases) {
        TotemItem item;
        item.start = c.start;
        item.end = c.end;
        EXPECT_NEAR(rainTotemFade(item, c.t), c.expected, 1e-4f) << c.start << " " << c.end << " " << c.t;
    }
}

TEST(Totems, LevelsFadeAndTruncatedItemCount) {
    EXPECT_EQ(Totem::levelFade(0), 0.0f);
    EXPECT_NEAR(Totem::levelFade(1), std::pow(0.1f, 0.2f), 1e-6f);
    EXPECT_NEAR(Totem::levelFade(2), std::pow(0.2f, 0.2f), 1e-6f);
    EXPECT_NEAR(Totem::levelFade(5), 0.5f, 1e-6f);
    EXPECT_EQ(Totem::levelFade(10), 1.0f);
    EXPECT_EQ(Totem::levelFade(25), 1.0f);
    EXPECT_EQ(Totem::levelFade(-3), 0.0f); // negative levels: invisible, not NaN

    Quiet quiet;
    ParamRegistry::instance().addRange("still", "totemitemcount", Range(0.9f, 0.9f));
    scenes_test::addStillParams();
    const StillParams params;
    Totem t;
    t.build(params);
    EXPECT_TRUE(t.items.empty());

    ParamRegistry::instance().clearValues();
    scenes_test::addStillParams();
    demomath::randomSeed(5);
    t.build(params);
    ASSERT_FALSE(t.items.empty());
    for (const TotemItem& item : t.items) {
        const float level = item.centre.y / 0.5f;
        EXPECT_FLOAT_EQ(level, std::floor(level)); // whole levels of one half-height
        EXPECT_NEAR(item.texCoords[2][0] - item.texCoords[0][0], 0.1f, 1e-6f);
        EXPECT_NEAR(item.texCoords[2][1] - item.texCoords[0][1], 0.05f, 1e-6f);
    }
    // every item of a totem stands on the same circle point
    EXPECT_NEAR(t.items.front().centre.z, t.items.back().centre.z, 1e-4f);
}

TEST(PoemOverlay, ScheduleAndAlpha) {
    std::vector<std::string> texts;
    for (int i = 0; i < 32; ++i) texts.push_back("line " + std::to_string(i));
    const PoemOverlay poem(texts);
    const auto& lines = poem.lines();
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0].start, 20000);
    EXPECT_EQ(lines[0].end, 30000);
    // A new line on every 2-bar phrase (20000/3 ms at 72 BPM), never drifting off it.
    EXPECT_EQ(lines[1].start, 26666);
    EXPECT_EQ(lines[3].start, 40000);
    EXPECT_EQ(lines[15].start, 120000); // the first stanza runs to 130 s
    EXPECT_EQ(lines[15].end, 130000);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].start, 20000 + i * 20000 / 3) << i;
    EXPECT_EQ(lines[15].y, 420.0f);
    EXPECT_EQ(lines[16].start, 130000);
    EXPECT_EQ(lines[16].y, 120.0f);
    EXPECT_EQ(lines[28].start, 210000);
    EXPECT_EQ(lines[28].end, 216667); // the last stanza line ends with the final chord's cut
    EXPECT_EQ(lines[29].text, "line 29");
    EXPECT_EQ(lines[31].end, 224000);
    EXPECT_EQ(lines[31].y, 160.0f);

    EXPECT_NEAR(PoemOverlay::lineAlpha(lines[0], 20000), 0.0f, 1e-6f);
    EXPECT_NEAR(PoemOverlay::lineAlpha(lines[0], 25000), 1.0f, 1e-6f);
    EXPECT_NEAR(PoemOverlay::lineAlpha(lines[0], 30000), 0.0f, 1e-5f);
    EXPECT_LT(PoemOverlay::lineAlpha(lines[0], 30001), 0.0f);
    EXPECT_LT(PoemOverlay::lineAlpha(lines[0], 19999), 0.0f);

    // At 218 s the second stanza is over and the title and first credit
    // line show; at most three lines are visible at any time.
    auto visible = [&](int t) {
        int n = 0;
        for (const PoemLine& l : lines) n += PoemOverlay::lineAlpha(l, t) >= 0.0f;
        return n;
    };
    EXPECT_LT(PoemOverlay::lineAlpha(lines[28], 218000), 0.0f);
    EXPECT_GE(PoemOverlay::lineAlpha(lines[29], 218000), 0.0f);
    EXPECT_GE(PoemOverlay::lineAlpha(lines[30], 218000), 0.0f);
    EXPECT_LT(PoemOverlay::lineAlpha(lines[31], 218000), 0.0f);
    for (int t = 0; t < 230000; t += 250) EXPECT_LE(visible(t), 3) << t;
}

TEST(PoemOverlay, ReadsTextsExactlyAndReportsAShortPoem) {
    const std::string path = ::testing::TempDir() + "poem_test.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "# a comment\r\nfirst line \r\n\r\n   \n\"quoted\"\nlast";
    }
    std::ostringstream log;
    Logger::instance().setStream(&log);
    const auto texts = PoemOverlay::readPoemFile(path);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "first line "); // trailing blank kept, CR dropped
    EXPECT_EQ(texts[1], "\"quoted\"");
    EXPECT_EQ(texts[2], "last");
    EXPECT_NE(log.str().find("PoemOverlay::readPoemFile() - " + path + " holds 3 lines, 32 expected"),
              std::string::npos);
    EXPECT_TRUE(PoemOverlay::readPoemFile(path + ".missing").empty());
    EXPECT_NE(log.str().find("cannot open file"), std::string::npos);
    Logger::instance().setStream(nullptr);
    const PoemOverlay poem(texts);
    EXPECT_EQ(poem.lines()[31].text, ""); // missing texts stay empty lines
}

// A poem that is not a regular file, or far too large, is refused with its
// reason at once: no hang on a FIFO, no memory eaten by /dev/zero.
TEST(PoemOverlay, RefusesWhatIsNotAPoemFile) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "velmora-poem-faults";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.txt");
    std::ofstream(dir / "huge.txt", std::ios::binary) << std::string(PoemOverlay::kMaxFileBytes + 1, 'a');
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{"fifo.txt", "not a regular file"}, {"zero.txt", "not a regular file"}, {"huge.txt", "larger than 1024 KiB"}};
    for (const auto& c : cases) {
        std::ostringstream log;
        Logger::instance().setStream(&log);
        const std::string path = (dir / c.file).string();
        EXPECT_TRUE(PoemOverlay::readPoemFile(path).empty()) << c.file;
        EXPECT_NE(log.str().find("PoemOverlay::readPoemFile() - cannot open file " + path + ": " + c.reason),
                  std::string::npos)
            << log.str();
        Logger::instance().setStream(nullptr);
    }
    std::filesystem::remove_all(dir);
}

TEST(FeedbackFlow, CausticFrameSequence) {
    FeedbackFlow f;
    EXPECT_EQ(f.targetName(), "feedback_0");
    EXPECT_EQ(f.feedTexture(), "flowtest.png");
    EXPECT_EQ(FeedbackFlow::causticName(7), "cau_007.jpg");
    f.setFlowMode(true);
    EXPECT_EQ(f.feedTexture(), "feedbackflow");
    EXPECT_EQ(f.sourceTexture(), "cau_001.jpg");
    f.setFlowMode(true); // twice: no change
    EXPECT_EQ(f.sourceTexture(), "cau_001.jpg");

    // Each image shows for 50 steps (0.5 s); record every change of frame.
    std::vector<std::pair<std::string, std::string>> seen;
    int lastFrame = f.frameNumber();
    for (int step = 0; step < 50 * 33; ++step) {
        f.advanceFlow();
        EXPECT_NEAR(f.fade(), f.phase() * 2.0f, 1e-6f);
        if (f.frameNumber() != lastFrame) {
            lastFrame = f.frameNumber();
            seen.emplace_back(f.sourceTexture(), f.nextTexture());
        }
    }
    ASSERT_GE(seen.size(), 32u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("cau_002.jpg"), std::string("cau_003.jpg")));
    EXPECT_EQ(seen[7], std::make_pair(std::string("cau_009.jpg"), std::string("cau_010.jpg")));
    EXPECT_EQ(seen[8], std::make_pair(std::string("cau_010.jpg"), std::string("cau_011.jpg")));
    EXPECT_EQ(seen[30], std::make_pair(std::string("cau_032.jpg"), std::string("cau_001.jpg")));
    EXPECT_EQ(seen[31], std::make_pair(std::string("cau_001.jpg"), std::string("cau_002.jpg")));

    f.setFlowMode(false);
    EXPECT_FALSE(f.flowOn());
    EXPECT_EQ(f.feedTexture(), "flowtest.png");
    EXPECT_EQ(f.sourceTexture(), "flowtest.png");
    const int frame = f.frameNumber();
    f.updateFlow(); // off: nothing happens (and no drawing without a context)
    EXPECT_EQ(f.frameNumber(), frame);
}

// The fixed pixel layout whatever the window, or a layout that scales with
// the window: stanza lines in three fixed rows, the closing lines an end card.
TEST(PoemOverlay, PlacementInPixelsOrRelativeToTheWindow) {
    std::vector<std::string> texts(32, "x");
    const PoemOverlay poem(texts);
    const auto& lines = poem.lines();
    const scenes::PoemLayout fixed;
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const scenes::PoemPlacement p = PoemOverlay::place(lines[15], fixed, w, h, 30.0f);
        EXPECT_EQ(p.x, 120.0f);
        EXPECT_EQ(p.y, 420.0f);
        EXPECT_EQ(p.scale, 0.7f);
        EXPECT_STREQ(p.font, "din");
        EXPECT_FALSE(p.centred);
    }
    const scenes::PoemLayout relative{0.04f, 0.1f, 0.6f};
    struct Case {
        int line, width, height, time;
        float x, y, scale;
    };
    // Rows at 720p: the upper at 432 px, the lower 1.15 lines (28.8 px) below.
    const Case cases[] = {
        {0, 1280, 720, 25000, 128.0f, 465.12f, 28.8f / 30.0f},  // a new line appears in the lower row
        {0, 1280, 720, 26966, 128.0f, 448.56f, 28.8f / 30.0f},  // halfway up as line 1 appears (26 666)
        {0, 1280, 720, 27266, 128.0f, 432.0f, 28.8f / 30.0f},   // in the upper row 600 ms later
        {2, 1920, 1080, 35000, 192.0f, 697.68f, 43.2f / 30.0f}, // 1080p: one and a half times larger
        {15, 1280, 720, 129000, 128.0f, 465.12f, 28.8f / 30.0f}, // a stanza's last line stays down
        {16, 1280, 720, 131000, 128.0f, 465.12f, 28.8f / 30.0f}, // the second stanza starts low again
    };
    for (const Case& c : cases) {
        const scenes::PoemPlacement p = PoemOverlay::place(lines[static_cast<std::size_t>(c.line)], relative,
                                                           c.width, c.height, 30.0f, c.time);
        EXPECT_FLOAT_EQ(p.x, c.x) << "line " << c.line;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << "line " << c.line << " at " << c.time;
        EXPECT_FLOAT_EQ(p.scale, c.scale) << "line " << c.line;
        EXPECT_STREQ(p.font, "din");
    }
    // A line never stands above or on the line before it while both show.
    for (std::size_t i = 1; i < 29; ++i) {
        if (lines[i].group != lines[i - 1].group) continue;
        for (int t = lines[i].start + 50; t <= lines[i - 1].end; t += 50)
            EXPECT_GT(PoemOverlay::place(lines[i], relative, 1280, 720, 30.0f, t).y,
                      PoemOverlay::place(lines[i - 1], relative, 1280, 720, 30.0f, t).y)
                << "line " << i << " at " << t;
    }
    // The end card: centred in the display face, the title larger than the credits.
    const scenes::PoemPlacement title = PoemOverlay::place(lines[29], relative, 1920, 1080, 56.0f);
    const scenes::PoemPlacement credit = PoemOverlay::place(lines[30], relative, 1920, 1080, 56.0f);
    EXPECT_STREQ(title.font, "tailue");
    EXPECT_STREQ(credit.font, "din"); // the regular weight holds together at small sizes
    EXPECT_TRUE(title.centred);
    EXPECT_FLOAT_EQ(title.x, 960.0f);
    EXPECT_GT(title.scale, 1.5f * credit.scale);
    EXPECT_LT(title.y, credit.y);
    EXPECT_LT(credit.y, PoemOverlay::place(lines[31], relative, 1920, 1080, 56.0f).y);
    // A font without a line value draws nothing rather than dividing by zero.
    EXPECT_EQ(PoemOverlay::place(lines[0], relative, 1280, 720, 0.0f).scale, 0.0f);
}

TEST(Totems, NearFadeRisesSmoothlyAwayFromTheCamera) {
    const demomath::Range near(4.0f, 14.0f);
    EXPECT_EQ(Still::nearFade(0.0f, near), 0.0f);
    EXPECT_EQ(Still::nearFade(4.0f, near), 0.0f);
    EXPECT_FLOAT_EQ(Still::nearFade(9.0f, near), 0.5f);
    EXPECT_EQ(Still::nearFade(14.0f, near), 1.0f);
    EXPECT_EQ(Still::nearFade(100.0f, near), 1.0f);
    // No fade asked for: the totems stand as they are.
    EXPECT_EQ(Still::nearFade(0.0f, demomath::Range(0.0f, 0.0f)), 1.0f);
}

TEST(Title, LogoAlphaSplitAndSize) {
    EXPECT_EQ(Title::logoAlpha(0.0f), 0.0f);
    EXPECT_NEAR(Title::logoAlpha(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(Title::logoAlpha(1.0f), 0.0f, 1e-6f);
    EXPECT_EQ(Title::splitAmplitude(0.0f), 0.0f);
    EXPECT_GT(Title::splitAmplitude(0.10f), 0.0f); // sign changes about every 0.105
    EXPECT_LT(Title::splitAmplitude(0.11f), 0.0f);
    EXPECT_GT(Title::splitAmplitude(0.11f, 6.0f), 0.0f); // a slower split

    const Title::LogoQuad q = Title::logoQuad(Vector3(1, 2, 3), Vector3(10, 0, -2), 0.01f, 512, 256, 0.5f);
    EXPECT_FLOAT_EQ(q.width, 5.12f);
    EXPECT_FLOAT_EQ(q.height, 2.56f);
    EXPECT_EQ(q.centre, Vector3(6, 2, 2));

    Quiet quiet;
    Title t;
    t.init(); // the fixed camera is there before the first update
    EXPECT_EQ(t.cameraPosition(), Vector3(0, 0, -10));
    // The scene reads through its own handles: the store's current namespace is not its business.
    EXPECT_EQ(ParamRegistry::instance().currentNamespace(), "");
}

} // namespace
