#include "platform/Signals.h"

#include <gtest/gtest.h>

#include <csignal>

// The first interrupt only raises the flag: the program goes on and ends in
// order. A second one ends the process at once with 128 + its number.
TEST(Signals, FirstInterruptRaisesTheFlagSecondEndsAtOnce) {
    platform::installInterruptHandlers();
    EXPECT_FALSE(platform::interruptRequested());
    std::raise(SIGHUP);
    EXPECT_TRUE(platform::interruptRequested());
    EXPECT_EQ(platform::interruptSignal(), SIGHUP);
    EXPECT_EQ(platform::signalName(SIGHUP), "SIGHUP");
    EXPECT_EXIT(std::raise(SIGINT), ::testing::ExitedWithCode(128 + SIGINT), "second interrupt: stopping at once");
}
