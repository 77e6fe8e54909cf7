// songgen: synthesises the production's soundtrack and writes it as Ogg
// Vorbis (stereo, 44.1 kHz) through libsndfile.
//
//   songgen OUT.ogg [QUALITY]
//
// QUALITY is Vorbis' 0..1 scale (default 0.4, about 110 kbit/s). Every run
// writes the same bytes: the samples are synthesised from fixed seeds and the
// Ogg stream's serial number is fixed after encoding.

#include "synth.hpp"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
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

// libsndfile gives the Ogg stream a serial number drawn from the clock, the
// only thing that differs between two runs. Rewriting it to a fixed value
// (and each page's checksum with it) makes the file itself reproducible.
std::uint32_t oggCrc(const unsigned char* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

void fixOggSerial(const std::string& path, std::uint32_t serial) {
    std::vector<unsigned char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::size_t pos = 0;
    while (pos + 27 <= bytes.size()) {
        if (std::memcmp(&bytes[pos], "OggS", 4) != 0) throw std::runtime_error("not an Ogg page");
        const std::size_t segments = bytes[pos + 26];
        if (pos + 27 + segments > bytes.size()) throw std::runtime_error("truncated Ogg page");
        std::size_t body = 0;
        for (std::size_t k = 0; k < segments; ++k) body += bytes[pos + 27 + k];
        const std::size_t size = 27 + segments + body;
        if (pos + size > bytes.size()) throw std::runtime_error("truncated Ogg page");
        for (int k = 0; k < 4; ++k) bytes[pos + 14 + k] = static_cast<unsigned char>(serial >> (8 * k));
        for (int k = 0; k < 4; ++k) bytes[pos + 22 + k] = 0;
        const std::uint32_t crc = oggCrc(&bytes[pos], size);
        for (int k = 0; k < 4; ++k) bytes[pos + 22 + k] = static_cast<unsigned char>(crc >> (8 * k));
        pos += size;
    }
    if (pos != bytes.size()) throw std::runtime_error("trailing bytes after the last Ogg page");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot rewrite " + path);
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
        fixOggSerial(argv[1], 0x56454c4du); // the letters VELM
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
