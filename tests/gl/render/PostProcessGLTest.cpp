// The post-processing stack with the production's own programs from
// data/shaders/, results read back from the targets and the window.
#include "base/DemoTime.h"
#include "GLFixture.h"

#include "demomath/Random.h"
#include "render/DrawOps.h"
#include "render/PostProcess.h"
#include "render/RenderStatistics.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>

namespace {
// Supplies the blank textures the stack draws through: three 1024 targets for its levels, smaller
// ones the glow reduces into, and three noise textures. Tests start with an empty log, so an empty
// lines() shows that their own passes logged nothing.
class PostProcessGL : public RenderGLTest {
protected:
    void SetUp() override {
        RenderGLTest::SetUp();
        // A failed ASSERT in the base set-up only returns from that function, so without this
        // check the uploads would go on with no context.
        if (HasFatalFailure()) return;
        TextureManager& tm = TextureManager::instance();
        ASSERT_TRUE(tm.startUp());
        for (const char* name : {"postprocess_1024", "postprocess_1024_2", "postprocess_1024_3"})
            tm.addImage(name, TextureManager::createBlankImage(1024, 1024));
        tm.addImage("postprocess_512", TextureManager::createBlankImage(512, 512));
        tm.addImage("postprocess_256", TextureManager::createBlankImage(256, 256));
        tm.addImage("postprocess_128", TextureManager::createBlankImage(128, 128));
        tm.addImage("postprocess_128_2", TextureManager::createBlankImage(128, 128));
        for (const char* name : {"noise1.png", "noise2.png", "noise3.png"})
            tm.addImage(name, TextureManager::createBlankImage(64, 64));
        tm.uploadTextures();
        if (loadPrograms) ShaderManager::instance().loadShaders(sourceDir() + "/data/shaders/");
        clearLog();
    }

    // The colour attachment of the bound framebuffer object (0 for the window).
    static GLuint attachedTexture() {
        // The window's framebuffer has no GL_COLOR_ATTACHMENT0_EXT to query; asking would raise a
        // GL error, so binding 0 is answered first.
        GLint fb = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fb);
        if (fb == 0) return 0;
        GLint name = 0;
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
        return static_cast<GLuint>(name);
    }
    static GLuint glName(const std::string& name) { return TextureManager::instance().getTexture(name)->glName; }

    static std::vector<unsigned char> readTexture(const std::string& name, int size) {
        // The size must be the texture's real side length: glGetTexImage takes no buffer size and
        // writes the whole of level 0, 128 x 128 x 4 = 65536 bytes for the 128 target. The texture
        // stays bound to the active unit afterwards.
        std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4);
        glBindTexture(GL_TEXTURE_2D, glName(name));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    // Read once during SetUp, so a derived fixture has to clear it before calling this class's
    // SetUp.
    bool loadPrograms = true;
};

// Bilinear sample (clamped to edge) of channel 0 of an RGBA square image.
float sample(const std::vector<unsigned char>& px, int size, float u, float v) {
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, size - 1);
        y = std::clamp(y, 0, size - 1);
        return static_cast<float>(px[(static_cast<std::size_t>(y) * size + x) * 4]);
    };
    // Texel centres lie at (i + 0.5) / size, hence the half texel taken off. For window pixel 0 of
    // 320 and a 1024 texture, u = 0.5 / 320 gives 1.6 - 0.5 = 1.1, so texels 1 and 2 mix 0.9 to
    // 0.1.
    const float x = u * size - 0.5f, y = v * size - 0.5f;
    // This needs floor, not a plain cast: at u = 0, x is -0.5 and must give x0 = -1 with fx = 0.5,
    // both neighbours then clamping to texel 0. A cast would give x0 = 0 and a negative weight.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// A quad in unit coordinates, red channel ramping from left to right.
void drawShape() {
    DemoSystem::instance().setOrthoProjection(1, 1);
    TextureManager::resetTextureUnits();
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    // A colour stays in force for later vertices, so the white set next covers both right-hand
    // corners and the dark grey must be set again for the last one. Equal channels let the glow
    // test compare red alone.
    glColor3f(0.3f, 0.3f, 0.3f);
    glVertex2f(0.3f, 0.27f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex2f(0.61f, 0.27f);
    glVertex2f(0.61f, 0.58f);
    glColor3f(0.3f, 0.3f, 0.3f);
    glVertex2f(0.3f, 0.58f);
    glEnd();
}
} // namespace

// Render targets hold no pixels on the CPU, yet start as zeros on the GPU,
// also when uploaded again (a reload) after their settings released pixels.
TEST_F(PostProcessGL, BlankTargetsUploadAsZeros) {
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) TextureManager::instance().uploadTextures();
        const auto px = readTexture("postprocess_128", 128);
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](unsigned char b) { return b == 0; })) << "pass " << pass;
    }
}

// Three pushes make levels 0 to 2, and drawing starts in the topmost, postprocess_1024_3. Each
// pass reads the current level, draws into the one below and takes a level off, so three passes
// end in the window.
TEST_F(PostProcessGL, EffectsWalkDownTheStackIntoTheWindow) {
    PostProcess& pp = PostProcess::instance();
    pp.pushTarget();
    pp.pushTarget();
    pp.pushTarget();
    EXPECT_EQ(pp.stack(), (std::vector<int>{0, 1, 2}));
    glClearColor(1, 0, 0, 1);
    pp.beginTargets(); // the scene's picture: red
    EXPECT_EQ(attachedTexture(), glName("postprocess_1024_3"));
    glClearColor(0, 0, 0, 1);

    pp.invertPass(1.0f); // red becomes cyan, into the second target
    EXPECT_EQ(attachedTexture(), glName("postprocess_1024_2"));
    pp.stillPass();
    EXPECT_EQ(attachedTexture(), glName("postprocess_1024"));
    const auto before = readTexture("postprocess_1024_2", 1024);
    EXPECT_EQ(std::vector<int>(before.begin(), before.begin() + 3), (std::vector<int>{0, 255, 255}));
    pp.stillPass();
    EXPECT_EQ(attachedTexture(), 0u);
    EXPECT_TRUE(pp.stack().empty());

    unsigned char px[4] = {};
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{0, 255, 255}));
    GLint vp[4] = {};
    // The targets are 1024 wide, so a viewport left over from them would show up here as 1024 in
    // place of 320.
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], kWidth);
    EXPECT_TRUE(lines().empty()) << log_.str();

    pp.popTarget();
    pp.beginTargets();
    EXPECT_EQ(lines(), (std::vector<std::string>{"stack empty - trying to do too many postprocessing effects!",
                                                 "Trying to do postprocessing without valid render targets!"}));
}

// On the bottom level the source is postprocess_1024 itself; on the level
// above, postprocess_1024_2 is halved straight into the 512 target. Either
// way the glow is the source's 8 x 8 average, added onto the level below.
class GlowLevel : public PostProcessGL, public ::testing::WithParamInterface<int> {};

TEST_P(GlowLevel, GlowWithoutStepsAddsTheDownsampledPicture) {
    const int levels = GetParam();
    PostProcess& pp = PostProcess::instance();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); // the window under the stack is black
    for (int i = 0; i < levels; ++i) pp.pushTarget();
    pp.beginTargets();
    drawShape();
    const std::string sourceName = PostProcess::targetName(levels - 1);
    const auto source = readTexture(sourceName, 1024);
    pp.glowPass(0, 0.01f, 0.01f, 1.0f, 0.0f);
    for (int i = 1; i < levels; ++i) pp.stillPass(); // the level below, unchanged, into the window
    EXPECT_TRUE(pp.stack().empty());
    EXPECT_TRUE(lines().empty()) << log_.str();

    // The 128 target is the source averaged over 8 x 8 blocks (three exact halvings).
    const auto small = readTexture("postprocess_128", 128);
    int worst = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            int sum = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) sum += source[((y * 8 + j) * 1024 + x * 8 + i) * 4];
            // Each halving rounds to 8 bits and sum / 64 truncates, so the two may differ by a few
            // steps; 3 is the limit allowed below.
            worst = std::max(worst, std::abs(sum / 64 - small[(y * 128 + x) * 4]));
        }
    }
    EXPECT_LE(worst, 3);

    // The window shows source plus the stretched small copy; a sum brighter
    // than the knee is brought down along the combine's soft shoulder (the
    // shape is grey, so its brightest channel is the sum itself).
    const auto shoulder = [](float v) {
        float c = v / 255.0f;
        constexpr float knee = 0.7f;
        // The excess over the knee is squeezed exponentially and cannot lift c past 0.7 + 0.3 x
        // 0.85 = 0.955. A sum of 255 gives c = 1, so 0.7 + 0.255 x (1 - 1/e) = 0.861, about 220; a
        // sum of 170 stays as it is.
        if (c > knee) c = knee + (1.0f - knee) * 0.85f * (1.0f - std::exp(-(c - knee) / (1.0f - knee)));
        return c * 255.0f;
    };
    std::vector<unsigned char> window(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    int worstWindow = 0;
    int glowOnly = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Both glReadPixels and glGetTexImage deliver the bottom row first, so v needs no
            // flip.
            const float u = (x + 0.5f) / kWidth, v = (y + 0.5f) / kHeight;
            const float s = sample(source, 1024, u, v), g = sample(small, 128, u, v);
            const int expected = static_cast<int>(std::lround(shoulder(s + g)));
            worstWindow = std::max(worstWindow, std::abs(expected - window[(y * kWidth + x) * 4]));
            // Pixels black in the source yet lit in the 128 copy show that the comparison also
            // covered places where the light comes from the glow alone.
            if (s < 1 && g > 10) ++glowOnly;
        }
    }
    EXPECT_LE(worstWindow, 4);
    EXPECT_GT(glowOnly, 0); // the glow reaches beyond the shape's edge
}

INSTANTIATE_TEST_SUITE_P(Levels, GlowLevel, ::testing::Values(1, 2));

TEST_F(PostProcessGL, NoiseTexturesAreChosenAboutEquallyOften) {
    // The choice is a function of the frame's demo time.
    int now = 0;
    // The lambda holds a reference to the local now, so assigning now moves the demo time, and the
    // source has to be replaced before the test ends.
    base::setDemoTimeSource([&now] { return now; });
    PostProcess& pp = PostProcess::instance();
    std::map<std::string, int> counts;
    for (int frame = 0; frame < 120; ++frame) {
        now = frame * 16;
        pp.pushTarget();
        pp.beginTargets();
        pp.noisePass(0.1f);
        // The pass leaves its noise texture on unit 1, whose recorded name tells which one was
        // chosen. One push and one pass per frame keep the stack empty between frames.
        ++counts[TextureManager::instance().boundName(1)];
    }
    ASSERT_EQ(counts.size(), 3u);
    // An even split of 120 frames would be 40 each, so a limit of 20 allows for some unevenness.
    for (const auto& [name, n] : counts) EXPECT_GT(n, 20) << name;
    // The same moment again, whatever was drawn since: the same texture.
    now = 32;
    pp.pushTarget();
    pp.beginTargets();
    pp.noisePass(0.1f);
    const std::string first = TextureManager::instance().boundName(1);
    // The frame at 48 ms in between changes how many passes have run, so a choice taken from a
    // running sequence would be likely to show up when 32 ms comes round again.
    now = 48;
    pp.pushTarget();
    pp.beginTargets();
    pp.noisePass(0.1f);
    now = 32;
    pp.pushTarget();
    pp.beginTargets();
    pp.noisePass(0.1f);
    EXPECT_EQ(TextureManager::instance().boundName(1), first);
    base::setDemoTimeSource({});
    EXPECT_TRUE(lines().empty()) << log_.str();
}

class PostProcessWithoutProgramsGL : public PostProcessGL {
protected:
    void SetUp() override {
        loadPrograms = false;
        PostProcessGL::SetUp();
    }
};

// Each frame pushes two levels, and the still and glow passes must take them off again although
// they cannot draw. The second frame repeats the same failures, so five lines in total mean each
// missing program is reported just once.
TEST_F(PostProcessWithoutProgramsGL, MissingProgramsDrawNothingAndKeepTheStackBalanced) {
    PostProcess& pp = PostProcess::instance();
    for (int frame = 0; frame < 2; ++frame) {
        pp.pushTarget();
        pp.pushTarget();
        pp.beginTargets();
        pp.stillPass();
        pp.glowPass(2, 1, 1, 1, 2);
        EXPECT_TRUE(pp.stack().empty());
        EXPECT_EQ(attachedTexture(), 0u);
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "PostProcess - shader postprocess_still is missing, its effect draws nothing",
                           "PostProcess - shader postprocess_exp is missing, its effect draws nothing",
                           "PostProcess - shader postprocess_blurx is missing, its effect draws nothing",
                           "PostProcess - shader postprocess_blury is missing, its effect draws nothing",
                           "PostProcess - shader postprocess_glowcombine is missing, its effect draws nothing",
                       }));
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[3], kHeight);
}

TEST_F(PostProcessGL, RenderStatisticsCountBindsOfTheFrame) {
    // Drops whatever the set-up bound, so that the counts below come from this test alone.
    resetRenderStatistics();
    ShaderManager& sm = ShaderManager::instance();
    sm.getShader("postprocess_still")->bind();
    sm.getShader("postprocess_invert")->bind();
    TextureManager& tm = TextureManager::instance();
    for (const char* name : {"noise1.png", "noise2.png", "noise3.png", "postprocess_512", "postprocess_256"})
        tm.bindTexture(name, GL_TEXTURE0);
    tm.bindTexture("absent.png", GL_TEXTURE0); // failed binds are not counted
    const RenderStatistics& rs = RenderStatistics::instance();
    EXPECT_EQ((std::array<int, 5>{rs.meshesDrawn, rs.meshesCulled, rs.shadersBound, rs.texturesBound,
                                  rs.materialsBound}),
              (std::array<int, 5>{0, 0, 2, 5, 0}));
    resetRenderStatistics();
    EXPECT_EQ(rs.shadersBound + rs.texturesBound, 0);

    // The scale factors must be set before the widths are. The expected results mean 1.4 for lines
    // (2 x 1.4 = 2.8) and 1.6 for points (2 x 1.6 = 3.2).
    setDrawScaleFactors();
    setLineWidth(2);
    setPointSize(2);
    float width = 0, size = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_FLOAT_EQ(width, 2.8f);
    EXPECT_FLOAT_EQ(size, 3.2f);
}

TEST_F(PostProcessGL, FullscreenQuadAppliesAlphaScaleAndCameraAxesReadTheModelView) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    demomath::Color4 green(0, 1, 0, 1);
    // The scale multiplies the colour's own alpha: 1 x 0.5 blended over black gives 0.5 x 255 =
    // 127.5 in green.
    green.alphaScale = 0.5f;
    drawFullscreenQuad(green);
    glDisable(GL_BLEND);
    unsigned char px[4] = {};
    glReadPixels(5, kHeight - 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    EXPECT_NEAR(px[1], 128, 2);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A quarter turn about z makes the matrix rows (0, -1, 0), (1, 0, 0) and (0, 0, 1), which are
    // the camera's right, up and view axes in world space. Reading columns by mistake would give
    // right as (0, 1, 0).
    glRotatef(90, 0, 0, 1);
    demomath::Vector3 right, up, view;
    cameraAxes(right, up, view);
    EXPECT_NEAR(right.x, 0, 1e-6);
    EXPECT_NEAR(right.y, -1, 1e-6);
    EXPECT_NEAR(up.x, 1, 1e-6);
    EXPECT_NEAR(up.y, 0, 1e-6);
    EXPECT_NEAR(view.z, 1, 1e-6);
}

TEST_F(PostProcessGL, GlowBlurStepsUseScalesFromZeroUpToOneStepShortOfTheArgument) {
    // Blur programs that add their scale (x pass to red, y pass to green), so
    // the 128 target ends up holding the sum of the scales used.
    const auto folder = dir_ / "shaders";
    std::filesystem::copy(sourceDir() + "/data/shaders", folder);
    std::ofstream(folder / "postprocess_blurx.fs")
        << "#version 120\nuniform sampler2D tex; uniform float blurscale; uniform float bluralpha;\n"
           "void main() { gl_FragColor = vec4(texture2D(tex, gl_TexCoord[0].st).rgb + vec3(blurscale, 0.0, 0.0), bluralpha); }\n";
    std::ofstream(folder / "postprocess_blury.fs")
        << "#version 120\nuniform sampler2D tex; uniform float blurscale; uniform float bluralpha;\n"
           "void main() { gl_FragColor = vec4(texture2D(tex, gl_TexCoord[0].st).rgb + vec3(0.0, blurscale, 0.0), bluralpha); }\n";
    // The set-up has already loaded the standard programs, so they are released first for the
    // altered ones to take their place.
    ShaderManager::instance().releaseAll();
    ShaderManager::instance().loadShaders(folder.string() + "/");
    clearLog();

    PostProcess& pp = PostProcess::instance();
    pp.pushTarget();
    glClearColor(0, 0, 0, 1);
    pp.beginTargets();
    // Four steps give x scales 0, 0.025, 0.05 and 0.075, which add up to 0.15, about 38 of 255;
    // the y scales add up to 0.30, about 77. A further step at the full argument would bring red
    // to 0.25. Starting from black leaves nothing but these sums.
    pp.glowPass(4, 0.1f, 0.2f, 1.0f, 0.0f);
    const auto small = readTexture("postprocess_128", 128);
    const std::size_t centre = (64 * 128 + 64) * 4;
    // Scales 0, 0.25, 0.5, 0.75 of the step arguments: 1.5 × 0.1 and 1.5 × 0.2.
    EXPECT_NEAR(small[centre], 0.15 * 255, 2);
    EXPECT_NEAR(small[centre + 1], 0.30 * 255, 2);
    EXPECT_TRUE(lines().empty()) << log_.str();
}
