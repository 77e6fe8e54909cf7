// songgen: synthesises the production's soundtrack and writes it as Ogg
// Vorbis (stereo, 44.1 kHz) through libsndfile.
//
//   songgen OUT.ogg [QUALITY] [--seed N] [--excerpt FROM SECONDS]
//
// QUALITY is Vorbis' 0..1 scale (default 0.4, about 110 kbit/s). Every run
// writes the same bytes: the samples are synthesised from fixed seeds and the
// Ogg stream's serial number is fixed after encoding.
// --seed N (default 0, the production's song) varies the random choices of
// the synthesis over the same form. --excerpt writes only SECONDS of the
// song from FROM seconds on, faded in and out over 1.5 s each (the poetry
// disk's jukebox songs are such excerpts).

#include "synth.hpp"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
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
    const char* usage = "usage: songgen OUT.ogg [QUALITY] [--seed N] [--excerpt FROM SECONDS]\n";
    const char* help =
        "songgen: synthesises the production's soundtrack (a 3 3/4-minute piece at 72 BPM) and\n"
        "writes it as Ogg Vorbis, stereo, 44.1 kHz. Every run writes the same bytes.\n"
        "\n"
        "usage: songgen OUT.ogg [QUALITY] [--seed N] [--excerpt FROM SECONDS]\n"
        "  QUALITY            Vorbis quality 0..1 (default 0.4, about 110 kbit/s)\n"
        "  --seed N           other random choices over the same form (default 0: the production's song)\n"
        "  --excerpt FROM S   only S seconds from FROM seconds on, faded in and out over 1.5 s\n"
        "\n"
        "examples:\n"
        "  songgen data/audio/velmora.ogg 0.4\n"
        "  songgen data/audio/minimal.ogg 0.1 --seed 7 --excerpt 130 16\n"
        "\n"
        "exit codes:\n"
        "  0  written, or --help\n"
        "  1  the song cannot be encoded or written\n"
        "  2  bad command line\n";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << help;
            return 0;
        }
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
        // The whole song is synthesised first, an excerpt too (its reverb
        // and echoes carry over from before it): tens of seconds on a
        // slow machine, so each part says when it begins.
        const auto started = std::chrono::steady_clock::now();
        const auto elapsed = [&started] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        };
        std::cout << "songgen: synthesising the whole song (" << song::kLengthSeconds
                  << " s of music" << (length > 0.0 ? ", then the excerpt" : "") << ")" << std::endl;
        std::vector<float> samples = song::render(seed, [&](const char* part) {
            std::cout << "songgen: " << std::fixed << std::setprecision(1) << elapsed() << " s  " << part
                      << std::defaultfloat << std::setprecision(6) << std::endl;
        });
        if (length > 0.0) samples = excerpt(samples, from, length);
        std::cout << "songgen: " << std::fixed << std::setprecision(1) << elapsed() << " s  encoding Ogg Vorbis"
                  << std::defaultfloat << std::setprecision(6) << std::endl;
        float peak = 0.0f;
        double sum = 0.0;
        for (float s : samples) {
            peak = std::max(peak, std::fabs(s));
            sum += static_cast<double>(s) * s;
        }
        writeOgg(positional[0], samples, quality);
        fixOggSerial(positional[0], 0x56454c4du); // the letters VELM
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
