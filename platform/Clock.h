#pragma once
#ifndef VELMORA_SEES_PLATFORM
#error "platform/ is not visible here: link velmora_platform, and include only layers below"
#endif
// Time sources of the operating system.
#include <cstdint>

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

// Sleeps the calling thread (used only by tools and tests, never by the frame).
void sleepMillis(uint32_t ms);

} // namespace platform
