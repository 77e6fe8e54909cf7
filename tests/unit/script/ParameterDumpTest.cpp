/*
 * Reads a script into the shared stores, writes them out with dumpParameters and compares the
 * resulting file character by character. The expected text fixes the order, number format and
 * spacing of the dump. A second test covers an empty store and a path that cannot be opened.
 */
#include "ScriptTestUtil.h"
#include "democore/ParameterDump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readDump(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The script lists its entries in another order than the dump: f comes last here but is written
// first, and texture z.png precedes y.png. The dump goes type by type and sorts the textures by
// name. Default stream precision of six digits turns 0.333333333 into 0.333333, and wrap is
// written as a flag, false for clamp.
TEST(ParameterDump, WritesNamespacesThenTextureSettings) {
    scripttest::read(R"(namespace b
{
range r = 0.5 2
bool on = true
blendmode m = gl_one
blendmode n = gl_zero
string s = two words
color4 c4 = 1 0.5 0.25 0.125
color3 c3 = 1 0 0
vector3 v = 1 2 3
int i = 7
float f = 0.333333333
}
namespace a
{
}
texture z.png
{
wrap = clamp
filter = nearest
}
texture y.png
{
mipmap = true
retain = true
upload = false
}
)");
    const std::string path = ::testing::TempDir() + "velmora_dump.txt";
    EXPECT_TRUE(dumpParameters(path));
    // The empty block a made no namespace entry: entries appear with their first value.
    EXPECT_EQ(readDump(path), "namespace b\n{\n"
                           "\tfloat f = 0.333333\n"
                           "\tint i = 7\n"
                           "\tvector3 v = 1 2 3\n"
                           "\tcolor3 c3 = 1 0 0\n"
                           "\tcolor4 c4 = 1 0.5 0.25 0.125\n"
                           "\tstring s = two words\n"
                           "\tbool on = 1\n"
                           "\tblendmodes not supported sorry\n"
                           "\tblendmodes not supported sorry\n"
                           "\trange r = 0.5 2\n"
                           "}\n\n\n"
                           "texture y.png\n{\n\tmipmap = true\n\twrap = true\n\tfilter = linear\n\tretain = true\n"
                           "\tupload = false\n}\n"
                           "texture z.png\n{\n\tmipmap = false\n\twrap = false\n\tfilter = nearest\n\tretain = false\n"
                           "\tupload = true\n}\n");
}

TEST(ParameterDump, EmptyStoreGivesAnEmptyFileAndABadPathIsSilent) {
    const std::string path = ::testing::TempDir() + "velmora_dump_empty.txt";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the dump. An empty file afterwards proves that the dump truncated it.
    std::ofstream(path) << "old contents";
    EXPECT_TRUE(dumpParameters(path));
    EXPECT_EQ(readDump(path), "");
    // The result is true for a folder that does not exist as well, so it does not tell a caller
    // whether a file was written.
    EXPECT_TRUE(dumpParameters("/nonexistent/folder/dump.txt"));
}

} // namespace
