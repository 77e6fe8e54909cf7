// The jukebox: song list, index clamping, loading and playing on its own
// output (SDL's dummy driver), and its error lines.
#include "../audio/AudioFixture.h"
#include "PoetryTestUtil.h"

#include "platform/Audio.h"
#include "poemdisk/Jukebox.h"

#include <gtest/gtest.h>

#include <cstdlib>

using scripttest::LogCapture;

namespace {
std::unique_ptr<poemdisk::SongInfo> song(const std::string& title, const std::string& file) {
    auto s = std::make_unique<poemdisk::SongInfo>();
    s->title = title;
    s->fileName = file;
    return s;
}
} // namespace

// None of the three songs exists on disk, so each request gets as far as choosing an index and
// then fails to load. The index has to move all the same, and nothing may play.
TEST(Jukebox, RequestedIndexIsClampedToTheList) {
    poetrytest::enterTempFolder();
    poemdisk::Jukebox box;
    LogCapture log;
    box.addSong(song("Dusk", "dusk.ogg"));
    box.addSong(song("Dawn", "dawn.ogg"));
    box.addSong(song("Noon", "noon.ogg"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"adding song Dusk to index 0", "adding song Dawn to index 1",
                                                     "adding song Noon to index 2"}));
    struct Case {
        int index;
        int chosen;
        bool invalid;
    };
    // With three songs the valid range is 0 to 2. Below it, -1 and -100 both become 0; above it, 3
    // and 25 both become 2.
    for (const Case c : {Case{0, 0, false}, Case{2, 2, false}, Case{-1, 0, true}, Case{3, 2, true},
                         Case{25, 2, true}, Case{-100, 0, true}}) {
        log.clear();
        box.requestSong(c.index);
        EXPECT_EQ(box.currentIndex(), c.chosen) << c.index;
        // The order matters: the complaint comes first and quotes the index as requested, while
        // the lines after it name the song chosen by clamping.
        std::vector<std::string> expected;
        if (c.invalid) expected.push_back("trying to request a song with invalid index " + std::to_string(c.index));
        const auto& s = *box.songs()[static_cast<std::size_t>(c.chosen)];
        expected.push_back("requesting song " + s.title + " with filename " + s.fileName);
        expected.push_back("Cannot load sound stream data/audio/" + s.fileName);
        EXPECT_EQ(log.lines(), expected) << c.index;
        EXPECT_FALSE(box.playing());
    }
}

// With no song to clamp to, a request stops after the complaint and the current index stays -1.
// Even index 0 is invalid here.
TEST(Jukebox, AnEmptyListPlaysNothing) {
    poemdisk::Jukebox box;
    LogCapture log;
    box.requestSong(0);
    box.requestSong(-2);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"trying to request a song with invalid index 0",
                                                     "trying to request a song with invalid index -2"}));
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_FALSE(box.playing());
}

TEST(Jukebox, SongNamesMustBePlainFileNames) {
    poetrytest::enterTempFolder();
    poemdisk::Jukebox box;
    box.addSong(song("Away", "../../etc/passwd"));
    // Capturing starts after addSong, so only lines from the request are held.
    LogCapture log;
    box.requestSong(0);
    EXPECT_EQ(log.lines().back(), "Jukebox::requestSong() - refusing song file ../../etc/passwd: not a plain file name");
    EXPECT_EQ(box.dataSize(), 0u);
}

TEST(Jukebox, InitReportsAnOutputThatCannotOpen) {
    // The variable stays set for the whole process, so a later test that needs a working output
    // has to set its own driver before init.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    poemdisk::Jukebox box;
    LogCapture log;
    EXPECT_FALSE(box.init());
    ASSERT_EQ(log.lines().size(), 1u);
    // Only the start of the line is compared, because the driver's own error text follows it.
    EXPECT_EQ(log.lines()[0].rfind("Jukebox init error: audio error! (1) : ", 0), 0u) << log.lines()[0];
}

TEST(Jukebox, PlaysTheRequestedSongOnItsOwnOutputAndSwitches) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    poetrytest::enterTempFolder();
    if (system("mkdir -p data/audio") != 0) FAIL();
    // 0.5 s and 1 s songs at 8 kHz; the second one named in another case.
    audiotest::writeFile("data/audio/short.wav", audiotest::wavBytes(8000, 2, audiotest::rampStereo(4000)));
    audiotest::writeFile("data/audio/Long.WAV", audiotest::wavBytes(8000, 2, audiotest::rampStereo(8000)));
    // This file can be read but not decoded, which takes a different error path from a missing
    // file.
    audiotest::writeFile("data/audio/noise.wav", "not a sound file at all");
    poemdisk::Jukebox box;
    LogCapture log;
    ASSERT_TRUE(box.init());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("audio init successful: SDL audio, driver ", 0), 0u) << log.lines()[0];
    EXPECT_GT(log.lines()[0].size(), std::string("audio init successful: SDL audio, driver ").size())
        << "names no driver";
    box.addSong(song("Short", "short.wav"));
    box.addSong(song("Long", "long.wav"));
    box.addSong(song("Noise", "noise.wav"));

    box.requestSong(0);
    EXPECT_TRUE(box.playing());
    // 4000 frames at 8000 per second last 500 ms.
    EXPECT_EQ(box.lengthMs(), 500u);
    box.requestSong(1);
    EXPECT_TRUE(box.playing());
    EXPECT_EQ(box.lengthMs(), 1000u);
    // The size is that of the whole file: a 44-byte header plus 8000 frames of two 16-bit
    // channels, 32044 bytes.
    EXPECT_EQ(box.dataSize(), 44u + 8000u * 4u);

    log.clear();
    box.requestSong(2);
    // The long song was still playing before this request, so a song that fails to decode also
    // ends the previous one.
    EXPECT_FALSE(box.playing());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].rfind("Jukebox init error: audio error! (2) : ", 0), 0u) << log.lines()[1];
}
