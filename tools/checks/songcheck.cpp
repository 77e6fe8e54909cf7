// songcheck: checks the committed soundtrack the way a listener and the
// program meet it, by decoding it with libsndfile.
//
//   songcheck SONG.ogg
//       duration >= 226 s, stereo 44.1 kHz, peak below 0 dBFS, a sensible
//       loudness, and no silent stretch longer than 2 s before the final fade.
//   songcheck --reproduce SONGGEN SONG.ogg SCRATCH.ogg
//       runs the generator into SCRATCH.ogg and requires the decoded samples
//       of both files, and then the files themselves, to be identical.
//   songcheck --report SONG.ogg
//       prints the level of every 10 s window and the largest sample steps.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Holds a whole decoded song in memory. The checks index it as samples[frame * channels +
// channel].
struct Decoded {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    // A frame is one sample per channel, so 88200 samples in stereo are 44100 frames. With no
    // channels set the answer is 0 instead of a division by zero.
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Lets unique_ptr close the handle on each way out of decode, including an exception while the
// samples grow. unique_ptr skips the deleter for a null handle, so a failed open is not closed.
struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

Decoded decode(const std::string& path) {
    // libsndfile wants the format field zero before it opens a file for reading, hence the braces.
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    // After a failed open there is no handle to ask, so the null argument fetches the library's
    // last open error.
    if (!file) throw std::runtime_error("cannot decode " + path + ": " + sf_strerror(nullptr));
    Decoded d;
    d.sampleRate = info.samplerate;
    d.channels = info.channels;
    // sf_readf_float counts in frames, not samples, so the buffer needs room for 8192 frames times
    // the channels: 16384 floats for stereo.
    std::vector<float> chunk(8192 * static_cast<std::size_t>(info.channels));
    for (;;) {
        const sf_count_t n = sf_readf_float(file.get(), chunk.data(), 8192);
        if (n <= 0) break;
        // The last read is usually short, so only the n frames just delivered are appended.
        // Copying the whole chunk would add stale samples from the previous read.
        d.samples.insert(d.samples.end(), chunk.begin(), chunk.begin() + n * info.channels);
    }
    return d;
}

// Converts a linear amplitude to decibels relative to 1.0, so 0.5 gives about -6.02. The floor of
// 1e-12 turns digital silence into -240 instead of minus infinity.
double dB(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// FNV-1a over the float bit patterns of the decoded samples.
std::uint64_t hashSamples(const Decoded& d) {
    // Hashing bit patterns makes the comparison exact, with no tolerance: even 0.0 and -0.0 give
    // different hashes. Bytes are taken by shifting, lowest first, so the result does not depend
    // on the byte order of the machine.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (float s : d.samples) {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof s);
        std::memcpy(&bits, &s, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

// RMS of each 50 ms block (mono mix).
std::vector<double> blockLevels(const Decoded& d, double blockSeconds) {
    // Block length in frames: 0.05 s at 44100 Hz is 2205.
    const std::size_t block = static_cast<std::size_t>(blockSeconds * d.sampleRate);
    std::vector<double> levels;
    // Only whole blocks are measured. A shorter remainder at the end is dropped, and a song
    // shorter than one block yields an empty list.
    for (std::size_t start = 0; start + block <= d.frames(); start += block) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + block; ++i) {
            // Channels are averaged before squaring, so opposite signals cancel: 0.5 on the left
            // and -0.5 on the right count as silence.
            double m = 0.0;
            for (int c = 0; c < d.channels; ++c) m += d.samples[i * d.channels + c];
            m /= d.channels;
            sum += m * m;
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(block)));
    }
    return levels;
}

int check(const std::string& path) {
    const Decoded d = decode(path);
    int failures = 0;
    // Prints one line per expectation and carries on after a failure, so a single run shows every
    // problem. The count decides the exit code at the end.
    auto expect = [&](bool ok, const std::string& what) {
        std::cout << (ok ? "ok      " : "FAILED  ") << what << "\n";
        if (!ok) ++failures;
    };
    const double seconds = static_cast<double>(d.frames()) / d.sampleRate;
    float peak = 0.0f;
    // The peak is taken over the raw samples of each channel, not the mono mix, where averaging
    // could hide a loud channel.
    for (float s : d.samples) peak = std::max(peak, std::fabs(s));

    // Loudness and silence are judged on 50 ms blocks. The final fade is the
    // stretch after the last block that is still clearly audible.
    const double block = 0.05;
    const std::vector<double> levels = blockLevels(d, block);
    // -60 dBFS is an amplitude of 0.001. The audible limit below is -40 dBFS, or 0.01, so a block
    // between the two is neither silent nor able to move the start of the fade.
    const double silent = std::pow(10.0, -60.0 / 20.0);
    // Stays 0 when no block is audible, so the loops below then look at the first block alone.
    // Their extra size test covers an empty list.
    std::size_t lastAudible = 0;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] > std::pow(10.0, -40.0 / 20.0)) lastAudible = i;
    std::size_t run = 0, longest = 0;
    for (std::size_t i = 0; i <= lastAudible && i < levels.size(); ++i) {
        // Counts consecutive silent blocks and starts again at the first louder one. 40 blocks
        // make 2.00 s and still pass, 41 make 2.05 s and fail.
        run = levels[i] < silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // Blocks are equally long, so the mean of their squared levels is the mean square of the whole
    // stretch. Averaging the levels themselves would not give its RMS.
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i <= lastAudible && i < levels.size(); ++i, ++count)
        sum += levels[i] * levels[i];
    const double rms = count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;

    // One stream formats each figure in turn. str("") empties the text but keeps the fixed
    // two-decimal format, so the stream must be refilled before each expect that quotes it.
    std::ostringstream s;
    s << std::fixed << std::setprecision(2);
    expect(d.channels == 2, "stereo (" + std::to_string(d.channels) + " channels)");
    expect(d.sampleRate == 44100, "44100 Hz (" + std::to_string(d.sampleRate) + ")");
    s.str(""); s << seconds;
    expect(seconds >= 226.0, "duration >= 226 s (" + s.str() + " s)");
    s.str(""); s << dB(peak);
    // The decibel test is the tighter one: a peak of 0.99 is about -0.09 dBFS and fails, although
    // it is below 1.0.
    expect(peak < 1.0f && dB(peak) < -0.1, "peak below 0 dBFS (" + s.str() + " dBFS)");
    s.str(""); s << dB(rms);
    expect(dB(rms) > -24.0 && dB(rms) < -12.0,
           "loudness of the audible part between -24 and -12 dBFS RMS (" + s.str() + ")");
    s.str(""); s << static_cast<double>(longest) * block;
    expect(static_cast<double>(longest) * block <= 2.0,
           "no silence longer than 2 s before the final fade (longest " + s.str() + " s)");
    s.str(""); s << static_cast<double>(lastAudible + 1) * block;
    // The index is zero-based, so one is added to get the end of the block: index 4299 ends at 215
    // s.
    expect(static_cast<double>(lastAudible + 1) * block >= 215.0,
           "audible until the final fade (last audible block ends at " + s.str() + " s)");
    std::cout << (failures ? "FAILED" : "passed") << ": " << path << "\n";
    return failures ? 1 : 0;
}

// Prints figures without judging them, so it returns 0 for any song that decodes.
int report(const std::string& path) {
    const Decoded d = decode(path);
    const std::vector<double> levels = blockLevels(d, 10.0);
    for (std::size_t i = 0; i < levels.size(); ++i)
        std::cout << std::setw(4) << i * 10 << " s  " << std::fixed << std::setprecision(1)
                  << dB(levels[i]) << " dBFS RMS\n";
    // The largest sample-to-sample steps: clicks show up here.
    std::vector<std::pair<float, std::size_t>> steps;
    // Starts at frame 1 because each sample is compared with the same channel one frame earlier.
    // In stereo, samples[2] is compared with samples[0], never left with right.
    for (std::size_t i = 1; i < d.frames(); ++i)
        for (int c = 0; c < d.channels; ++c) {
            const float step = std::fabs(d.samples[i * d.channels + c] -
                                         d.samples[(i - 1) * d.channels + c]);
            // Keeps the list short by ignoring smaller steps. A move from 0.1 to 0.35 is a step of
            // 0.25 and is kept.
            if (step > 0.2f) steps.push_back({step, i});
        }
    // Sorting through reverse iterators puts the largest step first; equal steps are ordered by
    // later frame first.
    std::sort(steps.rbegin(), steps.rend());
    for (std::size_t k = 0; k < std::min<std::size_t>(10, steps.size()); ++k)
        std::cout << "step " << steps[k].first << " at "
                  << static_cast<double>(steps[k].second) / d.sampleRate << " s\n";
    return 0;
}

int reproduce(const std::string& songgen, const std::string& committed,
              const std::string& scratch) {
    const std::string command = "'" + songgen + "' '" + scratch + "' >/dev/null";
    // The generator has to finish with status 0 before the scratch file is decoded. Only its
    // standard output is discarded, so its error messages still show.
    if (std::system(command.c_str()) != 0) {
        std::cout << "FAILED  running " << songgen << "\n";
        return 1;
    }
    const Decoded a = decode(committed), b = decode(scratch);
    const std::uint64_t ha = hashSamples(a), hb = hashSamples(b);
    // std::hex stays in force on the stream, so std::dec restores decimal for later output.
    std::cout << std::hex << "committed " << ha << ", regenerated " << hb << std::dec << "\n";
    // Samples are compared before bytes so the message tells a change in sound from a change in
    // the container alone. Rate and channel count are not compared here, but equal bytes further
    // down imply them.
    if (a.samples.size() != b.samples.size() || ha != hb) {
        std::cout << "FAILED  the regenerated song's decoded samples differ from " << committed
                  << "\n";
        return 1;
    }
    std::ifstream fa(committed, std::ios::binary), fb(scratch, std::ios::binary);
    // Stream buffer iterators copy raw bytes without skipping whitespace. The extra parentheses
    // stop the line from being parsed as a function declaration.
    const std::string bytesA((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
    const std::string bytesB((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
    if (bytesA != bytesB) {
        std::cout << "FAILED  same samples, but the file bytes differ from " << committed << "\n";
        return 1;
    }
    std::cout << "passed: regenerated song decodes to the same samples, file bytes equal\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // Must come before the single-argument case, which would otherwise try to open --help as a
        // song.
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << "songcheck: checks the production's song: it decodes, is stereo 44.1 kHz, lasts the\n"
                         "whole production, peaks below 0 dBFS, is neither too quiet nor too loud and has\n"
                         "no silent gaps; --report prints its figures for any song; --reproduce synthesises the song\n"
                         "again with SONGGEN into SCRATCH and compares the decoded samples with SONG.\n"
                         "\n"
                         "usage: songcheck SONG | --report SONG | --reproduce SONGGEN SONG SCRATCH\n"
                         "\n"
                         "example:\n"
                         "  songcheck --report data/audio/velmora.ogg\n"
                         "\n"
                         "exit codes:\n"
                         "  0  the song is sound (--reproduce: identical), or --help\n"
                         "  1  a check failed, or the song cannot be decoded\n"
                         "  2  bad command line\n";
            return 0;
        }
        if (args.size() == 1) return check(args[0]);
        if (args.size() == 2 && args[0] == "--report") return report(args[1]);
        if (args.size() == 4 && args[0] == "--reproduce") return reproduce(args[1], args[2], args[3]);
        std::cerr << "usage: songcheck SONG | --report SONG | --reproduce SONGGEN SONG SCRATCH\n";
        return 2;
    } catch (const std::exception& e) {
        // A song that cannot be decoded arrives here as an exception and shares exit code 1 with a
        // failed check.
        std::cerr << "songcheck: " << e.what() << "\n";
        return 1;
    }
}
