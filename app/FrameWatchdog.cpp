#include "app/FrameWatchdog.h"

#include "base/Logger.h"

#include <cstddef>
#include <cstdio>
#include <locale>
#include <sstream>

std::string FrameWatchdog::seconds(double ms) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << ms / 1000.0 << " s";
    return out.str();
}

bool FrameWatchdog::frameDone(double ms) {
    if (ms <= limitMs_) return false;
    const std::string line = "watchdog: a frame took " + seconds(ms) + ", over the limit of " + seconds(limitMs_) +
                             " (a shader that loops too long?)";
    // The log only: on a busy machine a capture's frame may be slow for
    // reasons of its own, and stderr carries what the run's caller must see.
    logLine() << line << std::endl;
    ++slowFrames_;
    return true;
}

FrameWatchdog& frameWatchdog() {
    static auto* watchdog = new FrameWatchdog(); // never destroyed, like the frame loop it serves
    return *watchdog;
}

bool takeWatchdogOption(std::vector<std::string>& args, double& limitMs, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--watchdog") continue;
        if (i + 1 >= args.size()) {
            error = "--watchdog needs a number of seconds";
            return false;
        }
        std::istringstream in(args[i + 1]);
        in.imbue(std::locale::classic());
        double s = 0.0;
        if (!(in >> s) || !in.eof() || !(s > 0.0) || s > 86400.0) {
            error = "--watchdog needs a number of seconds above 0, not " + args[i + 1];
            return false;
        }
        limitMs = s * 1000.0;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        --i;
    }
    return true;
}
