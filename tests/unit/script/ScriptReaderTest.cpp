// The reader's lexical rules, number parsing, top level and namespace blocks.
#include "ScriptTestUtil.h"
#include "democore/SyncManager.h"
#include "script/ParamRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using namespace scripttest;

// One script with the complete list of log messages it must produce, in order. An unexpected extra
// message fails the case just as a missing one does. A null check means that only the messages
// matter.
struct ReadCase {
    const char* what;
    std::string script;
    Lines messages;
    std::function<void(ParamRegistry&)> check; // stored values afterwards
};

// True when the namespace holds no value of any type (or does not exist).
bool holdsNothing(ParamRegistry& p, const std::string& ns) {
    // Looks the name up with find, so that asking about a namespace cannot create it.
    auto it = p.namespaces().find(ns);
    if (it == p.namespaces().end()) return true;
    const Params& s = it->second;
    // A container left out of this chain would let a wrongly stored value go unnoticed, so a
    // further parameter type needs its container added here.
    return s.floats.empty() && s.ints.empty() && s.bools.empty() && s.blendModes.empty() && s.vectors.empty() &&
           s.ranges.empty() && s.colors.empty() && s.colors4.empty() && s.strings.empty();
}

// Runs the cases in order against the one shared registry, which still holds a script's values
// after read has returned and its loader is gone.
void runCases(const std::vector<ReadCase>& cases) {
    for (const auto& c : cases) {
        // All cases fail at the same EXPECT line; the trace tells which one it was.
        SCOPED_TRACE(c.what);
        // Every case starts from an empty store: clearValues runs at each read.
        EXPECT_EQ(read(c.script), c.messages);
        if (c.check) c.check(ParamRegistry::instance());
    }
}

TEST(ScriptReader, LexicalRules) {
    runCases({
        {"semicolons are deleted anywhere", "namespace s\n{\nfloat speed = 2;\n}\n", {},
         [](ParamRegistry& p) { EXPECT_EQ(p.getFloat("s", "speed"), 2.0f); }},
        {"a tab is deleted, not replaced: floatspeed", "namespace s\n{\nfloat\tspeed = 2\n}\n",
         {err(3, "syntax error"), err(3, "unknown symbol \"floatspeed\"")}, nullptr},
        {"an indented /* is an ordinary token", "  /* word\n", {err(1, "unknown block = /*")}, nullptr},
        {"/* starts a comment even when */ follows on the line; only a leading */ ends it",
         "/* a */ b\nnot read\n  */ still inside\n*/ end\nnamespace s\n{\nint n = 1\n}\n", {},
         [](ParamRegistry& p) { EXPECT_EQ(p.getInt("s", "n"), 1); }},
        {"comments, empty lines and blank-only lines are skipped but counted",
         "# hash\n; semi\n\n   \n\t\t\nbogus\n", {err(6, "unknown block = bogus")}, nullptr},
        {"CRLF line ends and a last line without a line break",
         "namespace s\r\n{\r\nint n = 4\r\nstring t = a b\r\n}", {},
         [](ParamRegistry& p) {
             // A carriage return left on the token would make it "4\r", which is no complete
             // number, so the entry would be missing.
             EXPECT_EQ(p.getInt("s", "n"), 4);
             // The exact comparison also shows that no carriage return stays at the end of the
             // string.
             EXPECT_EQ(p.getString("s", "t"), "a b");
         }},
        {"a UTF-8 byte order mark before the first line is nothing", "\xEF\xBB\xBFnamespace s\n{\nint n = 3\n}\n", {},
         [](ParamRegistry& p) { EXPECT_EQ(p.getInt("s", "n"), 3); }},
        {"keywords are case-sensitive and unknown blocks are not skipped", "BPM beat\n{\nrate = 1\n}\n",
         {err(1, "unknown block = BPM"), err(2, "unknown block = {"), err(3, "unknown block = rate"),
          err(4, "unknown block = }")},
         nullptr},
    });
}

// A number counts only if the whole token is used up and the value fits its type. So 2.9 is a
// float but no int, 12ms is neither, and 1e50 is too large for a float.
TEST(ScriptReader, NumbersMustFillTheirToken) {
    // The fields f and i count only where the matching flag is true; the 0 in the other rows is
    // filler.
    struct Case {
        const char* token;
        bool floatOk;
        float f;
        bool intOk;
        int i;
    };
    // The rows around 2147483647 pin the int limits: one more is still a float but no int. The
    // smallest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an int.
    const Case cases[] = {
        {"1.5abc", false, 0, false, 0},   {"2.9", true, 2.9f, false, 0},   {"abc", false, 0, false, 0},
        {"-3", true, -3.0f, true, -3},    {"+4", true, 4.0f, true, 4},     {".5", true, 0.5f, false, 0},
        {"1e3", true, 1000.0f, false, 0}, {"0x10", false, 0, false, 0},    {"99999999999", true, 99999999999.0f, false, 0},
        {"1e50", false, 0, false, 0},     {"-", false, 0, false, 0},       {"1e", false, 0, false, 0},
        {"224,500", false, 0, false, 0},  {"224", true, 224.0f, true, 224}, {"2147483647", true, 2147483647.0f, true, 2147483647},
        {"2147483648", true, 2147483648.0f, false, 0}, {"-2147483648", true, -2147483648.0f, true, -2147483647 - 1},
        {"12ms", false, 0, false, 0},     {"1.", true, 1.0f, false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -42, and it differs from the filler 0, so a parser that writes its output
        // before failing is caught.
        float f = -42.0f;
        int i = -42;
        EXPECT_EQ(ScriptLoader::parseFloat(c.token, f), c.floatOk) << c.token;
        EXPECT_EQ(f, c.floatOk ? c.f : -42.0f) << c.token << ": failure leaves the output untouched";
        EXPECT_EQ(ScriptLoader::parseInt(c.token, i), c.intOk) << c.token;
        EXPECT_EQ(i, c.intOk ? c.i : -42) << c.token;
    }
}

// A vector, range or color with one bad component is rejected whole; nothing of it is stored.
// Without the = sign the value still starts at the fourth token, so "float speed 2 3" reports an
// error and yet stores 3.
TEST(ScriptReader, NamespaceEntries) {
    runCases({
        {"every type", R"(namespace Still
{
float f = 0.25
int i = -3
bool b = false
blendmode m = GL_ONE_MINUS_SRC_ALPHA
vector3 v = 1 2 3
range r = 4 5
color3 c = 0.1 0.2 0.3
color4 c = 0.1 0.2 0.3 0.4
string title = Hello   World
}
)",
         {},
         [](ParamRegistry& p) {
             // The script writes Still and the lookup uses still: the namespace name is stored in
             // lower case.
             EXPECT_EQ(p.getFloat("still", "f"), 0.25f);
             EXPECT_EQ(p.getInt("still", "i"), -3);
             EXPECT_EQ(p.getBool("still", "b"), false);
             EXPECT_EQ(p.getBlendMode("still", "m"), 0x0303u);
             EXPECT_EQ(p.getVector3("still", "v"), demomath::Vector3(1, 2, 3));
             EXPECT_EQ(p.getRange("still", "r"), demomath::Range(4, 5));
             // The color3 and the color4 are both named c. They do not count as duplicates,
             // because each type has its own container.
             EXPECT_EQ(p.getColor3("still", "c"), demomath::Color3(0.1f, 0.2f, 0.3f));
             EXPECT_EQ(p.getColor4("still", "c"), demomath::Color4(0.1f, 0.2f, 0.3f, 0.4f));
             EXPECT_EQ(p.getString("still", "title"), "hello world") << "lower case, one blank";
         }},
        {"parse failures add nothing", R"(namespace s
{
float f = fast
int i = many
bool b = yes
blendmode m = gl_src_color
vector3 v = 1 x 3
range r = 1 y
color3 c = 1 1 z
color4 c = 1 1 1 w
flot speed = 1
}
)",
         {err(3, "cannot parse float"), err(4, "cannot parse int"), err(5, "cannot parse bool"),
          err(6, "cannot parse blendmode"), err(7, "cannot parse vector3"), err(8, "cannot parse range"),
          err(9, "cannot parse color3"), err(10, "cannot parse color4"), err(11, "unknown symbol \"flot\"")},
         [](ParamRegistry& p) { EXPECT_TRUE(holdsNothing(p, "s")); }},
        {"without = the value is taken from the fourth token", "namespace s\n{\nfloat speed 2 3\n}\n",
         {err(3, "syntax error")}, [](ParamRegistry& p) { EXPECT_EQ(p.getFloat("s", "speed"), 3.0f); }},
        {"short entries are rejected without reading past them",
         "namespace s\n{\nfloat\nfloat speed\nfloat speed =\nvector3 v = 1 2\nstring t =\n}\n",
         {err(3, "incomplete entry, missing: name and value"), err(4, "syntax error"),
          err(4, "incomplete entry, missing: value"), err(5, "incomplete entry, missing: value"),
          err(6, "incomplete entry, missing: value"), err(7, "incomplete entry, missing: value")},
         [](ParamRegistry& p) { EXPECT_TRUE(holdsNothing(p, "s")); }},
        {"a repeated name keeps its first value", "namespace s\n{\nfloat speed = 1\nfloat speed = 2\n}\n",
         {"trying to add float \"speed\" with value 2 into params though it already exists!"},
         [](ParamRegistry& p) { EXPECT_EQ(p.getFloat("s", "speed"), 1.0f); }},
        {"extra value tokens are ignored", "namespace s\n{\nint n = 5 6 7\n}\n", {},
         [](ParamRegistry& p) { EXPECT_EQ(p.getInt("s", "n"), 5); }},
    });
}

TEST(ScriptReader, NamespaceHeaders) {
    runCases({
        {"the keyword alone or with two names: error and skip to the next }",
         "namespace\n{\nint a = 1\n}\nnamespace a b\n{\nint b = 2\n}\nnamespace ok\n{\nint c = 3\n}\n",
         {err(1, "namespace declaration must have exactly 2 tokens"),
          err(5, "namespace declaration must have exactly 2 tokens")},
         [](ParamRegistry& p) {
             // The header with two names must not create a namespace from its first name either.
             EXPECT_EQ(p.namespaces().count("a"), 0u);
             EXPECT_EQ(p.namespaces().at("ok").ints.at("c"), 3);
         }},
        {"a missing { ends the block: its lines are read at the top level",
         "namespace s\nint n = 1\n}\n",
         {err(2, "namespace must start with {"), err(3, "unknown block = }")}, nullptr},
        {"a namespace header at the end of the script", "namespace s",
         {err(1, "namespace must start with {")}, nullptr},
    });
}

// The second script reuses the name n and has no event, so both a leftover value and a leftover
// event would show.
TEST(ScriptReader, EachReadStartsFromEmptyValuesAndSyncData) {
    read("namespace s\n{\nint n = 1\n}\nevent e\n{\ntime = 5\n}\n");
    // Without this check the last expectation would also pass if events were never stored at all.
    ASSERT_NE(SyncManager::instance().events().count("e"), 0u);
    EXPECT_EQ(read("namespace s\n{\nint n = 2\n}\n"), Lines{}) << "no duplicate: the values were cleared";
    EXPECT_EQ(ParamRegistry::instance().getInt("s", "n"), 2);
    EXPECT_TRUE(SyncManager::instance().events().empty());
}

// A failed load must leave the values and events of the previous read in place, so clearing may
// not happen before the file has been read.
TEST(ScriptReader, AMissingFileChangesNothing) {
    read("namespace s\n{\nint n = 1\n}\nevent e\n{\n}\n");
    // Must come after read, whose own capture resets the logger's stream when it ends; a capture
    // made earlier would be cut off.
    LogCapture log;
    RecordingTarget target;
    EXPECT_FALSE(ScriptLoader().load("/nonexistent/script.txt", target));
    // The closing "Parsing done!" is logged after a failure too, so only the return value tells
    // the caller about it.
    EXPECT_EQ(log.lines(), (Lines{
        "loading script /nonexistent/script.txt",
        "ScriptLoader::readFile() - cannot open file /nonexistent/script.txt for reading!",
        "cannot open script file /nonexistent/script.txt for reading!",
        "Parsing done!",
    }));
    EXPECT_EQ(ParamRegistry::instance().getInt("s", "n"), 1);
    EXPECT_EQ(SyncManager::instance().events().count("e"), 1u);
}

// On Linux a file stream can open a folder and fail only when reading from it, so a successful
// open alone does not prove that there is a script.
TEST(ScriptReader, AFolderIsNotAScript) {
    LogCapture log;
    RecordingTarget target;
    const std::string folder = ::testing::TempDir();
    EXPECT_FALSE(ScriptLoader().load(folder, target));
    EXPECT_EQ(log.lines().at(1), "ScriptLoader::readFile() - cannot open file " + folder + " for reading!");
}

TEST(ScriptReader, ReadsAFileFromDisk) {
    const std::string path = ::testing::TempDir() + "velmora_script_reader.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the loader opens the file.
    std::ofstream(path) << "namespace s\n{\nint n = 9\n}\n";
    LogCapture log;
    RecordingTarget target;
    // No block readers are added here: namespace blocks are handled by the loader itself.
    ScriptLoader loader;
    EXPECT_TRUE(loader.load(path, target));
    EXPECT_EQ(loader.parseErrorCount(), 0);
    EXPECT_EQ(log.lines(), (Lines{"loading script " + path, "Parsing done!"}));
    EXPECT_EQ(ParamRegistry::instance().getInt("s", "n"), 9);
}

} // namespace
