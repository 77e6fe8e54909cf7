/*
 * Keeps timing totals in variables shared by the whole process and logs them in rounded
 * milliseconds. A stage is measured by difference: beginStage snapshots the loading-bar total and
 * returns a start time, and logStage subtracts both from the current readings. There is one
 * snapshot, so a stage must be logged before the next begins.
 */
#include "base/StageClock.h"

#include "base/Logger.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace stageclock {

namespace {
double acceptedAt = -1.0;
double barMs = 0.0;
int barFrames = 0;
double barAtStageStart = 0.0;
double songMs = -1.0;
double songWaitMs = 0.0;
} // namespace

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void markAccepted() { acceptedAt = nowMs(); }

double msSinceAccepted() { return acceptedAt < 0.0 ? -1.0 : nowMs() - acceptedAt; }

void addLoadingBar(double ms) {
    barMs += ms;
    ++barFrames;
}

double loadingBarMs() { return barMs; }

int loadingBarFrames() { return barFrames; }

double beginStage() {
    barAtStageStart = barMs;
    return nowMs();
}

void logStage(const std::string& what, double startMs) {
    logLine() << "timing: " << what << " took " << std::lround(nowMs() - startMs) << " ms, loading-bar frames "
              << std::lround(barMs - barAtStageStart) << " ms" << std::endl;
}

void noteSongLoad(double loadMs, double waitMs) {
    songMs = loadMs;
    songWaitMs = waitMs;
}

void logSongLoad() {
    if (songMs < 0.0) return;
    logLine() << "timing: the song's first buffer took " << std::lround(songMs) << " ms, loading-bar frames 0 ms"
              << std::endl;
    logLine() << "timing: waiting for the song took " << std::lround(songWaitMs) << " ms, loading-bar frames 0 ms"
              << std::endl;
    // Back to the unset mark, so another call logs nothing until noteSongLoad stores new figures.
    songMs = -1.0;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // The rank counts from 1: five values at 0.5 give ceil(2.5) = 3, hence index 2; rank 0 also
    // reads index 0.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

} // namespace stageclock
