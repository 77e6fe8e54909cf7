#pragma once
// Analyses a song as it is read: aubio's beat tracker, onset detector and
// spectral descriptors run on every hop of samples; finish() turns what
// they found into a tempo grid, beats, bars, onsets, sections and a
// loudness envelope (MusicAnalysis).
//
// The glue written here, beyond aubio: the tempo, its changes and the beat
// grid come from TempoEstimate over the spectral flux of every hop (aubio's
// tracker alone places beats on whole hops and drifts; it is kept only for
// comparison), folded into one octave of tempo; the section boundaries come
// from SectionFinder over per-beat loudness, brightness and onset density.
#include "musicanalysis/MusicAnalysis.h"

#include <atomic>
#include <memory>
#include <string>

namespace musicanalysis {

class MusicAnalyzer {
public:
    // nullptr with the reason in error when aubio cannot be loaded.
    static std::unique_ptr<MusicAnalyzer> create(int sampleRate, const AnalysisOptions& options, std::string& error);
    ~MusicAnalyzer();
    MusicAnalyzer(const MusicAnalyzer&) = delete;
    MusicAnalyzer& operator=(const MusicAnalyzer&) = delete;

    // Mono samples at the sample rate, in blocks of any size.
    void push(const float* samples, std::size_t count);
    // Ends the song; false with the reason ("too short", "silent") when
    // nothing can be found in it.
    bool finish(MusicAnalysis& out, std::string& error);

    struct Impl;

private:
    explicit MusicAnalyzer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Reads the song at path with the production's decoder and analyses it.
// false with a one-line reason in error ("no such file", "not audio (...)",
// "too short: 2.1 s, at least 5 s", ...). A cancel flag set from another
// thread stops the reading early (the result is then an error "cancelled").
bool analyseSong(const std::string& path, const AnalysisOptions& options, MusicAnalysis& out, std::string& error,
                 const std::atomic<bool>* cancel = nullptr);

} // namespace musicanalysis
