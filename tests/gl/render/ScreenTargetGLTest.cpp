// The capture's offscreen screen: pictures read back in two steps arrive in
// the order they were requested, each holding exactly the frame drawn before
// its request (rows bottom-up, as a direct read gives them) and not a later one.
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

    // Every frame: a colour of its own, and a band near the bottom and a
    // column near the left edge that tell rows and columns apart.
    auto draw = [](int i) {
        render::bindScreenFramebuffer();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(i * 0.1f, 0.5f, 1.0f - i * 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 2 + i, 64, 3);
        glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(5 + i, 0, 2, 32);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Left on, as a scene may leave it: the read-back must copy the whole picture.
        glScissor(0, 0, 8, 8);
    };
    std::vector<std::vector<uint8_t>> direct; // each frame read at once
    auto expectFrame = [&](int i) {
        ASSERT_TRUE(screen.takeRead(rgba)) << i;
        ASSERT_EQ(rgba.size(), 64u * 32u * 4u);
        EXPECT_TRUE(rgba == direct[i]) << "frame " << i << " differs from its direct read";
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
        screen.read(direct.emplace_back());
        if (screen.readsInFlight() == render::OffscreenScreen::kReadsInFlight) expectFrame(taken++);
        ASSERT_TRUE(screen.requestRead());
    }
    EXPECT_FALSE(screen.requestRead()); // every buffer busy
    while (screen.readsInFlight() > 0) expectFrame(taken++);
    EXPECT_EQ(taken, 6);
    // Drawing without reading moves on as reading does, but never over a
    // picture still waiting.
    ASSERT_TRUE(screen.requestRead());
    EXPECT_FALSE(screen.skipRead());
    ASSERT_TRUE(screen.takeRead(rgba));
    EXPECT_TRUE(screen.skipRead());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);
    // The screen stays bound for drawing.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), render::screenFramebuffer());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
