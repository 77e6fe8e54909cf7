// The authors' reference of the script format (docs/script.md) must name
// every block keyword, parameter type, block key and blend-mode name the
// reader accepts. The words come from the reader's own tables, and a second
// group of cases shows that those tables are what the reader goes by: every
// listed key is accepted and a word outside them is reported. Its scene
// parameter tables must list every parameter the scenes declare, with the
// type, default and range of the scenes' own tables.
#include "scenes/SceneParams.h"
#include "script/ParamTable.h"
#include "script/ScriptKeywords.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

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

// --- scene parameters -------------------------------------------------------------

// A value as the script writes it: numbers separated by blanks.
std::string scriptText(const ParamValue& value) {
    std::ostringstream out;
    std::visit(
        [&out](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, demomath::Vector3>) out << v.x << " " << v.y << " " << v.z;
            else if constexpr (std::is_same_v<V, demomath::Color3>) out << v.r << " " << v.g << " " << v.b;
            else if constexpr (std::is_same_v<V, demomath::Color4>)
                out << v.r << " " << v.g << " " << v.b << " " << v.a;
            else if constexpr (std::is_same_v<V, demomath::Range>) out << v.min << " " << v.max;
            else if constexpr (std::is_same_v<V, bool>) out << (v ? "true" : "false");
            else if constexpr (std::is_same_v<V, unsigned int>) { // a blend mode, by its script name
                for (const auto& mode : scriptkeys::kBlendModes)
                    if (mode.value == v) out << mode.name;
            } else out << v;
        },
        value);
    return out.str();
}

std::string rangeText(const ParamSpec& spec) {
    if (!spec.min || !spec.max) return "—";
    std::ostringstream out;
    out << *spec.min << " .. " << *spec.max;
    return out.str();
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The "### " subsection of "## Scene parameters" headed with the namespace in
// backticks, as its table rows: parameter name -> the cells after it.
std::map<std::string, std::vector<std::string>> documentedParameters(const std::string& ns) {
    const auto sections = referenceSections();
    const auto section = sections.find("## Scene parameters");
    EXPECT_NE(section, sections.end()) << "docs/script.md has no \"## Scene parameters\" section";
    if (section == sections.end()) return {};
    std::istringstream in(section->second);
    std::map<std::string, std::vector<std::string>> rows;
    bool inside = false;
    int headings = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("### ", 0) == 0) {
            inside = line.find("`" + ns + "`") != std::string::npos;
            headings += inside;
            continue;
        }
        if (!inside || line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) cells.push_back(trimmed(cell));
        const std::string name = cells.front().substr(1, cells.front().size() - 2); // without the backticks
        cells.erase(cells.begin());
        EXPECT_FALSE(rows.count(name)) << ns << "." << name << " is listed twice";
        rows[name] = cells;
    }
    EXPECT_EQ(headings, 1) << "\"## Scene parameters\" needs exactly one \"### \" heading with `" << ns << "`";
    return rows;
}

TEST(ScriptReference, EverySceneParameterIsListedWithItsTypeDefaultAndRange) {
    for (const ParamTable* table : scenes::sceneParamTables()) {
        SCOPED_TRACE(table->ns());
        auto rows = documentedParameters(table->ns());
        for (const ParamSpec& spec : table->specs()) {
            const auto row = rows.find(spec.name);
            if (row == rows.end()) {
                ADD_FAILURE() << "no row for " << table->ns() << "." << spec.name;
                continue;
            }
            const std::vector<std::string>& cells = row->second;
            ASSERT_GE(cells.size(), 4u) << "row of " << spec.name << ": type | default | range | meaning";
            EXPECT_EQ(cells[0], paramTypeName(spec.type)) << spec.name << " type";
            EXPECT_EQ(cells[1], scriptText(spec.fallback)) << spec.name << " default";
            EXPECT_EQ(cells[2], rangeText(spec)) << spec.name << " range";
            EXPECT_NE(cells[3], "") << spec.name << " has no meaning";
            rows.erase(row);
        }
        // A row no table declares documents a parameter that does nothing.
        for (const auto& [name, cells] : rows) ADD_FAILURE() << table->ns() << "." << name << " is not declared";
    }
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
