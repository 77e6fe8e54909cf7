// The poem and songinfo blocks of the script (production type 3) and the
// poem text reading they trigger.
#include "PoetryTestUtil.h"

#include "poemdisk/Poem.h"
#include "poemdisk/PoetryBlocks.h"
#include "poemdisk/SongInfo.h"

#include <gtest/gtest.h>


using poetrytest::disk;
using poetrytest::enterFixture;
using scripttest::LogCapture;

namespace {

// Collects what a script read hands to the production.
class PoetryTarget : public ScriptTarget, public poemdisk::PoetryBlockTarget {
public:
    // The type decides what happens to poem and songinfo blocks: with the default both are
    // accepted, with Timeline both are refused.
    explicit PoetryTarget(base::ProductionType type = base::ProductionType::PoetryDisk) : type_(type) {}
    base::ProductionType productionType() const override { return type_; }
    // Both add calls take ownership and append, so an index into poems or songs is the order in
    // which the blocks were delivered.
    void addPoem(std::unique_ptr<poemdisk::Poem> poem) override { poems.push_back(std::move(poem)); }
    void addSongInfo(std::unique_ptr<poemdisk::SongInfo> song) override { songs.push_back(std::move(song)); }
    std::vector<std::unique_ptr<poemdisk::Poem>> poems;
    std::vector<std::unique_ptr<poemdisk::SongInfo>> songs;

private:
    base::ProductionType type_;
};

// Reads text the way the disk does: with the poetry and resource block readers.
void load(const std::string& text, PoetryTarget& target) {
    ScriptLoader loader;
    // The readers have to be registered before loadText runs. The same target goes in twice: here
    // as the receiver of finished poems and songs, and in loadText as the ScriptTarget of the
    // read.
    poemdisk::addPoetryBlockReaders(loader, target);
    loader.loadText(text, "s.txt", target);
}

} // namespace

TEST(PoetryBlocks, FixtureScriptLogsEveryBlockAndFillsTheDisk) {
    enterFixture();
    LogCapture log;
    auto d = disk("data/poetry.txt");
    const std::vector<std::string> lines = log.lines();
    const std::vector<std::string> expected = {
        "initializing poem disk",
        "loading script data/poetry.txt",
        "!! parse error on line(7) : cannot parse word color b",
        "!! parse error on line(9) : cannot parse word alpha",
        "reading poem: ",
        "    title = The Three Lines",
        "    filename = three.txt",
        "reading text data/poems/three.txt",
        "reading song info: ",
        "    title = Night Song",
        "    filename = Night.ogg",
        "    composer = Somebody",
        "adding song info 0 Night Song to poetry disk",
        "adding song Night Song to index 0",
        "reading poem: ",
        "    title = Trailing",
        "    filename = trailing.txt",
        "reading text data/poems/trailing.txt",
        "reading poem: ",
        "    title = Escape Attempt",
        "    filename = ../poetry.txt",
        "reading text data/poems/../poetry.txt",
        "Poem::readText() - refusing poem file ../poetry.txt: not a plain file name",
        "reading poem: ",
        "    title = Missing",
        "    filename = missing.txt",
        "reading text data/poems/missing.txt",
        "Could not open file data/poems/missing.txtfor reading",
        "reading song info: ",
        "    title = Untitled file",
        "    filename = ",
        "    composer = ",
        "adding song info 1 Untitled file to poetry disk",
        "adding song Untitled file to index 1",
        "Parsing done!",
    };
    // The comparison covers the order as well as the text. Both parse errors stand before the
    // first "reading poem: " because a block's summary is logged only after its body lines have
    // been read.
    EXPECT_EQ(lines, expected);

    // All four poem blocks count, including the two whose text file was refused or not found: a
    // poem without text is still added, so the ones after it keep their place in the list.
    ASSERT_EQ(d->poems().size(), 4u);
    EXPECT_EQ(d->poems()[0]->fileName, "three.txt");
    EXPECT_EQ(d->poems()[3]->title, "Missing");
    ASSERT_EQ(d->jukebox().songs().size(), 2u);
    EXPECT_EQ(d->jukebox().songs()[0]->title, "Night Song");
    EXPECT_EQ(d->jukebox().songs()[0]->fileName, "Night.ogg");
}

TEST(PoetryBlocks, WordStylesKeepEveryValueEvenWhenOneFailsToParse) {
    enterFixture();
    LogCapture log;
    auto d = disk("data/poetry.txt");
    const poemdisk::PoemView& view = d->poems()[0]->view();
    // A bad blue component is 0; the colour is still set.
    const poemdisk::WordStyle two = view.styleOf("two");
    // Red and green survive the failed blue value. An exact comparison works here because 0.5 and
    // 0.25 have exact float values.
    EXPECT_EQ(two.color, demomath::Color3(0.5f, 0.25f, 0.0f));
    EXPECT_EQ(two.alpha, 1.0f);
    EXPECT_EQ(view.styleOf("with").z, 1.5f);
    // A bad alpha is 0, still set.
    EXPECT_EQ(view.styleOf("one").alpha, 0.0f);
    // Words without a style, and words of another case, use the defaults.
    for (const char* word : {"three", "Two", "nothing"}) {
        // For a word without an entry styleOf returns a complete default style, so a caller needs
        // no separate check. "Two" ends up here although "two" has a style, because the lookup
        // respects case.
        const poemdisk::WordStyle s = view.styleOf(word);
        EXPECT_EQ(s.scale, 1.0f) << word;
        EXPECT_EQ(s.z, 0.0f) << word;
        EXPECT_EQ(s.alpha, 1.0f) << word;
        EXPECT_EQ(s.color, demomath::Color3(1.0f, 1.0f, 1.0f)) << word;
    }
}

TEST(PoetryBlocks, PoemTextIsReadUnchangedWithTheNameMatchedCaseInsensitively) {
    enterFixture();
    LogCapture log;
    auto d = disk("data/poetry.txt");
    // Three.TXT on disk for three.txt in the script; empty lines and blanks kept.
    EXPECT_EQ(d->poems()[0]->lines, (std::vector<std::string>{"one", "", "  two  with blanks", "three"}));
    // A line break at the very end yields one more, empty, line.
    EXPECT_EQ(d->poems()[1]->lines, (std::vector<std::string>{"first line", "second line", ""}));
    // Refused and missing files leave the text empty.
    EXPECT_TRUE(d->poems()[2]->lines.empty());
    // Poem 2 names data/poetry.txt, the very script that was just read. That file exists, so its
    // empty text comes from the refusal of the name, while poem 3 has no file at all.
    EXPECT_TRUE(d->poems()[3]->lines.empty());
}

TEST(PoetryBlocks, TitlesAndFileNamesKeepTheirCaseAndBodyLinesNeedNoEquals) {
    LogCapture log;
    PoetryTarget target;
    // The value starts at the third word, and the second one is not checked: ":" serves as well as
    // "=". The three blanks inside the title are there to show that the words are split and joined
    // again.
    load("songinfo\n{\nTitle = ignored\ntitle = Blue   Hour\nfilename : Song.OGG\ncomposer : Mx\n}\n", target);
    ASSERT_EQ(target.songs.size(), 1u);
    // Two words after the "=" are both kept, joined by one blank, with their case.
    EXPECT_EQ(target.songs[0]->title, "Blue Hour");
    EXPECT_EQ(target.songs[0]->fileName, "Song.OGG");
    EXPECT_EQ(target.songs[0]->composer, "Mx");
    // The "Title" line with its capital letter leaves no trace, neither in the title nor as a
    // message.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"reading song info: ", "    title = Blue Hour",
                                                        "    filename = Song.OGG", "    composer = Mx"}));
}

TEST(PoetryBlocks, MissingBraceAndShortLinesAreReportedWithoutReadingPastTheLine) {
    LogCapture log;
    PoetryTarget target;
    // The first poem lacks its brace. The failed check uses up "title = x", so reading resumes at
    // the "}" on the third line, which is then taken for a block name. In the last block each word
    // line is short in a different place: no property, no value, and only two of three colour
    // components.
    load("poem\ntitle = x\n}\nsonginfo\n{\ntitle\nfilename =\n}\npoem\n{\nword lonely\nword a z\n"
                            "word b color 1 2\nword c colour 1 2 3\n}\n", target);
    const std::vector<std::string> expected = {
        "!! parse error on line(2) : poem must start with {",
        "!! parse error on line(3) : unknown block = }",
        "!! parse error on line(6) : incomplete entry, missing: value",
        "!! parse error on line(7) : incomplete entry, missing: value",
        "reading song info: ", "    title = ", "    filename = ", "    composer = ",
        "!! parse error on line(11) : incomplete entry, missing: value",
        "!! parse error on line(12) : incomplete entry, missing: value",
        "!! parse error on line(13) : incomplete entry, missing: value",
        "reading poem: ", "    title = ", "    filename = ", "reading text data/poems/",
        "Poem::readText() - refusing poem file : not a plain file name",
    };
    // A block's entry errors come before its summary, and entries that failed show up there as
    // empty strings. The empty file name is then refused like a path would be, so no file is
    // opened.
    EXPECT_EQ(log.messages(), expected);
    // The poem without its "{" line is not added; the other blocks are.
    EXPECT_EQ(target.poems.size(), 1u);
    // Incomplete entries do not cost the block itself. They do cost the style: two colour
    // components store nothing, whereas a third one that is present but unreadable counts as 0.
    EXPECT_EQ(target.songs.size(), 1u);
    // An unknown word property is ignored.
    EXPECT_TRUE(target.poems[0]->view().wordStyles().empty());
}

TEST(PoetryBlocks, OtherProductionTypesRefuseBothBlocks) {
    LogCapture log;
    PoetryTarget target(base::ProductionType::Timeline);
    // Each refused block yields one message, at its opening line (1 and 5). Its body is consumed
    // with it, otherwise "{" and the title line would be reported as unknown blocks. The songinfo
    // block gets the same wording as the poem.
    load("poem\n{\ntitle = a\n}\nsonginfo\n{\ntitle = b\n}\n", target);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"!! parse error on line(1) : poems are not supported in this prod type",
                                                        "!! parse error on line(5) : poems are not supported in this prod type"}));
    EXPECT_TRUE(target.poems.empty());
    EXPECT_TRUE(target.songs.empty());
}
