#pragma once
// The steady beat grid that best fits a song's onsets: a period and a phase.
// Pure functions of their inputs.
#include <vector>

namespace musicanalysis {

struct GridFit {
    double periodMs = 0.0;
    double phaseMs = 0.0;    // a grid point (any; reduce it modulo the period)
    double coherence = 0.0;  // 0..1: |mean of e^(2 pi i t / period)| over the onsets
};

// Coherence of times with the grid of period periodMs, and its phase.
GridFit gridCoherence(const std::vector<double>& times, double periodMs);

// Searches periods within [low, high] ms for the one the times line up with
// best, first coarsely, then finely around the best.
GridFit fitGrid(const std::vector<double>& times, double lowMs, double highMs);

// Fraction of times within toleranceMs of a point of the grid.
double fractionOnGrid(const std::vector<double>& times, const GridFit& grid, double toleranceMs);

} // namespace musicanalysis
