#include "app/LiveReload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LiveReload, ClassifiesSavedPathsByFolderAndEnding) {
    using Kind = LiveChange::Kind;
    const struct {
        const char* path;
        Kind kind;
        const char* name;
    } cases[] = {
        {"script.txt", Kind::Script, "script.txt"},
        {"Script.TXT", Kind::Script, "script.txt"},
        {"poem.txt", Kind::Poem, "poem.txt"},
        {"shaders/sky.fs", Kind::Shader, "sky"},
        {"shaders/Sky.VS", Kind::Shader, "sky"},
        {"graphics/Moon.PNG", Kind::Picture, "moon.png"},
        {"graphics/ground.jpg", Kind::Picture, "ground.jpg"},
        {"splines/Camera.txt", Kind::Spline, "Camera"},
        // Editor leftovers and unrelated files.
        {"shaders/sky.fs~", Kind::None, ""},
        {"shaders/sky.fs.tmp", Kind::None, ""},
        {"shaders/4913", Kind::None, ""},
        {"graphics/notes.txt", Kind::None, ""},
        {"other.txt", Kind::None, ""},
        {"shaders/old/sky.fs", Kind::None, ""},
        {"audio/song.ogg", Kind::None, ""},
    };
    for (const auto& c : cases) {
        const LiveChange change = classifyChange(c.path, "script.txt");
        EXPECT_EQ(change.kind, c.kind) << c.path;
        EXPECT_EQ(change.name, c.name) << c.path;
    }
    // The poetry disk's script is another file.
    EXPECT_EQ(classifyChange("poetry.txt", "poetry.txt").kind, Kind::Script);
    EXPECT_EQ(classifyChange("script.txt", "poetry.txt").kind, Kind::None);
}

// A burst is held until it has been quiet for the settle time, then given
// once, each path once in the order first seen.
TEST(LiveReload, SettlerMergesBursts) {
    using Paths = std::vector<std::string>;
    ChangeSettler settler(50);
    EXPECT_EQ(settler.take(1000), Paths{});
    settler.add("shaders/sky.fs", 1000);
    settler.add("shaders/sky.vs", 1020);
    settler.add("shaders/sky.fs", 1040);
    EXPECT_EQ(settler.take(1060), Paths{}); // 20 ms after the last one
    EXPECT_EQ(settler.take(1090), (Paths{"shaders/sky.fs", "shaders/sky.vs"}));
    EXPECT_FALSE(settler.pending());
    EXPECT_EQ(settler.take(2000), Paths{});
    // Saves noticed late and out of order: the latest save counts.
    settler.add("graphics/a.png", 3000);
    settler.add("graphics/b.png", 2990);
    EXPECT_EQ(settler.take(3040), Paths{});
    EXPECT_EQ(settler.take(3050), (Paths{"graphics/a.png", "graphics/b.png"}));
    // Across the wrap of the millisecond counter.
    settler.add("script.txt", 0xFFFFFFF0u);
    EXPECT_EQ(settler.take(10), Paths{});
    EXPECT_EQ(settler.take(40), Paths{"script.txt"});
}

// What keeps a saved script from replacing the one that plays: its first
// parse error. A clean read (also one behind a byte-order mark) passes.
TEST(LiveReload, ScriptWithAParseErrorIsNotApplied) {
    const std::string config = "democonfig\n{\nendtime = 600000\n}\n";
    const struct {
        std::string text;
        std::string problem; // "" for a clean read
    } cases[] = {
        {config, ""},
        {"\xEF\xBB\xBF" + config, ""},
        {"democonfig\n{\nendtime = 600,000\n}\n", "line 3: cannot parse endtime number"},
        {"democonfig\n{\nendtime 600000\n}\n", "line 3: syntax error"},
        {config + "event fadein\n{\ntime = 1x\n}\n", "line 7: cannot parse event time!"},
        {config + "Timeline\n{\n}\n", "line 5: unknown block = Timeline"},
        {config + "namespace still\n{\nfloat x = 1.5.2\n}\n", "line 7: cannot parse float"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scriptTextProblem(c.text, "script.txt", base::ProductionType::Timeline), c.problem) << c.text;
}
