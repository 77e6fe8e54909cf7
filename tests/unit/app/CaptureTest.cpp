#include "app/Capture.h"
#include "app/CaptureManifest.h"
#include "app/FrameWriter.h"
#include "platform/CaptureOutput.h"
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <fstream>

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
                         Case{20000, 60, 1200}, Case{333, 3, 1}, Case{334, 3, 2}, Case{Capture::kMaxTimeMs, 7, 14000000}}) {
        const int64_t k = Capture::firstFrameAtOrAfter(c.ms, c.fps);
        EXPECT_EQ(k, c.k) << c.ms << " at " << c.fps;
        EXPECT_GE(Capture::frameTime(c.fps, k), c.ms);
        if (k > 0) {
            EXPECT_LT(Capture::frameTime(c.fps, k - 1), c.ms);
        }
        EXPECT_GT(Capture::frameTime(c.fps, k + 1), Capture::frameTime(c.fps, k)); // still inside demo time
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
             {"--capture", "o", "--from", "-3"}, {"--frame", "x", "a.png"}, {"--fps", "30"}, {"--bogus"},
             // past the latest capturable moment: the next frame's time would not fit demo time
             {"--capture", "o", "--from", "2147483000", "--to", "2147483647", "--fps", "7"},
             {"--frame", "2000000001", "a.png"}}) {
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

TEST(Capture, EncoderAndMotionBlurOptions) {
    std::string error;
    auto o = CaptureOptions::parse({"--capture", "o", "--video-only", "--crf", "23", "--preset", "medium",
                                    "--motion-blur", "4", "--shutter", "0.25", "--allow-errors"},
                                   error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->videoOnly);
    EXPECT_TRUE(o->allowErrors);
    EXPECT_EQ(o->policy.crf, 23);
    EXPECT_EQ(o->policy.preset, "medium");
    EXPECT_EQ(o->motionBlur, 4);
    EXPECT_EQ(o->shutterPermille, 250);
    o = CaptureOptions::parse({"--capture", "o", "--codec", "ffv1", "--resume"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->policy.codec, CapturePolicy::Codec::FFV1);
    EXPECT_TRUE(o->resume);
    EXPECT_EQ(o->shutterPermille, 500); // 180 degrees unless given

    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--capture", "o", "--codec", "vp9"},          {"--capture", "o", "--crf", "52"},
             {"--capture", "o", "--preset", "quick"},       {"--capture", "o", "--preset", "medium;rm"},
             {"--capture", "o", "--motion-blur", "0"},      {"--capture", "o", "--shutter", "0"},
             {"--capture", "o", "--shutter", "1.5"},        {"--capture", "o", "--shutter", "nan"},
             {"--capture", "o", "--video-only", "--no-video"}, {"--capture", "o", "--video-only", "--resume"},
             {"--frame", "10", "a.png", "--resume"}}) {
        error.clear();
        EXPECT_FALSE(CaptureOptions::parse(bad, error).has_value()) << bad[2];
        EXPECT_FALSE(error.empty()) << bad[2];
    }
}

TEST(CapturePolicy, VideoArguments) {
    CapturePolicy h264;
    auto args = h264.ffmpegArguments(320, 180, 30, "a.wav", 61250);
    auto has = [&](std::initializer_list<const char*> run) {
        return std::search(args.begin(), args.end(), run.begin(), run.end()) != args.end();
    };
    EXPECT_EQ(h264.videoFileName(), "velmora.mp4");
    EXPECT_TRUE(has({"-s", "320x180", "-r", "30", "-i", "-", "-i", "a.wav"}));
    // The sound lasts the range (padded where the song ends early) and ends
    // with the pictures given, however few.
    EXPECT_TRUE(has({"-af", "apad=whole_dur=61.250", "-shortest"}));
    EXPECT_TRUE(has({"-vf", "vflip,scale=out_color_matrix=bt709:out_range=tv"}));
    EXPECT_TRUE(has({"-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p"}));
    EXPECT_TRUE(has({"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"}));
    EXPECT_TRUE(has({"-movflags", "+faststart"}));
    EXPECT_TRUE(has({"-c:a", "aac"}));
    // fast and medium hold fewer frames back than their own look-ahead; the
    // default and the slow presets keep theirs.
    EXPECT_FALSE(has({"-x264-params"}));
    h264.preset = "medium";
    args = h264.ffmpegArguments(320, 180, 30, "a.wav");
    EXPECT_TRUE(has({"-x264-params", "rc-lookahead=20"}));
    h264.preset = "slow";
    args = h264.ffmpegArguments(320, 180, 30, "a.wav");
    EXPECT_FALSE(has({"-x264-params"}));

    CapturePolicy ffv1;
    ffv1.codec = CapturePolicy::Codec::FFV1;
    args = ffv1.ffmpegArguments(320, 180, 30, "");
    EXPECT_EQ(ffv1.videoFileName(), "velmora.mkv");
    EXPECT_TRUE(has({"-c:v", "ffv1"}));
    EXPECT_TRUE(has({"-pix_fmt", "bgr0"})); // RGB kept: lossless
    EXPECT_FALSE(has({"-i", ""}));
}

TEST(MotionBlur, AveragesInLinearLight) {
    MotionBlur blur;
    // Equal sub-frames give back their picture exactly, every level.
    std::vector<uint8_t> ramp(256 * 4);
    for (int i = 0; i < 256; ++i) ramp[i * 4] = ramp[i * 4 + 1] = ramp[i * 4 + 2] = ramp[i * 4 + 3] = uint8_t(i);
    for (int i = 0; i < 4; ++i) blur.add(ramp);
    EXPECT_EQ(blur.take(), ramp);
    // Black and white: half the light is sRGB level 188 (an sRGB average
    // would give 128, too dark); alpha is averaged as it is.
    blur.add({0, 0, 0, 0});
    blur.add({255, 255, 255, 255});
    const auto mixed = blur.take();
    EXPECT_NEAR(mixed[0], 188, 1);
    EXPECT_EQ(mixed[3], 128);
    EXPECT_EQ(blur.count(), 0);
}

TEST(MotionBlur, SubFramesSpreadOverTheShutter) {
    struct Case { int64_t frame; int fps, n, permille; std::vector<int> times; };
    const Case cases[] = {
        {30, 30, 4, 500, {1000, 1004, 1008, 1012}}, // 180 degrees of 33.3 ms
        {60, 60, 4, 500, {1000, 1002, 1004, 1006}},
        {1, 60, 2, 500, {16, 20}},                  // from 16.67 ms, not from its rounded 16
        {0, 10, 2, 1000, {0, 50}},                  // 360 degrees: the whole frame
        {12, 25, 1, 500, {480}},                    // no blur
    };
    for (const auto& c : cases)
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(MotionBlur::subFrameTime(c.frame, c.fps, i, c.n, c.permille), c.times[i]) << c.fps << " " << i;
    // Sub-frame 0 is the frame itself; the times never go back and never
    // pass the next frame, at any rate (milliseconds may repeat when there
    // are more sub-frames than milliseconds in the shutter).
    for (int fps : {1, 24, 25, 30, 60, 120, 1000})
        for (int n : {2, 3, 8, 64})
            for (int64_t k : {0, 7, 1001}) {
                EXPECT_EQ(MotionBlur::subFrameTime(k, fps, 0, n, 1000), Capture::frameTime(fps, k));
                for (int i = 1; i < n; ++i) {
                    EXPECT_LE(MotionBlur::subFrameTime(k, fps, i - 1, n, 1000), MotionBlur::subFrameTime(k, fps, i, n, 1000));
                    EXPECT_LE(MotionBlur::subFrameTime(k, fps, i, n, 1000), Capture::frameTime(fps, k + 1));
                }
            }
}

// Outputs never replace what is not a regular file, nor write through a link.
TEST(CaptureOutput, RefusesWhatIsNotARegularFile) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "folder");
    { std::ofstream(dir / "plain.png") << "old"; }
    std::filesystem::create_symlink(dir / "plain.png", dir / "link.png");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    struct Case { std::string path; bool ok; std::string reason; };
    const Case cases[] = {
        {dir / "new.png", true, ""},
        {dir / "plain.png", true, ""},
        {dir / "link.png", false, "it is a symbolic link"},
        {dir / "fifo.png", false, "it is a FIFO"},
        {dir / "folder", false, "Is a directory"},
        {"/dev/null", false, "it is a device"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(platform::isReplaceable(c.path, error), c.ok) << c.path;
        if (!c.ok) {
            EXPECT_EQ(error, "cannot write " + c.path + ": " + c.reason);
        }
        error.clear();
        EXPECT_EQ(platform::writePngFromGL(c.path, 4, 4, picture(4, 4), error), c.ok) << c.path;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));
    // A link left under a writer's temporary name is not written through.
    std::filesystem::create_symlink(dir / "plain.png", dir / "other.png.partial");
    std::string error;
    EXPECT_FALSE(platform::writePngFromGL(dir / "other.png", 4, 4, picture(4, 4), error));
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(platform::readPngForGL(dir / "new.png", w, h, back, error)) << error;
    EXPECT_EQ(w, 4);
    ASSERT_EQ(back.size(), 64u);
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], i % 4 == 3 ? 255 : 128) << i; // saved opaque
}

TEST(CaptureOutput, ClearsWhatAnEarlierCaptureLeft) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "out/frames");
    for (const char* name : {"frames/000000.png", "frames/000001.png", "frames/000002.png", "frames/000003.png.partial",
                             "frames/notes.txt", "frames.txt", "manifest.txt", "audio.wav", "velmora.mp4", "velmora.mkv",
                             "mine.txt"})
        std::ofstream(dir / (std::string("out/") + name)) << "x";
    std::string error;
    ASSERT_TRUE(platform::clearCaptureFolder(dir / "out", 2, error)) << error; // a resume keeping two frames
    for (const char* kept :
         {"frames/000000.png", "frames/000001.png", "frames.txt", "manifest.txt", "frames/notes.txt", "mine.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string("out/") + kept))) << kept;
    for (const char* gone : {"frames/000002.png", "frames/000003.png.partial", "audio.wav", "velmora.mp4", "velmora.mkv"})
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string("out/") + gone))) << gone;
    ASSERT_TRUE(platform::clearCaptureFolder(dir / "out", -1, error)) << error; // a new capture
    EXPECT_FALSE(std::filesystem::exists(dir / "out/frames.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out/manifest.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out/frames/000000.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out/mine.txt")); // not the capture's
}

// A video setting asked for by name never goes with an option that leaves
// the video out, and --check only reads a capture folder.
TEST(Capture, VideoOptionsAndCheckOnTheCommandLine) {
    std::string error;
    auto o = CaptureOptions::parse({"--capture", "o", "--crf", "20", "--codec", "ffv1"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->videoOption, "--crf"); // the first named
    o = CaptureOptions::parse({"--capture", "o"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->videoOption.empty());
    o = CaptureOptions::parse({"--capture", "o", "--check", "--to", "900", "--no-audio"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->check);
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--capture", "o", "--codec", "ffv1", "--no-video"},
             {"--capture", "o", "--preset", "slow", "--no-audio"},
             {"--capture", "o", "--check", "--resume"},
             {"--frame", "100", "a.png", "--check"}}) {
        error.clear();
        EXPECT_FALSE(CaptureOptions::parse(bad, error).has_value()) << bad[2];
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(error, "--check tests a --capture folder: it cannot go with --frame, --resume, --render-only or --video-only");
}

// The manifest reads back as written, and the first difference is named in
// words: settings first, then the data files by name.
TEST(CaptureManifest, ReadsBackAndNamesTheDifference) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "data/shaders");
    std::ofstream(dir / "data/script.txt") << "endtime = 1000";
    std::ofstream(dir / "data/shaders/a b.fs") << "void main() {}";
    const std::string program = dir / "data/script.txt"; // any file stands for the program
    const auto was = CaptureManifest::describe(program, 160, 90, 10, 0, 1000, 1, 500, dir / "data");
    const auto back = CaptureManifest::parse(was.text());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->text(), was.text());
    EXPECT_EQ(back->files.size(), 2u);
    EXPECT_EQ(back->differenceFrom(was), "");
    EXPECT_FALSE(CaptureManifest::parse("frames 0 0\n").has_value());

    EXPECT_EQ(was.differenceFrom(CaptureManifest::describe(program, 160, 90, 30, 0, 1000, 1, 500, dir / "data")),
              "it was captured at 10 fps, not 30");
    EXPECT_EQ(was.differenceFrom(CaptureManifest::describe(program, 320, 180, 10, 0, 1000, 1, 500, dir / "data")),
              "it was captured at 160x90, not 320x180");
    EXPECT_EQ(was.differenceFrom(CaptureManifest::describe(program, 160, 90, 10, 0, 1000, 4, 500, dir / "data")),
              "it was captured with motion blur 1 0, not 4 500");
    // The shutter counts only with motion blur.
    EXPECT_EQ(was.differenceFrom(CaptureManifest::describe(program, 160, 90, 10, 0, 1000, 1, 250, dir / "data")), "");

    std::ofstream(dir / "data/shaders/a b.fs") << "void main() { }";
    std::ofstream(dir / "data/new.png") << "x";
    std::filesystem::remove(dir / "data/script.txt");
    const std::string program2 = dir / "data/new.png";
    const auto now = CaptureManifest::describe(program2, 160, 90, 10, 0, 1000, 1, 500, dir / "data");
    EXPECT_EQ(was.differenceFrom(now), "it was captured by another build of velmora");
    auto sameProgram = now;
    sameProgram.settings = was.settings;
    EXPECT_EQ(was.differenceFrom(sameProgram), "it was made from other data: " + (dir / "data/script.txt") +
                                                   " is gone, " + (dir / "data/shaders/a b.fs") + " differs, " +
                                                   (dir / "data/new.png") + " is new");
}

// A listed frame is trusted only when it decodes whole at the capture's size.
TEST(CaptureOutput, ChecksThatAPictureDecodesAtItsSize) {
    TempFolder dir;
    std::string error;
    // Noise: a file of some size, cut in the middle of its pixels.
    std::vector<uint8_t> noise(64 * 48 * 4);
    uint32_t x = 777;
    for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(platform::writePngFromGL(dir / "good.png", 64, 48, noise, error)) << error;
    EXPECT_TRUE(platform::checkPng(dir / "good.png", 64, 48, error)) << error;
    EXPECT_FALSE(platform::checkPng(dir / "good.png", 32, 48, error));
    EXPECT_EQ(error, "it is 64x48, not 32x48");
    EXPECT_FALSE(platform::checkPng(dir / "none.png", 64, 48, error));
    EXPECT_EQ(error, "it is missing");
    std::string bytes;
    ASSERT_TRUE(platform::readFile(dir / "good.png", bytes));
    ASSERT_TRUE(platform::writeFile(dir / "cut.png", bytes.substr(0, bytes.size() / 2)));
    EXPECT_FALSE(platform::checkPng(dir / "cut.png", 64, 48, error));
    EXPECT_EQ(error.rfind("it does not decode (", 0), 0u) << error;
    ASSERT_TRUE(platform::writeFile(dir / "text.png", "not a picture"));
    EXPECT_FALSE(platform::checkPng(dir / "text.png", 64, 48, error));
    EXPECT_EQ(error.rfind("it is not a PNG picture (", 0), 0u) << error;
}
