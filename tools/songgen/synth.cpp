#include "synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace song {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2.0 * kPi;
constexpr double kDt = 1.0 / kSampleRate;

// SplitMix64 — the same generator everywhere, unlike the standard
// distributions, so every run renders the same song.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return 2.0 * unit() - 1.0; }

private:
    std::uint64_t state_;
};

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

std::size_t frameAt(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate);
}

double smooth01(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// Piecewise-linear automation over time in seconds.
struct Curve {
    std::vector<std::pair<double, double>> points;
    double at(double t) const {
        if (t <= points.front().first) return points.front().second;
        for (std::size_t i = 1; i < points.size(); ++i)
            if (t < points[i].first) {
                const auto [t0, v0] = points[i - 1];
                const auto [t1, v1] = points[i];
                return v0 + (v1 - v0) * smooth01((t - t0) / (t1 - t0));
            }
        return points.back().second;
    }
};

double bars(double b) { return b * kBarSeconds; }

// Band-limited sawtooth (PolyBLEP), so high notes do not alias.
struct Saw {
    double phase = 0.0;
    double next(double freq) {
        const double inc = freq * kDt;
        phase += inc;
        if (phase >= 1.0) phase -= 1.0;
        double v = 2.0 * phase - 1.0;
        if (phase < inc) {
            const double t = phase / inc;
            v -= t + t - t * t - 1.0;
        } else if (phase > 1.0 - inc) {
            const double t = (phase - 1.0) / inc;
            v -= t * t + t + t + 1.0;
        }
        return v;
    }
};

// Topology-preserving state-variable filter, low-pass output.
struct LowPass {
    double ic1 = 0.0, ic2 = 0.0;
    double process(double x, double cutoff, double q) {
        const double g = std::tan(kPi * std::min(cutoff, 0.45 * kSampleRate) * kDt);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return v2;
    }
};

struct OnePole {
    double z = 0.0;
    double lowpass(double x, double cutoff) {
        const double a = std::exp(-kTau * cutoff * kDt);
        z = x * (1.0 - a) + z * a;
        return z;
    }
};

// Freeverb-style reverb: eight damped combs and four all-passes per side,
// the right side's delays spread a little for width.
class Reverb {
public:
    Reverb(double roomSize, double damping) : feedback_(roomSize), damp_(damping) {
        constexpr std::array<int, 8> combs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        constexpr std::array<int, 4> allpasses = {556, 441, 341, 225};
        for (int side = 0; side < 2; ++side) {
            for (int len : combs) comb_[side].push_back(Comb(len + side * 23));
            for (int len : allpasses) all_[side].push_back(Allpass(len + side * 23));
        }
    }
    void process(double inL, double inR, double& outL, double& outR) {
        const double input = (inL + inR) * 0.015;
        double acc[2] = {0.0, 0.0};
        for (int side = 0; side < 2; ++side) {
            for (Comb& c : comb_[side]) acc[side] += c.process(input, feedback_, damp_);
            for (Allpass& a : all_[side]) acc[side] = a.process(acc[side]);
        }
        outL = acc[0];
        outR = acc[1];
    }

private:
    struct Comb {
        explicit Comb(int len) : buf(static_cast<std::size_t>(len), 0.0) {}
        std::vector<double> buf;
        std::size_t pos = 0;
        double store = 0.0;
        double process(double x, double feedback, double damp) {
            const double out = buf[pos];
            store = out * (1.0 - damp) + store * damp;
            buf[pos] = x + store * feedback;
            if (++pos == buf.size()) pos = 0;
            return out;
        }
    };
    struct Allpass {
        explicit Allpass(int len) : buf(static_cast<std::size_t>(len), 0.0) {}
        std::vector<double> buf;
        std::size_t pos = 0;
        double process(double x) {
            const double b = buf[pos];
            buf[pos] = x + b * 0.5;
            if (++pos == buf.size()) pos = 0;
            return b - x;
        }
    };
    double feedback_, damp_;
    std::array<std::vector<Comb>, 2> comb_;
    std::array<std::vector<Allpass>, 2> all_;
};

// A stereo bus: samples accumulate here before effects and mixing.
struct Bus {
    std::vector<double> l, r;
    explicit Bus(std::size_t frames) : l(frames, 0.0), r(frames, 0.0) {}
};

// --- harmony ---------------------------------------------------------------------

// One chord every two bars. MIDI notes: the pad voicing, the bass root, and
// the arpeggio's tones (bells, an octave or two above the pad).
struct Chord {
    std::array<int, 4> pad;
    int bass;
    std::array<int, 5> bells;
};

// D minor night: Dm(add9) - Bbmaj7 - Fmaj7 - Csus2.
const std::array<Chord, 4> kNight = {{
    {{50, 53, 57, 64}, 38, {{62, 65, 69, 72, 76}}},
    {{46, 50, 53, 57}, 34, {{58, 62, 65, 69, 74}}},
    {{53, 57, 60, 64}, 41, {{65, 69, 72, 76, 77}}},
    {{48, 50, 55, 62}, 36, {{60, 62, 67, 72, 74}}},
}};
// The lift: Gm9 - Bbmaj7 - Dm(add9) - C(add9), voiced higher.
const std::array<Chord, 4> kLift = {{
    {{55, 58, 62, 69}, 43, {{67, 70, 74, 77, 81}}},
    {{53, 58, 62, 69}, 34, {{65, 70, 74, 77, 81}}},
    {{53, 57, 62, 64}, 38, {{62, 65, 69, 74, 76}}},
    {{52, 55, 60, 62}, 36, {{60, 64, 67, 72, 74}}},
}};
// Sunrise, towards F major: Bbmaj9 - C(add9) - Fmaj9 - Fmaj9.
const std::array<Chord, 4> kSunrise = {{
    {{53, 57, 58, 62}, 34, {{70, 72, 74, 77, 81}}},
    {{52, 55, 60, 62}, 36, {{67, 72, 74, 76, 79}}},
    {{53, 57, 60, 64}, 41, {{69, 72, 76, 77, 81}}},
    {{57, 60, 64, 67}, 41, {{72, 76, 77, 79, 84}}},
}};
const Chord kFinal = {{53, 57, 64, 67}, 41, {{72, 76, 79, 81, 84}}};

const Chord& chordAtBar(int bar) {
    const int slot = (bar / 2) % 4;
    if (bar >= 65) return kFinal;
    if (bar >= kBarSunrise) return kSunrise[static_cast<std::size_t>(((bar - kBarSunrise) / 2) % 4)];
    if (bar >= kBarLift) return kLift[static_cast<std::size_t>(((bar - kBarLift) / 2) % 4)];
    return kNight[static_cast<std::size_t>(slot)];
}

// Chord spans: a new one every two bars, except that the sections start
// their own sequence on their first bar.
struct Span {
    double start, end;
    const Chord* chord;
};

std::vector<Span> chordSpans() {
    std::vector<Span> spans;
    int bar = 0;
    while (bar < 65) {
        int next = bar + 2;
        for (int boundary : {kBarLift, kBarSunrise, 65})
            if (bar < boundary && next > boundary) next = boundary;
        spans.push_back({bars(bar), bars(next), &chordAtBar(bar)});
        bar = next;
    }
    spans.push_back({bars(65), kFadeEnd + 1.0, &kFinal});
    return spans;
}

// --- instruments -----------------------------------------------------------------

// Detuned saw pads: three voices per note and side, each chord swelling in
// over 2 s and releasing over 3 s, so neighbouring chords cross-fade.
void renderPads(Bus& bus, const std::vector<Span>& spans, double octaveShift, double gain,
                const Curve& level, std::uint64_t seed) {
    Random rng(seed);
    const std::array<double, 3> detuneL = {-9.0, 0.0, 8.0};
    const std::array<double, 3> detuneR = {-6.0, 1.5, 10.5};
    const double attack = 2.0, release = 3.0;
    for (const Span& s : spans) {
        const std::size_t begin = frameAt(s.start);
        const std::size_t end = std::min(bus.l.size(), frameAt(s.end + release));
        for (int note : s.chord->pad) {
            const double base = midiToHz(note + octaveShift);
            std::array<Saw, 3> oscL, oscR;
            for (auto& o : oscL) o.phase = rng.unit();
            for (auto& o : oscR) o.phase = rng.unit();
            std::array<double, 3> freqL, freqR;
            for (std::size_t v = 0; v < 3; ++v) {
                freqL[v] = base * std::pow(2.0, detuneL[v] / 1200.0);
                freqR[v] = base * std::pow(2.0, detuneR[v] / 1200.0);
            }
            for (std::size_t i = begin; i < end; ++i) {
                const double t = static_cast<double>(i) * kDt;
                double env = smooth01((t - s.start) / attack);
                if (t > s.end) env *= 1.0 - smooth01((t - s.end) / release);
                const double amp = env * gain * level.at(t);
                if (amp <= 0.0) continue;
                double l = 0.0, r = 0.0;
                for (std::size_t v = 0; v < 3; ++v) {
                    l += oscL[v].next(freqL[v]);
                    r += oscR[v].next(freqR[v]);
                }
                bus.l[i] += l * amp;
                bus.r[i] += r * amp;
            }
        }
    }
}

// FM bell: an inharmonic modulator whose index falls fast, so each note
// starts bright and rings out as an almost pure tone.
void bellNote(Bus& bus, double start, double freq, double velocity, double pan,
              double decay) {
    const std::size_t begin = frameAt(start);
    const std::size_t end = std::min(bus.l.size(), begin + frameAt(decay * 6.0));
    const double gl = std::cos(pan * kPi * 0.5), gr = std::sin(pan * kPi * 0.5);
    double pc = 0.0, pm = 0.0, p2 = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double t = static_cast<double>(i - begin) * kDt;
        const double attack = std::min(1.0, t / 0.004);
        const double index = 1.6 * std::exp(-t / 0.25);
        const double mod = std::sin(kTau * pm) * index;
        const double tone = std::sin(kTau * pc + mod) * std::exp(-t / decay) +
                            0.25 * std::sin(kTau * p2) * std::exp(-t / (decay * 0.3));
        const double v = tone * attack * velocity;
        bus.l[i] += v * gl;
        bus.r[i] += v * gr;
        pc += freq * kDt;
        pm += freq * 3.5 * kDt;
        p2 += freq * 2.0 * kDt;
        pc -= std::floor(pc);
        pm -= std::floor(pm);
        p2 -= std::floor(p2);
    }
}

// The arpeggio: eighth notes walking the chord's bell tones. Density,
// brightness and register follow the sections.
// atBar, when given, is called as the arpeggio reaches every 8th bar (the
// bells are the longest part of the render).
void renderBells(Bus& bus, std::uint64_t seed, const std::function<void(int)>& atBar = {}) {
    Random rng(seed);
    const double eighth = kBeatSeconds / 2.0;
    constexpr std::array<int, 8> pattern = {0, 2, 1, 3, 2, 4, 3, 1};
    // Opening: a few single tones under the logos.
    for (int k = 0; k < 5; ++k) {
        const double t = bars(1.0 + k) + kBeatSeconds * (k % 2 ? 2 : 0);
        const Chord& c = chordAtBar(static_cast<int>(1 + k));
        bellNote(bus, t, midiToHz(c.bells[static_cast<std::size_t>(k % 3)] + 12), 0.14, 0.3 + 0.1 * k, 1.8);
    }
    const double endBar = 66.0;
    int step = 0;
    int lastBar = -1;
    for (double t = bars(kBarNight1); t < bars(endBar); t += eighth, ++step) {
        const int bar = static_cast<int>(t / kBarSeconds + 1e-9);
        if (atBar && bar != lastBar && bar % 8 == 0) atBar(bar);
        lastBar = bar;
        const Chord& c = chordAtBar(bar);
        const int inBar = step % 8;
        double keep, velocity = 0.16;
        int octave = 0;
        if (bar < kBarNight2) keep = 0.55;           // sparse, searching
        else if (bar < kBarLift) keep = 0.75;
        else if (bar < kBarSunrise) { keep = 0.9; velocity = 0.18; }
        else { keep = 0.95; velocity = 0.19; octave = 12; }
        if (bar >= 64) keep *= 0.5;                   // thinning into the final chord
        if (inBar == 0) keep = 1.0;                   // every bar starts on a tone
        if (rng.unit() > keep) continue;
        const int tone = c.bells[static_cast<std::size_t>(pattern[static_cast<std::size_t>((step + bar / 2) % 8)])];
        const double accent = inBar == 0 ? 1.25 : (inBar == 4 ? 1.1 : 1.0);
        const double human = 0.85 + 0.3 * rng.unit();
        const double swing = (inBar % 2) ? 0.018 : 0.0;
        const double pan = 0.5 + 0.3 * std::sin(step * 0.7);
        bellNote(bus, t + swing, midiToHz(tone + octave), velocity * accent * human, pan,
                 1.1 + 0.6 * rng.unit());
    }
}

// The lead: a soft, flute-like voice (sine with two quiet overtones and a
// late vibrato) singing long chord tones over the lift and the sunrise.
struct LeadNote {
    double bar, beats; // start in bars (fractions are beats / 4), length in beats
    int note;
};

const std::vector<LeadNote>& leadMelody() {
    static const std::vector<LeadNote> melody = {
        // Lift, first phrase (Bbmaj7 - Dm - C - Gm9).
        {41, 2, 74}, {41.5, 2, 77}, {42, 4, 81},
        {43, 2, 79}, {43.5, 1, 77}, {43.75, 1, 76}, {44, 4, 74},
        {45, 2, 76}, {45.5, 2, 79}, {46, 4, 76},
        {47, 2, 74}, {47.5, 2, 70}, {48, 4, 69},
        // Second phrase, higher.
        {49, 2, 77}, {49.5, 2, 81}, {50, 3, 84}, {50.75, 1, 81},
        {51, 2, 81}, {51.5, 2, 79}, {52, 4, 77},
        {53, 2, 79}, {53.5, 2, 76}, {54, 4, 74},
        {55, 2, 74}, {55.5, 2, 77}, {56, 4, 79},
        // Sunrise (Bbmaj9 - C - Fmaj9 - Fmaj9), then the final chord.
        {57, 2, 77}, {57.5, 2, 81}, {58, 4, 84},
        {59, 2, 79}, {59.5, 2, 84}, {60, 4, 86},
        {61, 2, 84}, {61.5, 2, 81}, {62, 4, 77},
        {63, 2, 81}, {63.5, 1, 79}, {63.75, 1, 77}, {64, 10, 77},
    };
    return melody;
}

void renderLead(Bus& bus, double gain) {
    for (const LeadNote& n : leadMelody()) {
        const double start = bars(n.bar);
        const double length = n.beats * kBeatSeconds;
        const double release = 0.45;
        const double freq = midiToHz(n.note);
        const std::size_t begin = frameAt(start);
        const std::size_t end = std::min(bus.l.size(), frameAt(start + length + release * 4.0));
        double phase = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const double t = static_cast<double>(i - begin) * kDt;
            double env = smooth01(t / 0.14);
            if (t > length) env *= std::exp(-(t - length) / release);
            const double vibrato = 1.0 + 0.0035 * smooth01((t - 0.35) / 0.6) * std::sin(kTau * 5.1 * t);
            phase += freq * vibrato * kDt;
            phase -= std::floor(phase);
            const double tone = std::sin(kTau * phase) + 0.16 * std::sin(2.0 * kTau * phase) +
                                0.06 * std::sin(3.0 * kTau * phase);
            const double v = tone * env * gain;
            bus.l[i] += v * 0.55;
            bus.r[i] += v * 0.45;
        }
    }
}

// Sub bass: a sine on the chord's root with a touch of saturation so small
// speakers still suggest it, gliding briefly into each new root.
void renderBass(Bus& bus, const std::vector<Span>& spans, const Curve& level) {
    double phase = 0.0, freq = midiToHz(spans.front().chord->bass);
    OnePole glide;
    glide.z = freq;
    for (std::size_t i = 0; i < bus.l.size(); ++i) {
        const double t = static_cast<double>(i) * kDt;
        const double amp = level.at(t);
        double target = freq;
        for (const Span& s : spans)
            if (t >= s.start && t < s.end) { target = midiToHz(s.chord->bass); break; }
        const double f = glide.lowpass(target, 3.0);
        phase += f * kDt;
        phase -= std::floor(phase);
        if (amp <= 0.0) continue;
        const double v = std::tanh(1.6 * std::sin(kTau * phase)) / std::tanh(1.6) * amp;
        bus.l[i] += v;
        bus.r[i] += v;
    }
}

// Soft kick: a sine falling from 110 Hz to 42 Hz with a round decay, no click.
// Returns its envelope per frame so the pads can duck under it.
std::vector<float> renderKick(Bus& bus, const Curve& level) {
    std::vector<float> duck(bus.l.size(), 0.0f);
    const double startBar = kBarLift, endBar = 64.0;
    for (double t0 = bars(startBar); t0 < bars(endBar) - 1e-9; t0 += kBeatSeconds * 2.0) {
        const std::size_t begin = frameAt(t0);
        const std::size_t end = std::min(bus.l.size(), begin + frameAt(0.6));
        const double amp = level.at(t0);
        double phase = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const double t = static_cast<double>(i - begin) * kDt;
            const double f = 42.0 + 68.0 * std::exp(-t / 0.045);
            phase += f * kDt;
            const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.22);
            const double v = std::sin(kTau * phase) * env * amp;
            bus.l[i] += v;
            bus.r[i] += v;
            duck[i] = std::max(duck[i], static_cast<float>(std::exp(-t / 0.3)));
        }
    }
    return duck;
}

// Night air: slowly breathing band-limited noise, very quiet, wider in stereo.
void renderAir(Bus& bus, const Curve& level, std::uint64_t seed) {
    Random rng(seed);
    LowPass lpL, lpR;
    OnePole hpL, hpR;
    for (std::size_t i = 0; i < bus.l.size(); ++i) {
        const double t = static_cast<double>(i) * kDt;
        const double breath = 0.6 + 0.4 * std::sin(kTau * t / 11.0) * std::sin(kTau * t / 17.0);
        const double cutoff = 900.0 + 700.0 * breath;
        double nl = lpL.process(rng.bipolar(), cutoff, 0.8);
        double nr = lpR.process(rng.bipolar(), cutoff * 1.07, 0.8);
        nl -= hpL.lowpass(nl, 180.0);
        nr -= hpR.lowpass(nr, 180.0);
        const double amp = level.at(t) * breath;
        bus.l[i] += nl * amp;
        bus.r[i] += nr * amp;
    }
}

// Ping-pong echo for the bells: dotted eighths, darkened on every repeat.
void pingPong(Bus& bus, double delaySeconds, double feedback, double mix) {
    const std::size_t d = frameAt(delaySeconds);
    std::vector<double> bl(d, 0.0), br(d, 0.0);
    OnePole dampL, dampR;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < bus.l.size(); ++i) {
        const double el = bl[pos], er = br[pos];
        const double inMono = 0.5 * (bus.l[i] + bus.r[i]);
        bl[pos] = dampL.lowpass(inMono + er * feedback, 3500.0);
        br[pos] = dampR.lowpass(el * feedback, 3500.0);
        bus.l[i] += el * mix;
        bus.r[i] += er * mix;
        if (++pos == d) pos = 0;
    }
}

// Gain that keeps every frame at or below its allowed gain `need`: the
// minimum over a window of ±hold frames, smoothed by a box filter of the same
// width (so the gain ramps down before a peak instead of stepping), then
// released slowly. Any frame's result is at most its need, because every
// value averaged for it already includes that frame in its window.
std::vector<double> limiterGain(const std::vector<double>& need, std::size_t hold,
                                double releaseSeconds) {
    const std::size_t n = need.size();
    std::vector<double> windowMin(n);
    std::deque<std::size_t> candidates; // indices with increasing need
    std::size_t added = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t last = std::min(n - 1, i + hold);
        for (; added <= last; ++added) {
            while (!candidates.empty() && need[candidates.back()] >= need[added])
                candidates.pop_back();
            candidates.push_back(added);
        }
        while (candidates.front() + hold < i) candidates.pop_front();
        windowMin[i] = need[candidates.front()];
    }
    std::vector<double> gain(n);
    double acc = 0.0;
    std::size_t inBox = 0;
    double g = 1.0;
    const double recover = 1.0 - std::exp(-1.0 / (releaseSeconds * kSampleRate));
    for (std::size_t i = 0, lo = 0, hi = 0; i < n; ++i) {
        for (; hi < n && hi <= i + hold; ++hi, ++inBox) acc += windowMin[hi];
        for (; lo + hold < i; ++lo, --inBox) acc -= windowMin[lo];
        const double smoothed = std::min(acc / static_cast<double>(inBox), need[i]);
        g = std::min(smoothed, g + (1.0 - g) * recover);
        gain[i] = g;
    }
    return gain;
}

} // namespace

std::vector<float> render(std::uint64_t seed, const std::function<void(const char*)>& stage) {
    const auto begin = [&stage](const char* name) {
        if (stage) stage(name);
    };
    const std::size_t frames = frameAt(kLengthSeconds);
    const std::vector<Span> spans = chordSpans();

    // Section automation (seconds).
    const double tNight1 = bars(kBarNight1), tNight2 = bars(kBarNight2);
    const double tLift = bars(kBarLift), tSunrise = bars(kBarSunrise);
    const Curve padCutoff{{{0.0, 420.0}, {tNight1, 650.0}, {tNight2, 800.0}, {tLift - 4.0, 900.0},
                           {tLift + 6.0, 1500.0}, {tSunrise - 2.0, 1700.0}, {tSunrise + 14.0, 3600.0},
                           {kFadeEnd, 2600.0}}};
    const Curve padLevel{{{0.0, 1.0}, {4.0, 1.25}, {tNight1, 1.1}, {tNight2, 1.0}, {tLift, 1.0}, {tLift + 4.0, 1.1}, {kFadeEnd, 1.1}}};
    const Curve shimmerLevel{{{0.0, 0.0}, {tSunrise, 0.0}, {tSunrise + 12.0, 1.0}, {kFadeEnd, 1.0}}};
    const Curve bassLevel{{{0.0, 0.0}, {tNight2 - 1.0, 0.0}, {tNight2 + 5.0, 0.18},
                           {tLift, 0.22}, {bars(65), 0.22}, {kFadeEnd - 2.0, 0.0}}};
    const Curve kickLevel{{{0.0, 0.0}, {tLift - 0.01, 0.0}, {tLift, 0.28}, {tLift + bars(4), 0.42},
                           {tSunrise, 0.45}, {bars(62), 0.4}, {bars(64), 0.25}}};
    const Curve airLevel{{{0.0, 0.02}, {tNight1, 0.03}, {tLift, 0.04}, {tSunrise, 0.025}, {kFadeEnd, 0.015}}};

    Bus pads(frames), bells(frames), low(frames), air(frames);
    begin("pads");
    renderPads(pads, spans, 0.0, 0.030, padLevel, 101 + seed * 1000);
    begin("shimmer");
    renderPads(pads, spans, 12.0, 0.016, shimmerLevel, 102 + seed * 1000);
    begin("bells");
    renderBells(bells, 201 + seed * 1000, [&begin](int bar) {
        const std::string part = "bells, bar " + std::to_string(bar) + " of 66";
        begin(part.c_str());
    });
    begin("lead");
    renderLead(bells, 0.075);
    begin("bass and kick");
    renderBass(low, spans, bassLevel);
    const std::vector<float> duck = renderKick(low, kickLevel);
    begin("air");
    renderAir(air, airLevel, 301 + seed * 1000);

    // Pads: two-stage low-pass with a slow drift of the cutoff, ducking
    // gently under the kick.
    begin("filters and echo");
    {
        std::array<LowPass, 2> fl, fr;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) * kDt;
            const double cutoff = padCutoff.at(t) * (1.0 + 0.15 * std::sin(kTau * t / 23.0));
            const double g = 1.0 - 0.22 * duck[i];
            double l = pads.l[i], r = pads.r[i];
            for (auto& f : fl) l = f.process(l, cutoff, 0.65);
            for (auto& f : fr) r = f.process(r, cutoff, 0.65);
            pads.l[i] = l * g;
            pads.r[i] = r * g;
        }
    }
    // Bells: brighter after sunrise, echoed.
    {
        LowPass fl, fr;
        const Curve bellCutoff{{{0.0, 2600.0}, {tLift, 3800.0}, {tSunrise, 6000.0}}};
        for (std::size_t i = 0; i < frames; ++i) {
            const double c = bellCutoff.at(static_cast<double>(i) * kDt);
            bells.l[i] = fl.process(bells.l[i], c, 0.7);
            bells.r[i] = fr.process(bells.r[i], c, 0.7);
        }
        pingPong(bells, kBeatSeconds * 0.75, 0.42, 0.45);
    }

    // Mix, with one shared reverb fed from every bus in its own amount.
    begin("mix and reverb");
    Reverb reverb(0.86, 0.35);
    std::vector<double> mixL(frames), mixR(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double sendL = pads.l[i] * 0.8 + bells.l[i] * 1.3 + air.l[i] * 0.8 + low.l[i] * 0.05;
        const double sendR = pads.r[i] * 0.8 + bells.r[i] * 1.3 + air.r[i] * 0.8 + low.r[i] * 0.05;
        double wl = 0.0, wr = 0.0;
        reverb.process(sendL, sendR, wl, wr);
        mixL[i] = pads.l[i] + bells.l[i] * 0.8 + low.l[i] + air.l[i] + wl * 0.9;
        mixR[i] = pads.r[i] + bells.r[i] * 0.8 + low.r[i] + air.r[i] + wr * 0.9;
    }

    // Remove anything below 20 Hz, then the master fade: silence from kFadeEnd.
    {
        OnePole dcL, dcR;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) * kDt;
            mixL[i] -= dcL.lowpass(mixL[i], 20.0);
            mixR[i] -= dcR.lowpass(mixR[i], 20.0);
            const double fade = 1.0 - smooth01((t - kFadeStart) / (kFadeEnd - kFadeStart));
            // A short fade-in keeps the very first frames free of a step.
            const double in = std::min(1.0, t / 0.05);
            mixL[i] *= fade * in;
            mixR[i] *= fade * in;
        }
    }

    // Level: bring the body of the piece to about -18 dBFS RMS, then a
    // smooth peak limiter keeps every sample below -1.5 dBFS, leaving room
    // for the lossy encoder's overshoot.
    begin("level and limiter");
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = frameAt(tNight1); i < frameAt(kFadeStart); ++i, ++count)
        sum += 0.5 * (mixL[i] * mixL[i] + mixR[i] * mixR[i]);
    const double rms = std::sqrt(sum / static_cast<double>(count));
    const double gain = std::pow(10.0, -18.0 / 20.0) / rms;
    const double ceiling = std::pow(10.0, -1.5 / 20.0);
    const std::size_t hold = frameAt(0.003);
    std::vector<double> need(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double peak = std::max(std::fabs(mixL[i]), std::fabs(mixR[i])) * gain;
        need[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    const std::vector<double> limit = limiterGain(need, hold, 0.12);
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        out[2 * i] = static_cast<float>(mixL[i] * gain * limit[i]);
        out[2 * i + 1] = static_cast<float>(mixR[i] * gain * limit[i]);
    }
    return out;
}

} // namespace song
