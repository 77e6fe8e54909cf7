// The production's own poetry disk content: data/poetry.txt reads without a
// parse error, every poem has its text, and every song of the jukebox is
// there and decodes.
#include "PoetryTestUtil.h"

#include "platform/Audio.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

TEST(PoetryContent, ScriptPoemsAndSongsAreComplete) {
    if (chdir(VELMORA_FIXTURES "/../..") != 0) FAIL();
    scripttest::LogCapture log;
    auto d = poetrytest::disk("data/poetry.txt");
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("parse error"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could not open file"), std::string::npos) << line;
        EXPECT_EQ(line.find("refusing"), std::string::npos) << line;
    }
    // The keys 1 to 9 and 0 reach at most ten poems.
    ASSERT_GE(d->poems().size(), 3u);
    ASSERT_LE(d->poems().size(), 10u);
    for (const auto& poem : d->poems()) {
        SCOPED_TRACE(poem->title);
        EXPECT_FALSE(poem->title.empty());
        EXPECT_GE(poem->lines.size(), 4u);
        // At 0.01 units per font pixel from x = -3.5 a line of this length
        // still ends inside a 4:3 window.
        for (const std::string& line : poem->lines) EXPECT_LE(line.size(), 44u) << line;
        // Every styled word appears in the poem.
        for (const auto& [word, style] : poem->view().wordStyles()) {
            bool found = false;
            for (const std::string& line : poem->lines)
                found = found || (" " + line + " ").find(" " + word + " ") != std::string::npos;
            EXPECT_TRUE(found) << word;
        }
    }
    ASSERT_GE(d->jukebox().songs().size(), 3u);
    for (const auto& song : d->jukebox().songs()) {
        SCOPED_TRACE(song->title);
        const std::string path = platform::findFileNoCase("data/audio", song->fileName);
        std::string bytes;
        ASSERT_TRUE(!path.empty() && platform::readFile(path, bytes));
        std::string error;
        const auto sound = platform::AudioSound::decode(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(sound) << error;
        EXPECT_GT(sound->lengthMs(), 20000u);
    }
}
