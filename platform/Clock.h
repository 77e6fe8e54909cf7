#pragma once
// Time sources of the operating system.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Monotonic millisecond counter. Only differences are meaningful; they are
// taken in unsigned 32-bit arithmetic, so wrap-around is harmless.
uint32_t millis();

// Calendar time in Coordinated Universal Time, to the second.
struct UtcTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};
UtcTime utcNow();

// How much processor time the threads of this process have had so far:
// by thread name ("main" for the main thread, the program's name for
// unnamed threads, "llvmpipe-0" for Mesa's first rasteriser thread ...),
// threads of one name added up, in seconds. running: on a core; waiting:
// ready to run but waiting for a core (taken by other threads or programs).
// Threads that have ended are not counted. Empty where the system does not
// tell. For cost figures in the log.
struct ThreadTime {
    std::string name;
    double running = 0;
    double waiting = 0;
};
std::vector<ThreadTime> threadTimes();

// Sleeps the calling thread (used only by tools and tests, never by the frame).
void sleepMillis(uint32_t ms);

} // namespace platform
