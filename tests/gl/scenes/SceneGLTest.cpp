// The scene programs from data/shaders/ against a real context, and the
// feedback effect's pass over real render targets.
#include "../render/GLFixture.h"

#include "render/DrawOps.h"
#include "render/Image.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "scenes/FeedbackFlow.h"

#include <GL/glew.h>

#include <map>
#include <numeric>

namespace {

class SceneGL : public RenderGLTest {
protected:
    static double mean(const std::string& name, int size) {
        std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4);
        glBindTexture(GL_TEXTURE_2D, TextureManager::instance().getTexture(name)->glName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        double sum = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) sum += px[i];
        return sum / (static_cast<double>(size) * size);
    }
};

// Every sampler and uniform the scenes set must survive compilation: a
// uniform the program does not use is optimised away and then reported as
// missing every time it is set.
TEST_F(SceneGL, SceneProgramsCompileAndKeepEveryUniformTheScenesSet) {
    ShaderManager& sm = ShaderManager::instance();
    sm.loadShaders(sourceDir() + "/data/shaders/");
    const std::map<std::string, std::vector<const char*>> programs = {
        {"ground", {"cameraposition", "fogstart", "fogend", "groundtexture", "caustictexture", "caustics",
                    "causticcolor"}},
        {"sky", {"zenith", "horizon", "dawnzenith", "dawnhorizon", "sunrise"}},
        {"horizon", {"col", "sunrisecolor", "fade", "sunrise"}},
        {"font", {"tex0", "alpha"}},
        {"feedback",
         {"sourcetexture", "destinationtexture", "feedtexture", "randomtexture", "effecttime", "effectspeed",
          "feedpower", "noisepower", "vorticity", "passms"}},
    };
    for (const auto& [name, uniforms] : programs) {
        Shader* shader = sm.findShader(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_EQ(shader->error(), "") << name;
        for (const char* uniform : uniforms)
            EXPECT_NE(glGetUniformLocationARB(shader->program(), uniform), -1) << name << "." << uniform;
    }
    for (const auto& line : lines()) EXPECT_EQ(line.find("rror"), std::string::npos) << line;
}

// The pass reads one target and writes its partner, then the two swap: the
// stroke drawn into the capture target moves on to the partner, and without
// new strokes the picture decays pass after pass.
TEST_F(SceneGL, FeedbackPassPingPongsAndDecays) {
    TextureManager& tm = TextureManager::instance();
    ASSERT_TRUE(tm.startUp());
    for (const char* name : {"feedback_0", "feedback_1"}) tm.addImage(name, TextureManager::createBlankImage(64, 64));
    for (const char* name : {"flowtest.png", "kohina1.png", "kohina2.png", "kohina3.png"})
        tm.addImage(name, TextureManager::createBlankImage(16, 16));
    tm.uploadTextures();
    ShaderManager::instance().loadShaders(sourceDir() + "/data/shaders/");
    clearLog();

    scenes::FeedbackFlow feedback;
    feedback.setTargetName("feedback_1", "feedback_0");
    feedback.beginCapture();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawFullscreenQuad(demomath::Color4(1.0f, 1.0f, 1.0f, 1.0f));
    tm.unbindFBO();
    EXPECT_GT(mean("feedback_1", 64), 250.0);

    feedback.applyFeedback(0.5f, 0);
    EXPECT_EQ(feedback.targetName(), "feedback_0");
    EXPECT_EQ(feedback.partnerName(), "feedback_1");
    const double first = mean("feedback_0", 64);
    EXPECT_GT(first, 200.0);
    for (int i = 1; i <= 20; ++i) feedback.applyFeedback(0.5f, i * 10);
    EXPECT_EQ(feedback.targetName(), "feedback_0"); // 21 passes: an odd count ends on the partner
    const double later = mean("feedback_0", 64);
    EXPECT_LT(later, first * 0.7);
    EXPECT_GT(later, 0.0);
    // The passes due follow demo time, not calls: one per 10 ms, none again
    // at the same moment, and a stroke is black after the longest catch-up.
    EXPECT_EQ(feedback.passesDue(1000), 1); // the first call
    EXPECT_EQ(feedback.passesDue(1009), 0);
    EXPECT_EQ(feedback.passesDue(1016), 1);
    EXPECT_EQ(feedback.passesDue(1050), 4); // 1020, 1030, 1040, 1050
    EXPECT_EQ(feedback.passesDue(1000), 1); // back: one pass
    const int passes = feedback.passesDue(9000);
    EXPECT_EQ(passes, scenes::FeedbackFlow::kMaxPasses);
    scenes::FeedbackFlow::setPassBudget(scenes::FeedbackFlow::kCaptureBudget);
    EXPECT_EQ(scenes::FeedbackFlow::passTime(9005, 3, 0), 8980);
    for (int i = 0; i < passes; ++i) feedback.applyFeedback(0.5f, scenes::FeedbackFlow::passTime(9000, passes, i));
    EXPECT_EQ(mean(feedback.targetName(), 64), 0.0);
    // Past the budget fewer passes stand for the same time.
    scenes::FeedbackFlow::setPassBudget(2);
    EXPECT_EQ(scenes::FeedbackFlow::passesRun(1), 1);
    EXPECT_EQ(scenes::FeedbackFlow::passesRun(10), 2);
    EXPECT_EQ(scenes::FeedbackFlow::passTime(1000, 10, 0), 950);
    EXPECT_EQ(scenes::FeedbackFlow::passTime(1000, 10, 1), 1000);
    scenes::FeedbackFlow::setPassBudget(scenes::FeedbackFlow::kCaptureBudget);
    EXPECT_EQ(scenes::FeedbackFlow::passesRun(39), 39);
    // After a clear a capture rebuilds the whole memory in 10 ms passes.
    EXPECT_EQ(scenes::FeedbackFlow::passesRun(scenes::FeedbackFlow::kMaxPasses), scenes::FeedbackFlow::kMaxPasses);

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (const auto& line : lines()) ADD_FAILURE() << "unexpected log line: " << line;
}

// Steps of the caustic loop only advance the cross-fade; the target
// "feedbackflow" is drawn once, when the frame asks for it, and shows the last
// step's cross-fade. A replay of thousands of steps (a jump) used to queue a
// pass per step in the driver, and the process kept that memory.
TEST_F(SceneGL, CausticStepsDrawNothingAndTheFrameDrawsTheLastStep) {
    TextureManager& tm = TextureManager::instance();
    ASSERT_TRUE(tm.startUp());
    tm.addImage("feedbackflow", TextureManager::createBlankImage(32, 32));
    for (int n = 1; n <= 32; ++n) {
        auto image = std::make_unique<Image>(8, 8);
        for (std::size_t i = 0; i < image->byteCount(); ++i)
            image->pixels()[i] = i % 4 == 3 ? 255 : static_cast<unsigned char>(n * 7); // opaque grey n * 7
        tm.addImage(scenes::FeedbackFlow::causticName(n), std::move(image));
    }
    tm.uploadTextures();
    clearLog();

    scenes::FeedbackFlow feedback;
    feedback.setFlowMode(true);
    EXPECT_TRUE(feedback.flowStale());
    feedback.drawFlow();
    EXPECT_FALSE(feedback.flowStale());
    EXPECT_NEAR(mean("feedbackflow", 32), 7.0, 1.5); // step 0: "cau_001.jpg" alone
    tm.bindTextureFBO("feedbackflow");
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    tm.unbindFBO();

    for (int step = 0; step < 11000; ++step) feedback.updateFlow();
    EXPECT_EQ(mean("feedbackflow", 32), 0.0); // the steps drew nothing
    EXPECT_TRUE(feedback.flowStale());
    feedback.drawFlow();
    const auto level = [](const std::string& name) { return std::stoi(name.substr(4, 3)) * 7.0; };
    const double expected =
        level(feedback.sourceTexture()) * (1.0 - feedback.fade()) + level(feedback.nextTexture()) * feedback.fade();
    EXPECT_NEAR(mean("feedbackflow", 32), expected, 2.0);
    EXPECT_FALSE(feedback.flowStale());

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (const auto& line : lines()) ADD_FAILURE() << "unexpected log line: " << line;
}

} // namespace
