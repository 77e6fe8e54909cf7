// The checker's look at the tracks beside a script: each track file that
// drives nothing is one warning saying why, with the near name; a sync clock
// that names no bpm block is an error while it places the rows.
#include "app/ScriptCheck.h"
#include "base/Logger.h"
#include "democore/BeatClock.h"
#include "democore/SyncManager.h"
#include "democore/TrackFile.h"
#include "democore/TrackSet.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

// Fixture for tests that need a folder of track files beside a script. Only the script's path is
// made up here and no file is written for it, so what checkTracks reports comes from the tracks
// folder and from the shared sync settings and clocks.
class TrackCheck : public testing::Test {
protected:
    void SetUp() override {
        // The running test's name goes into the folder name, so tests of this fixture do not see
        // each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("velmora-trackcheck-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by a run that ended before TearDown would show up as extra warnings.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "tracks");
        script = (folder / "script.txt").string();
        // This is the one bpm block that SyncClockThatNamesNoBpmBlock relies on: beat must be
        // found, and beats must get it as the near name.
        SyncManager::instance().addBeatClock("beat", std::make_unique<BeatClock>("beat", 120.0f, 0));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The file name is used as given, so callers pass it already escaped. A failed write ends only
    // this helper, and the test itself carries on.
    void addTrack(const std::string& file, const std::string& bytes) {
        ASSERT_TRUE(platform::writeFile((folder / "tracks" / file).string(), bytes));
    }
    // The smallest track with something to play: one key, 4 + 9 = 13 bytes by the length rule
    // quoted in the warnings below.
    static std::string oneKey() { return democore::encodeTrack({{0, 1.0f, democore::Interpolation::Linear}}); }

    std::filesystem::path folder;
    std::string script;
};

} // namespace

TEST_F(TrackCheck, EachTrackThatDrivesNothingIsOneWarning) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* warning; // empty: the track drives a parameter
    };
    // In a file name %3a stands for the colon and %2e for the dot. A name such as
    // sync_still-3Amoonsize decodes, since it has only allowed characters, but yields no
    // namespace; with a bare dot before the r, or with upper-case %3A, it does not decode at all.
    // The last two rows have good names and bad contents: 5 bytes leave 1 after the 4-byte head,
    // which is no whole key, while an encoded empty list is well formed but has no keys.
    const Case cases[] = {
        {"still%3amoonsize.track", oneKey(), ""},
        {"still%3ahorizoncolor1%2ea.track", oneKey(), ""},
        {"title%3alogosise.track", oneKey(),
         "track file title%3alogosise.track (title:logosise) drives nothing: title has no parameter logosise "
         "(did you mean title:logosize? its file is title%3alogosize.track)"},
        {"stil%3amoonsize.track", oneKey(),
         "track file stil%3amoonsize.track (stil:moonsize) drives nothing: no scene reads the namespace stil "
         "(did you mean still:moonsize? its file is still%3amoonsize.track)"},
        {"still%3agroundtexture.track", oneKey(),
         "track file still%3agroundtexture.track (still:groundtexture) drives nothing: still.groundtexture is a "
         "string, and strings, booleans and blend modes have no tracks"},
        {"still%3amoonsize%2ex.track", oneKey(),
         "track file still%3amoonsize%2ex.track (still:moonsize.x) drives nothing: still.moonsize is a float: it "
         "has no component .x (did you mean still:moonsize? its file is still%3amoonsize.track)"},
        {"still%3askycolor1.track", oneKey(),
         "track file still%3askycolor1.track (still:skycolor1) drives nothing: still.skycolor1 is a color3: its "
         "tracks name a component, .r .g .b"},
        {"still%3askycolor1%2ea.track", oneKey(),
         "track file still%3askycolor1%2ea.track (still:skycolor1.a) drives nothing: still.skycolor1 is a color3: "
         "it has no component .a, only .r .g .b"},
        {"moonsize.track", oneKey(),
         "track file moonsize.track (moonsize) drives nothing: no namespace (a track is named namespace:parameter)"},
        {"sync_still-3Amoonsize.track", oneKey(),
         "track file sync_still-3Amoonsize.track (sync_still-3Amoonsize) drives nothing: no namespace (a track is "
         "named namespace:parameter); it reads as still:moonsize, named as the sync players name theirs (prefix "
         "sync): rename it still%3amoonsize.track"},
        {"sync_still-3Ahorizoncolor1.r.track", oneKey(),
         "track file sync_still-3Ahorizoncolor1.r.track drives nothing: its name does not decode (the rule writes "
         "every character but letters, digits, _ and - as %xx in lower-case hex); it reads as "
         "still:horizoncolor1.r, named as the sync players name theirs (prefix sync): rename it "
         "still%3ahorizoncolor1%2er.track"},
        {"still%3Amoonsise.track", oneKey(),
         "track file still%3Amoonsise.track drives nothing: its name does not decode (the rule writes every "
         "character but letters, digits, _ and - as %xx in lower-case hex); it reads as still:moonsise, escaped "
         "otherwise than the rule says: did you mean still:moonsize (the file still%3amoonsize.track)?"},
        {"still%3apoemx.track", std::string(5, '\0'),
         "track file still%3apoemx.track (still:poemx) drives nothing: length 5 is not 4 + 9 bytes per key"},
        {"still%3apoemy.track", democore::encodeTrack({}),
         "track file still%3apoemy.track (still:poemy) drives nothing: it holds no keys (the parameter keeps the "
         "script's value)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each round starts with an empty folder; otherwise the earlier rows' files would add
        // their warnings and the comparison with a single one would fail.
        std::filesystem::remove_all(folder / "tracks");
        std::filesystem::create_directories(folder / "tracks");
        addTrack(c.file, c.bytes);
        const ScriptFindings found = checkTracks(script);
        EXPECT_TRUE(found.errors.empty());
        // The message is evaluated only when the check fails, that is when there is a warning, so
        // front() is not called on an empty list.
        if (*c.warning == '\0') EXPECT_TRUE(found.warnings.empty()) << found.warnings.front();
        else EXPECT_EQ(found.warnings, std::vector<std::string>{c.warning});
    }
}

// At start-up the same lines go to the log once, but for the files the
// track read names itself (those that do not read).
TEST_F(TrackCheck, StartUpLogsTheFindings) {
    // One misspelt parameter, one file whose length is wrong and one track that drives a
    // parameter: only the first may reach the log.
    addTrack("title%3alogosise.track", oneKey());
    addTrack("still%3apoemx.track", std::string(5, '\0'));
    addTrack("still%3amoonsize.track", oneKey());
    std::ostringstream log;
    Logger::instance().setStream(&log);
    logTrackFindings(script);
    // The logger is detached before the local stream goes out of scope, or later log calls would
    // write to a destroyed object.
    Logger::instance().setStream(nullptr);
    const std::string text = log.str();
    EXPECT_NE(text.find("tracks: track file title%3alogosise.track (title:logosise) drives nothing: title has no "
                        "parameter logosise"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("poemx"), std::string::npos) << text;
    // A single newline means a single line: neither the good track nor a summary is logged.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    // The checker itself still reports both bad files; leaving out the unreadable one is done only
    // on the way to the log.
    EXPECT_EQ(checkTracks(script).warnings.size(), 2u);
}

// The sync block's clock must name a bpm block when it places the rows.
TEST_F(TrackCheck, SyncClockThatNamesNoBpmBlock) {
    // A reference into the process-wide TrackSet, so a value set in one round is still there in
    // the next. That is why the loop writes both fields every time.
    democore::SyncSettings& sync = democore::TrackSet::instance().settings();
    struct Case {
        const char* clock;
        std::optional<float> rows;
        std::vector<std::string> errors, warnings;
    };
    // No track files are added, so the findings are about the clock alone. Without rows the clock
    // has to place them, and the unknown beats is an error; with 16 rows per second given, the
    // equally unknown tempo is only a warning.
    const Case cases[] = {
        {"", std::nullopt, {}, {}},
        {"beat", std::nullopt, {}, {}},
        {"beats", std::nullopt,
         {"sync clock beats: no bpm block is called beats, so the tracks' rows cannot be placed (they would play at "
          "120 bpm) (did you mean beat?)"},
         {}},
        {"tempo", 16.0f, {}, {"sync clock tempo: no bpm block is called tempo; unused, since rows places the rows"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        sync.clock = c.clock;
        sync.rowsPerSecond = c.rows;
        const ScriptFindings found = checkTracks(script);
        EXPECT_EQ(found.errors, c.errors);
        EXPECT_EQ(found.warnings, c.warnings);
    }
}
