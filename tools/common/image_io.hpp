// Picture files for the content tools: writing PNG (libpng) and JPEG (stb),
// reading either back (stb) for the checks, and the small deterministic random
// source every generator draws from, so that a rerun reproduces each file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// 8-bit pixels, rows top to bottom, `channels` bytes per pixel (1, 3 or 4).
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> pixels;

    Picture() = default;
    Picture(int w, int h, int c) : width(w), height(h), channels(c),
        pixels(static_cast<std::size_t>(w) * h * c, 0) {}
    std::uint8_t* at(int x, int y) {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
};

// Writes a PNG with maximum compression and no time stamp, so identical
// pixels give identical files. Throws std::runtime_error on failure.
void writePng(const std::string& path, const Picture& picture);

// Writes a baseline JPEG (RGB pictures only). Throws on failure.
void writeJpeg(const std::string& path, const Picture& picture, int quality);

// Reads a PNG or JPEG. The picture keeps the file's own channel count
// (grey files come back as 1 or 2 channels). Throws on failure.
Picture readPicture(const std::string& path);

// SplitMix64: small, fast and identical on every platform, unlike the
// standard distributions whose output is left to the library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state_;
};

} // namespace content
