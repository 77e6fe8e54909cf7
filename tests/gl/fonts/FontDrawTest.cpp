#include "app/DemoSystem.h"
#include "base/Logger.h"
#include "render/FontManager.h"
#include "render/Image.h"
#include "render/TextureManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kTargetWidth = 256;
constexpr int kTargetHeight = 128;

// A hidden window owned by DemoSystem, so that the screen projection of the
// text drawing covers it pixel for pixel.
class FontDraw : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::instance().setStream(nullptr);
        DemoSystem& sys = DemoSystem::instance();
        sys.initialise();
        ASSERT_TRUE(sys.window().createWindow(kTargetWidth, kTargetHeight, 32, false, false, 0, 0, true));
        ASSERT_TRUE(sys.view().init(kTargetWidth, kTargetHeight));
        ASSERT_EQ(glewInit(), GLEW_OK);
        FontManager::instance().addFont("kern", std::string(VELMORA_FIXTURES) + "/fonts/kern.fnt", "kern_0.png");
        font = FontManager::instance().getFont("kern");
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override { DemoSystem::instance().window().kill(); }

    // Draws text in white on black and returns the frame's red channel, rows
    // from the top as the screen projection counts them.
    std::vector<unsigned char> draw(float x, float y, const std::string& text, float scale, unsigned flags) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        font->drawText(x, y, text, scale, flags, true);
        std::vector<unsigned char> rgba(kTargetWidth * kTargetHeight * 4);
        glReadPixels(0, 0, kTargetWidth, kTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned char> red(kTargetWidth * kTargetHeight);
        for (int row = 0; row < kTargetHeight; ++row)
            for (int col = 0; col < kTargetWidth; ++col) red[row * kTargetWidth + col] = rgba[((kTargetHeight - 1 - row) * kTargetWidth + col) * 4];
        return red;
    }

    // Number of lit pixels inside [left, right) x [top, bottom).
    static int litIn(const std::vector<unsigned char>& red, int left, int top, int right, int bottom) {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) lit += red[y * kTargetWidth + x] > 128;
        return lit;
    }

    Font* font = nullptr;
};

TEST_F(FontDraw, QuadsLandWhereTheGlyphMetricsPutThem) {
    struct Case {
        const char* text;
        float x, scale;
        unsigned flags;
        // Expected lit rectangles (left, top, right, bottom) in window pixels.
        std::vector<std::vector<int>> quads;
    };
    // A: xoffset 1, yoffset 2, 10x20, advance 12, kerning to V -2; V: 12x20 at yoffset 2.
    const Case cases[] = {
        {"AV", 100, 1, 10, {{101, 52, 111, 72}, {110, 52, 122, 72}}},
        {"AxV", 100, 1, 10, {{101, 52, 111, 72}, {110, 52, 122, 72}}},          // missing x takes no room
        {"AV", 100, 2, 10, {{102, 54, 122, 94}, {120, 54, 144, 94}}},           // scale argument
        {"A", 100, 1, 0x24, {{83, 52, 93, 72}}},                               // 1.5 x width 12 to the left
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> red = draw(c.x, 50, c.text, c.scale, c.flags);
        for (const auto& q : c.quads)
            EXPECT_EQ(litIn(red, q[0], q[1], q[2], q[3]), (q[2] - q[0]) * (q[3] - q[1])) << c.text << " quad " << q[0];
        // Union of the quads (they overlap only where kerning pulls them together).
        std::vector<unsigned char> mask(kTargetWidth * kTargetHeight, 0);
        for (const auto& q : c.quads)
            for (int y = q[1]; y < q[3]; ++y)
                for (int x = q[0]; x < q[2]; ++x) mask[y * kTargetWidth + x] = 1;
        int expectedLit = 0;
        for (unsigned char m : mask) expectedLit += m;
        EXPECT_EQ(litIn(red, 0, 0, kTargetWidth, kTargetHeight), expectedLit) << c.text << ": nothing drawn outside the quads";
    }
}

TEST_F(FontDraw, SamplesTheGlyphRectanglesOfTheFontTexture) {
    // The font's texture by name: columns 0-15 red, 16-31 green, the rest
    // blue, so each glyph's rectangle has its own colour.
    TextureManager& textures = TextureManager::instance();
    ASSERT_TRUE(textures.startUp());
    auto image = std::make_unique<Image>(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            unsigned char* p = image->pixels() + (y * 128 + x) * 4;
            p[x < 16 ? 0 : x < 32 ? 1 : 2] = 255;
            p[3] = 255;
        }
    textures.addImage("kern_0.png", std::move(image));
    textures.uploadTextures();

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    font->drawText(100, 50, "AV", 1, 10, true);
    const auto pixel = [](int x, int y) {
        unsigned char rgba[4];
        glReadPixels(x, kTargetHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    EXPECT_EQ(pixel(106, 62), (std::vector<int>{255, 0, 0})); // inside A, outside V
    EXPECT_EQ(pixel(116, 62), (std::vector<int>{0, 255, 0})); // inside V only
    EXPECT_EQ(pixel(130, 62), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(textures.getTexture("kern_0.png")->used);
    EXPECT_EQ(textures.boundName(0), "kern_0.png");
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)); // texturing off again afterwards
}

TEST_F(FontDraw, RestoresDepthStateAndPerspective) {
    glEnable(GL_DEPTH_TEST);
    draw(10, 10, "A", 1, 10);
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)); // left off for the caller
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[11], -1.0f); // a perspective matrix again
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
