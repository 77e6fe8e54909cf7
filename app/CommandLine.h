#pragma once
// The command line of velmora (without the program name and without
// --help, which main answers before anything else): what the run is (the
// production in a window, a capture, one frame) and how it watches its
// frames. Reading it touches nothing of the process (no window, no log, no
// process-wide setting), so the program, the tests and the fuzzer read a
// command line alike; main applies what it says.
#include "app/Capture.h"

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    // A capture or a single frame; none: the production plays in a window.
    std::optional<CaptureOptions> capture;
    // --watchdog SECONDS, as ms (FrameWatchdog's default when not given).
    double watchdogLimitMs;

    // The command line read, or nothing with error set (one line naming the
    // argument and what it needs) for a bad one.
    static std::optional<CommandLine> parse(std::vector<std::string> args, std::string& error);
};
