#include "app/Capture.h"
#include "app/FrameWriter.h"
#include "platform/CaptureOutput.h"
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

TEST(Capture, FrameTimesAreExactWithoutDrift) {
    struct Case {
        int fps;
        int64_t k;
        int expected;
    };
    const Case cases[] = {
        {60, 0, 0},        {60, 1, 16},          {60, 3, 50},
        {60, 60, 1000},    {60, 13500, 225000},  {10, 6, 600},
        {24, 1000000, 41666666},
    };
    for (const auto& c : cases) EXPECT_EQ(Capture::frameTime(c.fps, c.k), c.expected) << c.fps << " " << c.k;
}

// A capture from a moment starts at the first frame of the rate's grid at or
// after it, so neighbouring ranges take the frames one capture of both takes.
TEST(Capture, FirstFrameOfARangeIsOnTheGrid) {
    struct Case { int ms, fps; int64_t k; };
    for (const Case c : {Case{0, 60, 0}, Case{16, 60, 1}, Case{17, 60, 2}, Case{200, 10, 2}, Case{201, 10, 3},
                         Case{20000, 60, 1200}, Case{333, 3, 1}, Case{334, 3, 2}}) {
        const int64_t k = Capture::firstFrameAtOrAfter(c.ms, c.fps);
        EXPECT_EQ(k, c.k) << c.ms << " at " << c.fps;
        EXPECT_GE(Capture::frameTime(c.fps, k), c.ms);
        if (k > 0) {
            EXPECT_LT(Capture::frameTime(c.fps, k - 1), c.ms);
        }
    }
}

TEST(Capture, CommandLine) {
    std::string error;
    EXPECT_FALSE(CaptureOptions::parse({}, error).has_value());
    EXPECT_TRUE(error.empty()); // no arguments: play the production

    auto o = CaptureOptions::parse({"--capture", "out", "--fps", "30", "--size", "640x360", "--from", "5", "--to", "90"},
                                   error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->outDir, "out");
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->width, 640);
    EXPECT_EQ(o->height, 360);
    EXPECT_EQ(o->fromMs, 5);
    EXPECT_EQ(o->toMs, 90);

    o = CaptureOptions::parse({"--frame", "1500", "pic.png"}, error);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->mode, CaptureOptions::Mode::SingleFrame);
    EXPECT_EQ(o->width, 1920); // defaults
    EXPECT_EQ(o->fps, 60);

    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--capture"}, {"--capture", "o", "--fps", "0"}, {"--capture", "o", "--size", "640"},
             {"--capture", "o", "--from", "-3"}, {"--frame", "x", "a.png"}, {"--fps", "30"}, {"--bogus"}}) {
        error.clear();
        EXPECT_FALSE(CaptureOptions::parse(bad, error).has_value()) << bad[0];
        EXPECT_FALSE(error.empty()) << bad[0];
    }
}

TEST(Capture, NoAudioAndNoVideoOptions) {
    std::string error;
    auto o = CaptureOptions::parse({"--capture", "out", "--no-audio"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->noAudio);
    EXPECT_FALSE(o->noVideo);
    o = CaptureOptions::parse({"--capture", "out", "--no-video"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_FALSE(o->noAudio);
    EXPECT_TRUE(o->noVideo);
}

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("velmora-capture-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

std::vector<uint8_t> picture(int w, int h) { return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 128); }

} // namespace

// The written list holds only the frames whose files exist: a frame whose
// write failed, and the frames queued after it, are not listed.
TEST(FrameWriter, ListsOnlyCompleteFrames) {
    TempFolder dir;
    FrameWriter writer(nullptr, 1);
    EXPECT_TRUE(writer.push(dir / "a.png", 4, 4, picture(4, 4), "0 0\n"));
    std::string error;
    ASSERT_TRUE(writer.drain(error)) << error;
    writer.push(dir / "missing/b.png", 4, 4, picture(4, 4), "1 16\n");
    writer.push(dir / "c.png", 4, 4, picture(4, 4), "2 33\n");
    EXPECT_FALSE(writer.drain(error));
    EXPECT_EQ(error, "cannot write " + (dir / "missing/b.png") + ": No such file or directory");
    EXPECT_EQ(writer.writtenCount(), 1);
    EXPECT_EQ(writer.writtenList(), "0 0\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "a.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "c.png"));
}

// Several encoders finish frames out of order: the list still follows the
// frames' order, and a failure keeps exactly the frames before it, on disk
// and in the list, even those after it that another encoder had written.
TEST(FrameWriter, ParallelEncodersKeepOrderAndStopAtTheFirstFailure) {
    struct Case {
        unsigned encoders;
        int failAt; // -1: none
    };
    for (const Case c : {Case{4, -1}, Case{1, 25}, Case{4, 25}, Case{4, 0}}) {
        SCOPED_TRACE(std::to_string(c.encoders) + " encoders, failure at " + std::to_string(c.failAt));
        TempFolder dir;
        FrameWriter writer(nullptr, 40, c.encoders);
        EXPECT_EQ(writer.encoderCount(), c.encoders);
        std::string expected;
        int pushed = 0;
        for (int i = 0; i < 40; ++i) {
            const std::string name = (i == c.failAt ? "missing/" : "") + std::to_string(i) + ".png";
            // Pictures of different sizes take different times to encode.
            const int side = 8 + (i % 5) * 40;
            if (!writer.push(dir / name, side, side, picture(side, side), std::to_string(i) + "\n")) break;
            ++pushed;
            if (c.failAt < 0 || i < c.failAt) expected += std::to_string(i) + "\n";
        }
        std::string error;
        EXPECT_EQ(writer.drain(error), c.failAt < 0);
        if (c.failAt >= 0) {
            EXPECT_EQ(error, "cannot write " + (dir / ("missing/" + std::to_string(c.failAt) + ".png")) +
                                 ": No such file or directory");
        }
        EXPECT_EQ(writer.writtenList(), expected);
        const int kept = c.failAt < 0 ? 40 : c.failAt;
        EXPECT_EQ(writer.writtenCount(), kept);
        for (int i = 0; i < pushed; ++i)
            EXPECT_EQ(std::filesystem::exists(dir / (std::to_string(i) + ".png")), i < kept) << i;
        if (c.failAt >= 0) {
            EXPECT_FALSE(writer.push(dir / "late.png", 4, 4, picture(4, 4)));
        }
    }
}

TEST(CaptureOutput, CheckWritableNamesPathAndReason) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        std::string path;
        bool ok;
        std::string reason;
    };
    const Case cases[] = {
        {dir / "frame.png", true, ""},
        {dir / "folder", false, "Is a directory"},
        {dir / "nothere/frame.png", false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(platform::checkWritable(c.path, error), c.ok) << c.path;
        if (!c.ok) {
            EXPECT_EQ(error, "cannot write " + c.path + ": " + c.reason);
        }
    }
    // The check leaves nothing behind.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path)) ++entries;
    EXPECT_EQ(entries, 1u); // only "folder"
}

// A write that fails half-way (here the file size limit, as a full disk
// would) is reported with the system's reason, not as an encoding failure,
// and leaves no file under either name.
TEST(CaptureOutput, FailedWriteGivesTheReason) {
    TempFolder dir;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Noise does not compress: the picture is far larger than the limit.
    std::vector<uint8_t> noise(256 * 256 * 4);
    uint32_t x = 12345;
    for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    std::string pngError, listError;
    const bool png = platform::writePngFromGL(dir / "big.png", 256, 256, noise, pngError);
    const bool list = platform::writeFile(dir / "frames.txt", std::string(4096, 'x'), listError);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(png);
    EXPECT_EQ(pngError, "cannot write " + (dir / "big.png") + ": File too large");
    EXPECT_FALSE(std::filesystem::exists(dir / "big.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "big.png.partial"));
    EXPECT_FALSE(list);
    EXPECT_EQ(listError, "cannot write " + (dir / "frames.txt") + ": File too large");
}
