/*
 * Computes the spectrum of the stretch of a song file that ends at a given time. setSong() only
 * notes the path; the next at() for a new time opens the file, reads and mixes the samples and
 * passes them to analyse(), which windows them, runs fft() and scales the result. The last result
 * is kept, so asking again for the same millisecond costs nothing.
 */
#include "scenes/SongSpectrum.h"

#include "base/Logger.h"
#include "platform/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace scenes {

SongSpectrum::SongSpectrum() : values_(kBins, 0.0f) {}
SongSpectrum::~SongSpectrum() = default;

void SongSpectrum::setSong(const std::string& path) {
    // Makes a call on every frame cheap: the open decoder and the kept values survive while the
    // path is the same.
    if (path == path_) return;
    path_ = path;
    opened_ = false;
    decoder_.reset();
    lastMs_ = -1;
}

namespace {

// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<float>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal order: j counts with the carry running from the top bit down. For n = 8, i = 1,
    // 2, 3 gives j = 4, 2, 6; i < j swaps each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of length len / 2 into one of length len, with w
    // stepping round the unit circle.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const float angle = -2.0f * static_cast<float>(M_PI) / static_cast<float>(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<float> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

} // namespace

std::vector<float> SongSpectrum::analyse(const std::vector<float>& mono) {
    std::vector<std::complex<float>> a(kWindow);
    float windowSum = 0.0f;
    for (int i = 0; i < kWindow; ++i) {
        const float w = 0.5f - 0.5f * std::cos(2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / (kWindow - 1));
        windowSum += w;
        // Short input is padded with zeros, and samples beyond kWindow are ignored.
        a[static_cast<std::size_t>(i)] = {i < static_cast<int>(mono.size()) ? mono[static_cast<std::size_t>(i)] * w : 0.0f, 0.0f};
    }
    fft(a);
    std::vector<float> out(kBins);
    for (int b = 0; b < kBins; ++b) {
        // A full-scale sine reads as 0 dB.
        const float magnitude = 2.0f * std::abs(a[static_cast<std::size_t>(b)]) / windowSum;
        // The lower bound keeps log10 away from 0; silence becomes -180 dB, which the clamp below
        // turns into 0. As a middle value, -65 dB gives 35 / 70 = 0.5.
        const float db = 20.0f * std::log10(std::max(magnitude, 1e-9f));
        out[static_cast<std::size_t>(b)] = std::clamp((db + 100.0f) / 70.0f, 0.0f, 1.0f);
    }
    return out;
}

const std::vector<float>& SongSpectrum::at(int ms) {
    if (ms == lastMs_) return values_;
    lastMs_ = ms;
    if (!opened_) {
        // Set before the attempt, so a file that fails is not tried again until the path changes.
        opened_ = true;
        std::string error;
        if (!path_.empty()) decoder_ = platform::AudioDecoder::openFile(path_, error);
        if (!decoder_)
            logLine() << "SongSpectrum - no spectrum of " << (path_.empty() ? std::string("(no song)") : path_)
                      << (error.empty() ? std::string() : ": " + error) << ", it reads as silence" << std::endl;
    }
    std::fill(values_.begin(), values_.end(), 0.0f);
    if (!decoder_ || ms < 0) return values_;
    const int channels = std::max(1, decoder_->channels());
    // The window ends at the moment: what has been heard by then.
    const long end = static_cast<long>(static_cast<double>(ms) * decoder_->sampleRate() / 1000.0);
    const long start = end - kWindow;
    std::vector<float> mono(kWindow, 0.0f);
    // Near the start the window reaches before the song. At 10 ms and 44100 Hz, end is 441 and
    // start is -583, so 441 frames land in mono[583..1023] after silence.
    const long first = std::max(0L, start);
    if (static_cast<std::size_t>(first) < decoder_->frames() && decoder_->seek(static_cast<std::size_t>(first))) {
        std::vector<float> frames(static_cast<std::size_t>(kWindow * channels));
        const long want = end - first;
        long got = 0;
        // A read may return fewer frames than asked for; at the end of the song the rest of mono
        // stays zero.
        while (got < want) {
            const long n = decoder_->read(frames.data() + got * channels, static_cast<std::size_t>(want - got));
            if (n <= 0) break;
            got += n;
        }
        for (long i = 0; i < got; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) sum += frames[static_cast<std::size_t>(i * channels + c)];
            mono[static_cast<std::size_t>(first - start + i)] = sum / static_cast<float>(channels);
        }
    }
    values_ = analyse(mono);
    return values_;
}

} // namespace scenes
