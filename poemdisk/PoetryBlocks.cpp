// The poetry disk's blocks: poem and songinfo (production type 3 only).
// Unlike the other blocks their body lines keep their case, so titles and
// file names are stored as written, and they have no "=" check: the value
// is always taken from the third token on.
#include "poemdisk/PoetryBlocks.h"

#include "base/Logger.h"
#include "poemdisk/Poem.h"
#include "poemdisk/SongInfo.h"
#include "script/ScriptKeywords.h"
#include "script/ScriptLoader.h"

namespace poemdisk {

namespace {
// Token first and every later one, joined by single blanks.
std::string joinFrom(const ScriptLoader::Tokens& t, std::size_t first) {
    std::string out;
    for (std::size_t i = first; i < t.size(); ++i) out += (i > first ? " " : "") + t[i];
    return out;
}

void readPoem(ScriptLoader& reader, PoetryBlockTarget& target) {
    if (!reader.openBlock("poem must start with {")) return;
    auto poem = std::make_unique<poemdisk::Poem>();
    std::string title, fileName;
    ScriptLoader::Tokens t;
    // A script that ends inside the block still gives its poem.
    while (reader.nextLine(t, false) && t[0] != "}") {
        if (!scriptkeys::contains(scriptkeys::kPoemKeys, t[0])) continue; // anything else is ignored
        if (t[0] == "filename") {
            if (reader.hasValues(t, 2, 1)) fileName = t[2];
        } else if (t[0] == "title") {
            if (reader.hasValues(t, 2, 1)) title = joinFrom(t, 2);
        } else if (t[0] == "word") {
            if (!reader.hasValues(t, 1, 2)) continue;
            const std::string& property = t[2];
            // A value that does not parse is 0 and is still set.
            auto number = [&](std::size_t i, const char* message) {
                float v = 0.0f;
                if (!reader.parseFloat(t[i], v)) {
                    reader.reportParseError(message);
                    v = 0.0f;
                }
                return v;
            };
            if (property == "z") {
                if (reader.hasValues(t, 3, 1)) poem->view().wordStyles()[t[1]].z = number(3, "cannot parse word z");
            } else if (property == "alpha") {
                if (reader.hasValues(t, 3, 1)) poem->view().wordStyles()[t[1]].alpha = number(3, "cannot parse word alpha");
            } else if (property == "color") {
                if (reader.hasValues(t, 3, 3)) {
                    demomath::Color3 c;
                    c.r = number(3, "cannot parse word color r");
                    c.g = number(4, "cannot parse word color g");
                    c.b = number(5, "cannot parse word color b");
                    poem->view().wordStyles()[t[1]].color = c;
                }
            }
        }
    }
    poem->title = title;
    poem->fileName = fileName;
    logLine() << "reading poem: " << std::endl;
    logLine() << "    title = " << title << std::endl;
    logLine() << "    filename = " << fileName << std::endl;
    poem->readText();
    target.addPoem(std::move(poem));
}

void readSongInfo(ScriptLoader& reader, PoetryBlockTarget& target) {
    if (!reader.openBlock("songinfo must start with {")) return;
    auto song = std::make_unique<poemdisk::SongInfo>();
    ScriptLoader::Tokens t;
    while (reader.nextLine(t, false) && t[0] != "}") {
        if (!scriptkeys::contains(scriptkeys::kSongInfoKeys, t[0])) continue; // anything else is ignored
        if (t[0] == "filename") {
            if (reader.hasValues(t, 2, 1)) song->fileName = t[2];
        } else if (t[0] == "composer") {
            if (reader.hasValues(t, 2, 1)) song->composer = t[2];
        } else if (t[0] == "title") {
            if (reader.hasValues(t, 2, 1)) song->title = joinFrom(t, 2);
        }
    }
    logLine() << "reading song info: " << std::endl;
    logLine() << "    title = " << song->title << std::endl;
    logLine() << "    filename = " << song->fileName << std::endl;
    logLine() << "    composer = " << song->composer << std::endl;
    target.addSongInfo(std::move(song));
}

// Both blocks take no name (one given is ignored) and are the poetry disk's.
ScriptLoader::BlockKeyword poetryBlock(const char* keyword) {
    return {keyword, false, base::ProductionType::PoetryDisk, "poems are not supported in this prod type"};
}

} // namespace

void addPoetryBlockReaders(ScriptLoader& loader, PoetryBlockTarget& target) {
    loader.addBlockReader(poetryBlock("poem"),
                          [&target](ScriptLoader& r, const std::string&, ScriptTarget&) { readPoem(r, target); });
    loader.addBlockReader(poetryBlock("songinfo"),
                          [&target](ScriptLoader& r, const std::string&, ScriptTarget&) { readSongInfo(r, target); });
}

void declarePoetryBlocks(ScriptLoader& loader) {
    loader.declareBlock(poetryBlock("poem"));
    loader.declareBlock(poetryBlock("songinfo"));
}

} // namespace poemdisk
