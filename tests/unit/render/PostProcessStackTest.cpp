// The post-processing stack's index order (pushing touches no OpenGL).
#include "base/Logger.h"
#include "render/PostProcess.h"

#include <gtest/gtest.h>

#include <sstream>

// The expected stack holds only if nothing was pushed on the shared instance earlier in the same
// process.
TEST(PostProcessStack, PushesCountUpAndAFifthPushReusesIndexZero) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    PostProcess& pp = PostProcess::instance();
    for (int i = 0; i < 5; ++i) pp.pushTarget();
    EXPECT_EQ(pp.stack(), (std::vector<int>{0, 1, 2, 3, 0}));
    // Guards the substr below, which throws if the text is shorter than the 24-character stamp.
    ASSERT_GE(out.str().size(), 24u);
    EXPECT_EQ(out.str().substr(24), "PostProcess rendertarget stack size too high (4)!\n");
    // Names count from 1 while indices count from 0, and an index outside 0 to 3 gives an empty
    // name.
    EXPECT_EQ(PostProcess::targetName(2), "postprocess_1024_3");
    EXPECT_EQ(PostProcess::targetName(3), "postprocess_1024_4");
    EXPECT_EQ(PostProcess::targetName(4), "");
    EXPECT_EQ(PostProcess::targetName(-1), "");
    Logger::instance().setStream(nullptr);
}
