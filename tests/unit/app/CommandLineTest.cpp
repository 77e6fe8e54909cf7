/*
 * Feeds a table of argument lists to CommandLine::parse and checks each row either for the parsed
 * values or for a fragment of the refusal text.
 */
#include "app/CommandLine.h"
#include "app/FrameWatchdog.h"

#include <gtest/gtest.h>

// The whole command line as main reads it: the watchdog with every form,
// the rest the capture's; a refusal names the argument.
TEST(CommandLine, ReadsEveryFormAndRefusesWithAReason) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        bool capture;
        // Milliseconds, whereas --watchdog is given in seconds: "2.5" must come back as 2500. In
        // refused rows this value and capture are not compared.
        double watchdogMs;
        std::string error; // part of the refusal
    } cases[] = {
        {{}, true, false, FrameWatchdog::kDefaultLimitMs, ""},
        {{"--watchdog", "2.5"}, true, false, 2500.0, ""},
        {{"--capture", "out", "--watchdog", "10", "--fps", "30"}, true, true, 10000.0, ""},
        {{"--frame", "1500", "pic.png"}, true, true, FrameWatchdog::kDefaultLimitMs, ""},
        {{"--watchdog", "0", "--capture", "out"}, false, false, 0, "--watchdog needs"},
        {{"--watchdog", "5", "--fps", "30"}, false, false, 0, "give --capture OUTDIR"},
        {{"--capture", "out", "--crf", "52"}, false, false, 0, "--crf needs"},
        {{"--bogus"}, false, false, 0, "unknown argument --bogus"},
    };
    for (const auto& c : cases) {
        // Not empty at the start, so the EXPECT_TRUE on a good row shows that parse clears the
        // string itself instead of merely leaving it untouched.
        std::string error = "left over";
        const auto line = CommandLine::parse(c.args, error);
        const std::string what = c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        // An ASSERT because the branch below dereferences line, which must not happen when the
        // optional is empty.
        ASSERT_EQ(line.has_value(), c.ok) << what << ": " << error;
        if (c.ok) {
            EXPECT_TRUE(error.empty()) << what;
            EXPECT_EQ(line->capture.has_value(), c.capture) << what;
            EXPECT_EQ(line->watchdogLimitMs, c.watchdogMs) << what;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << what << ": " << error;
        }
    }
    EXPECT_EQ(frameWatchdog().limitMs(), FrameWatchdog::kDefaultLimitMs); // nothing of the process changed
}
