// The capture's offscreen screen: pictures read back in two steps arrive in
// the order they were requested, each holding the frame drawn before its
// request and not a later one.
#include "GLFixture.h"

#include "render/ScreenTarget.h"

#include <GL/glew.h>

using ScreenTargetGL = RenderGLTest;

TEST_F(ScreenTargetGL, TwoStepReadsArriveInOrderWithTheirOwnFrame) {
    render::OffscreenScreen screen;
    std::string error;
    ASSERT_TRUE(screen.create(64, 32, error)) << error;
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(screen.takeRead(rgba)); // nothing requested

    auto draw = [](int i) {
        render::bindScreenFramebuffer();
        glClearColor(i * 0.1f, 0.5f, 1.0f - i * 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    auto expectFrame = [&](int i) {
        ASSERT_TRUE(screen.takeRead(rgba)) << i;
        ASSERT_EQ(rgba.size(), 64u * 32u * 4u);
        // First and last pixel: the whole picture, in the requested frame's colour.
        for (size_t at : {size_t{0}, rgba.size() - 4}) {
            EXPECT_NEAR(rgba[at], i * 25.5, 1.0) << "frame " << i;
            EXPECT_NEAR(rgba[at + 2], 255 - i * 25.5, 1.0) << "frame " << i;
        }
    };

    // As a capture uses it: the oldest is taken once every buffer is busy.
    int taken = 0;
    for (int i = 0; i < 6; ++i) {
        draw(i);
        if (screen.readsInFlight() == render::OffscreenScreen::kReadsInFlight) expectFrame(taken++);
        ASSERT_TRUE(screen.requestRead());
    }
    EXPECT_FALSE(screen.requestRead()); // every buffer busy
    while (screen.readsInFlight() > 0) expectFrame(taken++);
    EXPECT_EQ(taken, 6);
    // The screen stays bound for drawing.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), render::screenFramebuffer());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
