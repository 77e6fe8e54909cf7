#include "script/ScriptPatch.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

namespace {

using scripttest::LogCapture;

// A script as authors write it: comments of every kind, blank lines, tabs,
// a namespace entry hidden in a block comment, an entry whose tabs join its
// tokens, a duplicate (the first is the one a read keeps), other blocks.
const char* const kScript =
    "# parameters of the pulse scene\n"
    "democonfig\n"
    "{\n"
    "\tendtime = 16000\n"
    "}\n"
    "\n"
    "/* old values\n"
    "namespace pulse\n"
    "{\n"
    "\tfloat ringspeed = 9\n"
    "}\n"
    "*/\n"
    "namespace Pulse\n"
    "{\n"
    "\t; comment inside\n"
    "\tcolor3 background  =  0.04   0.02 0.08\n"
    "\tint\tringcount = 6\n"
    "\tfloat ringspeed = 0.35   \n"
    "\tfloat ringspeed = 7\n"
    "\tstring picture = cloud  one.png\n"
    "}\n";

} // namespace

// Each case: the edits and the text expected back, the rest byte for byte.
TEST(ScriptPatch, ReplacesOnlyTheValueTokensOfTheEntryAReadKeeps) {
    const std::string script = kScript;
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string out = script;
        const auto at = out.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return out.replace(at, from.size(), to);
    };
    const struct {
        std::vector<ScriptEdit> edits;
        std::string expected;
    } cases[] = {
        // The first ringspeed outside the block comment; trailing blanks stay.
        {{{"pulse", "float", "ringspeed", "0.5"}},
         with("float ringspeed = 0.35   \n", "float ringspeed = 0.5   \n")},
        // Several tokens, each in place: the blanks between them stay.
        {{{"pulse", "color3", "background", "1 0.5 0.25"}},
         with("0.04   0.02 0.08", "1   0.5 0.25")},
        // "int<tab>ringcount" reads as the one token "intringcount": no entry
        // int ringcount, so one is added before the closing line.
        {{{"pulse", "int", "ringcount", "12"}}, with("\tstring picture = cloud  one.png\n}",
                                                     "\tstring picture = cloud  one.png\n\tint ringcount = 12\n}")},
        // A string's tokens change in number: the whole value is replaced.
        {{{"pulse", "string", "picture", "moon.png"}}, with("cloud  one.png", "moon.png")},
        // A namespace the script lacks becomes a block at the end.
        {{{"title", "float", "logosize", "0.2"}, {"title", "int", "glowsteps", "3"}},
         script + "\nnamespace title\n{\n\tfloat logosize = 0.2\n\tint glowsteps = 3\n}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(patchScript(script, c.edits), c.expected) << c.edits[0].name;

    // Two edits at once; Windows line ends are kept.
    std::string crlf;
    for (char ch : script) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string patched = patchScript(
        crlf, {{"pulse", "float", "ringspeed", "2"}, {"pulse", "color3", "background", "0 0 0"}});
    std::string expected = crlf;
    expected.replace(expected.find("0.04   0.02 0.08"), 16, "0   0 0");
    expected.replace(expected.find("0.35   \r\n"), 4, "2");
    EXPECT_EQ(patched, expected);
}

// The patched script reads back with the new values.
TEST(ScriptPatch, PatchedScriptReadsBackWithTheNewValues) {
    LogCapture log;
    const std::string patched = patchScript(kScript, {{"pulse", "float", "ringspeed", "0.5"},
                                                      {"pulse", "color3", "background", "1 0.5 0.25"},
                                                      {"pulse", "int", "ringcount", "12"}});
    scripttest::RecordingTarget target;
    scripttest::read(patched, target);
    ParamRegistry& p = ParamRegistry::instance();
    EXPECT_EQ(p.getFloat("pulse", "ringspeed"), 0.5f);
    EXPECT_EQ(p.getColor3("pulse", "background"), demomath::Color3(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(p.getInt("pulse", "ringcount"), 12);
}

// Values to tokens and back, by the reader's rules.
TEST(ScriptPatch, FormatsAndParsesValuesLikeTheScript) {
    using demomath::Range;
    EXPECT_EQ(formatParamValue(ParamValue(0.1f)), "0.1");
    EXPECT_EQ(formatParamValue(ParamValue(1234567.0f)), "1.23457e+06");
    EXPECT_EQ(formatParamValue(ParamValue(-3)), "-3");
    EXPECT_EQ(formatParamValue(ParamValue(demomath::Color4(1, 0.5f, 0, 1))), "1 0.5 0 1");
    EXPECT_EQ(formatParamValue(ParamValue(Range(0.25f, 4))), "0.25 4");
    EXPECT_EQ(formatParamValue(ParamValue(false)), "false");
    EXPECT_EQ(formatParamValue(ParamValue(0x0302u)), "gl_src_alpha");

    EXPECT_EQ(parseParamValue(ParamType::Float, " 0.5 "), ParamValue(0.5f));
    EXPECT_EQ(parseParamValue(ParamType::Int, "12"), ParamValue(12));
    EXPECT_EQ(parseParamValue(ParamType::Range, "1 2"), ParamValue(Range(1, 2)));
    EXPECT_EQ(parseParamValue(ParamType::Bool, "TRUE"), ParamValue(true));
    EXPECT_EQ(parseParamValue(ParamType::BlendMode, "gl_one"), ParamValue(1u));
    EXPECT_EQ(parseParamValue(ParamType::String, "Cloud  One.png"), ParamValue(std::string("cloud one.png")));
    for (const auto& [type, text] : std::vector<std::pair<ParamType, const char*>>{
             {ParamType::Float, "abc"}, {ParamType::Float, "1 2"}, {ParamType::Int, "2.5"},
             {ParamType::Color3, "1 2"}, {ParamType::Bool, "1"}, {ParamType::BlendMode, "one"}, {ParamType::Float, ""}})
        EXPECT_FALSE(parseParamValue(type, text).has_value()) << text;
}

// The store holds what the view set; a read of the store sees it at once.
TEST(ScriptPatch, StoredValuesFollowEdits) {
    LogCapture log;
    const ParamSpec spec = boundedParam("count", 4, 0, 10);
    ParamRegistry& p = ParamRegistry::instance();
    EXPECT_EQ(storedParamValue(p, "edit", spec), ParamValue(4)); // the fallback
    const auto before = p.generation();
    setStoredParamValue(p, "edit", spec, ParamValue(7));
    EXPECT_GT(p.generation(), before);
    EXPECT_EQ(storedParamValue(p, "edit", spec), ParamValue(7));
    EXPECT_EQ(p.getInt("edit", "count"), 7);
    setStoredParamValue(p, "edit", spec, ParamValue(1.0f)); // wrong type: ignored
    EXPECT_EQ(p.getInt("edit", "count"), 7);
}
