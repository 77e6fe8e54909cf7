#pragma once
// What the analysis of a song finds: its tempo and beats, its onsets, its
// loudness over time and where its sections change. All times are
// milliseconds from the song's first sample, the demo clock's time while
// the song plays from its start.
#include <string>
#include <vector>

namespace musicanalysis {

struct Onset {
    double ms = 0.0;
    float strength = 0.0f; // 0..1, relative to the strongest onset of the song
};

struct SectionBoundary {
    double ms = 0.0;
    float strength = 0.0f; // how much the music changes there (larger: clearer)
};

// One tempo of a song and where it starts (the first starts at 0).
struct TempoChange {
    double ms = 0.0;
    double bpm = 0.0;
};

// Where a time falls on the beat grid: bars counted from 0, beats in the
// bar from 1 ("bar 6 beat 1"), beats from 0.
struct BarBeat {
    long beatIndex = 0;
    long bar = 0;
    int beatInBar = 1;
};

struct MusicAnalysis {
    int sampleRate = 0;
    double durationMs = 0.0;

    bool hasTempo = false;  // false: no pulse was found (silence, free time)
    double bpm = 0.0;       // the tempo (of the first part when it varies)
    double beatMs = 0.0;    // 60000 / bpm
    double offsetMs = 0.0;  // the first beat: the earliest of the grid that lines up with an onset
    float confidence = 0.0f; // 0..1: how much of the song's attacks repeat at the beat (see docs/music.md)
    bool steady = false;    // true: one tempo fits the whole song; beats are its grid
    // Every tempo of the song in time order: one when steady; else each
    // part's tempo from where it starts (beats follow each part's grid).
    std::vector<TempoChange> tempos;
    double trackerBpm = 0.0; // aubio's beat tracker's own estimate, for comparison
    std::vector<double> beats;

    int meter = 4;          // beats per bar for bars and the bar numbers
    int downbeatPhase = 0;  // the beat index (0..meter-1) of every bar's first beat
    std::vector<double> downbeats;

    std::vector<Onset> onsets;
    std::vector<SectionBoundary> sections;

    // Loudness in dB full scale (-90 for silence), one value per
    // envelopeStepMs from 0.
    double envelopeStepMs = 50.0;
    std::vector<float> envelopeDb;

    // Bar and beat of a time on the grid (the nearest beat).
    BarBeat barBeat(double ms) const;
};

struct AnalysisOptions {
    // Onset sensitivity, 0 (only the clearest attacks) to 1 (every ripple).
    double sensitivity = 0.5;
    // The tempo is reported within [minBpm, 2 minBpm): a pulse found faster
    // or slower is halved or doubled into it.
    double minBpm = 70.0;
    int meter = 4;
};

// Songs shorter than this are refused: a tempo and sections need several bars.
constexpr double kMinimumSongMs = 5000.0;

} // namespace musicanalysis
