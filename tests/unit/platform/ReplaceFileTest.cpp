// The one write path for the author's files: what it replaces, what it
// refuses, and that an interrupted save (a kill, a file-size limit) leaves
// the old file or the new one whole, never a mix.
#include "base/Logger.h"
#include "demomath/Spline.h"
#include "script/SplineManager.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <random>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path root;
    Folder() {
        root = fs::temp_directory_path() /
               ("velmora-replace-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Folder() { fs::remove_all(root); }
};

std::string readBack(const fs::path& p) {
    std::string s;
    platform::readFile(p.string(), s);
    return s;
}

// Files of the folder other than the target: a failed save leaves no
// temporary file behind.
std::vector<std::string> others(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
}

} // namespace

TEST(ReplaceFile, ReplacesARegularFileAndKeepsItsPermissions) {
    Folder f;
    const fs::path target = f.root / "a.txt";
    ASSERT_TRUE(platform::writeFile(target.string(), "old"));
    ::chmod(target.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(platform::replaceFile(target.string(), "new contents", error)) << error;
    EXPECT_EQ(readBack(target), "new contents");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(others(f.root, "a.txt").empty());
    // A new file is made too.
    ASSERT_TRUE(platform::replaceFile((f.root / "b.txt").string(), "b", error)) << error;
    EXPECT_EQ(readBack(f.root / "b.txt"), "b");
}

// What is at the path decides whether it may be replaced: only a regular
// file is. Each refusal names the path and the reason, and leaves what was
// there (and what a link points to) untouched.
TEST(ReplaceFile, RefusesWhatIsNotARegularFile) {
    Folder f;
    const fs::path outside = f.root / "outside.txt";
    ASSERT_TRUE(platform::writeFile(outside.string(), "outside"));
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"link to a file", [&](const fs::path& p) { fs::create_symlink(outside, p); }, "symbolic link"},
        {"link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "symbolic link"},
        {"dangling link", [&](const fs::path& p) { fs::create_symlink(f.root / "nowhere", p); }, "symbolic link"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
    };
    std::ostringstream log;
    Logger::instance().setStream(&log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = f.root / "target";
        fs::remove_all(target);
        c.make(target);
        const auto before = fs::symlink_status(target).type();
        std::string error;
        EXPECT_FALSE(platform::replaceFile(target.string(), "written", error));
        EXPECT_NE(error.find("cannot write " + target.string() + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(log.str().find(error), std::string::npos);
        EXPECT_EQ(fs::symlink_status(target).type(), before);
        EXPECT_EQ(readBack(outside), "outside");
        fs::remove_all(target);
        EXPECT_EQ(others(f.root, "outside.txt").size(), 0u);
    }
    Logger::instance().setStream(nullptr);
    EXPECT_FALSE(platform::replaceFile((f.root / "no/such/folder.txt").string(), "x"));
}

// The regular-file reader refuses without blocking or filling memory.
TEST(ReadFile, RefusesFifosDevicesAndFilesOverTheLimit) {
    Folder f;
    const fs::path fifo = f.root / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", f.root / "zero");
    ASSERT_TRUE(platform::writeFile((f.root / "big").string(), std::string(2048, 'x')));
    struct Case {
        fs::path path;
        std::size_t limit;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{{fifo, platform::kReadLimit, "not a regular file"},
                                           {f.root / "zero", platform::kReadLimit, "not a regular file"},
                                           {f.root, platform::kReadLimit, "it is a folder"},
                                           {f.root / "big", 1024, "larger than 1 KiB"},
                                           {f.root / "missing", platform::kReadLimit, "No such file"}}) {
        std::string contents = "untouched", error;
        EXPECT_FALSE(platform::readFile(c.path.string(), contents, error, c.limit)) << c.path;
        EXPECT_EQ(contents, "untouched");
        EXPECT_NE(error.find("cannot read " + c.path.string() + ": " + c.reason), std::string::npos) << error;
    }
    std::string contents, error;
    EXPECT_TRUE(platform::readFile((f.root / "big").string(), contents, error, 2048));
    EXPECT_EQ(contents.size(), 2048u);
}

namespace {

// Runs save in a child process that is stopped at a random point, by
// SIGKILL (after a random delay) or by a file-size limit (at a random size),
// and returns the file's contents afterwards.
std::string interruptedSave(const fs::path& target, const std::function<void()>& save, std::mt19937& random,
                            std::size_t newSize) {
    const bool byLimit = random() % 2 == 0;
    // Limits up to twice the new size and delays up to 60 ms: some saves
    // are stopped before the write, some inside it, some finish.
    const long limit = static_cast<long>(random() % (2 * newSize));
    const useconds_t delay = static_cast<useconds_t>(random() % 60000);
    const pid_t child = ::fork();
    if (child == 0) {
        Logger::instance().setStream(nullptr);
        std::freopen("/dev/null", "w", stderr);
        if (byLimit) {
            // The limit makes write() fail with EFBIG instead of a signal.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        save();
        ::_exit(0);
    }
    if (!byLimit) {
        ::usleep(delay);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return readBack(target);
}

} // namespace

// A spline save and a parameter-style script save stopped at 20 random
// points each: the file is always the old one or the new one, whole.
TEST(ReplaceFile, AnInterruptedSaveLeavesTheOldOrTheNewFileWhole) {
    Folder f;
    const auto cwd = fs::current_path();
    fs::current_path(f.root);
    fs::create_directories("data/splines");
    std::mt19937 random(20261216);

    // Large enough that a kill lands inside the write.
    Spline spline;
    spline.setName("long");
    for (int i = 0; i < 10000; ++i) spline.addPoint(i * 10, static_cast<float>(i % 97) / 7.0f);
    const std::string newSpline = SplineManager::formatSpline(spline);
    const std::string oldSpline = "type = 1\nstiffness = 0\ntension = 0\nbias = 0\ncontrolpoint 0 = 0 1 false -1\n";
    const fs::path splineFile = "data/splines/long.txt";

    const std::string oldScript = "namespace a\n{\n\tfloat x = 1\n}\n" + std::string(200000, '#') + "\n";
    const std::string newScript = "namespace a\n{\n\tfloat x = 2\n}\n" + std::string(300000, ';') + "\n";
    const fs::path scriptFile = "data/script.txt";

    int oldSeen = 0, newSeen = 0;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(platform::writeFile(splineFile.string(), oldSpline));
        const std::string spl = interruptedSave(
            splineFile, [&] { SplineManager::instance().saveSpline(spline); }, random, newSpline.size());
        EXPECT_TRUE(spl == oldSpline || spl == newSpline) << "spline save " << i << ": " << spl.size() << " bytes";

        ASSERT_TRUE(platform::writeFile(scriptFile.string(), oldScript));
        const std::string scr = interruptedSave(
            scriptFile, [&] { platform::replaceFile(scriptFile.string(), newScript); }, random, newScript.size());
        EXPECT_TRUE(scr == oldScript || scr == newScript) << "script save " << i << ": " << scr.size() << " bytes";
        oldSeen += (spl == oldSpline) + (scr == oldScript);
        newSeen += (spl == newSpline) + (scr == newScript);
    }
    // Both outcomes occur: the interruptions really landed before and after the rename.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    fs::current_path(cwd);
}
