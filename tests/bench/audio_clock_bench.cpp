// How closely the demo clock follows what is heard, and how long the song
// takes to decode. Run by hand from a folder holding data/:
//
//   SDL_AUDIODRIVER=dummy build/audio_clock_bench [seconds] [frame ms] [song]
//
// Plays the song through DemoSystem for the given time (default 60 s) with a
// frame every frame-ms milliseconds (default 16), and after every frame's
// clock update records |demo clock - audible position|. Prints the median and
// the 95th percentile of that difference, then the median decode time of the
// song over five runs.
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int frameMs = argc > 2 ? std::atoi(argv[2]) : 16;
    const std::string song = argc > 3 ? argv[3] : "data/audio/velmora.ogg";
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    Logger::instance().openFile("audio_clock_bench.log");

    std::string bytes;
    if (!platform::readFile(song, bytes)) {
        std::cerr << "cannot read " << song << "\n";
        return 1;
    }
    std::vector<double> decodeMs;
    unsigned lengthMs = 0;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string error;
        auto sound = platform::AudioSound::decode(bytes.data(), bytes.size(), error);
        decodeMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!sound) {
            std::cerr << "cannot decode " << song << ": " << error << "\n";
            return 1;
        }
        lengthMs = sound->lengthMs();
    }

    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    sys.loadMusic(song);
    if (sys.musicLength() == 0) {
        std::cerr << "no audio output (see audio_clock_bench.log)\n";
        return 1;
    }
    sys.startMusic();
    std::vector<double> diff;
    int snaps = 0;
    const uint32_t start = platform::millis();
    uint32_t lastUpdate = start;
    while (platform::millis() - start < static_cast<uint32_t>(seconds) * 1000u) {
        platform::sleepMillis(static_cast<uint32_t>(frameMs));
        const int before = sys.time();
        const uint32_t now = platform::millis();
        sys.update();
        const int position = sys.musicPosition();
        // A snap moves the clock further than the counter's step and the
        // steering's few per cent of it (plus whole-ms rounding).
        const int step = static_cast<int>(now - lastUpdate);
        lastUpdate = now;
        if (std::abs(sys.time() - before - step) > 2 + step / 10) ++snaps;
        diff.push_back(std::abs(sys.time() - position));
    }
    const double elapsed = static_cast<double>(platform::millis() - start);
    const double heard = sys.musicPosition();
    sys.stopMusic();
    sys.releaseMusic();

    std::printf("song %s: %u ms, %zu bytes\n", song.c_str(), lengthMs, bytes.size());
    std::printf("decode: median %.1f ms (5 runs)\n", percentile(decodeMs, 0.5));
    std::printf("clock vs audible over %d s, %zu frames of %d ms, driver %s:\n", seconds, diff.size(), frameMs,
                std::getenv("SDL_AUDIODRIVER"));
    // A device that consumes faster or slower than the system clock is
    // followed by steering the clock's rate; beyond 30 ms it snaps (Timer).
    std::printf("  device pace %.2f %% of real time\n", 100.0 * heard / elapsed);
    std::printf("  |clock - audible| median %.1f ms, 95th percentile %.1f ms, max %.1f ms, snaps %d\n",
                percentile(diff, 0.5), percentile(diff, 0.95), percentile(diff, 1.0), snaps);
    return 0;
}
