// The production's committed content: the files the program asks for by name
// are there, the font descriptions read cleanly by token position, and the
// poem has the shape the overlay shows. Standard library only; the decoding
// of pictures and of the song is checked by tools/checks (content.* tests).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path dataDir() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data";
}

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> tokens(std::string line) {
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// The value after the first '=' as a signed integer; false when it is not one.
bool number(const std::string& token, int& out) {
    const auto eq = token.find('=');
    const std::string text = eq == std::string::npos ? token : token.substr(eq + 1);
    std::istringstream in(text);
    return static_cast<bool>(in >> out);
}

struct FontFile {
    int lineValue = 0, scaleW = 0, scaleH = 0, chars = -1, kerningCount = -1;
    std::set<int> ids;
    std::vector<std::pair<int, int>> kernings;
    std::vector<std::string> problems;
};

FontFile readFont(const fs::path& path) {
    FontFile f;
    for (const std::string& raw : readLines(path)) {
        if (raw.find('\t') != std::string::npos) f.problems.push_back("tab: " + raw);
        const auto t = tokens(raw);
        if (t.empty()) continue;
        auto at = [&](std::size_t i) {
            int v = -1;
            if (i >= t.size() || !number(t[i], v)) f.problems.push_back(raw);
            return v;
        };
        if (t[0] == "common") {
            f.lineValue = at(2);
            f.scaleW = at(3);
            f.scaleH = at(4);
        } else if (t[0] == "chars") {
            f.chars = at(1);
        } else if (t[0] == "char") {
            f.ids.insert(at(1));
            for (std::size_t i = 2; i <= 10; ++i) at(i);
        } else if (t[0] == "kernings") {
            f.kerningCount = at(1);
        } else if (t[0] == "kerning") {
            f.kernings.push_back({at(1), at(2)});
            at(3);
        }
    }
    return f;
}

} // namespace

TEST(ContentFiles, NamedFilesArePresent) {
    std::vector<std::string> names = {
        "graphics/voxlogo.png", "graphics/title.png",   "graphics/noise1.png",
        "graphics/noise2.png",  "graphics/noise3.png",  "graphics/kohina1.png",
        "graphics/kohina2.png", "graphics/kohina3.png", "graphics/flowtest.png",
        "graphics/moon.png",    "graphics/drop1.png",   "graphics/ground.png",
        "graphics/testi_0.png", "graphics/tailue.png",  "graphics/din.png",
        "graphics/dialog_main.png", "graphics/dialog_small.png", "graphics/icon.png",
        "fonts/testi.fnt",      "fonts/tailue.fnt",     "fonts/din.fnt",
        "audio/velmora.ogg",    "poem.txt",             "CREDITS",
        "ART.md",
    };
    for (int i = 1; i <= 32; ++i) {
        std::string n = std::to_string(i);
        names.push_back("graphics/cau_" + std::string(3 - n.size(), '0') + n + ".jpg");
    }
    for (const std::string& name : names) {
        const fs::path p = dataDir() / name;
        EXPECT_TRUE(fs::is_regular_file(p) && fs::file_size(p) > 0) << name;
    }
}

TEST(ContentFiles, DataStaysUnderItsSizeBudget) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dataDir()))
        if (entry.is_regular_file()) total += entry.file_size();
    EXPECT_LT(total, 15u * 1000u * 1000u);
}

TEST(ContentFiles, FontDescriptionsReadCleanlyByTokenPosition) {
    for (const char* name : {"testi.fnt", "tailue.fnt", "din.fnt"}) {
        SCOPED_TRACE(name);
        const FontFile f = readFont(dataDir() / "fonts" / name);
        EXPECT_TRUE(f.problems.empty()) << f.problems.front();
        EXPECT_GT(f.lineValue, 0);
        // A square power-of-two atlas is uploaded as is, without mipmaps.
        EXPECT_EQ(f.scaleW, f.scaleH);
        EXPECT_TRUE(f.scaleW >= 64 && (f.scaleW & (f.scaleW - 1)) == 0) << f.scaleW;
        EXPECT_EQ(f.chars, static_cast<int>(f.ids.size()));
        for (int c = 32; c <= 126; ++c) EXPECT_TRUE(f.ids.count(c)) << "character " << c;
        EXPECT_GT(f.kernings.size(), 100u);
        EXPECT_EQ(f.kerningCount, static_cast<int>(f.kernings.size()));
        for (const auto& [first, second] : f.kernings)
            EXPECT_TRUE(f.ids.count(first) && f.ids.count(second)) << first << " " << second;
    }
}

TEST(ContentFiles, PoemHasTheOverlaysShapeAndTheFontCoversIt) {
    std::vector<std::vector<std::string>> groups(1);
    for (const std::string& line : readLines(dataDir() / "poem.txt")) {
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) {
            groups.emplace_back();
            continue;
        }
        groups.back().push_back(line);
    }
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].size(), 16u);
    EXPECT_EQ(groups[1].size(), 13u);
    EXPECT_EQ(groups[2].size(), 3u);

    // Drawn in upper case with the din font: every character needs a glyph,
    // and a line must fit beside the scene (x 120, scale 0.7).
    const FontFile din = readFont(dataDir() / "fonts" / "din.fnt");
    for (const auto& group : groups)
        for (const std::string& line : group) {
            EXPECT_LE(line.size(), 48u) << line;
            for (unsigned char c : line) {
                EXPECT_TRUE(c >= 32 && c < 127) << line;
                EXPECT_TRUE(din.ids.count(std::toupper(c))) << line;
            }
        }
}

namespace {

// The times of a trigger block of the shipped script.
std::vector<int> triggerTimes(const std::string& name) {
    std::vector<int> times;
    bool inside = false, open = false;
    for (const std::string& line : readLines(dataDir() / "script.txt")) {
        const std::vector<std::string> t = tokens(line);
        if (!inside) {
            inside = t.size() == 2 && t[0] == "trigger" && t[1] == name;
            continue;
        }
        if (!t.empty() && t[0] == "{") open = true;
        else if (!t.empty() && t[0] == "}") break;
        else if (open && !t.empty()) times.push_back(std::stoi(t[0]));
    }
    return times;
}

} // namespace

// The production's structure follows its song (72 BPM, a bar 3333.333 ms):
// every camera cut is on a bar line, every section change has one, and the
// closing lines (from 217 s) stand on one shot; the kicks pulse from 130 s.
TEST(ContentFiles, CutsLandOnBarLinesAndSectionChangesAndNotInTheCredits) {
    const std::vector<int> cuts = triggerTimes("cuts");
    ASSERT_FALSE(cuts.empty());
    for (int t : cuts) {
        const double bars = t / (10000.0 / 3.0);
        EXPECT_NEAR(bars, std::round(bars), 0.001) << t << " ms is not on a bar line";
        EXPECT_LT(t, 217000) << "a cut during the closing lines";
    }
    for (int section : {20000, 73333, 130000, 190000, 216667})
        EXPECT_NE(std::find(cuts.begin(), cuts.end(), section), cuts.end()) << "no cut at " << section;
    const std::vector<int> kicks = triggerTimes("kick");
    ASSERT_FALSE(kicks.empty());
    EXPECT_EQ(kicks.front(), 130000);
}
