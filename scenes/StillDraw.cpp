// The Still scene's frame: capture into the feedback target, the feedback
// pass, the post-processing chain with sky, poem, dust and totems, the fade
// and the poem once more over the faded picture.
#include "scenes/Still.h"

#include "base/DemoTime.h"
#include "demomath/Color.h"
#include "demomath/MathUtil.h"
#include "render/DrawOps.h"
#include "render/PostProcess.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "scenes/SceneUtil.h"

#include <GL/glew.h>

#include <cmath>

namespace scenes {

void Still::draw() {
    if (!ground_) return; // not initialised yet
    const StillParams& params = *params_;
    PostProcess& post = PostProcess::instance();

    TextureManager::resetTextureUnits();
    applyCamera();

    // The trail takes new strokes and one pass for every 10 ms of demo time
    // since the last frame (none when less has passed): what it holds at a
    // moment is the same at any frame rate. Past the pass budget, fewer and
    // longer passes stand for the same time.
    const int now = base::demoTime();
    const int due = feedback_->passesDue(now);
    if (due >= FeedbackFlow::kMaxPasses) feedback_->clear();
    const int passes = FeedbackFlow::passesRun(due);
    for (int i = 0; i < passes; ++i) {
        feedback_->beginCapture();
        applyCamera();
        drawSky(true);
        drawTotems(0);
        TextureManager::instance().unbindFBO();
        feedback_->applyFeedback(position, FeedbackFlow::passTime(now, due, i),
                                 due * FeedbackFlow::kPassMs / passes);
    }
    applyCamera();

    post.pushTarget();
    post.pushTarget();
    post.pushTarget();
    post.beginTargets();
    drawSky(false);
    poem_.draw();
    post.noisePass(0.003f);
    post.glowPass(params.glowSteps(), params.glowXStep(), params.glowYStep(), params.glowBlurAlpha(),
                  params.glowExp());
    applyCamera();
    drawDust();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    feedback_->drawResult();

    applyCamera();
    drawTotems(2);
    post.stillPass();

    const float f = eventValue("fadein") * (1.0f - eventValue("fadeout")) * cameraFade_;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawFullscreenQuad(demomath::Color4(0.0f, 0.0f, 0.0f, 1.0f - f));

    poem_.draw();
    TextureManager::resetTextureUnits();
}

void Still::drawSky(bool withGround) {
    const StillParams& params = *params_;
    TextureManager& textures = TextureManager::instance();
    ShaderManager& shaders = ShaderManager::instance();

    glPushMatrix();
    if (withGround) {
        ground_->draw(params);
        glDisable(GL_TEXTURE_2D);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glDisable(GL_TEXTURE_2D);

    // Stars: small points, then the same points larger for a soft halo.
    for (float size : {2.0f, 4.0f}) {
        setPointSize(size);
        glBegin(GL_POINTS);
        for (const Star& star : stars_) {
            glColor4f(star.colour.r, star.colour.g, star.colour.b, star.colour.a);
            glVertex3f(star.position.x, star.position.y, star.position.z);
        }
        glEnd();
    }

    // Moons: two additive discs facing the camera.
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    textures.bindTexture("moon.png", GL_TEXTURE0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float s = params.moonSize();
    const float d = params.moonDist();
    const float a1 = params.moonAngle1();
    const float a2 = params.moonAngle2();
    demomath::Vector3 right, up;
    cameraRightUp(right, up);
    moonPosition_ = firstMoonPosition();
    const demomath::Vector3 second = demomath::sphericalToCartesian(d, a1 + 1.571296f, a2 + 0.2f);
    static constexpr float kTex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glDepthMask(GL_FALSE);
    glBegin(GL_QUADS);
    billboardCorners(moonPosition_, right, up, s, s, kTex);
    billboardCorners(second, right, up, s, s, kTex);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);

    // Horizon band: a cylinder wall of radius 250 through its own program.
    const demomath::Color4 c1 = params.horizonColor1();
    const demomath::Color4 c2 = params.horizonColor2();
    const float bandHeight = params.horizonHeight();
    Shader* horizon = shaders.getShader("horizon");
    if (horizon) {
        horizon->bind();
        horizon->setUniform3f("col", c1.r, c1.g, c1.b);
        horizon->setUniform3f("sunrisecolor", c2.r, c2.g, c2.b);
        horizon->setUniform1f("fade", eventValue("taustafade"));
        horizon->setUniform1f("sunrise", eventValue("sunrise"));
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= 16; ++i) {
        const float b = static_cast<float>(i) * 0.0625f * 2.0f * kScenePi;
        const float x = std::sin(b) * 250.0f, z = std::cos(b) * 250.0f;
        glTexCoord2f(0, 1);
        glVertex3f(x, 0.0f, z);
        glTexCoord2f(0, 0);
        glVertex3f(x, bandHeight, z);
    }
    glEnd();
    shaders.unbindShader();
    glDisable(GL_BLEND);

    glPopMatrix();
    applyCamera();
    airParticles_->draw();
}

void Still::drawTotems(int mode) {
    if (mode != 0 && mode != 2) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    demomath::Vector3 right, up;
    cameraRightUp(right, up);
    for (const Totem& totem : totems_) {
        glBegin(GL_QUADS);
        for (const TotemItem& item : totem.items) {
            if (item.hidden) continue;
            glColor4f(item.colour.r, item.colour.g, item.colour.b, item.alpha);
            billboardCorners(item.centre, right, up, item.halfWidth, item.halfHeight);
        }
        glEnd();
    }

    static constexpr const char* kNoise[3] = {"noise1.png", "noise2.png", "noise3.png"};
    // The counter advances with the 10 ms steps; the two passes of a frame
    // take neighbouring textures.
    const int k = noiseFrameCounter_ + (mode == 2 ? 1 : 0);
    TextureManager::instance().bindTexture(kNoise[((k % 3) + 3) % 3], GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (const TotemItem& item : rainTotems_) {
        const float p = rainTotemFade(item, position);
        if (p < 0.0f) continue;
        if (mode == 0)
            glColor4f(1.0f, 1.0f, 1.0f, item.alpha * p);
        else
            glColor4f(item.colour.r, item.colour.g, item.colour.b, item.alpha * p);
        billboardCorners(item.centre, right, up, item.halfWidth, item.halfHeight, item.texCoords);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void Still::drawDust() const {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    setPointSize(2.0f);
    glBegin(GL_POINTS);
    for (const DustSpeck& speck : dust_) {
        glColor4f(0.0f, 0.0f, 0.0f, speck.alpha);
        glVertex3f(speck.position.x, speck.position.y, speck.position.z);
    }
    glEnd();
}

} // namespace scenes
