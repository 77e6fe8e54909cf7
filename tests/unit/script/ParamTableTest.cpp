// Parameter tables: clamping to the safe range, typed handles that follow a
// script read, and the checker's warnings about values and names.
#include "ScriptTestUtil.h"
#include "scenes/SceneParams.h"
#include "script/ParamTable.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace scripttest;
using demomath::Range;

// A function-local static gives one table for the whole run, so specs found in it and handles
// built on it stay valid. The first three rows carry a fallback followed by the lowest and highest
// safe value; speed and texture have no bounds. For spread the bounds apply to both ends of the
// range.
const ParamTable& testTable() {
    static const ParamTable table("demo", {
                                              boundedParam("count", 10, 0, 100),
                                              boundedParam("size", 1.0f, 0.0f, 5.0f),
                                              boundedParam("spread", Range(1, 2), 0.0f, 50.0f),
                                              {"speed", ParamType::Float, 0.5f, std::nullopt, std::nullopt},
                                              {"texture", ParamType::String, std::string("a.png"), {}, {}},
                                          });
    return table;
}

// clampParam returns the value to use and writes a note only when it had to change that value.
TEST(ParamTable, ClampsToTheSafeRangeWithOneNamingLine) {
    const ParamTable& t = testTable();
    struct IntCase { int value, expected; const char* note; };
    // Both bounds belong to the safe range: 0 and 100 pass without a note, while -5 becomes 0 and
    // 2147483647 becomes 100.
    const IntCase ints[] = {
        {50, 50, ""},
        {0, 0, ""},
        {100, 100, ""},
        {2147483647, 100, "parameter demo.count = 2147483647 is outside 0 .. 100, clamped to 100"},
        {-5, 0, "parameter demo.count = -5 is outside 0 .. 100, clamped to 0"},
    };
    for (const IntCase& c : ints) {
        // A fresh string per case keeps the note of an earlier clamp from being taken for one of
        // this case.
        std::string note;
        EXPECT_EQ(clampParam("demo", *t.find("count"), c.value, &note), c.expected) << c.value;
        EXPECT_EQ(note, c.note);
    }
    struct FloatCase { float value, expected; const char* note; };
    // NaN compares false with both bounds, so plain less-than and greater-than tests would let it
    // through. It has to come out as the lower bound, 0, with a note like any other value outside
    // the range.
    const FloatCase floats[] = {
        {2.5f, 2.5f, ""},
        {7.0f, 5.0f, "parameter demo.size = 7 is outside 0 .. 5, clamped to 5"},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, "parameter demo.size = nan is outside 0 .. 5, clamped to 0"},
    };
    for (const FloatCase& c : floats) {
        std::string note;
        EXPECT_EQ(clampParam("demo", *t.find("size"), c.value, &note), c.expected) << c.value;
        EXPECT_EQ(note, c.note);
    }
    std::string note;
    // Each end is clamped by itself, -1 to 0 and 80 to 50, yet the note is a single line showing
    // both ends before and after.
    const Range r = clampParam("demo", *t.find("spread"), Range(-1, 80), &note);
    EXPECT_EQ(r.min, 0.0f);
    EXPECT_EQ(r.max, 50.0f);
    EXPECT_EQ(note, "parameter demo.spread = -1 80 is outside 0 .. 50, clamped to 0 50");
    // An unbounded spec keeps any value.
    note.clear();
    EXPECT_EQ(clampParam("demo", *t.find("speed"), 1e30f, &note), 1e30f);
    EXPECT_EQ(note, "");
}

// The handles are built once and called across three states of the registry: nothing set, a value
// far too large, and a valid one. Each call has to reflect the registry as it is then, not as it
// was at construction.
TEST(ParamTable, HandlesReadTheScriptClampedAndFollowAReload) {
    LogCapture log;
    const Param<int> count(testTable(), "count");
    const Param<std::string> texture(testTable(), "texture");
    ParamRegistry& reg = ParamRegistry::instance();

    // Not set by the script: the table's value, with the missing line once.
    EXPECT_EQ(count(), 10);
    EXPECT_EQ(count(), 10);
    EXPECT_EQ(texture(), "a.png");
    // The ending in brackets names the namespace and the default used, which the registry's own
    // missing line does not have. Two calls of count() left one line.
    EXPECT_EQ(log.lines(),
              (Lines{"trying to get int \"count\" from params though it doesn't exist! (demo, using the scene's default)",
                     "trying to get string \"texture\" from params though it doesn't exist! (demo, using the scene's "
                     "default)"}));

    // A read of the script: the new value, clamped, logged once however often it is read.
    log.clear();
    reg.clearValues();
    reg.addInt("demo", "count", 1000000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(count(), 100);
    EXPECT_EQ(log.lines(), (Lines{"parameter demo.count = 1000000 is outside 0 .. 100, clamped to 100"}));

    log.clear();
    // The registry keeps the first value of a name, so without this clearing the 7 would be
    // rejected as a duplicate and count() would still give 100.
    reg.clearValues();
    reg.addInt("demo", "count", 7);
    EXPECT_EQ(count(), 7);
    EXPECT_TRUE(log.lines().empty());
}

// A near miss returns the listed name: groundsquarecont lacks one letter and groundsquaresise has
// one wrong. An exact name returns itself, and a name with nothing close returns an empty string,
// so that no misleading suggestion is made.
TEST(ParamTable, ClosestNameIsATypoNotAnotherWord) {
    const std::vector<std::string> names = {"groundsquarecount", "groundsquaresize", "starcount", "dustcount"};
    struct Case { const char* name; const char* expected; };
    const Case cases[] = {
        {"groundsquarecont", "groundsquarecount"},
        {"starcont", "starcount"},
        {"groundsquaresise", "groundsquaresize"},
        {"dustcount", "dustcount"},
        {"moonsize", ""},
        {"x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(closestName(c.name, names), c.expected) << c.name;
}

// Reading reports nothing here, because the reader accepts any namespace, name and value that
// parses. The mistakes show only when checkParameters compares the filled registry with the
// scenes' tables. dustcount = 600 and glowsteps = 6 in title are valid and must stay without a
// warning.
TEST(ParamTable, CheckerWarnsAboutRangesUnknownNamesTypesAndNamespaces) {
    RecordingTarget target;
    EXPECT_EQ(read("namespace still\n{\nint starcount = 2000000000\nint groundsquarecont = 5\n"
                   "int glowsteps = 2147483647\nfloat starfade = 1\nint dustcount = 600\n}\n"
                   "namespace title\n{\nint glowsteps = 6\n}\n"
                   "namespace other\n{\nint x = 1\n}\n",
                   target),
              Lines{});
    const auto warnings = checkParameters(ParamRegistry::instance(), scenes::sceneParamTables());
    // The warnings do not follow the script: namespace other is read last but expected first, and
    // within still the float comes before the ints, which are in alphabetical order. An unknown
    // namespace gives one line, with none for the x inside it.
    EXPECT_EQ(warnings,
              (Lines{"unknown namespace other — no scene reads it",
                     "parameter still.starfade is set as float but the scene reads a range",
                     "parameter still.glowsteps = 2147483647 is outside 0 .. 32, clamped to 32",
                     "unknown parameter still.groundsquarecont — did you mean groundsquarecount?",
                     "parameter still.starcount = 2000000000 is outside 0 .. 20000, clamped to 20000"}));
}

TEST(ParamTable, TheShippedScriptMatchesTheScenesTables) {
    LogCapture log;
    RecordingTarget target;
    ScriptLoader loader;
    // The test stops here if the script cannot be loaded, since the checks below would then say
    // nothing about it.
    ASSERT_TRUE(loader.load(std::string(VELMORA_FIXTURES) + "/../../data/script.txt", target));
    // Parse errors and table warnings are separate checks: a misspelled parameter name parses
    // without error and appears only in the second.
    EXPECT_EQ(loader.parseErrorCount(), 0);
    EXPECT_EQ(checkParameters(ParamRegistry::instance(), scenes::sceneParamTables()), Lines{});
    // Every declared fallback is inside its own range.
    for (const ParamTable* table : scenes::sceneParamTables())
        for (const ParamSpec& spec : table->specs()) {
            // The note serves as the verdict: it stays empty unless the fallback had to be
            // clamped, so the returned value can be ignored. Types other than these three are not
            // clamped and pass with an empty note.
            std::string note;
            // std::get throws if the variant holds another type, so a spec's type and the type of
            // its fallback have to agree.
            if (spec.type == ParamType::Int) clampParam(table->ns(), spec, std::get<int>(spec.fallback), &note);
            if (spec.type == ParamType::Float) clampParam(table->ns(), spec, std::get<float>(spec.fallback), &note);
            if (spec.type == ParamType::Range) clampParam(table->ns(), spec, std::get<Range>(spec.fallback), &note);
            EXPECT_EQ(note, "") << table->ns() << "." << spec.name;
        }
}

TEST(ParamTable, TheExampleScriptMatchesTheScenesTables) {
    // The tutorial's production: its namespace pulse is what the pulse scene reads.
    LogCapture log;
    RecordingTarget target;
    ScriptLoader loader;
    ASSERT_TRUE(loader.load(std::string(VELMORA_FIXTURES) + "/../../examples/minimal/data/script.txt", target));
    EXPECT_EQ(loader.parseErrorCount(), 0);
    EXPECT_EQ(checkParameters(ParamRegistry::instance(), scenes::sceneParamTables()), Lines{});
}

} // namespace
