// How fast the capture's frame writer turns rendered pictures into PNG files,
// with one encoder thread and with one per core: what a capture can keep up
// with when the renderer leaves the processor free (a graphics card).
//
//   frame_writer_bench FRAMES.rgba WIDTH HEIGHT [COUNT]
//
// FRAMES.rgba holds raw RGBA pictures of WIDTH x HEIGHT back to back (ffmpeg
// makes them from a capture: ffmpeg -i frames/%06d.png -f rawvideo
// -pix_fmt rgba FRAMES.rgba); COUNT frames (default 120) are written,
// cycling through them, to a temporary folder. Prints medians of three runs.
#include "app/FrameWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double writeAll(const std::vector<std::vector<uint8_t>>& pictures, int width, int height, int count,
                unsigned encoders, const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto start = std::chrono::steady_clock::now();
    {
        FrameWriter writer(nullptr, 0, encoders);
        for (int i = 0; i < count; ++i) {
            const std::string path = (dir / (std::to_string(i) + ".png")).string();
            writer.push(path, width, height, pictures[i % pictures.size()]);
        }
        std::string error;
        if (!writer.drain(error)) std::fprintf(stderr, "frame_writer_bench: %s\n", error.c_str());
    }
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    std::filesystem::remove_all(dir);
    return taken.count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: frame_writer_bench FRAMES.rgba WIDTH HEIGHT [COUNT]\n");
        return 2;
    }
    const int width = std::stoi(argv[2]), height = std::stoi(argv[3]);
    const int count = argc > 4 ? std::stoi(argv[4]) : 120;
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::vector<uint8_t>> pictures;
    for (std::vector<uint8_t> p(bytes); in.read(reinterpret_cast<char*>(p.data()), bytes);) pictures.push_back(p);
    if (pictures.empty() || width <= 0 || height <= 0) {
        std::fprintf(stderr, "frame_writer_bench: no %dx%d RGBA picture in %s\n", width, height, argv[1]);
        return 1;
    }
    const auto dir = std::filesystem::temp_directory_path() / "velmora-frame-writer-bench";
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%d frames of %dx%d (%zu distinct), %u cores\n", count, width, height, pictures.size(), cores);
    double one = 0;
    for (unsigned encoders = 1; encoders <= cores; ++encoders) {
        std::vector<double> runs;
        for (int r = 0; r < 3; ++r) runs.push_back(writeAll(pictures, width, height, count, encoders, dir));
        std::sort(runs.begin(), runs.end());
        const double rate = count / runs[1];
        if (encoders == 1) one = rate;
        std::printf("%u encoder(s): median %.2f s = %.1f frames/s (%.2fx one encoder)\n", encoders, runs[1], rate,
                    rate / one);
    }
    return 0;
}
