// The decode-ahead ring: a fake decoder whose frame i holds i + 1 (mono), so
// every frame read back names the song frame it came from, and 0 is silence.
#include "platform/AudioRing.h"

#include "AudioFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

namespace {

class RampDecoder : public platform::AudioDecoder {
public:
    RampDecoder(std::size_t frames, std::optional<std::size_t> failAt) : frames_(frames), failAt_(failAt) {}
    int sampleRate() const override { return 1000; }
    int channels() const override { return 1; }
    std::size_t frames() const override { return frames_; }
    bool seek(std::size_t frame) override {
        pos_ = frame;
        return true;
    }
    long read(float* out, std::size_t count) override {
        if (failAt_ && pos_ >= *failAt_) return -1;
        std::size_t n = std::min(count, frames_ - pos_);
        if (failAt_) n = std::min(n, *failAt_ - pos_);
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(pos_ + i + 1);
        pos_ += n;
        return static_cast<long>(n);
    }
    std::string error() const override { return "broken packet"; }

private:
    std::size_t frames_;
    std::optional<std::size_t> failAt_;
    std::size_t pos_ = 0;
};

// Reads n frames (all that are left when n is 0) in mixer-sized pieces,
// waiting for the worker where it has not decoded yet.
std::vector<float> take(platform::AudioRing& ring, std::size_t n = 0) {
    std::vector<float> out;
    std::vector<float> piece(512);
    while (n == 0 || out.size() < n) {
        if (!ring.waitReady(std::chrono::seconds(10))) {
            ADD_FAILURE() << "no frames within 10 s at " << ring.position();
            break;
        }
        if (ring.atEnd()) break;
        const std::size_t want = n == 0 ? piece.size() : std::min(piece.size(), n - out.size());
        const std::size_t got = ring.read(piece.data(), want);
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<long>(got));
    }
    return out;
}

// Frames a..b of the song (1-based values), then `silent` zeros.
std::vector<float> expected(std::size_t first, std::size_t last, std::size_t silent = 0) {
    std::vector<float> v;
    for (std::size_t f = first; f < last; ++f) v.push_back(static_cast<float>(f + 1));
    v.insert(v.end(), silent, 0.0f);
    return v;
}

struct RingCase {
    const char* name;
    std::size_t frames;
    std::size_t capacity;
    std::optional<std::size_t> failAt;
    std::size_t readFirst;               // frames read before the seek
    std::optional<std::size_t> seekTo;   // then a seek
    std::vector<float> want;             // everything read, to the end
    bool failure;                        // one failure reported
};

TEST(AudioRing, PlaysSeeksEndsAndTurnsADecodingFailureIntoSilence) {
    const std::size_t song = 60000, ring = 8192;
    auto concat = [](std::vector<float> a, const std::vector<float>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<RingCase> cases = {
        {"play through", song, ring, {}, 0, {}, expected(0, song), false},
        {"seek forward", song, ring, {}, 1000, 50000, concat(expected(0, 1000), expected(50000, song)), false},
        {"seek back", song, ring, {}, 30000, 100, concat(expected(0, 30000), expected(100, song)), false},
        {"seek to the start", song, ring, {}, 20000, 0, concat(expected(0, 20000), expected(0, song)), false},
        {"seek past the end", song, ring, {}, 500, song + 1000, expected(0, 500), false},
        {"song shorter than the ring", 1000, ring, {}, 0, {}, expected(0, 1000), false},
        {"decoding fails mid-song", song, ring, 25000, 0, {}, expected(0, 25000, song - 25000), true},
        {"seek back before the failure", song, ring, 25000, 30000, 24000,
         concat(expected(0, 25000, 5000), expected(24000, 25000, song - 25000)), true},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::AudioRing r(std::make_unique<RampDecoder>(c.frames, c.failAt), c.capacity, "song.ogg");
        std::vector<float> got = take(r, c.readFirst);
        if (c.seekTo) {
            r.seek(*c.seekTo);
            EXPECT_EQ(r.position(), std::min(*c.seekTo, c.frames));
            const std::vector<float> rest = take(r);
            got.insert(got.end(), rest.begin(), rest.end());
        } else if (c.readFirst) {
            const std::vector<float> rest = take(r);
            got.insert(got.end(), rest.begin(), rest.end());
        }
        EXPECT_EQ(got.size(), c.want.size());
        EXPECT_TRUE(got == c.want);
        EXPECT_TRUE(r.atEnd());
        float spare = -1.0f;
        EXPECT_EQ(r.read(&spare, 1), 0u); // nothing past the end
        EXPECT_EQ(r.position(), c.frames);
        const std::string failure = r.takeFailure();
        if (c.failure) {
            EXPECT_NE(failure.find("cannot decode song.ogg from frame 25000: broken packet"), std::string::npos)
                << failure;
        } else {
            EXPECT_EQ(failure, "");
        }
        EXPECT_EQ(r.takeFailure(), ""); // reported once
    }
}

// The ring never holds more than its capacity, however far ahead the song goes.
TEST(AudioRing, DecodesAheadNoFurtherThanItsCapacity) {
    platform::AudioRing r(std::make_unique<RampDecoder>(100000, std::nullopt), 4096, "song.ogg");
    ASSERT_TRUE(r.waitReady(std::chrono::seconds(10)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the worker fills what it may
    std::vector<float> all(20000);
    EXPECT_EQ(r.read(all.data(), all.size()), 4096u);
    EXPECT_EQ(all[4095], 4096.0f);
    EXPECT_EQ(r.position(), 4096u);
}

// A real file through libsndfile: decoded from a seek position, and a file
// that is no song is refused with a reason.
TEST(AudioRing, DecodesAFileFromWhereItSeeks) {
    const std::string path = "/tmp/velmora-ring-" + std::to_string(getpid()) + ".wav";
    std::ofstream(path, std::ios::binary) << audiotest::wavBytes(8000, 2, audiotest::rampStereo(20000));
    std::string error;
    auto decoder = platform::AudioDecoder::openFile(path, error);
    ASSERT_TRUE(decoder) << error;
    platform::AudioRing ring(std::move(decoder), 4096, "ramp.wav");
    EXPECT_EQ(ring.frames(), 20000u);
    ring.seek(15000);
    ASSERT_TRUE(ring.waitReady(std::chrono::seconds(10)));
    float frame[2] = {};
    ASSERT_EQ(ring.read(frame, 1), 1u);
    EXPECT_EQ(frame[0], audiotest::level(15001));
    EXPECT_EQ(frame[1], audiotest::level(-15001));
    std::remove(path.c_str());

    std::ofstream(path, std::ios::binary) << "not a song";
    EXPECT_FALSE(platform::AudioDecoder::openFile(path, error));
    EXPECT_NE(error, "");
    std::remove(path.c_str());
}

} // namespace
