#include "platform/Clock.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace platform {

uint32_t millis() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(ms); // wraps modulo 2^32 by design
}

UtcTime utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return UtcTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::vector<ThreadTime> threadTimes() {
    std::vector<ThreadTime> times;
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
        // The scheduler's figures: nanoseconds on a core, nanoseconds
        // waiting in the run queue, time slices.
        std::ifstream stat(it->path() / "schedstat");
        unsigned long long running = 0, waiting = 0;
        if (!(stat >> running >> waiting)) continue;
        std::ifstream comm(it->path() / "comm");
        std::string name;
        std::getline(comm, name);
        // The main thread is told apart from the unnamed threads, which
        // carry the program's name too.
        if (it->path().filename() == self) name = "main";
        auto same = std::find_if(times.begin(), times.end(), [&](const ThreadTime& t) { return t.name == name; });
        if (same == times.end()) same = times.insert(times.end(), ThreadTime{name});
        same->running += static_cast<double>(running) / 1e9;
        same->waiting += static_cast<double>(waiting) / 1e9;
    }
    return times;
}

void sleepMillis(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace platform
