// The authors' reference of the script format (docs/script.md) must name
// every block keyword, parameter type, block key and blend-mode name the
// reader accepts. The words come from the reader's own tables, and a second
// group of cases shows that those tables are what the reader goes by: every
// listed key is accepted and a word outside them is reported.
#include "script/ScriptKeywords.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace scripttest;

// The reference's "## " sections by heading line.
std::map<std::string, std::string> referenceSections() {
    std::ifstream in(VELMORA_FIXTURES "/../../docs/script.md");
    EXPECT_TRUE(in.good()) << "docs/script.md is missing";
    std::map<std::string, std::string> sections;
    std::string heading, line;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) heading = line;
        else sections[heading] += line + "\n";
    }
    return sections;
}

std::string quoted(std::string_view word) { return "`" + std::string(word) + "`"; }

// The body of the one section whose heading names the block in backticks.
std::string sectionOf(const std::map<std::string, std::string>& sections, std::string_view block) {
    std::string found;
    int count = 0;
    for (const auto& [heading, body] : sections)
        if (heading.find(quoted(block)) != std::string::npos) {
            found = body;
            ++count;
        }
    EXPECT_EQ(count, 1) << "docs/script.md needs exactly one \"## \" section headed with " << quoted(block);
    return found;
}

TEST(ScriptReference, EveryBlockHasItsSection) {
    const auto sections = referenceSections();
    for (std::string_view block : scriptkeys::kBlocks) {
        SCOPED_TRACE(std::string(block));
        sectionOf(sections, block);
    }
}

TEST(ScriptReference, EveryKeyIsListedInItsBlocksSection) {
    const auto sections = referenceSections();
    for (const auto& [block, keys] : scriptkeys::kBlockKeys) {
        const std::string body = sectionOf(sections, block);
        for (std::string_view key : keys)
            EXPECT_NE(body.find(quoted(key)), std::string::npos)
                << "the section of " << quoted(block) << " does not list the key " << quoted(key);
    }
}

TEST(ScriptReference, EveryParameterTypeAndBlendModeIsListed) {
    const auto sections = referenceSections();
    const std::string body = sectionOf(sections, "namespace");
    for (std::string_view type : scriptkeys::kParameterTypes)
        EXPECT_NE(body.find(quoted(type)), std::string::npos) << "parameter type " << quoted(type);
    for (const auto& mode : scriptkeys::kBlendModes)
        EXPECT_NE(body.find(quoted(mode.name)), std::string::npos) << "blend mode " << quoted(mode.name);
}

// --- the tables are the reader's -------------------------------------------------

bool mentionsUnknown(const Lines& messages) {
    for (const auto& m : messages)
        if (m.find("unknown") != std::string::npos) return true;
    return false;
}

TEST(ScriptReference, ReaderAcceptsExactlyTheListedBlocks) {
    for (std::string_view block : scriptkeys::kBlocks) {
        SCOPED_TRACE(std::string(block));
        // The type that accepts the block, so that only "unknown" can fail.
        const auto type = block == "poem" || block == "songinfo" ? base::ProductionType::PoetryDisk
                                                                 : base::ProductionType::Timeline;
        RecordingTarget target(type);
        EXPECT_FALSE(mentionsUnknown(read(std::string(block) + " name\n{\n}\n", target)));
    }
    EXPECT_EQ(read("shader name\n{\n}\n").front(), err(1, "unknown block = shader"));
}

TEST(ScriptReference, ReaderAcceptsExactlyTheListedKeys) {
    for (const auto& [block, keys] : scriptkeys::kBlockKeys) {
        if (block == "poem" || block == "songinfo") continue; // unknown lines are ignored there, never reported
        SCOPED_TRACE(std::string(block));
        const std::string header = block == "democonfig" ? "democonfig\n{\n" : std::string(block) + " name\n{\n";
        for (std::string_view key : keys)
            EXPECT_FALSE(mentionsUnknown(read(header + std::string(key) + " = 1 1 1\n}\n"))) << key;
        EXPECT_EQ(read(header + "notakey = 1\n}\n").front(), err(3, "unknown symbol \"notakey\""));
    }
}

TEST(ScriptReference, ReaderAcceptsExactlyTheListedParameterTypes) {
    for (std::string_view type : scriptkeys::kParameterTypes) {
        SCOPED_TRACE(std::string(type));
        EXPECT_FALSE(mentionsUnknown(read("namespace n\n{\n" + std::string(type) + " x = 1 1 1 1\n}\n")));
    }
    EXPECT_EQ(read("namespace n\n{\ndouble x = 1\n}\n").front(), err(3, "unknown symbol \"double\""));
}

} // namespace
