#include "musicanalysis/TempoEstimate.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace musicanalysis {

namespace {

using Complex = std::complex<double>;

// Stretches of this length are compared with the song's tempo, every half
// of it: long enough to hold a few bars at 60 BPM and to tell tempos 3 %
// apart, short enough to place a change within a few seconds.
constexpr double kWindowMs = 10000.0;
// A stretch whose best tempo scores this much more than the current one's
// has a tempo of its own.
constexpr double kAgreement = 0.75;
// A tempo that holds for fewer stretches than this is not a change of its
// own but a break, a fill or a silence.
constexpr int kLeastRun = 3;
// The prominence of the best tempo of onsets at random times (measured: a
// minute of clicks at exponentially distributed intervals, 1.40; the
// quiet opening of a tracker module without a pulse, 1.50).
constexpr double kRandomProminence = 1.5;

// A tempo change is placed on grids of at most this period (the beat
// halved as often as needed).
constexpr double kPulseMs = 400.0;

// How much more the low band's onsets count than all bands' for the phase.
constexpr double kLowWeight = 2.0;

// Metrical levels around the beat: half the tempo (the half bar), the beat,
// its eighths and sixteenths, and how much each counts.
struct Level {
    double ratio;
    double weight;
};
constexpr Level kLevels[] = {{0.5, 0.5}, {1.0, 1.0}, {2.0, 1.0}, {4.0, 0.5}};

void fft(std::vector<Complex>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const Complex w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            Complex z = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                z *= w;
            }
        }
    }
}

// |mean of x e^(-2 pi i f n)| over x[from, to) divided by the mean of x: 1
// when all of x sits on one phase of frequency f (cycles per hop).
double coherence(const std::vector<double>& x, std::size_t from, std::size_t to, double f, double sum) {
    if (sum <= 0.0 || f >= 0.5) return 0.0;
    const Complex w = std::polar(1.0, -2.0 * std::numbers::pi * f);
    Complex z = std::polar(1.0, -2.0 * std::numbers::pi * f * static_cast<double>(from)), acc = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        acc += x[i] * z;
        z *= w;
        if (((i - from) & 1023u) == 1023u) z /= std::abs(z); // keep the rotation on the unit circle
    }
    return std::abs(acc) / sum;
}

double sumOf(const std::vector<double>& x, std::size_t from, std::size_t to) {
    double s = 0.0;
    for (std::size_t i = from; i < to; ++i) s += x[i];
    return s;
}

// The strength of a pulse at tempo bpm in a magnitude spectrum: each
// level's peak within 0.4 % of where it lies.
class TempoSpectrum {
public:
    TempoSpectrum(const std::vector<double>& x, std::size_t from, std::size_t to, double hopMs, bool taper)
        : hopMs_(hopMs) {
        const std::size_t n = to - from;
        std::size_t m = 1;
        while (m < 4 * n) m <<= 1;
        std::vector<Complex> a(m, 0.0);
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double w =
                taper ? 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(n))
                      : 1.0;
            a[i] = x[from + i] * w;
            sum += x[from + i] * w;
        }
        sum_ = sum;
        if (sum > 0.0) fft(a);
        magnitude_.resize(m / 2);
        for (std::size_t k = 0; k < m / 2; ++k) magnitude_[k] = sum > 0.0 ? std::abs(a[k]) / sum : 0.0;
        size_ = m;
    }

    double score(double bpm) const {
        double s = 0.0;
        for (const Level& l : kLevels) s += l.weight * level(bpm * l.ratio);
        return s;
    }

    // The best tempo in [minBpm, 2 minBpm).
    double best(double minBpm) const {
        double bestBpm = minBpm, bestScore = -1.0;
        for (double b = minBpm; b < 2.0 * minBpm; b *= 1.002) {
            const double s = score(b);
            if (s > bestScore) bestScore = s, bestBpm = b;
        }
        return bestBpm;
    }

    // How far the tempo's score stands out of the octave's: its score over
    // the median score of all tempos of the octave.
    double prominence(double minBpm, double bpm) const {
        std::vector<double> all;
        for (double b = minBpm; b < 2.0 * minBpm; b *= 1.002) all.push_back(score(b));
        std::nth_element(all.begin(), all.begin() + static_cast<long>(all.size() / 2), all.end());
        const double median = all[all.size() / 2];
        return median > 0.0 ? score(bpm) / median : 0.0;
    }

    bool empty() const { return sum_ <= 0.0; }

private:
    double level(double bpm) const {
        const double bin = bpm / 60.0 * hopMs_ / 1000.0 * static_cast<double>(size_);
        const auto lo = static_cast<std::size_t>(std::max(1.0, std::floor(bin * 0.996) - 1.0));
        const auto hi = static_cast<std::size_t>(std::ceil(bin * 1.004) + 1.0);
        double m = 0.0;
        for (std::size_t k = lo; k <= hi && k < magnitude_.size(); ++k) m = std::max(m, magnitude_[k]);
        return m;
    }

    double hopMs_;
    double sum_ = 0.0;
    std::size_t size_ = 0;
    std::vector<double> magnitude_;
};

// The summed coherence of the levels at a beat period, over x[from, to).
double gridStrength(const std::vector<double>& x, std::size_t from, std::size_t to, double hopMs, double periodMs,
                    double sum) {
    double s = 0.0;
    for (const Level& l : kLevels)
        if (l.ratio >= 1.0) s += l.weight * coherence(x, from, to, l.ratio * hopMs / periodMs, sum);
    return s;
}

// The period near periodMs (within 0.6 %) whose levels the onsets of
// x[from, to) line up with best.
double refinePeriod(const std::vector<double>& x, std::size_t from, std::size_t to, double hopMs, double periodMs) {
    const double sum = sumOf(x, from, to);
    const auto search = [&](double centre, double step, int steps) {
        double best = centre, bestValue = -1.0, before = 0.0, after = 0.0;
        std::vector<double> values;
        for (int i = -steps; i <= steps; ++i) values.push_back(gridStrength(x, from, to, hopMs, centre + step * i, sum));
        int bi = 0;
        for (int i = 0; i <= 2 * steps; ++i)
            if (values[static_cast<std::size_t>(i)] > bestValue) bestValue = values[static_cast<std::size_t>(i)], bi = i;
        best = centre + step * (bi - steps);
        if (bi > 0 && bi < 2 * steps) { // the top of the parabola through the best and its neighbours
            before = values[static_cast<std::size_t>(bi - 1)];
            after = values[static_cast<std::size_t>(bi + 1)];
            const double d = before - 2.0 * bestValue + after;
            if (d < 0.0) best += step * 0.5 * (before - after) / d;
        }
        return best;
    };
    const double coarse = periodMs * 0.0003;
    const double p = search(periodMs, coarse, 20);
    return search(p, coarse / 8.0, 8);
}

// x at a fractional hop (linear between hops; 0 outside).
double at(const std::vector<double>& x, double hop) {
    if (hop < 0.0) return 0.0;
    const auto i = static_cast<std::size_t>(hop);
    if (i + 1 >= x.size()) return i < x.size() ? x[i] : 0.0;
    const double f = hop - static_cast<double>(i);
    return x[i] * (1.0 - f) + x[i + 1] * f;
}

// The phase (in hops, 0..period) of the grid of period periodHops that
// collects the most of y over [from, to).
double fitPhase(const std::vector<double>& y, double from, double to, double periodHops) {
    const double step = 0.25;
    const auto value = [&](double phase) {
        double s = 0.0;
        double t = from + std::fmod(phase - std::fmod(from, periodHops) + 2.0 * periodHops, periodHops);
        for (; t < to; t += periodHops) s += at(y, t);
        return s;
    };
    double best = 0.0, bestValue = -1.0;
    for (double phase = 0.0; phase < periodHops; phase += step) {
        const double v = value(phase);
        if (v > bestValue) bestValue = v, best = phase;
    }
    const double before = value(best - step + periodHops), after = value(best + step);
    const double d = before - 2.0 * bestValue + after;
    if (d < 0.0) best += step * 0.5 * (before - after) / d;
    return std::fmod(best + periodHops, periodHops);
}

// The phase of a beat grid: first on the pulse (the beat halved down to
// at most kPulseMs), where the attacks leave no doubt, then the beat is the
// one of the pulses in each beat that collects the most.
double fitBeatPhase(const std::vector<double>& y, double from, double to, double periodHops, double hopMs) {
    double pulse = periodHops;
    int perBeat = 1;
    while (pulse * hopMs > kPulseMs) pulse /= 2.0, perBeat *= 2;
    const double phase = fitPhase(y, from, to, pulse);
    if (perBeat == 1) return phase;
    double best = phase, bestValue = -1.0;
    for (int j = 0; j < perBeat; ++j) {
        const double p = phase + j * pulse;
        double v = 0.0;
        for (double t = from + std::fmod(p - std::fmod(from, periodHops) + 2.0 * periodHops, periodHops); t < to; t += periodHops)
            v += at(y, t);
        if (v > bestValue) bestValue = v, best = p;
    }
    return std::fmod(best, periodHops);
}

} // namespace

TempoEstimate estimateTempo(const OnsetCurve& curve, double minBpm) {
    TempoEstimate out;
    const std::size_t n = std::min(curve.flux.size(), curve.lowFlux.size());
    const double hopMs = curve.hopMs;
    if (n < 64 || hopMs <= 0.0 || minBpm <= 0.0) return out;

    // Both curves in units of their own mean, added (the low band weighted
    // by lowWeight); the running mean of the last and next quarter second
    // taken off, so that swells and the song's loudness do not count, only
    // its attacks.
    double meanFlux = 0.0, meanLow = 0.0;
    for (std::size_t i = 0; i < n; ++i) meanFlux += curve.flux[i], meanLow += curve.lowFlux[i];
    meanFlux /= static_cast<double>(n);
    meanLow /= static_cast<double>(n);
    if (meanFlux <= 0.0) return out;
    const auto half = static_cast<std::size_t>(std::max(1.0, std::round(250.0 / hopMs)));
    const auto strength = [&](double lowWeight) {
        std::vector<double> raw(n), z(n);
        for (std::size_t i = 0; i < n; ++i)
            raw[i] = curve.flux[i] / meanFlux + (meanLow > 0.0 ? lowWeight * curve.lowFlux[i] / meanLow : 0.0);
        double run = 0.0;
        std::size_t lo = 0, hi = 0;
        for (std::size_t i = 0; i < n; ++i) {
            while (hi < n && hi <= i + half) run += raw[hi++];
            while (lo + half < i) run -= raw[lo++];
            z[i] = std::max(0.0, raw[i] - run / static_cast<double>(hi - lo));
        }
        return z;
    };
    const std::vector<double> x = strength(1.0);
    // For the phase the low end weighs more: of the pulses that the onsets
    // repeat at, the beat is the one that the kick, the bass and the chord
    // roots land on; hats and off-beat chords, bright and loud in every
    // band, fill the others.
    const std::vector<double> y = strength(kLowWeight);
    const double total = sumOf(x, 0, n);
    if (total <= 0.0) return out;

    const double maxBpm = 2.0 * minBpm;
    const auto fold = [&](double bpm) {
        while (bpm >= maxBpm) bpm /= 2.0;
        while (bpm < minBpm) bpm *= 2.0;
        return bpm;
    };

    // --- the whole song ---------------------------------------------------
    const TempoSpectrum whole(x, 0, n, hopMs, false);
    const double globalBpm = whole.best(minBpm);

    // --- stretches of ten seconds: do they agree? -------------------------
    const auto windowHops = static_cast<std::size_t>(kWindowMs / hopMs);
    struct Stretch {
        std::size_t from, to;
        double bpm;     // its own best tempo
        bool quiet;     // too little happens in it to say
        bool weak = false; // its pulse is too weak to tell its tempo
        TempoSpectrum spectrum;
    };
    std::vector<Stretch> stretches;
    if (n >= 2 * windowHops) {
        const double meanX = total / static_cast<double>(n);
        for (std::size_t from = 0; from + windowHops <= n; from += windowHops / 2) {
            const std::size_t to = from + windowHops;
            TempoSpectrum s(x, from, to, hopMs, true);
            const bool quiet = sumOf(x, from, to) < 0.25 * meanX * static_cast<double>(windowHops) || s.empty();
            const double bpm = quiet ? globalBpm : s.best(minBpm);
            stretches.push_back({from, to, bpm, quiet, false, std::move(s)});
        }
        // A stretch whose pulse is much weaker than the song's usual (a
        // quiet intro, a break, pads) cannot say which tempo it has.
        std::vector<double> strengths;
        for (const Stretch& s : stretches)
            if (!s.quiet) strengths.push_back(s.spectrum.score(s.bpm));
        if (!strengths.empty()) {
            std::nth_element(strengths.begin(), strengths.begin() + static_cast<long>(strengths.size() / 2), strengths.end());
            const double typical = strengths[strengths.size() / 2];
            for (Stretch& s : stretches)
                if (!s.quiet && s.spectrum.score(s.bpm) < 0.5 * typical) s.weak = true;
        }
    }
    // Runs of stretches that keep one tempo.
    struct Run {
        std::size_t first, last; // stretch indices
        double bpm;
    };
    std::vector<Run> runs;
    const auto agrees = [&](const Stretch& s, double bpm) {
        return s.quiet || s.weak || std::abs(s.bpm / bpm - 1.0) < 0.015 || s.spectrum.score(bpm) >= kAgreement * s.spectrum.score(s.bpm);
    };
    std::size_t agreeing = 0, loud = 0;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const Stretch& s = stretches[i];
        if (!s.quiet) {
            ++loud;
            if (agrees(s, globalBpm) && (!s.weak || s.spectrum.score(globalBpm) >= kAgreement * s.spectrum.score(s.bpm)))
                ++agreeing;
        }
        if (!runs.empty() && agrees(s, runs.back().bpm)) {
            runs.back().last = i;
            continue;
        }
        runs.push_back({i, i, s.bpm});
    }
    // Short runs are breaks and fills: they join the run before (or after).
    for (bool merged = true; merged && runs.size() > 1;) {
        merged = false;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            // A run holds when enough of its stretches find its tempo themselves.
            int support = 0;
            for (std::size_t i = runs[r].first; i <= runs[r].last; ++i)
                if (!stretches[i].quiet && !stretches[i].weak && std::abs(stretches[i].bpm / runs[r].bpm - 1.0) < 0.02)
                    ++support;
            if (support >= kLeastRun) continue;
            if (r > 0) runs[r - 1].last = runs[r].last;
            else runs[r + 1].first = runs[r].first;
            runs.erase(runs.begin() + static_cast<long>(r));
            merged = true;
            break;
        }
        // Neighbours of one tempo become one run.
        for (std::size_t r = 1; r < runs.size(); ++r)
            if (std::abs(runs[r].bpm / runs[r - 1].bpm - 1.0) < 0.015) {
                runs[r - 1].last = runs[r].last;
                runs.erase(runs.begin() + static_cast<long>(r));
                merged = true;
                break;
            }
    }

    // --- the grid of each run ---------------------------------------------
    const auto toMs = [&](double hop) { return hop * hopMs + curve.latencyMs; };
    if (runs.size() <= 1) {
        const double period = refinePeriod(x, 0, n, hopMs, 60000.0 / globalBpm);
        TempoSegment seg;
        seg.periodMs = 60000.0 / fold(60000.0 / period);
        seg.phaseMs = toMs(fitBeatPhase(y, 0.0, static_cast<double>(n), seg.periodMs / hopMs, hopMs));
        seg.endMs = toMs(static_cast<double>(n));
        out.segments.push_back(seg);
        out.steady = true;
    } else {
        // Each run's tempo on its own stretch of the song (the middle of
        // its first stretch to the middle of its last), then the change
        // between two runs on the beat of the new grid that fits best.
        std::vector<double> periods;
        for (const Run& r : runs) {
            const std::size_t from = stretches[r.first].from + windowHops / 4;
            const std::size_t to = stretches[r.last].to - windowHops / 4;
            const TempoSpectrum own(x, from, to, hopMs, false);
            const double p = refinePeriod(x, from, to, hopMs, 60000.0 / (own.empty() ? r.bpm : own.best(minBpm)));
            periods.push_back(60000.0 / fold(60000.0 / p));
        }
        std::vector<double> starts{0.0}; // in hops
        std::vector<double> phases;      // in hops
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const double from = static_cast<double>(stretches[runs[r].first].from);
            const double to = static_cast<double>(stretches[runs[r].last].to);
            phases.push_back(fitBeatPhase(y, r == 0 ? from : from + windowHops / 2.0,
                                          r + 1 == runs.size() ? to : to - windowHops / 2.0, periods[r] / hopMs, hopMs));
        }
        for (std::size_t r = 1; r < runs.size(); ++r) {
            // On the pulse, not on a beat of half tempo: two grids that both
            // take every other click would fit the music equally well.
            double pa = periods[r - 1] / hopMs, pb = periods[r] / hopMs;
            while (pa * hopMs > kPulseMs) pa /= 2.0;
            while (pb * hopMs > kPulseMs) pb /= 2.0;
            const double lo = static_cast<double>(stretches[runs[r - 1].last].from);
            const double hi = static_cast<double>(stretches[runs[r].first].to);
            const double mean = sumOf(x, static_cast<std::size_t>(lo), static_cast<std::size_t>(std::min<double>(hi, n))) /
                                std::max(1.0, hi - lo);
            const auto peak = [&](double t) { return std::max({at(x, t - 1.0), at(x, t), at(x, t + 1.0)}) - mean; };
            double best = lo, bestValue = -1e300;
            for (double t = phases[r] + std::ceil((lo - phases[r]) / pb) * pb; t < hi; t += pb) {
                double v = 0.0;
                // Each grid point counts for the time up to the next, so
                // that a slower grid, with fewer points, is not outvoted.
                for (double a = phases[r - 1] + std::ceil((lo - phases[r - 1]) / pa) * pa; a < t; a += pa) v += peak(a) * pa;
                for (double b = t; b < hi; b += pb) v += peak(b) * pb;
                if (v > bestValue) bestValue = v, best = t;
            }
            starts.push_back(best);
        }
        for (std::size_t r = 0; r < runs.size(); ++r) {
            TempoSegment seg;
            seg.startMs = r == 0 ? 0.0 : toMs(starts[r]);
            seg.endMs = r + 1 < runs.size() ? toMs(starts[r + 1]) : toMs(static_cast<double>(n));
            seg.periodMs = periods[r];
            seg.phaseMs = toMs(phases[r]);
            out.segments.push_back(seg);
        }
    }

    // --- how sure -----------------------------------------------------------
    // How far the tempo stands out of the octave's other tempos (each
    // segment's own, weighted by its length), mapped so that onsets at
    // random times (a prominence of 1.4) give 0 and the set of real songs
    // (4.2 to 30) 0.75 to 1; times the share of the loud stretches that
    // agree with their segment's tempo.
    double prominence = 0.0;
    for (const TempoSegment& seg : out.segments) {
        const auto from = static_cast<std::size_t>(std::clamp((seg.startMs - curve.latencyMs) / hopMs, 0.0, double(n)));
        const auto to = static_cast<std::size_t>(std::clamp((seg.endMs - curve.latencyMs) / hopMs, 0.0, double(n)));
        if (to <= from + 16) continue;
        const TempoSpectrum own(x, from, to, hopMs, false);
        prominence += own.prominence(minBpm, fold(60000.0 / seg.periodMs)) * static_cast<double>(to - from) / double(n);
    }
    double share = 1.0;
    if (loud > 0) {
        if (out.steady) {
            share = static_cast<double>(agreeing) / static_cast<double>(loud);
        } else {
            std::size_t ok = 0;
            for (const Run& r : runs)
                for (std::size_t i = r.first; i <= r.last; ++i)
                    if (!stretches[i].quiet && agrees(stretches[i], r.bpm)) ++ok;
            share = static_cast<double>(ok) / static_cast<double>(loud);
        }
    }
    out.confidence = std::clamp(1.0 - std::exp(-(prominence - kRandomProminence) / 2.0), 0.0, 1.0) * share;
    out.found = true;
    return out;
}

} // namespace musicanalysis
