#include "platform/FileWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TempTree {
    fs::path root;
    TempTree() {
        root = fs::temp_directory_path() / ("velmora-watch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "shaders");
    }
    ~TempTree() { fs::remove_all(root); }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / relative, std::ios::binary) << text;
    }
};

using Paths = std::vector<std::string>;

} // namespace

// What the watch reports for the ways files are saved: written in place,
// written to a temporary file and renamed over the old one (only the final
// name counts), a hidden temporary left alone, a folder made later.
TEST(FileWatch, ReportsFilesSavedInPlaceOrRenamedIntoWatchedFolders) {
    TempTree tree;
    tree.write("shaders/sky.fs", "old");
    platform::FileWatch watch(tree.root.string());
    ASSERT_TRUE(watch.ok()) << watch.error();
    EXPECT_EQ(watch.poll(), Paths{});

    tree.write("script.txt", "a");
    EXPECT_EQ(watch.poll(), Paths{"script.txt"});

    // An editor's safe save: a temporary file (created, written, closed) and a rename.
    tree.write("shaders/sky.fs.tmp", "new");
    fs::rename(tree.root / "shaders/sky.fs.tmp", tree.root / "shaders/sky.fs");
    EXPECT_EQ(watch.poll(), (Paths{"shaders/sky.fs.tmp", "shaders/sky.fs"}));

    // Hidden names (swap files, dot-temporaries) are not reported; the rename is.
    tree.write("shaders/.sky.fs.swp", "x");
    fs::rename(tree.root / "shaders/.sky.fs.swp", tree.root / "shaders/sky.vs");
    EXPECT_EQ(watch.poll(), Paths{"shaders/sky.vs"});

    // A folder made while watching is watched too.
    fs::create_directories(tree.root / "splines");
    EXPECT_EQ(watch.poll(), Paths{});
    tree.write("splines/camera.txt", "name = camera");
    EXPECT_EQ(watch.poll(), Paths{"splines/camera.txt"});

    // Reading a file or deleting one is not a save.
    std::ifstream(tree.root / "script.txt").get();
    fs::remove(tree.root / "shaders/sky.vs");
    EXPECT_EQ(watch.poll(), Paths{});
}

TEST(FileWatch, MissingFolderGivesAWatchThatReportsNothing) {
    platform::FileWatch watch("/nonexistent/velmora-watch");
    EXPECT_FALSE(watch.ok());
    EXPECT_NE(watch.error(), "");
    EXPECT_EQ(watch.poll(), Paths{});
}
