// The audio layer against SDL's disk driver: what reaches the output file is
// the song's own samples, in order, wherever playback was moved to, for a song
// decoded whole and for one streamed through a decode-ahead ring.
#include "platform/Audio.h"
#include "platform/AudioRing.h"
#include "tests/unit/audio/AudioFixture.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace audiotest;

namespace {

struct Player {
    platform::AudioSystem system;
    std::shared_ptr<const platform::AudioSound> sound;
    std::unique_ptr<platform::AudioChannel> channel;

    std::shared_ptr<platform::AudioRing> ring;

    // streamed: the song is played from a file through a ring of 4096 frames.
    Player(int rate, int channels, const std::vector<int16_t>& samples, bool streamed = false) {
        const std::string wav = wavBytes(rate, channels, samples);
        std::string error;
        sound = platform::AudioSound::decode(wav.data(), wav.size(), error);
        EXPECT_TRUE(sound) << error;
        if (streamed) {
            const std::string path = tempFolder() + "/streamed.wav";
            writeFile(path, wav);
            auto decoder = platform::AudioDecoder::openFile(path, error);
            EXPECT_TRUE(decoder) << error;
            if (decoder) ring = std::make_shared<platform::AudioRing>(std::move(decoder), 4096, "streamed.wav");
        }
        platform::AudioOutputRequest request;
        request.rate = 48000;
        request.bufferFrames = 1024;
        EXPECT_TRUE(system.init(request)) << system.error();
        EXPECT_EQ(system.deviceRate(), 48000);
        EXPECT_EQ(system.deviceChannels(), 2);
    }
    std::unique_ptr<platform::AudioChannel> play(float volume) {
        return ring ? system.play(ring, false, volume) : system.play(sound, false, volume);
    }
    void waitForEnd() {
        for (int i = 0; i < 500 && channel->isPlaying(); ++i) sleepMs(10);
        EXPECT_FALSE(channel->isPlaying());
    }
};

// Index of the first frame that is not silent, or -1.
long firstSound(const std::vector<float>& out) {
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
        if (out[i] != 0.0f || out[i + 1] != 0.0f) return static_cast<long>(i / 2);
    return -1;
}

// Polls the audible position until it reaches ms (at most 3 s: the machine
// may be busy); returns the last position read.
unsigned waitForPosition(platform::AudioChannel& channel, unsigned ms) {
    unsigned pos = 0;
    for (int i = 0; i < 300 && channel.position(pos) && pos < ms; ++i) sleepMs(10);
    return pos;
}

bool frameIs(const std::vector<float>& out, long frame, const std::vector<int16_t>& song, long songFrame) {
    return out[2 * frame] == level(song[2 * songFrame]) && out[2 * frame + 1] == level(song[2 * songFrame + 1]);
}

TEST(AudioLayer, DecodesWavFromMemoryAndRefusesGarbage) {
    const auto song = rampStereo(24000);
    const std::string wav = wavBytes(48000, 2, song);
    std::string error;
    auto sound = platform::AudioSound::decode(wav.data(), wav.size(), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->frames(), 24000u);
    EXPECT_EQ(sound->lengthMs(), 500u);
    EXPECT_EQ(sound->samples()[0], level(1));
    EXPECT_EQ(sound->samples()[47999], level(-24000));

    const std::string junk(4000, 'x');
    EXPECT_FALSE(platform::AudioSound::decode(junk.data(), junk.size(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::AudioSound::decode(wav.data(), 30, error)); // truncated header
}

// A streamed song is silent where its ring has not decoded yet (after the
// start and the seek), never anything else: without those gaps the output is
// the same song frames, in order.
TEST(AudioLayer, WritesTheSongInOrderFromTheStartAndAfterASeek) {
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "whole");
        DiskOutput disk;
        const auto song = rampStereo(24000); // 500 ms
        {
            Player p(48000, 2, song, streamed);
            p.channel = p.play(1.0f);
            ASSERT_TRUE(p.channel);
            ASSERT_GE(waitForPosition(*p.channel, 50), 50u);
            ASSERT_TRUE(p.channel->setPosition(300)); // frame 14400
            p.waitForEnd();
        }
        auto out = disk.samples();
        if (streamed) { // the ramp is never silent: drop the gaps
            std::vector<float> heard;
            for (std::size_t i = 0; i + 1 < out.size(); i += 2)
                if (out[i] != 0.0f || out[i + 1] != 0.0f) heard.insert(heard.end(), {out[i], out[i + 1]});
            out = heard;
        }
        const long start = firstSound(out);
        ASSERT_GE(start, 0);
        const long frames = static_cast<long>(out.size() / 2);
        // song[0..cut) then song[14400..24000), then silence.
        long cut = 0;
        while (start + cut < frames && cut < 14400 && frameIs(out, start + cut, song, cut)) ++cut;
        EXPECT_GT(cut, 0) << "nothing played before the seek";
        EXPECT_LT(cut, 14400) << "the seek did not take effect";
        for (long i = 14400; i < 24000; ++i) {
            const long at = start + cut + (i - 14400);
            ASSERT_LT(at, frames);
            ASSERT_TRUE(frameIs(out, at, song, i)) << "output frame " << at << " is not song frame " << i;
        }
        for (long at = start + cut + 9600; at < frames; ++at) ASSERT_EQ(out[2 * at], 0.0f) << at;
    }
}

TEST(AudioLayer, ConvertsTheSongsRateAndLayoutToTheDevices) {
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "whole");
        DiskOutput disk(false);
        std::vector<int16_t> mono;
        for (int i = 0; i < 2400; ++i) mono.push_back(static_cast<int16_t>(100 + 7 * i));
        {
            Player p(24000, 1, mono, streamed);
            // The ring has its first buffer before the device takes anything.
            if (p.ring) {
                ASSERT_TRUE(p.ring->waitReady(std::chrono::seconds(10)));
            }
            p.channel = p.play(1.0f);
            ASSERT_TRUE(p.channel);
            p.waitForEnd();
        }
        const auto out = disk.samples();
        const long start = firstSound(out);
        ASSERT_GE(start, 0);
        ASSERT_GE(out.size(), static_cast<std::size_t>(2 * (start + 4800)));
        for (long i = 0; i < 2400; ++i) {
            // Every second device frame is a source frame, on both channels; the
            // frames between are the midpoints.
            const long f = start + 2 * i;
            ASSERT_EQ(out[2 * f], level(mono[i])) << i;
            ASSERT_EQ(out[2 * f + 1], level(mono[i])) << i;
            if (i + 1 < 2400) {
                ASSERT_FLOAT_EQ(out[2 * (f + 1)], 0.5f * (level(mono[i]) + level(mono[i + 1]))) << i;
            }
        }
    }
}

TEST(AudioLayer, PauseHoldsThePositionAndResumeContinuesWithoutLosingSamples) {
    DiskOutput disk;
    const auto song = rampStereo(30000); // 625 ms
    unsigned p1 = 0, p2 = 0, p3 = 0;
    {
        Player p(48000, 2, song);
        p.channel = p.system.play(p.sound, false, 1.0f);
        ASSERT_GE(waitForPosition(*p.channel, 100), 100u);
        ASSERT_TRUE(p.channel->setPaused(true));
        sleepMs(100); // longer than the device buffer
        ASSERT_TRUE(p.channel->position(p1));
        sleepMs(200);
        ASSERT_TRUE(p.channel->position(p2));
        ASSERT_TRUE(p.channel->setPaused(false));
        p3 = waitForPosition(*p.channel, p2 + 60);
        p.waitForEnd();
    }
    EXPECT_EQ(p1, p2) << "the position moved while paused";
    EXPECT_LT(p1, 500u);
    EXPECT_GE(p3, p2 + 60) << "the position did not continue after resuming";

    // The non-silent output is the whole song once, in order: the pause only
    // inserted silence.
    const auto out = disk.samples();
    long next = 0;
    for (std::size_t f = 0; f < out.size() / 2; ++f) {
        if (out[2 * f] == 0.0f && out[2 * f + 1] == 0.0f) continue;
        ASSERT_LT(next, 30000);
        ASSERT_TRUE(frameIs(out, static_cast<long>(f), song, next)) << "frame " << f << " expected song frame " << next;
        ++next;
    }
    EXPECT_EQ(next, 30000);
}

TEST(AudioLayer, VolumeZeroWritesSilenceWhileThePositionMoves) {
    DiskOutput disk;
    const auto song = rampStereo(24000); // 500 ms
    unsigned pos = 0;
    {
        Player p(48000, 2, song);
        p.channel = p.system.play(p.sound, false, 0.0f);
        pos = waitForPosition(*p.channel, 100);
        p.waitForEnd();
    }
    EXPECT_GE(pos, 100u);
    const auto out = disk.samples();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(firstSound(out), -1);
}

TEST(AudioLayer, AudiblePositionTrailsTheCallbackAndNeverMovesBack) {
    DiskOutput disk;
    const auto song = rampStereo(14400); // 300 ms
    Player p(48000, 2, song);
    p.channel = p.system.play(p.sound, false, 1.0f);
    const auto t0 = std::chrono::steady_clock::now();
    unsigned last = 0, pos = 0;
    int reads = 0;
    while (p.channel->position(pos)) {
        ASSERT_GE(pos, last) << "after " << reads << " reads";
        last = pos;
        ++reads;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
        // What is heard is never ahead of real time since play.
        ASSERT_LE(static_cast<long>(pos), ms.count() + 2);
        ASSERT_LT(ms.count(), 5000);
        sleepMs(1);
    }
    EXPECT_GE(last, 250u);
    // Once the end has been heard the channel is gone.
    EXPECT_FALSE(p.channel->isPlaying());
    EXPECT_FALSE(p.channel->setPosition(0));
    // Closing the system invalidates its channels safely.
    p.system.close();
    EXPECT_FALSE(p.channel->position(pos));
}

TEST(AudioLayer, InitFailsWithAReasonWhenNoOutputExists) {
    ScopedEnv driver("SDL_AUDIODRIVER", "nosuchdriver");
    platform::AudioSystem system;
    EXPECT_FALSE(system.init());
    EXPECT_FALSE(system.error().empty());
    EXPECT_FALSE(system.isOpen());
    std::string error;
    const std::string wav = wavBytes(8000, 1, {1, 2, 3});
    EXPECT_FALSE(system.play(platform::AudioSound::decode(wav.data(), wav.size(), error), false, 1.0f));
}

} // namespace
