/*
 * Checks the two halves of the watchdog: takeWatchdogOption, which takes its option out of an
 * argument list and turns seconds into milliseconds, and frameDone, which compares a frame's
 * duration with the limit, then logs and counts the slow ones.
 */
#include "app/FrameWatchdog.h"
#include "base/Logger.h"

#include <gtest/gtest.h>

#include <sstream>

// When the option is repeated the last one wins and both pairs are removed: 10 and then 2 leaves
// 2000 ms and an empty list.
TEST(FrameWatchdog, OptionSetsTheLimitAndLeavesOtherArguments) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        double limitMs;
        std::vector<std::string> left;
    } cases[] = {
        {{"--capture", "out", "--watchdog", "0.5"}, true, 500.0, {"--capture", "out"}},
        {{"--watchdog", "10"}, true, 10000.0, {}},
        {{"--watchdog", "10", "--watchdog", "2"}, true, 2000.0, {}},
        {{"--capture", "out"}, true, 1234.0, {"--capture", "out"}}, // none given: the limit is left alone
        {{"--watchdog"}, false, 0, {}},
        {{"--watchdog", "0"}, false, 0, {}},
        {{"--watchdog", "-1"}, false, 0, {}},
        {{"--watchdog", "2s"}, false, 0, {}},
        {{"--watchdog", "nan"}, false, 0, {}},
        {{"--watchdog", "86401"}, false, 0, {}},
    };
    for (const auto& c : cases) {
        // A copy, since the call removes the option and its value from the list it is given.
        auto args = c.args;
        std::string error;
        // A value no row sets, so the row without the option can show that the limit stays as it
        // was.
        double limitMs = 1234.0;
        EXPECT_EQ(takeWatchdogOption(args, limitMs, error), c.ok) << (c.args.size() > 1 ? c.args[1] : "");
        if (c.ok) {
            EXPECT_EQ(limitMs, c.limitMs);
            EXPECT_EQ(args, c.left);
        } else {
            EXPECT_NE(error.find("--watchdog needs"), std::string::npos);
        }
    }
    // Reading a command line sets nothing of the process.
    EXPECT_EQ(frameWatchdog().limitMs(), FrameWatchdog::kDefaultLimitMs);
}

TEST(FrameWatchdog, ASlowFrameIsLogged) {
    FrameWatchdog dog;
    dog.setLimitMs(1000.0);
    std::ostringstream log;
    Logger::instance().setStream(&log);
    EXPECT_FALSE(dog.frameDone(999.0));
    // 71234 ms is 71.234 s, logged with one decimal as 71.2.
    EXPECT_TRUE(dog.frameDone(71234.0));
    EXPECT_TRUE(dog.frameDone(2000.0));
    // The logger holds a pointer to the local stream, so it is detached before that stream goes
    // away.
    Logger::instance().setStream(nullptr);
    EXPECT_EQ(dog.slowFrames(), 2);
    EXPECT_NE(log.str().find("watchdog: a frame took 71.2 s, over the limit of 1.0 s"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("watchdog: a frame took 2.0 s"), std::string::npos);
}
