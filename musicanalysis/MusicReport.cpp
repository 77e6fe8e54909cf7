/*
 * Turns a finished analysis into text, either script blocks or one JSON object, by streaming its
 * fields in a fixed order into a string. Both writers share the small formatting helpers, so a
 * time is a whole millisecond in either output. The tempo flag steers both: without a tempo they
 * leave out the tempo values and the bar and beat of each section. Nothing is kept between calls.
 */
#include "musicanalysis/MusicReport.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace musicanalysis {

namespace {

// Rounds to the nearest millisecond, halves away from zero: 1234.5 becomes 1235.
long ms(double t) { return std::lround(t); }

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

void triggerList(std::ostringstream& s, const char* name, const std::vector<double>& times, int length) {
    s << "trigger " << name << "\n{\n";
    for (double t : times) s << "\t" << ms(t) << " " << length << "\n";
    s << "}\n\n";
}

// Quotes, backslashes and control characters are escaped; bytes from 0x80 up pass through
// unchanged, so UTF-8 names survive.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
        // be taken for a control character.
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else out += c;
    }
    return out + "\"";
}

// Ends with a comma, so another member must follow it in the object. An empty list gives [].
void jsonTimes(std::ostringstream& s, const char* name, const std::vector<double>& times) {
    s << "  \"" << name << "\": [";
    for (std::size_t i = 0; i < times.size(); ++i) s << (i ? ", " : "") << ms(times[i]);
    s << "],\n";
}

} // namespace

std::string scriptText(const MusicAnalysis& a, const ReportOptions& o) {
    std::ostringstream s;
    s << kReportHeader << o.songName << " (" << fixed(a.durationMs / 1000.0, 1) << " s, " << a.sampleRate << " Hz)\n";
    if (a.hasTempo) {
        s << "# tempo " << fixed(a.bpm, 2) << " BPM (a beat is " << fixed(a.beatMs, 2) << " ms), first beat at "
          << ms(a.offsetMs) << " ms, confidence " << fixed(a.confidence, 2)
          << (a.steady ? " (one steady tempo)" : " (the tempo varies: the bpm block holds the first tempo)") << "\n";
        if (!a.steady) {
            s << "# tempo changes (the beats follow each tempo's own grid):\n";
            for (const TempoChange& c : a.tempos) s << "#   from " << ms(c.ms) << " ms  " << fixed(c.bpm, 2) << " BPM\n";
        }
        s << "# (aubio's beat tracker alone: " << fixed(a.trackerBpm, 1) << " BPM)\n";
        // Three decimals here against two in the comment above, because the error adds up: at 120
        // BPM, 0.005 BPM off drifts about 12 ms in five minutes, 0.0005 only about 1 ms.
        s << "bpm beat\n{\n\tbpm = " << fixed(a.bpm, 3) << "\n\toffset = " << ms(a.offsetMs) << "\n}\n\n";
    } else {
        s << "# no steady pulse found: no bpm block, sections by half seconds\n\n";
    }
    // Beats and bars need a tempo as well as their option; onsets below need only the option.
    if (o.beats && a.hasTempo) triggerList(s, "beats", a.beats, o.pulseMs);
    if (o.bars && a.hasTempo) {
        s << "# the first beat of every bar of " << a.meter << " beats\n";
        triggerList(s, "bars", a.downbeats, o.pulseMs);
    }
    if (o.onsets) {
        s << "# attacks; the power is the attack's strength (1 = the song's strongest)\n";
        s << "trigger onsets\n{\n";
        for (const Onset& on : a.onsets) s << "\t" << ms(on.ms) << " " << o.pulseMs << " " << fixed(on.strength, 2) << "\n";
        s << "}\n\n";
    }
    s << "# section boundaries (where loudness, brightness or the density of attacks change)";
    if (a.hasTempo) s << "; bars of " << a.meter << " beats, counted from 0";
    s << ":\n";
    for (const SectionBoundary& b : a.sections) {
        s << "#   " << ms(b.ms) << " ms";
        if (a.hasTempo) {
            const BarBeat bb = a.barBeat(b.ms);
            s << "  bar " << bb.bar << " beat " << bb.beatInBar << "  (beat " << bb.beatIndex << ")";
        }
        s << "  change " << fixed(b.strength, 2) << "\n";
    }
    // Written whatever the options say, and as an empty block when there are no boundaries. The
    // length is 0, not pulseMs.
    s << "trigger sections\n{\n";
    for (const SectionBoundary& b : a.sections) s << "\t" << ms(b.ms) << " 0\n";
    s << "}\n";
    return s.str();
}

// Of the options only the song name is used: beats, downbeats and onsets are written even when
// their flags are off.
std::string jsonText(const MusicAnalysis& a, const ReportOptions& o) {
    std::ostringstream s;
    s << "{\n  \"song\": " << jsonString(o.songName) << ",\n";
    s << "  \"duration_ms\": " << ms(a.durationMs) << ",\n  \"sample_rate\": " << a.sampleRate << ",\n";
    s << "  \"tempo\": ";
    // Leaves the tempo object and its changes array open; the next block, under the same
    // condition, must close both.
    if (a.hasTempo)
        s << "{\"bpm\": " << fixed(a.bpm, 3) << ", \"beat_ms\": " << fixed(a.beatMs, 3) << ", \"offset_ms\": "
          << ms(a.offsetMs) << ", \"confidence\": " << fixed(a.confidence, 3)
          << ", \"steady\": " << (a.steady ? "true" : "false") << ", \"tracker_bpm\": " << fixed(a.trackerBpm, 3)
          << ", \"changes\": [";
    if (a.hasTempo) {
        for (std::size_t i = 0; i < a.tempos.size(); ++i)
            s << (i ? ", " : "") << "{\"ms\": " << ms(a.tempos[i].ms) << ", \"bpm\": " << fixed(a.tempos[i].bpm, 3) << "}";
        s << "]},\n";
    } else {
        s << "null,\n";
    }
    s << "  \"meter\": " << a.meter << ",\n";
    jsonTimes(s, "beats", a.beats);
    jsonTimes(s, "downbeats", a.downbeats);
    s << "  \"onsets\": [";
    for (std::size_t i = 0; i < a.onsets.size(); ++i)
        s << (i ? ", " : "") << "{\"ms\": " << ms(a.onsets[i].ms) << ", \"strength\": " << fixed(a.onsets[i].strength, 3)
          << "}";
    s << "],\n  \"sections\": [";
    for (std::size_t i = 0; i < a.sections.size(); ++i) {
        const SectionBoundary& b = a.sections[i];
        s << (i ? ", " : "") << "{\"ms\": " << ms(b.ms) << ", \"change\": " << fixed(b.strength, 3);
        // Without a tempo these three keys are absent rather than null, so a reader has to test
        // for them.
        if (a.hasTempo) {
            const BarBeat bb = a.barBeat(b.ms);
            s << ", \"bar\": " << bb.bar << ", \"beat_in_bar\": " << bb.beatInBar << ", \"beat\": " << bb.beatIndex;
        }
        s << "}";
    }
    s << "]\n}\n";
    return s.str();
}

} // namespace musicanalysis
