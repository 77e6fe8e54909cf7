// Texture manager against a real context: decoding, the two upload paths,
// per-unit parameter skipping, the error lines and the FBO binding.
#include "GLFixture.h"

#include "render/DrawOps.h"
#include "render/FBOManager.h"
#include "render/RenderStatistics.h"
#include "render/TextureManager.h"

#include <GL/glew.h>

namespace {
GLint texParam(GLuint tex, GLenum pname) {
    glBindTexture(GL_TEXTURE_2D, tex);
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, pname, &v);
    return v;
}
GLint levelWidth(GLuint tex, int level) {
    glBindTexture(GL_TEXTURE_2D, tex);
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &v);
    return v;
}
// A decoded picture's stand-in: an image holding a zeroed pixel array.
void addBlank(const std::string& name, int w, int h, TextureSettings s = {}) {
    TextureManager& tm = TextureManager::instance();
    tm.addImage(name, std::make_unique<Image>(w, h));
    tm.setTextureSettings(name, s);
}
} // namespace

using TextureManagerGL = RenderGLTest;

TEST_F(TextureManagerGL, LoadsImagesByLowerCasedNameAndCountsLoadingWork) {
    writeImage((dir_ / "Drop1.PNG").string(), 8, 4, 10, 20, 30, 40);
    writeImage((dir_ / "photo.jpg").string(), 16, 16, 200, 100, 50);
    std::filesystem::create_directories(dir_ / "sub");
    { std::ofstream((dir_ / "readme.txt").string()) << "x"; }
    { std::ofstream((dir_ / "broken.png").string()) << "not a png"; }

    TextureManager& tm = TextureManager::instance();
    tm.loadImages(dir_.string() + "/");

    DemoSystem& sys = DemoSystem::instance();
    // Three pictures to decode and to upload; the text file and the
    // sub-folder are no work.
    EXPECT_EQ(sys.loadTotal(), 6);
    EXPECT_EQ(sys.loadDone(), 3); // decoded or failed images
    EXPECT_TRUE(logged("non-image file readme.txt found in graphics directory!"));
    EXPECT_TRUE(logged("loading image " + (dir_ / "broken.png").string() +
                       " failed! not a PNG (it starts with 6e 6f 74 20)"));
    EXPECT_EQ(tm.getImage("broken.png"), nullptr);

    Image* png = tm.getImage("drop1.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width(), 8);
    EXPECT_EQ(png->height(), 4);
    const unsigned char* p = png->pixels();
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{10, 20, 30, 40}));

    Image* jpg = tm.getImage("photo.jpg");
    ASSERT_NE(jpg, nullptr);
    EXPECT_NEAR(jpg->pixels()[0], 200, 3);
    EXPECT_NEAR(jpg->pixels()[1], 100, 3);
    EXPECT_NEAR(jpg->pixels()[2], 50, 3);
    EXPECT_EQ(jpg->pixels()[3], 255); // RGB expanded with opaque alpha

    // Uploading ends the count exactly: full, although broken.png has no image.
    tm.uploadTextures();
    EXPECT_EQ(sys.loadDone(), sys.loadTotal());
}

TEST_F(TextureManagerGL, UploadPathsParametersAndVideoMemoryLine) {
    TextureManager& tm = TextureManager::instance();
    ASSERT_TRUE(tm.startUp());
    TextureSettings nearest;
    nearest.linear = false;
    TextureSettings mip;
    mip.mipmap = true;
    TextureSettings skip;
    skip.upload = false;
    TextureSettings keep;
    keep.retain = true;
    addBlank("a_plain.png", 512, 512);
    addBlank("b_nearest.png", 512, 512, nearest);
    addBlank("c_mip.png", 64, 64, mip);
    TextureSettings clamp;
    clamp.repeat = false;
    addBlank("d_odd.png", 640, 480, nearest); // mipmapped: sampled through the nearest level
    addBlank("e_skip.png", 64, 64, skip);
    addBlank("f_keep.png", 32, 32, keep);
    addBlank("h_clamp.png", 32, 32, clamp);
    tm.addImage("g_defaults.png", TextureManager::createBlankImage(32, 32)); // no settings: made on demand

    tm.uploadTextures();

    struct Case {
        const char* name;
        GLint minFilter;
        GLint magFilter;
        GLint wrap;
        bool mipLevels;
    };
    const Case cases[] = {
        {"a_plain.png", GL_LINEAR, GL_LINEAR, GL_REPEAT, false},
        {"b_nearest.png", GL_NEAREST, GL_NEAREST, GL_REPEAT, false},
        {"c_mip.png", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, true},
        {"d_odd.png", GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT, true},
        {"f_keep.png", GL_LINEAR, GL_LINEAR, GL_REPEAT, false},
        {"g_defaults.png", GL_LINEAR, GL_LINEAR, GL_REPEAT, false},
        {"h_clamp.png", GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture* t = tm.getTexture(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(texParam(t->glName, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(texParam(t->glName, GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(texParam(t->glName, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(texParam(t->glName, GL_TEXTURE_WRAP_T), c.wrap);
        EXPECT_EQ(levelWidth(t->glName, 1) > 0, c.mipLevels);
        EXPECT_FALSE(t->used);
    }
    EXPECT_EQ(tm.getTexture("e_skip.png"), nullptr);
    EXPECT_NE(tm.getTextureSettings("g_defaults.png"), nullptr);
    EXPECT_NE(tm.getTextureSettings("no texture"), nullptr);
    // Pixels are kept only where retain asks for it.
    EXPECT_EQ(tm.getImage("a_plain.png")->pixels(), nullptr);
    EXPECT_EQ(tm.getImage("e_skip.png")->pixels(), nullptr);
    EXPECT_NE(tm.getImage("f_keep.png")->pixels(), nullptr);
    EXPECT_EQ(tm.getImage("a_plain.png")->width(), 512);
    // 512²·4·2 + 64²·4 + 640·480·4 + 32²·4·3 = 3 354 624 bytes.
    EXPECT_TRUE(logged("uploaded 7 textures, total video memory usage: 3354k"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureManagerGL, TwoImagesOf512GiveTheDocumentedMemoryLine) {
    TextureManager& tm = TextureManager::instance();
    ASSERT_TRUE(tm.startUp());
    addBlank("one.png", 512, 512);
    addBlank("two.png", 512, 512);
    tm.uploadTextures();
    EXPECT_TRUE(logged("uploaded 2 textures, total video memory usage: 2097k"));
}

TEST_F(TextureManagerGL, BoundTextureSamplesWithItsOwnSettingsWhateverWasBoundBefore) {
    TextureManager& tm = TextureManager::instance();
    ASSERT_TRUE(tm.startUp());
    TextureSettings nearestClamp;
    nearestClamp.linear = false;
    nearestClamp.repeat = false;
    addBlank("plain.png", 64, 64);
    addBlank("other.png", 64, 64, nearestClamp);
    addBlank("never.png", 32, 32);
    tm.uploadTextures();
    const GLuint plain = tm.getTexture("plain.png")->glName;
    const GLuint other = tm.getTexture("other.png")->glName;
    resetRenderStatistics();

    tm.bindTexture("plain.png", GL_TEXTURE3);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3);
    GLint boundTex = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTex);
    EXPECT_EQ(static_cast<GLuint>(boundTex), plain);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(tm.boundName(3), "plain.png");
    EXPECT_TRUE(tm.getTexture("plain.png")->used);

    // Filter and wrap belong to the texture object: binding, unit resets and
    // other textures on the same or other units in any order leave every
    // texture sampling with its own settings (a picture drawn with it does
    // not depend on what was drawn before).
    const auto expectOwn = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(texParam(plain, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(texParam(plain, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(texParam(plain, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(texParam(other, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(texParam(other, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(texParam(other, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    };
    expectOwn("after the upload and a bind");
    tm.bindTexture("other.png", GL_TEXTURE3);
    expectOwn("other on the same unit");
    TextureManager::resetTextureUnits();
    expectOwn("units reset while other was bound");
    tm.bindTexture("other.png", GL_TEXTURE1);
    tm.bindTexture("plain.png", GL_TEXTURE1);
    TextureManager::resetTextureUnits();
    tm.bindTexture("other.png", GL_TEXTURE2);
    expectOwn("mixed binds and resets");
    EXPECT_EQ(RenderStatistics::instance().texturesBound, 5);

    // Settings changed by a script read apply at the texture's next bind.
    TextureSettings changed;
    changed.repeat = false;
    tm.setTextureSettings("plain.png", changed);
    tm.bindTexture("plain.png", GL_TEXTURE0);
    EXPECT_EQ(texParam(plain, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParam(plain, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    // The failures: one line each, nothing bound, nothing counted.
    clearLog();
    tm.bindTexture("plain.png", GL_TEXTURE0 + 8);
    tm.bindTexture("nothing.png", GL_TEXTURE0);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "trying to bind texture plain.png to an invalid texture unit << 8!",
                           "trying to bind texture nothing.png that does not exist!",
                       }));
    EXPECT_EQ(RenderStatistics::instance().texturesBound, 6);
    EXPECT_EQ(tm.boundName(0), "plain.png");

    // Only the never-bound texture is listed.
    clearLog();
    tm.dumpUnusedImages();
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "TextureManager::dumpUnusedImages()", "-------------------",
                                                 "  unused texture: never.png", ""}));
}

TEST_F(TextureManagerGL, ResetTextureUnitsLeavesUnitZeroActiveWithTexturingOff) {
    TextureManager& tm = TextureManager::instance();
    ASSERT_TRUE(tm.startUp());
    TextureSettings nearest;
    nearest.linear = false;
    addBlank("n.png", 32, 32, nearest);
    tm.uploadTextures();
    tm.bindTexture("n.png", GL_TEXTURE5);
    TextureManager::resetTextureUnits();
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE5);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // The texture keeps its own filter.
    EXPECT_EQ(texParam(tm.getTexture("n.png")->glName, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(tm.boundName(5), "n.png"); // bookkeeping untouched
}

TEST_F(TextureManagerGL, FramebufferBindingSetsViewportAndRefusesOddSizes) {
    TextureManager& tm = TextureManager::instance();
    ASSERT_TRUE(tm.startUp());
    // The start-up log is the three driver lines and nothing else.
    const auto startLines = lines();
    ASSERT_EQ(startLines.size(), 4u);
    EXPECT_EQ(startLines[0], "starting up FBO manager");
    EXPECT_EQ(startLines[1].rfind("Your graphics card vendor is: ", 0), 0u);
    EXPECT_EQ(startLines[2].rfind("                    renderer: ", 0), 0u);
    EXPECT_EQ(startLines[3].rfind("                     version: ", 0), 0u);
    EXPECT_NE(tm.fboManager()->depthTexture(), 0u);

    addBlank("rt512", 512, 512);
    addBlank("rt640", 640, 480);
    addBlank("rt64", 64, 64);
    tm.uploadTextures();
    clearLog();

    tm.bindTextureFBO("rt512");
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(std::vector<GLint>(vp, vp + 4), (std::vector<GLint>{0, 0, 512, 512}));
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fb);
    EXPECT_NE(fb, 0);
    // Drawing lands in the texture.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    tm.unbindFBO();
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(std::vector<GLint>(vp, vp + 4), (std::vector<GLint>{0, 0, kWidth, kHeight}));
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fb);
    EXPECT_EQ(fb, 0);
    EXPECT_TRUE(lines().empty());

    tm.bindTextureFBO("rt640");
    tm.bindTextureFBO("nothing");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Trying to bind texture rt640 to a FBO but there is no suitable FBO available!",
                           "TextureManager::bindTextureFBO - can't find image nothing",
                       }));
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fb);
    EXPECT_EQ(fb, 0);

    // The copy leaves the window framebuffer bound at window size (depth
    // state is the caller's: the target's depth buffer was never cleared).
    glDisable(GL_DEPTH_TEST);
    copyTextureToTarget("rt512", "rt64");
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fb);
    EXPECT_EQ(fb, 0);
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(std::vector<GLint>(vp, vp + 4), (std::vector<GLint>{0, 0, kWidth, kHeight}));
    tm.bindTextureFBO("rt64");
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255); // the copy carried the red
    tm.unbindFBO();
    EXPECT_EQ(FBOManager::statusText(GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT),
              "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT - ");
    EXPECT_EQ(FBOManager::statusText(0x1234), "Something really fucked in FBO initialization - ");
}

// Loaders ask for a bar frame after every item; the bar presents only its
// first frame, one per interval a person can see, and the finished bar.
TEST_F(TextureManagerGL, LoadingBarPresentsAtStartPerVisibleIntervalAndAtTheEnd) {
    render::LoadingBar& bar = render::LoadingBar::instance();
    int presented = 0;
    bar.setPresent([&] { ++presented; });
    bar.reset();
    bar.addTotal(100);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 99; ++i) {
        bar.addDone(1);
        bar.draw();
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(presented, 1);
    EXPECT_LE(presented, 1 + static_cast<int>(elapsed / render::LoadingBar::kMinFrameIntervalMs));
    const int before = presented;
    bar.addDone(1);
    bar.draw(); // all done: shown whatever the interval
    EXPECT_EQ(presented, before + 1);
    bar.addDone(5); // counted past the end: the full bar is not shown again
    bar.draw();
    EXPECT_EQ(presented, before + 1);
    bar.setPresent([] { DemoSystem::instance().swapBuffers(); });
    bar.reset();
}

// A picture saved again is decoded and uploaded again under its name: the
// same image and texture records, a texture of the new size.
TEST_F(TextureManagerGL, ReloadedPictureReplacesItsPixelsAndTexture) {
    writeImage((dir_ / "Pic.png").string(), 8, 8, 10, 20, 30, 255);
    TextureManager& tm = TextureManager::instance();
    const std::string folder = dir_.string() + "/";
    tm.loadImages(folder);
    tm.setTextureSettings("pic.png", TextureSettings{.retain = true});
    tm.uploadTextures();
    Image* image = tm.getImage("pic.png");
    Texture* texture = tm.getTexture("pic.png");
    ASSERT_TRUE(image && texture);

    writeImage((dir_ / "Pic.png").string(), 16, 16, 200, 100, 50, 255);
    EXPECT_EQ(tm.reloadImage("pic.png", folder), "");
    EXPECT_EQ(tm.getImage("pic.png"), image);
    EXPECT_EQ(tm.getTexture("pic.png"), texture);
    EXPECT_EQ(image->width(), 16);
    EXPECT_EQ(image->pixels()[0], 200);
    EXPECT_EQ(levelWidth(texture->glName, 0), 16);

    { std::ofstream((dir_ / "Pic.png").string()) << "half written"; }
    EXPECT_EQ(tm.reloadImage("pic.png", folder), "cannot decode pic.png");
    EXPECT_EQ(image->width(), 16); // the old picture stays
    EXPECT_EQ(tm.reloadImage("gone.png", folder), "no picture gone.png");
}
