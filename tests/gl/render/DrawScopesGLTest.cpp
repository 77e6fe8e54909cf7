// render/'s drawing state and scopes on a real context: the blend weights
// give the colours they name, and each scope leaves behind the state its
// contract promises (the GUI, the poetry disk and the scenes draw on after
// them relying on it).
#include "GLFixture.h"

#include "render/AlphaBlendScope.h"
#include "render/DrawOps.h"
#include "render/DrawState.h"
#include "render/ImmediateBatch.h"
#include "render/MatrixScope.h"
#include "render/PixelDrawingScope.h"
#include "render/Projection.h"

#include <GL/glew.h>

#include <array>

namespace {

using RGB = std::array<int, 3>;

// Window pixel (x, y), y downwards.
RGB scopePixel(int x, int y, int height) {
    unsigned char p[3] = {};
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

void expectNearRGB(const RGB& got, const RGB& want, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << what << " channel " << i;
}

std::array<float, 16> matrix(GLenum which) {
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

class DrawScopes : public RenderGLTest {};

TEST_F(DrawScopes, BlendWeightsGiveTheColoursTheyName) {
    // Half-transparent red drawn over blue.
    const struct {
        render::Blend blend;
        RGB want;
        const char* name;
    } cases[] = {
        {render::Blend::Alpha, {128, 0, 128}, "alpha: half of each"},
        {render::Blend::Additive, {128, 0, 255}, "additive: the blue kept whole"},
        {render::Blend::SourceOnly, {128, 0, 0}, "source only: the blue dropped"},
        {render::Blend::Screen, {255, 0, 255}, "screen: the red whole where nothing red was, its alpha unused"},
    };
    for (const auto& c : cases) {
        render::setDepthTest(false);
        render::setTexturing(false);
        render::clearColour(0.0f, 0.0f, 1.0f);
        render::enableBlending(c.blend);
        render::setColour(1.0f, 0.0f, 0.0f, 0.5f);
        render::setOrthoProjection(1.0f, 1.0f);
        drawUnitQuad();
        render::disableBlending();
        glFinish();
        expectNearRGB(scopePixel(kWidth / 2, kHeight / 2, kHeight), c.want, c.name);
    }
}

TEST_F(DrawScopes, ScopesLeaveTheStateTheyPromise) {
    render::setPerspectiveProjection();
    const auto perspective = matrix(GL_PROJECTION_MATRIX);
    render::setDepthTest(true);
    render::clearScreen(0.0f, 0.0f, 1.0f);
    {
        const render::PixelDrawingScope pixels(kWidth, kHeight);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        // Window pixels, origin top-left: a 2 x 2 square at (10, 20).
        render::ImmediateBatch quad(render::Primitive::Quads);
        quad.colour(1.0f, 1.0f, 0.0f, 1.0f);
        quad.vertex(10, 20);
        quad.vertex(12, 20);
        quad.vertex(12, 22);
        quad.vertex(10, 22);
    }
    glFinish();
    expectNearRGB(scopePixel(10, 20, kHeight), {255, 255, 0}, "the square's top-left pixel");
    expectNearRGB(scopePixel(12, 22, kHeight), {0, 0, 255}, "just outside the square");
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites) << "depth writes on after the pixel scope";
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), perspective) << "the perspective back after the pixel scope";

    glEnable(GL_BLEND);
    { const render::AlphaBlendScope blending; }
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending off after its scope, although it was on before";

    render::setLookAt({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const auto camera = matrix(GL_MODELVIEW_MATRIX);
    {
        render::MatrixScope saved;
        saved.translate(1.0f, 2.0f, 3.0f);
        // The camera 5 units back, then the move: the origin lands at (1, 2, -2) in eye space.
        const auto moved = matrix(GL_MODELVIEW_MATRIX);
        EXPECT_FLOAT_EQ(moved[12], 1.0f);
        EXPECT_FLOAT_EQ(moved[13], 2.0f);
        EXPECT_FLOAT_EQ(moved[14], -2.0f);
    }
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), camera) << "the model-view restored after its scope";
}

} // namespace
