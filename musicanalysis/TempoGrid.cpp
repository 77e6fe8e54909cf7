/*
 * Treats onset times as angles on a circle one period round: times in step with the period add up
 * to a long mean vector, whose length scores the period and whose angle gives the phase. The
 * search keeps the best-scoring period, and the resulting grid can then be checked by counting the
 * times that land near it.
 */
#include "musicanalysis/TempoGrid.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace musicanalysis {

GridFit gridCoherence(const std::vector<double>& times, double periodMs) {
    GridFit g;
    g.periodMs = periodMs;
    if (times.empty() || periodMs <= 0.0) return g;
    std::complex<double> sum = 0.0;
    const double w = 2.0 * std::numbers::pi / periodMs;
    for (double t : times) sum += std::polar(1.0, w * t);
    sum /= static_cast<double>(times.size());
    g.coherence = std::abs(sum);
    g.phaseMs = std::arg(sum) / w;
    return g;
}

GridFit fitGrid(const std::vector<double>& times, double lowMs, double highMs) {
    GridFit best;
    if (times.empty() || lowMs <= 0.0 || highMs < lowMs) return best;
    // The coherence peak is about period^2 / song length wide: a step of a
    // fifth of that over the range, then a hundred steps around the best.
    const double span = std::max(1000.0, times.back() - times.front());
    // With lowMs 300 and a span of 180000 ms the step is 0.1 ms. The span takes the times to be in
    // ascending order.
    const double coarse = std::max(0.001, lowMs * lowMs / span / 5.0);
    for (double p = lowMs; p <= highMs; p += coarse) {
        const GridFit g = gridCoherence(times, p);
        if (g.coherence > best.coherence) best = g;
    }
    const double centre = best.periodMs;
    // Covers two coarse steps on either side in fiftieths of a step, so the result may lie
    // slightly outside the range asked for.
    for (int i = -100; i <= 100; ++i) {
        const GridFit g = gridCoherence(times, centre + coarse * i / 50.0);
        if (g.coherence > best.coherence) best = g;
    }
    return best;
}

double fractionOnGrid(const std::vector<double>& times, const GridFit& grid, double toleranceMs) {
    if (times.empty() || grid.periodMs <= 0.0) return 0.0;
    std::size_t on = 0;
    for (double t : times) {
        const double k = std::round((t - grid.phaseMs) / grid.periodMs);
        if (std::abs(t - grid.phaseMs - k * grid.periodMs) <= toleranceMs) ++on;
    }
    return static_cast<double>(on) / static_cast<double>(times.size());
}

} // namespace musicanalysis
