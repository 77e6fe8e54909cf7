// songgen: synthesises the production's soundtrack and writes it as Ogg
// Vorbis (stereo, 44.1 kHz) through libsndfile.
//
//   songgen OUT.ogg [QUALITY] [--seed N] [--excerpt FROM SECONDS]
//
// QUALITY is Vorbis' 0..1 scale (default 0.4, about 110-130 kbit/s).
// --seed N (default 0, the production's song) varies the random choices of
// the synthesis over the same form. --excerpt writes only SECONDS of the
// song from FROM seconds on, faded in and out over 1.5 s each (the poetry
// disk's jukebox songs are such excerpts). The
// samples are identical on every run; the Ogg container gets a random stream
// serial number from libsndfile, so compare decoded samples, not file bytes.

#include "synth.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

void writeOgg(const std::string& path, const std::vector<float>& samples, double quality) {
    SF_INFO info{};
    info.samplerate = song::kSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) throw std::runtime_error("cannot open " + path + ": " + sf_strerror(nullptr));
    double compression = 1.0 - quality; // libsndfile: 0 is best quality
    sf_command(file.get(), SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    sf_set_string(file.get(), SF_STR_TITLE, "Velmora");
    sf_set_string(file.get(), SF_STR_ARTIST, "Velmora songgen");
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
    constexpr sf_count_t kChunk = 8192;
    for (sf_count_t done = 0; done < frames; done += kChunk) {
        const sf_count_t n = std::min(kChunk, frames - done);
        if (sf_writef_float(file.get(), samples.data() + done * 2, n) != n)
            throw std::runtime_error(std::string("write failed: ") + sf_strerror(file.get()));
    }
}

// A slice of the song from `from` seconds, `length` seconds long, with
// smooth 1.5 s fades at both ends.
std::vector<float> excerpt(const std::vector<float>& whole, double from, double length) {
    const std::size_t total = whole.size() / 2;
    const auto frame = [](double s) { return static_cast<std::size_t>(s * song::kSampleRate); };
    const std::size_t first = std::min(total, frame(from));
    const std::size_t count = std::min(total - first, frame(length));
    const double fade = 1.5 * song::kSampleRate;
    std::vector<float> out(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const double edge = std::min(static_cast<double>(i), static_cast<double>(count - 1 - i));
        const double x = std::min(1.0, edge / fade);
        const float g = static_cast<float>(x * x * (3.0 - 2.0 * x));
        out[2 * i] = whole[2 * (first + i)] * g;
        out[2 * i + 1] = whole[2 * (first + i) + 1] * g;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: songgen OUT.ogg [QUALITY] [--seed N] [--excerpt FROM SECONDS]\n";
    std::vector<std::string> positional;
    std::uint64_t seed = 0;
    double from = 0.0, length = -1.0;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--seed" && i + 1 < argc) {
                seed = std::stoull(argv[++i]);
            } else if (a == "--excerpt" && i + 2 < argc) {
                from = std::stod(argv[++i]);
                length = std::stod(argv[++i]);
                if (from < 0.0 || length <= 0.0) throw std::runtime_error("excerpt needs FROM >= 0 and SECONDS > 0");
            } else if (a.rfind("--", 0) == 0) {
                throw std::runtime_error("unknown or incomplete option " + a);
            } else {
                positional.push_back(a);
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "songgen: " << e.what() << "\n" << usage;
        return 2;
    }
    if (positional.empty() || positional.size() > 2) {
        std::cerr << usage;
        return 2;
    }
    try {
        const double quality = positional.size() == 2 ? std::stod(positional[1]) : 0.4;
        if (quality < 0.0 || quality > 1.0) throw std::runtime_error("quality must be 0..1");
        std::vector<float> samples = song::render(seed);
        if (length > 0.0) samples = excerpt(samples, from, length);
        float peak = 0.0f;
        double sum = 0.0;
        for (float s : samples) {
            peak = std::max(peak, std::fabs(s));
            sum += static_cast<double>(s) * s;
        }
        writeOgg(positional[0], samples, quality);
        std::cout << "songgen: " << positional[0] << ": " << samples.size() / 2.0 / song::kSampleRate
                  << " s, " << song::kBpm << " BPM, peak " << 20.0 * std::log10(peak)
                  << " dBFS, RMS " << 10.0 * std::log10(sum / static_cast<double>(samples.size()))
                  << " dBFS (before encoding)\n";
    } catch (const std::exception& e) {
        std::cerr << "songgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
