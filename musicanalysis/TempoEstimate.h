#pragma once
// The tempo and beat grid of a song from its onset strength: how much the
// spectrum rises at every hop. Pure functions of their inputs, so that they
// can be checked on made-up curves.
//
// The pulse is the frequency at which the onset strength of the whole song
// repeats: its Fourier magnitude at the beat and at the metrical levels
// around it (half, double and four times the beat), summed, and compared
// between the candidate tempos of one octave. The period is then refined on
// the whole song (a fraction of a millisecond over a minute), and the phase
// is the grid offset on which the attacks and the low end land. A song
// whose stretches of ten seconds do not agree with one tempo is cut into
// segments of their own tempo.
#include <vector>

namespace musicanalysis {

struct TempoSegment {
    double startMs = 0.0;   // where this tempo starts (0 for the first)
    double endMs = 0.0;     // where the next starts, or the song's end
    double periodMs = 0.0;  // the beat, within the octave asked for
    double phaseMs = 0.0;   // a beat of the grid (any; reduce it modulo the period)
};

struct TempoEstimate {
    bool found = false;
    // 0..1: the share of the song's onset strength that repeats at the beat
    // and its levels, scaled so that music at one machine tempo lies near 1
    // and music without a pulse near 0.
    double confidence = 0.0;
    bool steady = false;                // one segment: the whole song at one tempo
    std::vector<TempoSegment> segments; // in time order; one when steady
};

struct OnsetCurve {
    std::vector<float> flux;    // rise of the log spectrum, every band, per hop
    std::vector<float> lowFlux; // the same below 1 kHz (kick, bass, chord roots)
    double hopMs = 0.0;         // time between two values
    double latencyMs = 0.0;     // the hop's value describes this much after its start
};

// The tempo within [minBpm, 2 minBpm) of the whole curve.
TempoEstimate estimateTempo(const OnsetCurve& curve, double minBpm);

} // namespace musicanalysis
