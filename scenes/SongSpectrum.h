#pragma once
// The song's spectrum at a moment, for shader scenes that sample it (the
// "spectrum" uniform): computed from the song file itself at the demo time,
// not from what the sound device is playing, so a capture gets exactly the
// values playback gets. kWindow frames around the moment (mixed to mono,
// Hann window) give kBins magnitudes over 0 Hz .. a quarter of the sample
// rate, as decibels mapped onto 0..1 (-100 dB .. -30 dB).
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioDecoder;
}

namespace scenes {

class SongSpectrum {
public:
    static constexpr int kWindow = 1024;
    static constexpr int kBins = 256;

    SongSpectrum();
    ~SongSpectrum();
    SongSpectrum(const SongSpectrum&) = delete;
    SongSpectrum& operator=(const SongSpectrum&) = delete;

    // The song at path (opened on the next at()); an empty path or a file
    // that does not open gives a silent spectrum (logged once).
    void setSong(const std::string& path);
    const std::string& song() const { return path_; }
    // kBins values in 0..1 at demo time ms (kept until another ms is asked for).
    const std::vector<float>& at(int ms);

    // The same analysis of mono samples (kWindow of them), for tests.
    static std::vector<float> analyse(const std::vector<float>& mono);

private:
    std::string path_;
    bool opened_ = false;
    std::unique_ptr<platform::AudioDecoder> decoder_;
    int lastMs_ = -1;
    std::vector<float> values_;
};

} // namespace scenes
