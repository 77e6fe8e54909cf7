// Keyframed tracks: interpolation between keys, the held ends, the row grid
// of the sync block, the track files and their names, and parameters driven
// by tracks through the scenes' typed handles.
#include "../script/ScriptTestUtil.h"
#include "base/DemoTime.h"
#include "democore/SyncManager.h"
#include "democore/TrackFile.h"
#include "democore/TrackSet.h"
#include "platform/Files.h"
#include "script/ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace democore;
using namespace scripttest;

TEST(Track, InterpolatesEachTypeAndHoldsItsEnds) {
    struct Case {
        Interpolation interpolation;
        double row;
        float value;
    };
    // Keys at rows 10 (value 2) and 20 (value 6); the first key's
    // interpolation shapes the span between them.
    const Case cases[] = {
        {Interpolation::Step, 10, 2.0f},     {Interpolation::Step, 15, 2.0f},     {Interpolation::Step, 19.99, 2.0f},
        {Interpolation::Step, 20, 6.0f},     {Interpolation::Linear, 12.5, 3.0f}, {Interpolation::Linear, 15, 4.0f},
        {Interpolation::Linear, 17.5, 5.0f}, {Interpolation::Smooth, 12.5, 2.0f + 4.0f * 0.15625f},
        {Interpolation::Smooth, 15, 4.0f},   {Interpolation::Smooth, 17.5, 2.0f + 4.0f * 0.84375f},
        {Interpolation::Ramp, 12.5, 2.25f},  {Interpolation::Ramp, 15, 3.0f},     {Interpolation::Ramp, 17.5, 4.25f},
        // before the first key the first value, after the last the last
        {Interpolation::Linear, 0, 2.0f},    {Interpolation::Linear, -5, 2.0f},   {Interpolation::Linear, 20, 6.0f},
        {Interpolation::Linear, 1e6, 6.0f},
    };
    for (const Case& c : cases) {
        Track track("t");
        track.setKey({20, 6.0f, Interpolation::Step});
        track.setKey({10, 2.0f, c.interpolation});
        EXPECT_NEAR(track.value(c.row), c.value, 1e-5f)
            << interpolationName(c.interpolation) << " at row " << c.row;
    }
    EXPECT_EQ(Track("empty").value(3), 0.0f);
    Track one("one");
    one.setKey({5, 7.0f, Interpolation::Ramp});
    EXPECT_EQ(one.value(0), 7.0f);
    EXPECT_EQ(one.value(100), 7.0f);
}

// Keys at the ends of the float range: the difference of the two values
// does not fit a float, yet every value between them does (a step gave "not
// a number", a linear span infinity).
TEST(Track, KeysFarApartPlayFiniteValuesBetweenThem) {
    const struct {
        Interpolation interpolation;
        double row;
        float value;
    } cases[] = {
        {Interpolation::Step, 5, -3e38f},   {Interpolation::Step, 0, -3e38f},  {Interpolation::Linear, 5, 0.0f},
        {Interpolation::Linear, 2.5, -1.5e38f}, {Interpolation::Smooth, 5, 0.0f}, {Interpolation::Ramp, 5, -1.5e38f},
    };
    for (const auto& c : cases) {
        Track track("t");
        track.setKeys({{0, -3e38f, c.interpolation}, {10, 3e38f, Interpolation::Step}});
        const float v = track.value(c.row);
        EXPECT_TRUE(std::isfinite(v)) << interpolationName(c.interpolation) << " at row " << c.row;
        EXPECT_NEAR(v, c.value, 1e32f) << interpolationName(c.interpolation) << " at row " << c.row;
    }
}

TEST(Track, KeysStaySortedOnePerRow) {
    Track track("t");
    track.setKey({8, 1.0f, Interpolation::Linear});
    track.setKey({2, 3.0f, Interpolation::Step});
    track.setKey({8, 4.0f, Interpolation::Ramp}); // replaces
    ASSERT_EQ(track.keys().size(), 2u);
    EXPECT_EQ(track.keys()[0].row, 2u);
    EXPECT_EQ(track.keys()[1], (TrackKey{8, 4.0f, Interpolation::Ramp}));
    EXPECT_FALSE(track.deleteKey(5));
    EXPECT_TRUE(track.deleteKey(2));
    EXPECT_EQ(track.keys().size(), 1u);
    EXPECT_EQ(track.keyBefore(7.9), nullptr);
    EXPECT_EQ(track.keyBefore(9)->row, 8u);
}

TEST(TrackSet, RowsAndTimeByTheSyncBlock) {
    struct Case {
        std::string script;
        double rowsPerSecond;
    };
    const Case cases[] = {
        {"sync\n{\n}\n", 16.0},                          // no beat clock: 8 rows a beat of 120 bpm
        {"bpm beat\n{\nbpm = 72\n}\n", 9.6},                 // 8 rows a beat of the script's clock
        {"bpm b\n{\nbpm = 60\n}\nbpm a\n{\nbpm = 90\n}\n", 12.0}, // the first clock by name
        {"bpm a\n{\nbpm = 90\n}\nbpm b\n{\nbpm = 60\n}\nsync\n{\nclock = b\n}\n", 8.0},
        {"bpm beat\n{\nbpm = 72\n}\nsync\n{\nrows = 25\n}\n", 25.0}, // a set rate wins
    };
    TrackSet& set = TrackSet::instance();
    for (const Case& c : cases) {
        EXPECT_TRUE(read(c.script).empty()) << c.script;
        EXPECT_DOUBLE_EQ(set.rowRate(), c.rowsPerSecond) << c.script;
        EXPECT_DOUBLE_EQ(set.rowAt(2500), 2.5 * c.rowsPerSecond) << c.script;
        EXPECT_EQ(set.timeOfRow(c.rowsPerSecond * 3), 3000) << c.script;
        EXPECT_EQ(set.timeOfRow(0), 0);
    }
    // Rows fall between whole milliseconds: a value between rows is interpolated, not snapped.
    read("sync\n{\nrows = 10\n}\n");
    Track& t = set.obtain("grid:test");
    set.setKeys(t, {{0, 0.0f, Interpolation::Linear}, {10, 10.0f, Interpolation::Step}});
    EXPECT_FLOAT_EQ(set.channelValue(set.findChannel("grid:test"), 150), 1.5f);
    EXPECT_FLOAT_EQ(set.channelValue(set.findChannel("grid:test"), 155), 1.55f);
}

TEST(TrackSet, SyncBlockErrorsAndEditorAddress) {
    struct Case {
        std::string body;
        std::optional<std::string> host;
        int port;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"", std::nullopt, 1338, {}},
        {"editor = on\n", "127.0.0.1", 1338, {}},
        {"editor = 10.1.2.3:4000\n", "10.1.2.3", 4000, {}},
        {"editor = localhost\n", "localhost", 1338, {}},
        {"editor = on\neditor = off\n", std::nullopt, 1338, {}},
        {"editor = host:99999\n", std::nullopt, 1338,
         {err(3, "cannot parse sync editor port (host:port, port 1 to 65535)")}},
        {"rows = 0\n", std::nullopt, 1338, {err(3, "cannot parse sync rows (rows per second, above 0)")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read("sync\n{\n" + c.body + "}\n"), c.messages) << c.body;
        const auto& s = TrackSet::instance().settings();
        EXPECT_EQ(s.editorHost, c.host) << c.body;
        if (c.host) {
            EXPECT_EQ(s.editorPort, c.port) << c.body;
        }
    }
}

TEST(TrackFile, BytesInThePlayersLayoutAndBack) {
    const std::vector<TrackKey> keys = {{0, 1.5f, Interpolation::Linear}, {0x01020304, -2.0f, Interpolation::Ramp}};
    const std::string bytes = encodeTrack(keys);
    const std::string expected("\x02\x00\x00\x00"
                               "\x00\x00\x00\x00" "\x00\x00\xc0\x3f" "\x01"
                               "\x04\x03\x02\x01" "\x00\x00\x00\xc0" "\x03",
                               22);
    EXPECT_EQ(bytes, expected);
    std::vector<TrackKey> back;
    std::string error;
    ASSERT_TRUE(decodeTrack(bytes, back, error)) << error;
    EXPECT_EQ(back, keys);

    struct Bad {
        std::string bytes, error;
    };
    const Bad bad[] = {
        {"", "length 0 is not 4 + 9 bytes per key"},
        {bytes.substr(0, 21), "length 21 is not 4 + 9 bytes per key"},
        {std::string("\x05\x00\x00\x00", 4) + bytes.substr(4), "key count 5 does not match the 2 keys the file holds"},
        {bytes.substr(0, 21) + "\x04", "key 1 has interpolation 4 (0-3)"},
        {bytes.substr(0, 4) + std::string("\x00\x00\x00\x00\x00\x00\xc0\x7f\x01", 9) + bytes.substr(13),
         "key 0 has a value that is not a number"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(decodeTrack(b.bytes, back, error));
        EXPECT_EQ(error, b.error);
    }
}

TEST(TrackFile, NamesEscapeToOnePlainFileName) {
    struct Case {
        std::string track, file;
    };
    const Case cases[] = {
        {"still:camheight", "still%3acamheight.track"},
        {"still:horizoncolor.r", "still%3ahorizoncolor%2er.track"},
        {"../etc/passwd", "%2e%2e%2fetc%2fpasswd.track"},
        {"a b\\c", "a%20b%5cc.track"},
        {"Camera_Y-2", "Camera_Y-2.track"},
    };
    for (const Case& c : cases) {
        const std::string file = trackFileName(c.track);
        EXPECT_EQ(file, c.file);
        EXPECT_TRUE(platform::isPlainFileName(file)) << file;
        EXPECT_EQ(trackNameOfFile(file), c.track);
    }
    EXPECT_EQ(trackFileName(""), "");
    EXPECT_EQ(trackFileName(std::string(100, ':')), ""); // too long once escaped
    // Not the rule's spelling: refused, so two files never hold one track.
    for (const char* file : {"a.b.track", "a%3Ab.track", "a%6.track", "%61.track", "x.txt", ".track", "a%3"})
        EXPECT_EQ(trackNameOfFile(file), "") << file;
}

TEST(TrackFile, TextExportReadsBackToTheSameBits) {
    const std::vector<TrackKey> keys = {{3, 0.1f, Interpolation::Smooth}, {9, -1e-7f, Interpolation::Ramp}};
    std::map<std::string, std::vector<TrackKey>> read;
    std::string error;
    ASSERT_TRUE(parseTrackText("# comment\n\n" + trackToText("a:b", keys) + "c 0 1 2\n", read, error)) << error;
    EXPECT_EQ(read["a:b"], keys);
    EXPECT_EQ(read["c"], (std::vector<TrackKey>{{0, 1.0f, Interpolation::Smooth}}));
    struct Bad {
        std::string text, error;
    };
    const Bad bad[] = {
        {"a 1 2\n", "line 1: expected <track> <row> <value> <interpolation>"},
        {"a 1 2 linear x\n", "line 1: unexpected \"x\" after the interpolation"},
        {"\na -1 2 step\n", "line 2: row \"-1\" is not a row number"},
        {"a 1 nan step\n", "line 1: value \"nan\" is not a number"},
        {"a 1 2 cubic\n", "line 1: interpolation \"cubic\" is not step, linear, smooth, ramp or 0-3"},
        {"a x 2 step\n", "line 1: \"x 2\" is not a row and a value"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(parseTrackText(b.text, read, error)) << b.text;
        EXPECT_EQ(error, b.error);
    }
}

TEST(TrackSet, SavesAndReadsTheFolder) {
    namespace fs = std::filesystem;
    const std::string folder = ::testing::TempDir() + "velmora_tracks_folder";
    fs::remove_all(folder);
    TrackSet& set = TrackSet::instance();
    set.clear();
    set.setKey(set.obtain("still:camheight"), {4, 2.5f, Interpolation::Smooth});
    set.setKey(set.obtain("a/b"), {0, 1.0f, Interpolation::Step});
    ASSERT_TRUE(set.saveFolder(folder));
    EXPECT_TRUE(fs::exists(folder + "/still%3acamheight.track"));
    EXPECT_TRUE(fs::exists(folder + "/a%2fb.track"));
    std::ofstream(folder + "/broken.track") << "xyz";
    std::ofstream(folder + "/not escaped.track") << std::string(4, '\0');

    LogCapture log;
    set.clear();
    EXPECT_EQ(set.loadFolder(folder), 2);
    ASSERT_NE(set.find("still:camheight"), nullptr);
    EXPECT_EQ(set.find("still:camheight")->keys(), (std::vector<TrackKey>{{4, 2.5f, Interpolation::Smooth}}));
    EXPECT_EQ(log.lines(),
              (Lines{"TrackSet::loadFile() - " + folder + "/broken.track: length 3 is not 4 + 9 bytes per key",
                     "TrackSet::loadFile() - " + folder +
                         "/not escaped.track: not a track file name (escape other characters as %xx)"}));
    fs::remove_all(folder);
}

const ParamTable& drivenTable() {
    static const ParamTable table("drv", {
                                             boundedParam("height", 1.0f, 0.0f, 10.0f),
                                             boundedParam("count", 3, 0, 50),
                                             {"tint", ParamType::Color4, demomath::Color4(0.1f, 0.2f, 0.3f, 0.4f), {}, {}},
                                             boundedParam("spread", demomath::Range(1, 2), 0.0f, 5.0f),
                                         });
    return table;
}

TEST(TrackSet, TracksDriveParametersThroughTheirHandles) {
    LogCapture log;
    int now = 0;
    base::setDemoTimeSource([&] { return now; });
    read("sync\n{\nrows = 10\n}\nnamespace drv\n{\nfloat height = 4\nint count = 7\n"
         "color4 tint = 0.5 0.5 0.5 1\nrange spread = 1 3\n}\n");
    TrackSet& set = TrackSet::instance();
    set.clear();
    const Param<float> height(drivenTable(), "height");
    const Param<int> count(drivenTable(), "count");
    const Param<demomath::Color4> tint(drivenTable(), "tint");
    const Param<demomath::Range> spread(drivenTable(), "spread");
    // Without tracks: the constants.
    EXPECT_EQ(height(), 4.0f);
    EXPECT_EQ(count(), 7);
    EXPECT_EQ(tint().g, 0.5f);

    // A track made while the handles exist drives them from the next read.
    set.setKeys(set.obtain("drv:height"), {{0, 2.0f, Interpolation::Linear}, {10, 12.0f, Interpolation::Step}});
    set.setKeys(set.obtain("drv:count"), {{0, 1.4f, Interpolation::Linear}, {10, 3.6f, Interpolation::Step}});
    set.setKeys(set.obtain("drv:tint.g"), {{0, 0.0f, Interpolation::Linear}, {10, 1.0f, Interpolation::Step}});
    set.setKeys(set.obtain("drv:spread.max"), {{0, 9.0f, Interpolation::Step}});
    struct Case {
        int ms;
        float height;
        int count;
        float g;
    };
    // 10 rows a second: row 10 at 1000 ms.
    const Case cases[] = {{0, 2.0f, 1, 0.0f}, {500, 7.0f, 3, 0.5f}, {800, 10.0f, 3, 0.8f}, {900, 10.0f, 3, 0.9f},
                          {2000, 10.0f, 4, 1.0f}};
    for (const Case& c : cases) {
        now = c.ms;
        EXPECT_FLOAT_EQ(height(), c.height) << c.ms << " (clamped to 10 above it)";
        EXPECT_EQ(count(), c.count) << c.ms;
        EXPECT_FLOAT_EQ(tint().g, c.g) << c.ms;
        EXPECT_EQ(tint().r, 0.5f) << "a component without a track keeps the constant's";
        EXPECT_EQ(spread(), demomath::Range(1, 5)) << "the range's max is driven and clamped";
    }
    // A key set while playing is used at once.
    now = 500;
    set.setKey(*set.find("drv:height"), {0, 0.0f, Interpolation::Linear});
    EXPECT_FLOAT_EQ(height(), 6.0f);
    // Without tracks again: the constants.
    set.clear();
    EXPECT_EQ(height(), 4.0f);
    EXPECT_EQ(tint().g, 0.5f);
    base::setDemoTimeSource({});
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("clamped"), std::string::npos) << line;
}

TEST(TrackSet, EveryDrivableComponentIsOffered) {
    EXPECT_EQ(drivableChannels(drivenTable()),
              (std::vector<std::string>{"drv:height", "drv:count", "drv:tint.r", "drv:tint.g", "drv:tint.b",
                                        "drv:tint.a", "drv:spread.min", "drv:spread.max"}));
}

} // namespace
