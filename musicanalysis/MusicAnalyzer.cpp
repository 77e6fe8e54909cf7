#include "musicanalysis/MusicAnalyzer.h"

#include "musicanalysis/AubioLibrary.h"
#include "musicanalysis/SectionFinder.h"
#include "musicanalysis/TempoGrid.h"
#include "platform/SongReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace musicanalysis {

namespace {

constexpr unsigned kWindow = 1024; // FFT size of the spectral descriptors and detectors
constexpr double kSilenceDb = -90.0;
// Onsets this close to a grid point count as on it (a little more than one
// hop of 512 samples at 44.1 kHz, the detector's own resolution, twice).
constexpr double kOnGridMs = 35.0;
// Below this the low end (kick, bass, chord roots) decides where the beat is.
constexpr double kLowBandHz = 1000.0;

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Onset threshold of aubio's peak picker for a sensitivity in 0..1: 0.5 is
// aubio's default 0.3; each end a factor of four away.
float onsetThreshold(double sensitivity) {
    const double s = std::clamp(sensitivity, 0.0, 1.0);
    return static_cast<float>(0.3 * std::pow(4.0, 1.0 - 2.0 * s));
}

} // namespace

BarBeat MusicAnalysis::barBeat(double ms) const {
    BarBeat b;
    if (!hasTempo || beatMs <= 0.0) return b;
    if (steady || beats.empty()) {
        b.beatIndex = std::lround((ms - offsetMs) / beatMs);
    } else {
        const auto it = std::lower_bound(beats.begin(), beats.end(), ms);
        long i = static_cast<long>(it - beats.begin());
        if (i > 0 && (it == beats.end() || ms - beats[static_cast<std::size_t>(i - 1)] < *it - ms)) --i;
        b.beatIndex = i;
    }
    const long m = std::max(1, meter);
    const long rel = b.beatIndex - downbeatPhase;
    b.bar = rel >= 0 ? rel / m : -((-rel + m - 1) / m);
    b.beatInBar = static_cast<int>(rel - b.bar * m) + 1;
    return b;
}

struct MusicAnalyzer::Impl {
    const AubioLibrary* a = nullptr;
    AnalysisOptions options;
    int rate = 0;
    unsigned hop = 512;
    double hopMs = 0.0;

    aubio_tempo_t* tempo = nullptr;
    aubio_onset_t* onset = nullptr;
    aubio_pvoc_t* pvoc = nullptr;
    aubio_specdesc_t* centroid = nullptr;
    fvec_t* in = nullptr;
    fvec_t* tempoOut = nullptr;
    fvec_t* onsetOut = nullptr;
    fvec_t* descOut = nullptr;
    cvec_t* spectrum = nullptr;

    unsigned filled = 0;      // samples waiting in `in`
    std::size_t hops = 0;
    std::size_t samples = 0;
    float peakDb = static_cast<float>(kSilenceDb);

    // One entry per hop.
    std::vector<float> hopDb, hopBrightness, hopLowFlux, hopBass, hopAir;
    std::vector<float> previousLow;
    std::vector<double> trackerBeats;
    std::vector<Onset> onsets;

    // Loudness envelope: sum of squares per step.
    std::size_t stepSamples = 0;
    std::size_t inStep = 0;
    double stepPower = 0.0;
    std::vector<float> envelope;

    ~Impl() {
        if (!a) return;
        if (tempo) a->del_aubio_tempo(tempo);
        if (onset) a->del_aubio_onset(onset);
        if (pvoc) a->del_aubio_pvoc(pvoc);
        if (centroid) a->del_aubio_specdesc(centroid);
        for (fvec_t* v : {in, tempoOut, onsetOut, descOut})
            if (v) a->del_fvec(v);
        if (spectrum) a->del_cvec(spectrum);
    }

    void processHop() {
        a->aubio_tempo_do(tempo, in, tempoOut);
        if (tempoOut->data[0] != 0.0f) trackerBeats.push_back(a->aubio_tempo_get_last_ms(tempo));
        a->aubio_onset_do(onset, in, onsetOut);
        const float onsetness = a->aubio_onset_get_descriptor(onset);
        if (onsetOut->data[0] != 0.0f) onsets.push_back({a->aubio_onset_get_last_ms(onset), onsetness});
        a->aubio_pvoc_do(pvoc, in, spectrum);
        a->aubio_specdesc_do(centroid, spectrum, descOut);
        const float db = std::max(static_cast<float>(kSilenceDb), a->aubio_db_spl(in));
        peakDb = std::max(peakDb, db);
        // Brightness: the centroid in octaves (bins to Hz, log2), or 0 in silence.
        const double hz = static_cast<double>(descOut->data[0]) * rate / kWindow;
        hopBrightness.push_back(db > -70.0f && hz > 1.0 ? static_cast<float>(std::log2(hz)) : 0.0f);
        hopDb.push_back(db);
        // Rise of the low band's log spectrum (a flux limited to the bass).
        const unsigned lowBins = std::max(2u, static_cast<unsigned>(kLowBandHz * kWindow / rate));
        double flux = 0.0;
        for (unsigned b = 1; b <= lowBins && b < spectrum->length; ++b) {
            const float m = std::log1p(100.0f * spectrum->norm[b]);
            if (m > previousLow[b]) flux += m - previousLow[b];
            previousLow[b] = m;
        }
        hopLowFlux.push_back(static_cast<float>(flux));
        // Energy of the bass (below 150 Hz) and of the air (above 4 kHz):
        // a bass line or a shimmer entering changes the music's character
        // more than its overall loudness.
        double bass = 0.0, air = 0.0;
        for (unsigned b = 1; b < spectrum->length; ++b) {
            const double hzb = static_cast<double>(b) * rate / kWindow;
            const double p = static_cast<double>(spectrum->norm[b]) * spectrum->norm[b];
            if (hzb < 150.0) bass += p;
            else if (hzb > 4000.0) air += p;
        }
        hopBass.push_back(static_cast<float>(std::max(kSilenceDb, 10.0 * std::log10(bass + 1e-12))));
        hopAir.push_back(static_cast<float>(std::max(kSilenceDb, 10.0 * std::log10(air + 1e-12))));
        ++hops;
    }
};

MusicAnalyzer::MusicAnalyzer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MusicAnalyzer::~MusicAnalyzer() = default;

std::unique_ptr<MusicAnalyzer> MusicAnalyzer::create(int sampleRate, const AnalysisOptions& options,
                                                     std::string& error) {
    const AubioLibrary* a = AubioLibrary::get(error);
    if (!a) return nullptr;
    if (sampleRate < 8000) {
        error = "sample rate " + std::to_string(sampleRate) + " Hz is too low";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Impl& d = *impl;
    d.a = a;
    d.options = options;
    d.rate = sampleRate;
    // About 11.6 ms per hop at any rate.
    d.hop = sampleRate >= 32000 ? 512u : 256u;
    d.hopMs = 1000.0 * d.hop / sampleRate;
    const unsigned win = d.hop * 2;
    const auto sr = static_cast<uint_t>(sampleRate);
    d.tempo = a->new_aubio_tempo("default", win, d.hop, sr);
    d.onset = a->new_aubio_onset("default", win, d.hop, sr);
    d.pvoc = a->new_aubio_pvoc(kWindow, d.hop);
    d.centroid = a->new_aubio_specdesc("centroid", kWindow);
    d.in = a->new_fvec(d.hop);
    d.tempoOut = a->new_fvec(1);
    d.onsetOut = a->new_fvec(1);
    d.descOut = a->new_fvec(1);
    d.spectrum = a->new_cvec(kWindow);
    if (!d.tempo || !d.onset || !d.pvoc || !d.centroid || !d.in || !d.tempoOut || !d.onsetOut || !d.descOut ||
        !d.spectrum) {
        error = "aubio could not set up its analysis";
        return nullptr;
    }
    a->aubio_onset_set_threshold(d.onset, onsetThreshold(options.sensitivity));
    a->aubio_onset_set_minioi_ms(d.onset, 50.0f);
    d.previousLow.assign(kWindow / 2 + 1, 0.0f);
    d.stepSamples = static_cast<std::size_t>(std::lround(sampleRate * 50.0 / 1000.0));
    return std::unique_ptr<MusicAnalyzer>(new MusicAnalyzer(std::move(impl)));
}

void MusicAnalyzer::push(const float* samples, std::size_t count) {
    Impl& d = *impl_;
    for (std::size_t i = 0; i < count; ++i) {
        const float s = samples[i];
        d.in->data[d.filled++] = s;
        if (d.filled == d.hop) {
            d.processHop();
            d.filled = 0;
        }
        d.stepPower += static_cast<double>(s) * s;
        if (++d.inStep == d.stepSamples) {
            const double ms = d.stepPower / static_cast<double>(d.stepSamples);
            d.envelope.push_back(static_cast<float>(ms > 1e-9 ? std::max(kSilenceDb, 10.0 * std::log10(ms)) : kSilenceDb));
            d.stepPower = 0.0;
            d.inStep = 0;
        }
    }
    d.samples += count;
}

bool MusicAnalyzer::finish(MusicAnalysis& out, std::string& error) {
    Impl& d = *impl_;
    if (d.filled > 0) { // the last partial hop, padded with silence
        for (unsigned i = d.filled; i < d.hop; ++i) d.in->data[i] = 0.0f;
        d.processHop();
        d.filled = 0;
    }
    out = MusicAnalysis{};
    out.sampleRate = d.rate;
    out.durationMs = 1000.0 * static_cast<double>(d.samples) / d.rate;
    out.meter = std::max(1, d.options.meter);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", out.durationMs / 1000.0);
    if (out.durationMs < kMinimumSongMs) {
        error = std::string("too short: ") + seconds + " s of audio, at least " +
                std::to_string(static_cast<int>(kMinimumSongMs / 1000)) + " s needed";
        return false;
    }
    if (d.peakDb < -70.0f) {
        error = "silent (the loudest moment is below -70 dB)";
        return false;
    }
    out.envelopeStepMs = 50.0;
    out.envelopeDb = d.envelope;

    // --- tempo: the tracker's estimate, refined on the onsets -------------
    std::vector<double> onsetTimes;
    for (const Onset& o : d.onsets) onsetTimes.push_back(o.ms);
    std::vector<double> intervals;
    for (std::size_t i = 1; i < d.trackerBeats.size(); ++i) intervals.push_back(d.trackerBeats[i] - d.trackerBeats[i - 1]);
    const double trackerPeriod = median(intervals);
    if (trackerPeriod > 0.0) out.trackerBpm = 60000.0 / trackerPeriod;

    GridFit grid;
    if (onsetTimes.size() >= 8 && trackerPeriod > 0.0) {
        // Near the tracker's period only: the onsets line up as well with
        // every half, third... of the true period, but none of those lies
        // within 15 % of it.
        grid = fitGrid(onsetTimes, trackerPeriod * 0.85, trackerPeriod * 1.15);
        out.steady = grid.coherence >= 0.35 && fractionOnGrid(onsetTimes, grid, kOnGridMs) >= 0.5;
    }
    const double minBpm = std::max(1.0, d.options.minBpm);
    if (out.steady) {
        out.hasTempo = true;
        out.confidence = static_cast<float>(grid.coherence);
        double period = grid.periodMs, phase = grid.phaseMs;
        // Low-band energy rises near time t (the strongest within two hops).
        const auto lowAt = [&](double t) {
            const long h = std::lround(t / d.hopMs);
            float best = 0.0f;
            for (long k = h - 2; k <= h + 2; ++k)
                if (k >= 0 && k < static_cast<long>(d.hopLowFlux.size())) best = std::max(best, d.hopLowFlux[static_cast<std::size_t>(k)]);
            return static_cast<double>(best);
        };
        while (60000.0 / period >= 2.0 * minBpm) {
            // Halving the tempo: of each pair of pulses the beat is the one
            // the low end (kick, bass, chord changes) lands on.
            double even = 0.0, odd = 0.0;
            for (double t = std::fmod(phase, period); t < out.durationMs; t += 2.0 * period) {
                if (t < 0.0) continue;
                even += lowAt(t);
                odd += lowAt(t + period);
            }
            if (odd > even) phase += period;
            period *= 2.0;
        }
        while (60000.0 / period < minBpm) period /= 2.0;
        out.beatMs = period;
        out.bpm = 60000.0 / period;
        // The detector places attacks within a few hops, early or late by
        // the kind of sound; where the beats fall on clear rises of loudness
        // (drums, clicks), the grid moves onto those rises.
        {
            std::vector<double> shifts;
            std::size_t beatsSeen = 0;
            for (double t = std::fmod(std::fmod(phase, period) + period, period); t < out.durationMs; t += period) {
                ++beatsSeen;
                const long h = std::lround(t / d.hopMs);
                long best = -1;
                float rise = 6.0f; // dB from one hop to the next
                for (long k = std::max(1L, h - 3); k <= h + 3 && k < static_cast<long>(d.hops); ++k) {
                    const float r = d.hopDb[static_cast<std::size_t>(k)] - d.hopDb[static_cast<std::size_t>(k - 1)];
                    if (r > rise) rise = r, best = k;
                }
                // The rise lies within its hop: its middle.
                if (best >= 0) shifts.push_back((static_cast<double>(best) + 0.5) * d.hopMs - t);
            }
            if (shifts.size() * 3 >= beatsSeen) phase += median(shifts);
        }
        out.offsetMs = std::fmod(std::fmod(phase, period) + period, period);
        // The grid where there is music: from the beat before the first onset
        // to the one after the last.
        const double first = onsetTimes.front() - period / 2.0, last = onsetTimes.back() + period / 2.0;
        for (double t = out.offsetMs; t <= std::min(last, out.durationMs); t += period)
            if (t >= first) out.beats.push_back(t);
    } else if (d.trackerBeats.size() >= 4) {
        // No single tempo fits: the tracker's beats as they are.
        out.hasTempo = true;
        out.beats = d.trackerBeats;
        out.beatMs = trackerPeriod;
        out.bpm = out.trackerBpm;
        out.offsetMs = d.trackerBeats.front();
        out.confidence = static_cast<float>(grid.coherence);
    }

    // --- onsets, strengths relative to the strongest ----------------------
    float strongest = 0.0f;
    for (const Onset& o : d.onsets) strongest = std::max(strongest, o.strength);
    out.onsets = d.onsets;
    for (Onset& o : out.onsets) o.strength = strongest > 0.0f ? o.strength / strongest : 1.0f;

    // --- blocks: one per beat, or half a second without a beat ------------
    std::vector<double> starts;
    if (out.hasTempo && out.beats.size() >= 16) {
        starts = out.beats;
        // A first beat late in the song gets a block before it; one within
        // half a beat of the start takes that stretch in.
        if (starts.front() > out.beatMs / 2.0) starts.insert(starts.begin(), 0.0);
        else starts.front() = 0.0;
        // A last block shorter than half a beat (the song's end) joins the one before.
        if (out.durationMs - starts.back() < out.beatMs / 2.0) starts.pop_back();
    } else {
        for (double t = 0.0; t < out.durationMs; t += 500.0) starts.push_back(t);
    }
    std::vector<std::vector<double>> features;
    std::size_t onsetIndex = 0;
    for (std::size_t b = 0; b < starts.size(); ++b) {
        const double t0 = starts[b], t1 = b + 1 < starts.size() ? starts[b + 1] : out.durationMs;
        const auto h0 = static_cast<std::size_t>(std::max(0.0, t0 / d.hopMs));
        const auto h1 = std::min(d.hops, static_cast<std::size_t>(std::max(0.0, t1 / d.hopMs)));
        double power = 0.0, bright = 0.0, bass = 0.0, air = 0.0;
        std::size_t n = 0;
        for (std::size_t h = h0; h < h1; ++h, ++n) {
            power += std::pow(10.0, d.hopDb[h] / 10.0);
            bright += d.hopBrightness[h];
            bass += std::pow(10.0, d.hopBass[h] / 10.0);
            air += std::pow(10.0, d.hopAir[h] / 10.0);
        }
        const auto db = [&](double p) { return n ? std::max(kSilenceDb, 10.0 * std::log10(p / n + 1e-12)) : kSilenceDb; };
        std::size_t count = 0;
        while (onsetIndex < d.onsets.size() && d.onsets[onsetIndex].ms < t1) {
            if (d.onsets[onsetIndex].ms >= t0) ++count;
            ++onsetIndex;
        }
        const double seconds = std::max(1e-3, (t1 - t0) / 1000.0);
        features.push_back({db(power), n ? bright / n : 0.0, count / seconds, db(bass), db(air)});
    }
    for (const SectionBoundary& s : findSections(starts, features)) out.sections.push_back(s);

    // --- bars: the beat of each bar where the low end and the attacks are strongest
    if (out.hasTempo && !out.beats.empty()) {
        std::vector<double> score(static_cast<std::size_t>(out.meter), 0.0);
        std::vector<int> seen(static_cast<std::size_t>(out.meter), 0);
        for (double t : out.beats) {
            const long idx = out.barBeat(t).beatIndex;
            const auto p = static_cast<std::size_t>(((idx % out.meter) + out.meter) % out.meter);
            const long h = std::lround(t / d.hopMs);
            double s = 0.0;
            for (long k = h - 2; k <= h + 2; ++k)
                if (k >= 0 && k < static_cast<long>(d.hops))
                    s = std::max(s, static_cast<double>(d.hopLowFlux[static_cast<std::size_t>(k)]));
            score[p] += s;
            ++seen[p];
        }
        int best = 0;
        for (int p = 1; p < out.meter; ++p)
            if (seen[static_cast<std::size_t>(p)] && score[static_cast<std::size_t>(p)] / seen[static_cast<std::size_t>(p)] >
                                                          score[static_cast<std::size_t>(best)] / std::max(1, seen[static_cast<std::size_t>(best)]))
                best = p;
        out.downbeatPhase = best;
        for (double t : out.beats)
            if (out.barBeat(t).beatInBar == 1) out.downbeats.push_back(t);
    }
    return true;
}

bool analyseSong(const std::string& path, const AnalysisOptions& options, MusicAnalysis& out, std::string& error,
                 const std::atomic<bool>* cancel) {
    auto reader = platform::SongReader::open(path, error);
    if (!reader) return false;
    auto analyzer = MusicAnalyzer::create(reader->sampleRate(), options, error);
    if (!analyzer) return false;
    std::vector<float> block(8192);
    for (;;) {
        if (cancel && cancel->load()) {
            error = "cancelled";
            return false;
        }
        const std::size_t got = reader->read(block.data(), block.size());
        if (got == 0) break;
        analyzer->push(block.data(), got);
    }
    return analyzer->finish(out, error);
}

} // namespace musicanalysis
