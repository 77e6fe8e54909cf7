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

// The song is opened and its first buffer decoded on a worker thread while
// the rest loads (the rest of it is decoded while it plays); its figures are
// noted when the main thread takes the song (songMs: opening and the first
// buffer, waitMs: how long the main thread waited for it) and logged by
// logSongLoad as "timing: the song's first buffer took N ms, ..." and "timing:
// waiting for the song took W ms, ...".
void noteSongLoad(double songMs, double waitMs);
void logSongLoad();

// Median and 95th percentile (nearest rank) of the values; 0 for none.
double percentile(std::vector<double> values, double fraction);

} // namespace stageclock
