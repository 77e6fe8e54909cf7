#pragma once
// Wall-clock measurements of start-up and frames, written to the log so that
// a benchmark can read where the time goes without a special build. Cheap
// enough to stay on: a clock read per mark and one double per frame.

#include <string>
#include <vector>

namespace stageclock {

// Milliseconds of a steady clock since an arbitrary fixed point.
double nowMs();

// The viewer accepted the start-up dialog: the window is about to be created.
void markAccepted();

// Milliseconds since markAccepted, or -1 before it.
double msSinceAccepted();

// A start-up stage: begin returns the stage's start; logStage writes
// "timing: <what> took N ms, loading-bar frames B ms", B being the part of N
// spent drawing loading-bar frames (stages do not nest).
double beginStage();
void logStage(const std::string& what, double startMs);

// Time spent drawing loading-bar frames (each one a full swap of the window),
// summed since the start; start-up stages include it, so it is logged apart.
void addLoadingBar(double ms);
double loadingBarMs();
int loadingBarFrames();

// The song's load is timed where it happens but logged later by the caller
// (logSongLoad), keeping the sound start-up's own log lines as they are.
void noteSongLoad(double startMs);
void logSongLoad();

// Median and 95th percentile (nearest rank) of the values; 0 for none.
double percentile(std::vector<double> values, double fraction);

} // namespace stageclock
