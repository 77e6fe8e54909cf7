// songgen: synthesises the production's soundtrack and writes it as Ogg
// Vorbis (stereo, 44.1 kHz) through libsndfile.
//
//   songgen OUT.ogg [QUALITY]
//
// QUALITY is Vorbis' 0..1 scale (default 0.4, about 110-130 kbit/s). The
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: songgen OUT.ogg [QUALITY]\n";
        return 2;
    }
    try {
        const double quality = argc == 3 ? std::stod(argv[2]) : 0.4;
        if (quality < 0.0 || quality > 1.0) throw std::runtime_error("quality must be 0..1");
        const std::vector<float> samples = song::render();
        float peak = 0.0f;
        double sum = 0.0;
        for (float s : samples) {
            peak = std::max(peak, std::fabs(s));
            sum += static_cast<double>(s) * s;
        }
        writeOgg(argv[1], samples, quality);
        std::cout << "songgen: " << argv[1] << ": " << samples.size() / 2.0 / song::kSampleRate
                  << " s, " << song::kBpm << " BPM, peak " << 20.0 * std::log10(peak)
                  << " dBFS, RMS " << 10.0 * std::log10(sum / static_cast<double>(samples.size()))
                  << " dBFS (before encoding)\n";
    } catch (const std::exception& e) {
        std::cerr << "songgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
