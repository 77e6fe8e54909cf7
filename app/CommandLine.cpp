#include "app/CommandLine.h"

#include "app/FrameWatchdog.h"

std::optional<CommandLine> CommandLine::parse(std::vector<std::string> args, std::string& error) {
    error.clear();
    CommandLine line{std::nullopt, FrameWatchdog::kDefaultLimitMs};
    // --watchdog goes with every form: taken out first, the rest is the capture's.
    if (!takeWatchdogOption(args, line.watchdogLimitMs, error)) return std::nullopt;
    line.capture = CaptureOptions::parse(args, error);
    if (!error.empty()) return std::nullopt;
    return line;
}
