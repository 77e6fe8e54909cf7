#include "musicanalysis/MusicAnalyzer.h"

#include "musicanalysis/AubioLibrary.h"
#include "musicanalysis/SectionFinder.h"
#include "musicanalysis/TempoEstimate.h"
#include "platform/SongReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace musicanalysis {

namespace {

constexpr double kSilenceDb = -90.0;
// Onsets this close to a grid point count as on it (a little more than one
// hop of 512 samples at 44.1 kHz, the detector's own resolution, twice).
constexpr double kOnGridMs = 35.0;
// How late, in hops, the onset strength shows an attack: none measured (the
// grid of click tracks at 22.05 to 96 kHz lands within 2 ms of the clicks,
// of tracker modules 0-5 ms after their first row).
constexpr double kLatencyHops = 0.0;
// Below this the low end (kick, bass, chord roots) decides where the beat is.
constexpr double kLowBandHz = 1000.0;
// The onset strength for the tempo looks at the spectrum up to here: what a
// song sampled at 22.05 kHz still holds, so that every rate sees the same.
constexpr double kTopHz = 10000.0;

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
    unsigned window = 1024; // FFT size of the spectral descriptors and detectors: two hops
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
    std::vector<float> hopDb, hopBrightness, hopFlux, hopLowFlux, hopBass, hopAir;
    std::vector<float> previousLog;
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
        const double hz = static_cast<double>(descOut->data[0]) * rate / window;
        hopBrightness.push_back(db > -70.0f && hz > 1.0 ? static_cast<float>(std::log2(hz)) : 0.0f);
        hopDb.push_back(db);
        // Rise of the log spectrum (the spectral flux), over every band up to
        // kTopHz and over the low band alone. Magnitudes per 1024 samples of
        // window, so that the curve does not depend on the sample rate.
        const double binHz = static_cast<double>(rate) / window;
        const auto lowBins = static_cast<unsigned>(kLowBandHz / binHz);
        const auto topBins = std::min(spectrum->length - 1, static_cast<unsigned>(kTopHz / binHz));
        const float scale = 100.0f * 1024.0f / static_cast<float>(window);
        double flux = 0.0, all = 0.0;
        for (unsigned b = 1; b <= topBins; ++b) {
            const float m = std::log1p(scale * spectrum->norm[b]);
            if (m > previousLog[b]) {
                all += m - previousLog[b];
                if (b <= lowBins) flux += m - previousLog[b];
            }
            previousLog[b] = m;
        }
        hopFlux.push_back(static_cast<float>(all));
        hopLowFlux.push_back(static_cast<float>(flux));
        // Energy of the bass (below 150 Hz) and of the air (above 4 kHz):
        // a bass line or a shimmer entering changes the music's character
        // more than its overall loudness.
        double bass = 0.0, air = 0.0;
        for (unsigned b = 1; b < spectrum->length; ++b) {
            const double hzb = static_cast<double>(b) * rate / window;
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
    // 10.7 to 11.6 ms per hop at every common rate (256 samples at 22.05
    // kHz, 512 at 44.1 and 48, 1024 at 96), a window of two hops: the same
    // time and frequency resolution at every rate.
    d.hop = 256;
    while (d.hop * 2 <= static_cast<unsigned>(sampleRate) * 0.0160) d.hop *= 2;
    d.hopMs = 1000.0 * d.hop / sampleRate;
    d.window = d.hop * 2;
    const unsigned win = d.window;
    const auto sr = static_cast<uint_t>(sampleRate);
    d.tempo = a->new_aubio_tempo("default", win, d.hop, sr);
    d.onset = a->new_aubio_onset("default", win, d.hop, sr);
    d.pvoc = a->new_aubio_pvoc(win, d.hop);
    d.centroid = a->new_aubio_specdesc("centroid", win);
    d.in = a->new_fvec(d.hop);
    d.tempoOut = a->new_fvec(1);
    d.onsetOut = a->new_fvec(1);
    d.descOut = a->new_fvec(1);
    d.spectrum = a->new_cvec(win);
    if (!d.tempo || !d.onset || !d.pvoc || !d.centroid || !d.in || !d.tempoOut || !d.onsetOut || !d.descOut ||
        !d.spectrum) {
        error = "aubio could not set up its analysis";
        return nullptr;
    }
    a->aubio_onset_set_threshold(d.onset, onsetThreshold(options.sensitivity));
    a->aubio_onset_set_minioi_ms(d.onset, 50.0f);
    d.previousLog.assign(win / 2 + 1, 0.0f);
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

    // --- tempo: the periodicity of the onset strength (TempoEstimate) ------
    std::vector<double> onsetTimes;
    for (const Onset& o : d.onsets) onsetTimes.push_back(o.ms);
    std::vector<double> intervals;
    for (std::size_t i = 1; i < d.trackerBeats.size(); ++i) intervals.push_back(d.trackerBeats[i] - d.trackerBeats[i - 1]);
    // aubio's tracker, for the comparison in the report only.
    const double trackerPeriod = median(intervals);
    if (trackerPeriod > 0.0) out.trackerBpm = 60000.0 / trackerPeriod;

    const double minBpm = std::max(1.0, d.options.minBpm);
    OnsetCurve curve;
    curve.flux = d.hopFlux;
    curve.lowFlux = d.hopLowFlux;
    curve.hopMs = d.hopMs;
    // A hop's flux is the rise from the window before to the window ending
    // with it: an attack shows in the hop it falls in.
    curve.latencyMs = kLatencyHops * d.hopMs;
    const TempoEstimate tempo = estimateTempo(curve, minBpm);
    if (tempo.found && !tempo.segments.empty()) {
        out.hasTempo = true;
        out.steady = tempo.steady;
        out.confidence = static_cast<float>(tempo.confidence);
        // The grid where there is music: from the earliest beat that lines
        // up with an onset (a beat a few ms before the song's start counts
        // as its start) to the one after the last onset.
        const double last = onsetTimes.empty() ? out.durationMs : onsetTimes.back() + tempo.segments.back().periodMs / 2.0;
        const auto onsetNear = [&](double t) {
            const auto it = std::lower_bound(onsetTimes.begin(), onsetTimes.end(), t - kOnGridMs);
            return it != onsetTimes.end() && *it <= t + kOnGridMs;
        };
        for (const TempoSegment& seg : tempo.segments) {
            const double p = seg.periodMs;
            double t = seg.phaseMs + std::ceil((seg.startMs - kOnGridMs - seg.phaseMs) / p) * p;
            for (; t < seg.endMs - kOnGridMs && t <= std::min(last, out.durationMs); t += p) {
                if (out.beats.empty() && !onsetNear(t)) continue;
                out.beats.push_back(std::max(0.0, t));
            }
            out.tempos.push_back({out.tempos.empty() ? 0.0 : seg.startMs, 60000.0 / p});
        }
        const TempoSegment& first = tempo.segments.front();
        out.beatMs = first.periodMs;
        out.bpm = 60000.0 / first.periodMs;
        out.offsetMs = out.beats.empty() ? std::fmod(std::fmod(first.phaseMs, first.periodMs) + first.periodMs, first.periodMs)
                                         : out.beats.front();
        if (out.beats.empty()) out.hasTempo = false;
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
    // A change of tempo starts a section of its own, however alike the
    // music sounds on both sides.
    for (std::size_t i = 1; i < out.tempos.size(); ++i) {
        const double t = out.tempos[i].ms;
        const double beat = 60000.0 / out.tempos[i].bpm;
        const bool known = std::any_of(out.sections.begin(), out.sections.end(),
                                       [&](const SectionBoundary& s) { return std::abs(s.ms - t) <= beat; });
        if (!known) out.sections.push_back({t, SectionSettings{}.threshold});
    }
    std::sort(out.sections.begin(), out.sections.end(),
              [](const SectionBoundary& x, const SectionBoundary& y) { return x.ms < y.ms; });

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
