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

// With t as the share of the span between the keys, linear uses t, smooth t * t * (3 - 2t) and
// ramp t * t. At row 12.5 t is 0.25, so smooth gives 2 + 4 * 0.15625 and ramp 2 + 4 * 0.0625 =
// 2.25.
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
        // The later key goes in first, so the values also depend on setKey sorting by row. Its own
        // interpolation has no effect, because no key follows it and its value is held.
        track.setKey({20, 6.0f, Interpolation::Step});
        track.setKey({10, 2.0f, c.interpolation});
        EXPECT_NEAR(track.value(c.row), c.value, 1e-5f)
            << interpolationName(c.interpolation) << " at row " << c.row;
    }
    // No keys reads as 0 from the track itself; a parameter driven by such a track falls back to
    // its script value instead. One key holds its value on both sides.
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
    // The span is 6e38, beyond the largest float of about 3.4e38. Ramp at row 5 has t = 0.25, so
    // -3e38 + 6e38 * 0.25 = -1.5e38. The tolerance of 1e32 looks wide but is less than a millionth
    // of these values.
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

// The players interpolate in double (the span between two keys' float values
// in float) and a parameter is a float: the value is the players' double
// rounded once. A float fraction was off by up to 6e-4 on keys some
// thousands apart.
TEST(Track, InterpolatesInDoubleAsThePlayers) {
    const struct {
        Interpolation interpolation;
        float from, to;
        double row;
    } cases[] = {
        {Interpolation::Linear, 1000.0f, 9700.3f, 1.0}, {Interpolation::Linear, -5000.0f, 4321.7f, 2.37},
        {Interpolation::Smooth, 1000.0f, 9700.3f, 1.0}, {Interpolation::Smooth, 0.1f, 7777.7f, 0.61},
        {Interpolation::Ramp, 1000.0f, 9700.3f, 1.0},   {Interpolation::Ramp, -3.0f, 12345.6f, 2.9},
    };
    for (const auto& c : cases) {
        Track track("t");
        track.setKeys({{0, c.from, c.interpolation}, {3, c.to, Interpolation::Step}});
        // Repeats the players' arithmetic in the same order, because the comparison is exact: the
        // fraction and its shaping in double, the span rounded to float, and one cast to float at
        // the end. Keys three rows apart give fractions such as 1/3 that binary cannot hold
        // exactly, so working them out in float would show.
        double t = c.row / 3.0;
        if (c.interpolation == Interpolation::Smooth) t = t * t * (3 - 2 * t);
        if (c.interpolation == Interpolation::Ramp) t = t * t;
        const float span = c.to - c.from; // the players' keys are floats
        const double player = double{c.from} + double{span} * t;
        EXPECT_EQ(track.value(c.row), static_cast<float>(player))
            << interpolationName(c.interpolation) << " at row " << c.row;
    }
}

TEST(Track, KeysStaySortedOnePerRow) {
    Track track("t");
    track.setKey({8, 1.0f, Interpolation::Linear});
    track.setKey({2, 3.0f, Interpolation::Step});
    track.setKey({8, 4.0f, Interpolation::Ramp}); // replaces
    // The second key at row 8 took over both value and interpolation of the first, so there are
    // two keys and not three.
    ASSERT_EQ(track.keys().size(), 2u);
    EXPECT_EQ(track.keys()[0].row, 2u);
    EXPECT_EQ(track.keys()[1], (TrackKey{8, 4.0f, Interpolation::Ramp}));
    // The result tells whether a key was at that row. A miss removes nothing, which the count of
    // one key after both calls confirms.
    EXPECT_FALSE(track.deleteKey(5));
    EXPECT_TRUE(track.deleteKey(2));
    EXPECT_EQ(track.keys().size(), 1u);
    // Null when the row lies before the first key, so a caller has to check before it reads the
    // key.
    EXPECT_EQ(track.keyBefore(7.9), nullptr);
    EXPECT_EQ(track.keyBefore(9)->row, 8u);
}

TEST(TrackSet, RowsAndTimeByTheSyncBlock) {
    struct Case {
        std::string script;
        double rowsPerSecond;
    };
    // Without a set rate the rows per second are bpm / 60 * 8: 72 bpm gives 1.2 beats and 9.6 rows
    // a second. In the third case the clock b comes first in the script, yet a is used, so the
    // script's order does not decide.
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
        // Row and time convert both ways: at 9.6 rows a second 2500 ms is row 24, and row 28.8 is
        // 3000 ms.
        EXPECT_DOUBLE_EQ(set.rowAt(2500), 2.5 * c.rowsPerSecond) << c.script;
        EXPECT_EQ(set.timeOfRow(c.rowsPerSecond * 3), 3000) << c.script;
        EXPECT_EQ(set.timeOfRow(0), 0);
    }
    // Rows fall between whole milliseconds: a value between rows is interpolated, not snapped.
    read("sync\n{\nrows = 10\n}\n");
    Track& t = set.obtain("grid:test");
    set.setKeys(t, {{0, 0.0f, Interpolation::Linear}, {10, 10.0f, Interpolation::Step}});
    // At 10 rows a second 150 ms is row 1.5 and 155 ms is row 1.55. The linear keys rise by one
    // per row, so the value equals the row, and a snap to whole rows would be seen at once.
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
        // The port is compared only when there is a host, since it has no use while the editor is
        // off.
        if (c.host) {
            EXPECT_EQ(s.editorPort, c.port) << c.body;
        }
    }
}

TEST(TrackFile, BytesInThePlayersLayoutAndBack) {
    const std::vector<TrackKey> keys = {{0, 1.5f, Interpolation::Linear}, {0x01020304, -2.0f, Interpolation::Ramp}};
    const std::string bytes = encodeTrack(keys);
    // A 4-byte key count, then 9 bytes per key: row, float bits and interpolation, with the low
    // byte first. Two keys make 4 + 2 * 9 = 22 bytes. The length is passed explicitly because the
    // text holds zero bytes, at which a plain literal would end. The row 0x01020304 has four
    // different bytes, so a wrong byte order cannot pass.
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
    // Each entry damages one thing in the good bytes: the length, the count, the last
    // interpolation byte or the first key's value. Key 0 fills bytes 4 to 12, so substr(13) keeps
    // key 1 intact behind the replaced one, whose float bits 0x7fc00000 are not a number.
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
    // Letters, digits, '_' and '-' stay, and the other characters here become '%' and two
    // lower-case hex digits. Dots and slashes are escaped too, so a track name cannot lead out of
    // the folder, and the only plain dot is that of the extension.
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
    // An empty result means that the name has no file. The hundred colons would grow to 300
    // characters even before the extension.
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
    // The float 0.1f has no exact decimal form of a few digits, so equality here needs the export
    // to write enough digits to restore its bits. The comment and the blank line are skipped, and
    // the track c shows that an interpolation may be given by number, 2 being smooth.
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
    // This file has a proper name but bad contents. The next one has valid contents, a count of 0
    // keys, so only its name can be the reason to refuse it.
    std::ofstream(folder + "/broken.track") << "xyz";
    std::ofstream(folder + "/not escaped.track") << std::string(4, '\0');

    LogCapture log;
    set.clear();
    EXPECT_EQ(set.loadFolder(folder), 2);
    ASSERT_NE(set.find("still:camheight"), nullptr);
    EXPECT_EQ(set.find("still:camheight")->keys(), (std::vector<TrackKey>{{4, 2.5f, Interpolation::Smooth}}));
    // Directory iteration has no defined order, so this fixed order of messages needs the loader
    // to bring its own.
    EXPECT_EQ(log.lines(),
              (Lines{"TrackSet::loadFile() - " + folder + "/broken.track: length 3 is not 4 + 9 bytes per key",
                     "TrackSet::loadFile() - " + folder +
                         "/not escaped.track: not a track file name (escape other characters as %xx)"}));
    fs::remove_all(folder);
}

// The defaults differ from the values the scripts below set, so a test can tell the two apart:
// height is 1 here and 4 there. The bounds are what driven values get clamped to; tint has none.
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
    // The source captures a local by reference, so it has to be replaced before the test returns.
    // The test uses no ASSERT after this point, which would return early and leave the reference
    // dangling.
    base::setDemoTimeSource([&] { return now; });
    read("sync\n{\nrows = 10\n}\nnamespace drv\n{\nfloat height = 4\nint count = 7\n"
         "color4 tint = 0.5 0.5 0.5 1\nrange spread = 1 3\n}\n");
    TrackSet& set = TrackSet::instance();
    // Drops tracks left by earlier tests, but keeps the 10 rows a second just read, on which the
    // times below depend.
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
    // An int parameter rounds to the nearest: at 500 ms the track is halfway from 1.4 to 3.6, and
    // 2.5 gives 3. Cutting off the fraction would give 2 there, and 3 instead of 4 at the end.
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
    // At 900 ms the height track is at row 9 and gives 2 + 10 * 0.9 = 11, which the bound cuts to
    // 10. The spread's max of 9 is cut to 5, while its min stays at the script's 1.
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
    // Row 5 now lies halfway between 0 and the untouched key of 12, hence 6. The key at row 0 is
    // replaced, not added.
    set.setKey(*set.find("drv:height"), {0, 0.0f, Interpolation::Linear});
    EXPECT_FLOAT_EQ(height(), 6.0f);
    // Without tracks again: the constants.
    set.clear();
    EXPECT_EQ(height(), 4.0f);
    EXPECT_EQ(tint().g, 0.5f);
    base::setDemoTimeSource({});
    // The tracks did leave the bounds above, but clamping them must stay silent: a driven
    // parameter is read again and again, and each read could add a line.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("clamped"), std::string::npos) << line;
}

// A track without keys is no track: the parameter plays the script's value
// (it played 0: a moon that vanished, a black title), whether the track was
// just made, lost its last key, or was read from a file of 0 keys.
TEST(TrackSet, AnEmptyTrackLeavesTheScriptsValue) {
    namespace fs = std::filesystem;
    LogCapture log;
    // A fixed 500 ms is row 5, past the step keys at row 0, so each of them holds its value there.
    base::setDemoTimeSource([] { return 500; });
    read("sync\n{\nrows = 10\n}\nnamespace drv\n{\nfloat height = 4\ncolor4 tint = 0.5 0.5 0.5 1\n}\n");
    TrackSet& set = TrackSet::instance();
    set.clear();
    const Param<float> height(drivenTable(), "height");
    const Param<demomath::Color4> tint(drivenTable(), "tint");
    // The track exists from here on, so the handle has to ask whether it has keys and not merely
    // whether it is there.
    Track& track = set.obtain("drv:height");
    EXPECT_EQ(height(), 4.0f) << "a track made without keys";
    set.setKey(track, {0, 2.0f, Interpolation::Step});
    EXPECT_EQ(height(), 2.0f) << "its first key drives it";
    set.deleteKey(track, 0);
    EXPECT_EQ(height(), 4.0f) << "its last key deleted";
    set.setKey(set.obtain("drv:tint.g"), {0, 0.25f, Interpolation::Step});
    EXPECT_EQ(tint().g, 0.25f);
    set.setKeys(*set.find("drv:tint.g"), {});
    EXPECT_EQ(tint().g, 0.5f) << "a component's keys all replaced by none";

    // Saved: the empty track's file goes (through the write path), the other stays.
    const std::string folder = ::testing::TempDir() + "velmora_tracks_empty";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Plants a file with a key for a track that is empty in memory. If the save left it in place,
    // the next start would bring back the value 9.
    std::ofstream(folder + "/drv%3aheight.track", std::ios::binary) << encodeTrack({{0, 9.0f, Interpolation::Step}});
    set.setKey(set.obtain("drv:tint.r"), {0, 0.75f, Interpolation::Step});
    int written = -1;
    ASSERT_TRUE(set.saveFolder(folder, &written));
    // Counts one removal, the planted height file, and one write, tint.r. The empty tint.g had no
    // file, so it adds nothing.
    EXPECT_EQ(written, 2);
    EXPECT_FALSE(fs::exists(folder + "/drv%3aheight.track"));
    EXPECT_FALSE(fs::exists(folder + "/drv%3atint%2eg.track")) << "no 4-byte file";
    EXPECT_TRUE(fs::exists(folder + "/drv%3atint%2er.track"));

    // A 0-key file on disk: no track, one log line, at start-up and on a live reload.
    std::ofstream(folder + "/drv%3aheight.track", std::ios::binary) << std::string(4, '\0');
    (void)log.lines();
    LogCapture reading;
    // Only tint.r counts as loaded. The keyless file also takes away the height track that was in
    // memory, so the lines below fetch it by name again instead of using the earlier reference.
    EXPECT_EQ(set.loadFolder(folder), 1);
    EXPECT_EQ(set.find("drv:height"), nullptr);
    EXPECT_EQ(height(), 4.0f);
    const std::string line = "TrackSet::loadFile() - " + folder +
                             "/drv%3aheight.track: no keys, read as no track (the parameter keeps the script's value)";
    EXPECT_EQ(reading.lines(), (Lines{line}));
    set.setKey(set.obtain("drv:height"), {0, 3.0f, Interpolation::Step});
    EXPECT_EQ(height(), 3.0f);
    // Reading a file of no keys succeeds, and it discards the key set just before.
    EXPECT_TRUE(set.loadFile(folder, "drv%3aheight.track"));
    EXPECT_EQ(height(), 4.0f) << "reloaded as no track";
    base::setDemoTimeSource({});
    fs::remove_all(folder);
}

// What a save wrote is not read back over keys set since (a key that came
// behind SAVE_TRACKS was wiped by the live reload of the saved files), and a
// save writes only the files whose bytes change.
TEST(TrackSet, ASaveIsNotReadBackAndWritesOnlyWhatChanged) {
    namespace fs = std::filesystem;
    const std::string folder = ::testing::TempDir() + "velmora_tracks_own";
    fs::remove_all(folder);
    TrackSet& set = TrackSet::instance();
    set.clear();
    Track& a = set.obtain("a");
    set.setKey(a, {0, 1.0f, Interpolation::Step});
    set.setKey(set.obtain("b"), {0, 2.0f, Interpolation::Step});
    int written = -1;
    ASSERT_TRUE(set.saveFolder(folder, &written));
    EXPECT_EQ(written, 2);
    set.setKey(a, {8, 5.0f, Interpolation::Step}); // arrived after the save
    // The file is compared with what the last save wrote, not with the present keys: a already has
    // a second key in memory, yet the file still counts as the set's own.
    EXPECT_TRUE(set.wroteItself(folder, "a.track"));
    ASSERT_TRUE(set.saveFolder(folder, &written));
    EXPECT_EQ(written, 1) << "b did not change";
    EXPECT_EQ(a.keys().size(), 2u);
    // Written by someone else: read.
    std::ofstream(folder + "/a.track", std::ios::binary) << encodeTrack({{4, 7.0f, Interpolation::Step}});
    EXPECT_FALSE(set.wroteItself(folder, "a.track"));
    EXPECT_FALSE(set.wroteItself(folder, "b.trackx"));
    // The keys have not changed since the last save, so the one write shows that a save also looks
    // at what is on disk. The other program's key at row 4 is overwritten, as it was never loaded.
    ASSERT_TRUE(set.saveFolder(folder, &written));
    EXPECT_EQ(written, 1) << "the file differs from the keys: written again";
    fs::remove_all(folder);
}

// Names that are not one plain word, and a byte-order mark before the text,
// through the text form and the editor's document.
TEST(TrackFile, AwkwardNamesAndAByteOrderMarkRoundTrip) {
    struct Case {
        std::string name, word;
    };
    // Escaped are the characters that would break a line of text apart: white space, '%' itself, a
    // '#' at the start, where it would begin a comment, and the first byte of a leading byte-order
    // mark. A '#' further on stays. The literal is split before "bom" because 'b' is a hex digit
    // and would become part of the escape in front of it.
    const Case cases[] = {
        {"still:pulsepower", "still:pulsepower"},
        {"my track", "my%20track"},
        {"line\nfeed", "line%0afeed"},
        {"#hash", "%23hash"},
        {"a#b", "a#b"},
        {"tab\there", "tab%09here"},
        {"50%", "50%25"},
        {"\xEF\xBB\xBF" "bom", "%ef\xBB\xBF" "bom"},
        {"caf\xC3\xA9 <&\"'>", "caf\xC3\xA9%20<&\"'>"},
    };
    const std::vector<TrackKey> keys = {{3, 0.1f, Interpolation::Smooth}, {9, -1e-7f, Interpolation::Ramp}};
    std::vector<EditorTrack> editorTracks;
    for (const Case& c : cases) {
        EXPECT_EQ(textTrackName(c.name), c.word);
        const std::string text = trackToText(c.name, keys);
        // The first space ends the name on a line, so the written word must not contain one.
        EXPECT_EQ(text.substr(0, text.find(' ')), c.word);
        std::map<std::string, std::vector<TrackKey>> read;
        std::string error;
        ASSERT_TRUE(parseTrackText(text, read, error)) << c.word << ": " << error;
        ASSERT_EQ(read.size(), 1u) << c.word;
        EXPECT_EQ(read.begin()->first, c.name) << c.word;
        EXPECT_EQ(read.begin()->second, keys) << c.word;
        editorTracks.push_back({c.name, keys});
    }
    std::string document, error;
    ASSERT_TRUE(editorDocument(200, editorTracks, document, error)) << error;
    int rows = 0;
    std::vector<EditorTrack> back;
    ASSERT_TRUE(parseEditorDocument(document, rows, back, error)) << error;
    EXPECT_EQ(rows, 200);
    // Covers the order of the tracks too, and the same names now pass through XML, where '&', '<'
    // and quotes need an escaping of their own.
    EXPECT_EQ(back, editorTracks);

    // A text saved as "UTF-8 with BOM": the mark is not part of the first name.
    std::map<std::string, std::vector<TrackKey>> read;
    ASSERT_TRUE(parseTrackText("\xEF\xBB\xBF" "a:b 0 1 step\n", read, error)) << error;
    EXPECT_EQ(read.begin()->first, "a:b");
    // Only one hex digit follows the '%', so the name is refused rather than taken literally.
    EXPECT_FALSE(parseTrackText("a%2 0 1 step\n", read, error));
    EXPECT_EQ(error, "line 1: track \"a%2\": a '%' must be followed by two hex digits (%20 is a space)");
    // A name an XML document cannot hold.
    EXPECT_FALSE(editorDocument(1, {{"bell\x07", keys}}, document, error));
    // The message shows the name in its escaped form, which keeps the control character out of the
    // log or terminal.
    EXPECT_EQ(error, "track \"bell%07\" cannot be written in the editor's document (a control character, or bytes "
                     "that are not UTF-8)");
}

// The editor's document: the layout it saves, and what it reads of one the
// editor wrote itself (its indentation, bookmarks, values with 6 digits).
TEST(TrackFile, TheEditorsDocument) {
    std::string document, error;
    ASSERT_TRUE(editorDocument(2157,
                               {{"still:pulsepower", {{1248, 0.06f, Interpolation::Linear}, {1408, 0.12f, Interpolation::Step}}},
                                {"empty", {}}},
                               document, error));
    // Nine significant digits are enough to restore any float exactly, hence 0.0599999987 for
    // 0.06f. Interpolations are written as numbers, 0 for step and 1 for linear, and a track
    // without keys still gets its element.
    EXPECT_EQ(document, "<sync rows=\"2157\">\n"
                        "\t<tracks>\n"
                        "\t\t<track name=\"still:pulsepower\">\n"
                        "\t\t\t<key row=\"1248\" value=\"0.0599999987\" interpolation=\"1\"/>\n"
                        "\t\t\t<key row=\"1408\" value=\"0.119999997\" interpolation=\"0\"/>\n"
                        "\t\t</track>\n"
                        "\t\t<track name=\"empty\"/>\n"
                        "\t</tracks>\n"
                        "\t<bookmarks/>\n"
                        "</sync>\n");
    // The keys stand out of order here, rows 5 and 1, and have to come back sorted. Single quotes,
    // the character reference for a line feed and &amp; must be understood, while the bookmarks
    // and the comment in front are skipped.
    const std::string saved = "<sync rows=\"128\">\n\t<tracks>\n\t\t<track name=\"a:b\">\n"
                              "\t\t\t<key row=\"5\" value=\"0.333333\" interpolation=\"2\"/>\n"
                              "\t\t\t<key row=\"1\" value='-2' interpolation=\"3\"/>\n\t\t</track>\n"
                              "\t\t<track name=\"line&#xa;feed &amp; more\"/>\n"
                              "\t</tracks>\n\t<bookmarks>\n\t\t<bookmark row=\"4\"/>\n\t</bookmarks>\n</sync>\n";
    int rows = 0;
    std::vector<EditorTrack> tracks;
    ASSERT_TRUE(parseEditorDocument("<!-- saved -->\n" + saved, rows, tracks, error)) << error;
    EXPECT_EQ(rows, 128);
    EXPECT_EQ(tracks, (std::vector<EditorTrack>{
                          {"a:b", {{1, -2.0f, Interpolation::Ramp}, {5, 0.333333f, Interpolation::Smooth}}},
                          {"line\nfeed & more", {}}}));
    struct Bad {
        std::string document, error;
    };
    // Reading stops at the first fault: the documents with a bad key are never closed either, but
    // the key is what gets reported. The line number is where the fault was noticed, so a missing
    // end tag names the last line.
    const Bad bad[] = {
        {"", "line 1: no <sync> element: not a sync editor document"},
        {"<rocket/>", "line 1: the root element is <rocket>, not <sync>"},
        {"<sync>\n<tracks>\n</sync>", "line 3: </sync> closes <tracks>"},
        {"<sync>\n<track name=\"a\">\n<key value=\"1\" interpolation=\"0\"/>", "line 3: key without a row"},
        {"<sync><track name=\"a\"><key row=\"-1\" value=\"1\" interpolation=\"0\"/>", "line 1: row \"-1\" is not a row number"},
        {"<sync><track name=\"a\"><key row=\"1\" value=\"nan\" interpolation=\"0\"/>", "line 1: value \"nan\" is not a number"},
        {"<sync><track name=\"a\"><key row=\"1\" value=\"1\" interpolation=\"4\"/>", "line 1: interpolation \"4\" is not 0-3"},
        {"<sync><track/>", "line 1: <track> without a name"},
        {"<sync><track name=\"a&b;\"/>", "line 1: the value of name holds an unknown '&' escape"},
        {"<sync>\n<tracks>", "line 2: <tracks> is never closed"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(parseEditorDocument(b.document, rows, tracks, error)) << b.document;
        EXPECT_EQ(error, b.error) << b.document;
    }
}

TEST(TrackSet, EveryDrivableComponentIsOffered) {
    // One channel for each number a parameter holds, in table order: 1 + 1 + 4 + 2 = 8. Single
    // values use the bare name, and colours and ranges add the component after a dot.
    EXPECT_EQ(drivableChannels(drivenTable()),
              (std::vector<std::string>{"drv:height", "drv:count", "drv:tint.r", "drv:tint.g", "drv:tint.b",
                                        "drv:tint.a", "drv:spread.min", "drv:spread.max"}));
}

} // namespace
