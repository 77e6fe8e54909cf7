// The song analysis on songs the test makes itself: click tracks at a known
// tempo and first beat whose sound changes (timbre, loudness, density) at
// known times, written as WAV files and read back through the production's
// decoder. What must hold: the tempo within 0.5 BPM, every beat within 20 ms,
// every change found within one beat, at most one false boundary a minute;
// and the script text the tool prints reads without a parse error.
#include "base/Logger.h"
#include "democore/ScriptBlocks.h"
#include "democore/SyncManager.h"
#include "musicanalysis/MusicAnalyzer.h"
#include "musicanalysis/MusicReport.h"
#include "musicanalysis/SectionFinder.h"
#include "script/ScriptLoader.h"
#include "script/ScriptTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using musicanalysis::MusicAnalysis;

constexpr int kRate = 22050;

// One stretch of a click track: from `fromMs` every beat is a click of this
// pitch and level, with a hi-hat (noise) on the off-beats when `hats` is set.
struct Part {
    double fromMs;
    double clickHz;
    double level;
    bool hats;
};

struct Song {
    double bpm;
    double offsetMs;
    double lengthMs;
    std::vector<Part> parts;
    // From changeMs (a beat of the first tempo) on, the beat is at bpm2.
    double changeMs = 0.0;
    double bpm2 = 0.0;
};

// A click track: a decaying sine burst on every beat (the first of each bar
// of four a little louder), over a soft steady hum so that it is never
// digital silence.
std::vector<float> render(const Song& song, int rate = kRate) {
    const auto n = static_cast<std::size_t>(song.lengthMs * rate / 1000.0);
    std::vector<float> out(n, 0.0f);
    uint32_t noise = 12345;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = 0.01f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 110.0 * static_cast<double>(i) / rate));
    double beat = 60000.0 / song.bpm;
    const auto partAt = [&](double t) {
        const Part* p = &song.parts.front();
        for (const Part& q : song.parts)
            if (q.fromMs <= t + 1.0) p = &q;
        return *p;
    };
    const auto burst = [&](double t, double hz, double level, bool isNoise) {
        const auto start = static_cast<std::size_t>(t * rate / 1000.0);
        const std::size_t len = static_cast<std::size_t>(rate) * 60 / 1000;
        for (std::size_t k = 0; k < len && start + k < n; ++k) {
            const double env = level * std::exp(-static_cast<double>(k) / (rate * 0.012));
            double s;
            if (isNoise) {
                noise = noise * 1664525u + 1013904223u;
                s = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
            } else {
                s = std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(k) / rate);
            }
            out[start + k] += static_cast<float>(env * s);
        }
    };
    int index = 0;
    for (double t = song.offsetMs; t < song.lengthMs; t += beat, ++index) {
        if (song.bpm2 > 0.0 && t >= song.changeMs - 1.0) beat = 60000.0 / song.bpm2;
        const Part p = partAt(t);
        burst(t, p.clickHz, p.level * (index % 4 == 0 ? 1.0 : 0.7), false);
        if (p.hats) burst(t + beat / 2.0, 0.0, p.level * 0.4, true);
    }
    return out;
}

// A 16-bit mono WAV file of the samples.
void writeWav(const std::string& path, const std::vector<float>& samples, int rate = kRate) {
    std::ofstream f(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float s : samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
}

class MusicAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("velmora-music-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    MusicAnalysis analyse(const Song& song, const musicanalysis::AnalysisOptions& options = {}, int rate = kRate) {
        const std::string path = file("song.wav");
        writeWav(path, render(song, rate), rate);
        MusicAnalysis a;
        std::string error;
        EXPECT_TRUE(musicanalysis::analyseSong(path, options, a, error)) << error;
        return a;
    }

    std::filesystem::path dir_;
};

TEST_F(MusicAnalysisTest, ClickTracksGiveTheirTempoBeatsAndSections) {
    const Song songs[] = {
        // Brighter and louder with off-beat hats at 20 s, dark and quiet at 45 s.
        {120.0, 250.0, 70000.0, {{0, 800, 0.3, false}, {20250, 2500, 0.6, true}, {45250, 500, 0.12, false}}},
        // A slower song, first beat late, louder at 25 s, sparse and high at 50 s.
        {96.0, 400.0, 75000.0, {{0, 1000, 0.15, false}, {25400, 1000, 0.6, true}, {50400, 3000, 0.2, false}}},
    };
    for (const Song& song : songs) {
        SCOPED_TRACE(testing::Message() << song.bpm << " BPM");
        const MusicAnalysis a = analyse(song);
        ASSERT_TRUE(a.hasTempo);
        EXPECT_NEAR(a.bpm, song.bpm, 0.5);
        const double beat = 60000.0 / song.bpm;
        EXPECT_NEAR(std::fmod(a.offsetMs, beat), song.offsetMs, 20.0);
        ASSERT_GE(a.beats.size(), static_cast<std::size_t>((song.lengthMs - song.offsetMs) / beat) - 2);
        for (double t : a.beats) {
            const double k = std::round((t - song.offsetMs) / beat);
            EXPECT_NEAR(t, song.offsetMs + k * beat, 20.0) << "beat at " << t;
        }
        // Every change found within one beat; what is not near a change is false.
        int falseBoundaries = 0;
        for (std::size_t p = 1; p < song.parts.size(); ++p) {
            bool found = false;
            for (const auto& s : a.sections) found = found || std::abs(s.ms - song.parts[p].fromMs) <= beat;
            EXPECT_TRUE(found) << "no boundary within a beat of " << song.parts[p].fromMs;
        }
        for (const auto& s : a.sections) {
            bool near = false;
            for (std::size_t p = 1; p < song.parts.size(); ++p) near = near || std::abs(s.ms - song.parts[p].fromMs) <= beat;
            if (!near) ++falseBoundaries;
        }
        EXPECT_LE(falseBoundaries, static_cast<int>(song.lengthMs / 60000.0)) << "false boundaries";
    }
}

// The script text reads back as the production reads data/script.txt: a
// beat clock at the found tempo and the trigger lists, without a parse error.
TEST_F(MusicAnalysisTest, ScriptTextReadsWithoutErrors) {
    const MusicAnalysis a = analyse({120.0, 0.0, 30000.0, {{0, 800, 0.3, false}, {15000, 2500, 0.6, true}}});
    musicanalysis::ReportOptions options;
    options.songName = "song.wav";
    options.beats = options.onsets = options.bars = true;
    const std::string text = musicanalysis::scriptText(a, options);

    struct Target : ScriptTarget {
        base::ProductionType productionType() const override { return base::ProductionType::Timeline; }
    } target;
    std::ostringstream log;
    Logger::instance().setStream(&log);
    ScriptLoader loader;
    democore::addTimelineBlockReaders(loader);
    loader.loadText(text, "music.txt", target);
    Logger::instance().setStream(nullptr);
    EXPECT_EQ(log.str().find("parse error"), std::string::npos) << log.str() << "\n" << text;

    const SyncManager& sync = SyncManager::instance();
    ASSERT_NE(sync.beatClocks().count("beat"), 0u);
    EXPECT_NEAR(sync.beatClocks().at("beat")->bpm, a.bpm, 0.001);
    EXPECT_EQ(sync.beatClocks().at("beat")->offset, std::lround(a.offsetMs));
    for (const char* name : {"beats", "bars", "onsets", "sections"}) EXPECT_NE(sync.triggerLists().count(name), 0u) << name;
    EXPECT_EQ(sync.triggerLists().at("beats")->triggers().size(), a.beats.size());
    EXPECT_EQ(sync.triggerLists().at("sections")->triggers().size(), a.sections.size());
}

// Every common sample rate and song length gives the tempo, the first beat
// and the steadiness that 44.1 kHz gives: the analysis looks at time, not
// at samples.
TEST_F(MusicAnalysisTest, EveryRateAndLengthGivesTheSameTempo) {
    struct Case {
        int rate;
        double lengthMs;
    };
    const Case cases[] = {{22050, 30000.0}, {44100, 30000.0}, {48000, 30000.0}, {96000, 30000.0},
                          {44100, 60000.0}, {48000, 60000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.lengthMs / 1000.0 << " s");
        const MusicAnalysis a = analyse({120.0, 250.0, c.lengthMs, {{0, 800, 0.3, true}}}, {}, c.rate);
        ASSERT_TRUE(a.hasTempo);
        EXPECT_NEAR(a.bpm, 120.0, 0.1);
        EXPECT_TRUE(a.steady);
        EXPECT_GE(a.confidence, 0.5f);
        EXPECT_NEAR(a.offsetMs, 250.0, 15.0);
        ASSERT_EQ(a.tempos.size(), 1u);
    }
}

// A click track that speeds up from 96 to 128 BPM at 30.25 s: two tempos,
// the change on its beat, a section boundary there, the beats on each
// grid; with --min-bpm the octave of both tempos moves.
TEST_F(MusicAnalysisTest, ATempoChangeIsFoundWithItsTime) {
    const double change = 250.0 + 48 * 625.0; // the 49th beat at 96 BPM: 30 250 ms
    const Song song{96.0, 250.0, 60000.0, {{0, 800, 0.3, true}}, change, 128.0};
    struct Case {
        double minBpm;
        double first, second;
    };
    for (const Case& c : {Case{70.0, 96.0, 128.0}, Case{150.0, 192.0, 256.0}, Case{40.0, 48.0, 64.0}}) {
        SCOPED_TRACE(testing::Message() << "--min-bpm " << c.minBpm);
        musicanalysis::AnalysisOptions options;
        options.minBpm = c.minBpm;
        const MusicAnalysis a = analyse(song, options);
        ASSERT_TRUE(a.hasTempo);
        EXPECT_FALSE(a.steady);
        ASSERT_EQ(a.tempos.size(), 2u);
        EXPECT_NEAR(a.tempos[0].bpm, c.first, 0.2);
        EXPECT_NEAR(a.tempos[1].bpm, c.second, 0.3);
        EXPECT_NEAR(a.tempos[1].ms, change, 60000.0 / c.second);
        EXPECT_NEAR(a.bpm, c.first, 0.2);
        // The first click, or the second when the beat takes every other one.
        EXPECT_TRUE(std::abs(a.offsetMs - 250.0) <= 15.0 || (c.minBpm < 48.0 && std::abs(a.offsetMs - 875.0) <= 15.0))
            << a.offsetMs;
        const bool cut = std::any_of(a.sections.begin(), a.sections.end(),
                                     [&](const auto& s) { return std::abs(s.ms - change) <= 625.0; });
        EXPECT_TRUE(cut) << "no section boundary at the change";
        // Away from the change, every beat is on a click (or halfway, when
        // the reported tempo is twice the clicks').
        for (double t : a.beats) {
            if (std::abs(t - change) < 1000.0) continue;
            const double click = t < change ? 625.0 : 468.75, from = t < change ? 250.0 : change;
            const double b = std::min(click, 60000.0 / (t < change ? c.first : c.second));
            const double k = std::round((t - from) / b);
            EXPECT_NEAR(t, from + k * b, 20.0) << "beat at " << t;
        }
    }
}

// --min-bpm picks the octave of the pulse: eighths at 240 per minute with a
// louder click on every second are 60, 120 or 240 BPM as asked.
TEST_F(MusicAnalysisTest, MinBpmPicksTheOctave) {
    const std::string path = file("song.wav");
    writeWav(path, render({120.0, 0.0, 30000.0, {{0, 800, 0.3, true}}}));
    struct Case {
        double minBpm;
        double bpm;
    };
    for (const Case& c : {Case{35.0, 60.0}, Case{50.0, 60.0}, Case{70.0, 120.0}, Case{100.0, 120.0},
                          Case{121.0, 240.0}, Case{200.0, 240.0}}) {
        SCOPED_TRACE(testing::Message() << "--min-bpm " << c.minBpm);
        musicanalysis::AnalysisOptions options;
        options.minBpm = c.minBpm;
        MusicAnalysis a;
        std::string error;
        ASSERT_TRUE(musicanalysis::analyseSong(path, options, a, error)) << error;
        EXPECT_NEAR(a.bpm, c.bpm, c.bpm * 0.002);
        EXPECT_GE(a.bpm, c.minBpm);
        EXPECT_LT(a.bpm, 2.0 * c.minBpm);
        EXPECT_LE(a.offsetMs, 15.0); // the music starts on the beat
    }
}

// Twelve seconds of a drum-machine song made by people (Hydrogen's demo
// song for its TR-808 kit, 125 BPM in the song file; tests/fixtures/music/
// README.md gives its source and licence).
TEST_F(MusicAnalysisTest, ARealExcerptGivesItsKnownTempo) {
    MusicAnalysis a;
    std::string error;
    ASSERT_TRUE(musicanalysis::analyseSong(std::string(VELMORA_FIXTURES) + "/music/tr808-demo-125bpm.ogg", {}, a, error))
        << error;
    ASSERT_TRUE(a.hasTempo);
    EXPECT_NEAR(a.bpm, 125.0, 1.25); // within 1 %
    EXPECT_TRUE(a.steady);
    EXPECT_GE(a.confidence, 0.5f);
    EXPECT_LE(a.offsetMs, 15.0); // it starts on the beat
}

TEST_F(MusicAnalysisTest, SongsThatCannotBeAnalysedSayWhy) {
    std::ofstream(file("notes.txt")) << "not a song\n";
    writeWav(file("short.wav"), std::vector<float>(kRate * 2, 0.1f));
    writeWav(file("silent.wav"), std::vector<float>(kRate * 8, 0.0f));
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {file("missing.ogg"), "no such file"},
        {dir_.string(), "not a file"},
        {file("notes.txt"), "not audio ("},
        {file("short.wav"), "too short: 2.0 s of audio, at least 5 s needed"},
        {file("silent.wav"), "silent"},
    };
    for (const Case& c : cases) {
        MusicAnalysis a;
        std::string error;
        EXPECT_FALSE(musicanalysis::analyseSong(c.path, {}, a, error)) << c.path;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.path << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// A step in one feature is a boundary at the step; a ramp over four blocks
// is found within a block of where it starts, not in its middle (16 000);
// a constant song has none.
TEST(SectionFinder, StepsRampsAndSteadiness) {
    std::vector<double> starts;
    std::vector<std::vector<double>> step, ramp, steady;
    for (int i = 0; i < 64; ++i) {
        starts.push_back(i * 500.0);
        const double wobble = (i % 3) * 0.05;
        step.push_back({i < 30 ? 1.0 + wobble : 3.0 + wobble, 0.5});
        ramp.push_back({i < 30 ? 1.0 + wobble : std::min(3.0, 1.0 + (i - 30) * 0.5) + wobble, 0.5});
        steady.push_back({1.0 + wobble, 0.5});
    }
    const auto at = [&](const std::vector<std::vector<double>>& f) {
        std::vector<double> ms;
        for (const auto& s : musicanalysis::findSections(starts, f)) ms.push_back(s.ms);
        return ms;
    };
    EXPECT_EQ(at(step), std::vector<double>{15000.0});
    const std::vector<double> rampAt = at(ramp);
    ASSERT_EQ(rampAt.size(), 1u);
    EXPECT_NEAR(rampAt[0], 15000.0, 500.0);
    EXPECT_TRUE(at(steady).empty());
}

} // namespace
