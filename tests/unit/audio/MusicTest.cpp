// Sound, SoundStream and the music operations of DemoSystem on SDL's disk
// driver: music and clock move together, the sound switches hold, and a
// machine without audio output runs silently on the free clock.
#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "democore/Sound.h"
#include "democore/SoundStream.h"
#include "tests/unit/audio/AudioFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

using namespace audiotest;

namespace {

// Log lines without their time-stamp prefix.
std::vector<std::string> lines(const std::ostringstream& out) {
    std::vector<std::string> result;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) result.push_back(line.size() >= 24 ? line.substr(24) : line);
    return result;
}

// A mono 8 kHz song of ms milliseconds in a fresh folder; returns its path.
std::string writeSong(const std::string& fileName, int ms) {
    std::vector<int16_t> s(static_cast<std::size_t>(8 * ms));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(1000 + i % 2000);
    const std::string path = tempFolder() + "/" + fileName;
    writeFile(path, wavBytes(8000, 1, s));
    return path;
}

TEST(Sound, OnlyOneInstanceAtATime) {
    auto first = Sound::create();
    try {
        Sound::create();
        FAIL() << "a second instance was created";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "One instance of class Sound allready running");
    }
    first.reset();
    EXPECT_NO_THROW(Sound::create());
}

TEST(Sound, WithoutAudioOutputOneLineSaysSoundIsOffAndTheClockRunsFree) {
    ScopedEnv driver("SDL_AUDIODRIVER", "nosuchdriver");
    std::ostringstream out;
    Logger::instance().setStream(&out);
    const std::string path = writeSong("song.wav", 3000);
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    sys.loadMusic(path);
    const auto log = lines(out);
    ASSERT_EQ(log.size(), 1u) << out.str();
    EXPECT_EQ(log[0].rfind("Sound::init() - sound is off, no audio output: ", 0), 0u) << log[0];
    EXPECT_GT(log[0].size(), std::string("Sound::init() - sound is off, no audio output: ").size());
    EXPECT_EQ(sys.musicLength(), 0);
    sys.startMusic();
    sleepMs(200);
    sys.update();
    EXPECT_GE(sys.time(), 150); // not held at the silent song's position 0
    EXPECT_EQ(sys.musicPosition(), 0);
    sys.releaseMusic();
}

TEST(SoundStream, MissingFileIsLoggedAndStaysSilent) {
    DiskOutput disk;
    std::ostringstream out;
    Logger::instance().setStream(&out);
    auto sound = Sound::create();
    ASSERT_TRUE(sound->init());
    SoundStream stream;
    EXPECT_FALSE(stream.load("/nonexistent/song.ogg"));
    const std::string folder = tempFolder(); // no song named: the path is the folder
    EXPECT_FALSE(stream.load(folder + "/"));
    EXPECT_EQ(lines(out), (std::vector<std::string>{"Cannot load sound stream /nonexistent/song.ogg",
                                                    "Cannot load sound stream " + folder + "/"}));
    stream.play();
    EXPECT_FALSE(stream.playing());
    EXPECT_EQ(stream.length(), 0);
    EXPECT_EQ(stream.position(), 0);
    stream.seek(1000);
    EXPECT_EQ(stream.position(), 0);
}

// A song prefetched before the window opens is taken over by the load of the
// same path: the same song and the same log lines as loading it cold, for a
// good file and a missing one; a prefetch of another file is not used.
TEST(SoundStream, PrefetchedSongIsTakenOverByTheLoadOfItsPath) {
    DiskOutput disk;
    auto sound = Sound::create();
    ASSERT_TRUE(sound->init());
    const std::string good = writeSong("pre.wav", 2500), other = writeSong("other.wav", 1500);
    const std::string missing = tempFolder() + "/missing.ogg";
    struct Case {
        std::string prefetch, load;
        bool loads;
        int length;
    };
    for (const Case& c : {Case{good, good, true, 2500}, Case{missing, missing, false, 0},
                          Case{other, good, true, 2500}}) {
        std::ostringstream cold, warm;
        int coldLength = -1;
        {
            Logger::instance().setStream(&cold);
            SoundStream stream;
            EXPECT_EQ(stream.load(c.load), c.loads) << c.load;
            coldLength = stream.length();
        }
        Logger::instance().setStream(&warm);
        SoundStream::prefetch(c.prefetch);
        EXPECT_TRUE(warm.str().empty()) << "a prefetch logs nothing: " << warm.str();
        SoundStream stream;
        EXPECT_EQ(stream.beginLoad(c.load), c.loads) << c.load;
        EXPECT_EQ(stream.finishLoad(), c.loads) << c.load;
        EXPECT_EQ(stream.length(), c.length) << c.load;
        EXPECT_EQ(coldLength, c.length) << c.load;
        EXPECT_EQ(lines(warm), lines(cold)) << c.load;
        if (c.loads) {
            EXPECT_GE(stream.loadMs(), 0.0);
        }
    }
}

TEST(SoundStream, SeekClampsAtZeroAndIgnoresTargetsPastTheEnd) {
    DiskOutput disk;
    auto sound = Sound::create();
    ASSERT_TRUE(sound->init());
    SoundStream stream;
    ASSERT_TRUE(stream.load(writeSong("seek.wav", 4000)));
    EXPECT_EQ(stream.length(), 4000);
    stream.play();
    stream.pause(true);
    stream.setPosition(3000);
    EXPECT_EQ(stream.position(), 3000);
    stream.seek(-5000);
    EXPECT_EQ(stream.position(), 0);
    stream.setPosition(3500);
    stream.seek(+1000); // 4500 is past the end
    EXPECT_EQ(stream.position(), 3500);
    stream.seek(+400);
    EXPECT_EQ(stream.position(), 3900);
    sleepMs(100); // still there once the new position is heard
    EXPECT_EQ(stream.position(), 3900);
}

TEST(DemoSystemMusic, SoundSwitchKeepsTheVolumeAtZeroWhicheverWaySToggles) {
    DiskOutput disk;
    const std::string path = writeSong("switch.wav", 500);
    struct Case {
        bool enabled;
        float afterLoad, afterFirstToggle, afterSecondToggle;
    };
    // Both cases run in this process: the instance is released in between.
    for (const Case c : {Case{false, 0, 0, 0}, Case{true, 1, 0, 1}}) {
        DemoSystem& sys = DemoSystem::instance();
        sys.initialise();
        sys.setSoundEnabled(c.enabled);
        sys.loadMusic(path);
        ASSERT_NE(sys.music(), nullptr);
        EXPECT_EQ(sys.music()->volume(), c.afterLoad) << c.enabled;
        sys.toggleSound();
        EXPECT_EQ(sys.music()->volume(), c.afterFirstToggle) << c.enabled;
        sys.toggleSound();
        EXPECT_EQ(sys.music()->volume(), c.afterSecondToggle) << c.enabled;
        // A key press reaches the mute and the production's own S handling in
        // the same frame: the mute must hold.
        sys.toggleSound();
        sys.setSoundEnabled(!sys.isSoundEnabled());
        EXPECT_EQ(sys.music()->volume(), 0) << c.enabled;
        sys.releaseMusic();
    }
}

TEST(DemoSystemMusic, SongIsFoundIgnoringCaseAndMustBeAPlainName) {
    DiskOutput disk;
    std::ostringstream out;
    Logger::instance().setStream(&out);
    const std::string path = writeSong("Velmora.OGG.wav", 500);
    const std::string folder = path.substr(0, path.rfind('/'));
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    sys.loadMusic(folder + "/velmora.ogg.WAV");
    EXPECT_EQ(sys.musicLength(), 500);
    sys.releaseMusic();

    sys.loadMusic(folder + "/../" + folder.substr(folder.rfind('/') + 1) + "/velmora.ogg.wav");
    EXPECT_EQ(sys.musicLength(), 0);
    const auto log = lines(out);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("DemoSystem::loadMusic() - refusing song ", 0), 0u) << log.back();
    sys.releaseMusic();
}

// Runs frames for ms milliseconds of wall time.
void frames(DemoSystem& sys, int ms) {
    for (int t = 0; t < ms; t += 5) {
        sleepMs(5);
        sys.update();
    }
}

TEST(DemoSystemMusic, SeekJumpAndPauseMoveMusicAndClockTogether) {
    DiskOutput disk;
    DemoSystem& sys = DemoSystem::instance();
    sys.initialise();
    sys.loadMusic(writeSong("clock.wav", 6000));
    ASSERT_EQ(sys.musicLength(), 6000);
    sys.startMusic();
    frames(sys, 300);
    EXPECT_NEAR(sys.time(), sys.musicPosition(), 30);
    EXPECT_GT(sys.musicPosition(), 100);

    // Seek forward: both move by 1000 and the next frame sees no drift.
    int music = sys.musicPosition(), clock = sys.time();
    sys.seek(1000);
    EXPECT_NEAR(sys.musicPosition(), music + 1000, 5);
    EXPECT_EQ(sys.time(), clock + 1000);
    sys.update();
    EXPECT_LE(std::abs(sys.time() - sys.musicPosition()), 30);

    // Seek back past the start: both at 0.
    sys.seek(-5000);
    EXPECT_EQ(sys.musicPosition(), 0);
    EXPECT_EQ(sys.time(), 0);

    // Jump: both at the jump time.
    sys.setJumpTime(2500);
    sys.jump();
    EXPECT_EQ(sys.musicPosition(), 2500);
    EXPECT_EQ(sys.time(), 2500);
    frames(sys, 200);
    EXPECT_NEAR(sys.time(), sys.musicPosition(), 30);

    // Pause: the clock stops at once, the music once its buffer is heard.
    sys.pause(true);
    const int pausedAt = sys.time();
    frames(sys, 150);
    const int heldMusic = sys.musicPosition();
    frames(sys, 200);
    EXPECT_EQ(sys.time(), pausedAt);
    EXPECT_EQ(sys.musicPosition(), heldMusic);
    EXPECT_NEAR(heldMusic, pausedAt, 60);
    sys.pause(false);
    frames(sys, 300);
    EXPECT_GT(sys.time(), pausedAt + 100);
    EXPECT_GT(sys.musicPosition(), heldMusic + 100);
    EXPECT_NEAR(sys.time(), sys.musicPosition(), 30);

    // A seek past the song's end moves only the clock, which is then beyond
    // the last 40 ms and is not pulled back.
    music = sys.musicPosition();
    clock = sys.time();
    sys.seek(10000);
    EXPECT_EQ(sys.time(), clock + 10000);
    EXPECT_NEAR(sys.musicPosition(), music, 10);
    sys.update();
    EXPECT_GE(sys.time(), clock + 10000);
    sys.releaseMusic();
}

} // namespace
