#include "app/Capture.h"

#include <gtest/gtest.h>

TEST(Capture, FrameTimesAreExactWithoutDrift) {
    struct Case {
        int from, fps;
        int64_t k;
        int expected;
    };
    const Case cases[] = {
        {0, 60, 0, 0},        {0, 60, 1, 16},          {0, 60, 3, 50},
        {0, 60, 60, 1000},    {0, 60, 13500, 225000},  {200, 10, 4, 600},
        {0, 24, 1000000, 41666666},
    };
    for (const auto& c : cases) EXPECT_EQ(Capture::frameTime(c.from, c.fps, c.k), c.expected) << c.fps << " " << c.k;
}

TEST(Capture, CommandLine) {
    std::string error;
    EXPECT_FALSE(CaptureOptions::parse({}, error).has_value());
    EXPECT_TRUE(error.empty()); // no arguments: play the production

    auto o = CaptureOptions::parse({"--capture", "out", "--fps", "30", "--size", "640x360", "--from", "5", "--to", "90"},
                                   error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->outDir, "out");
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->width, 640);
    EXPECT_EQ(o->height, 360);
    EXPECT_EQ(o->fromMs, 5);
    EXPECT_EQ(o->toMs, 90);

    o = CaptureOptions::parse({"--frame", "1500", "pic.png"}, error);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->mode, CaptureOptions::Mode::SingleFrame);
    EXPECT_EQ(o->width, 1920); // defaults
    EXPECT_EQ(o->fps, 60);

    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--capture"}, {"--capture", "o", "--fps", "0"}, {"--capture", "o", "--size", "640"},
             {"--capture", "o", "--from", "-3"}, {"--frame", "x", "a.png"}, {"--fps", "30"}, {"--bogus"}}) {
        error.clear();
        EXPECT_FALSE(CaptureOptions::parse(bad, error).has_value()) << bad[0];
        EXPECT_FALSE(error.empty()) << bad[0];
    }
}
