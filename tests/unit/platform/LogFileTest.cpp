// The program's log: one program per log file in a folder, and a failed
// write said once on stderr.
#include "base/Logger.h"
#include "platform/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>

namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("velmora-log-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The first program takes log.txt (emptied for its run); the next ones in
// the same folder get log-2.txt, log-3.txt while the earlier ones run. A
// log given up is taken by the next program again.
TEST(LogFile, ASecondProgramInTheFolderLogsUnderAnotherName) {
    const fs::path dir = freshFolder("lock");
    std::ofstream(dir / "log.txt") << "the previous run\n";
    std::string first, second, third, error;
    auto a = platform::openLockedLog(dir.string(), first, error);
    ASSERT_TRUE(a) << error;
    auto b = platform::openLockedLog(dir.string(), second, error);
    ASSERT_TRUE(b) << error;
    auto c = platform::openLockedLog(dir.string(), third, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(first, "log.txt");
    EXPECT_EQ(second, "log-2.txt");
    EXPECT_EQ(third, "log-3.txt");
    *a << "line of a" << std::endl;
    *b << "line of b" << std::endl;
    EXPECT_EQ(slurp(dir / "log.txt"), "line of a\n");
    EXPECT_EQ(slurp(dir / "log-2.txt"), "line of b\n");
    a.reset();
    std::string again;
    auto d = platform::openLockedLog(dir.string(), again, error);
    ASSERT_TRUE(d);
    EXPECT_EQ(again, "log.txt");
    EXPECT_EQ(slurp(dir / "log.txt"), "");
    fs::remove_all(dir);
}

// A link planted as log.txt does not redirect the log.
TEST(LogFile, DoesNotFollowALink) {
    const fs::path dir = freshFolder("link");
    std::ofstream(dir / "target.txt") << "keep\n";
    fs::create_symlink(dir / "target.txt", dir / "log.txt");
    std::string name, error;
    EXPECT_FALSE(platform::openLockedLog(dir.string(), name, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(slurp(dir / "target.txt"), "keep\n");
    fs::remove_all(dir);
}

// A full disk: the first failed write says so on stderr, once; the program
// goes on logging into nothing.
TEST(LogFile, AFailedWriteIsReportedOnce) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    setProgramName("velmora");
    testing::internal::CaptureStderr();
    {
        platform::LogFileStream log(fd, "log.txt");
        for (int i = 0; i < 3; ++i) log << "a line " << i << std::endl;
        EXPECT_TRUE(log.failedWrite());
        EXPECT_TRUE(log.good()); // callers never see a failed stream
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "velmora: cannot write log.txt: No space left on device (later log lines are lost)\n");
}
