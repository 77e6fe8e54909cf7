#include "render/PostProcess.h"

#include "render/Projection.h"
#include "render/PassTimes.h"
#include "base/Logger.h"
#include "demomath/Random.h"
#include "render/DrawOps.h"
#include "render/Image.h"
#include "base/DemoTime.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"

#include <GL/glew.h>

#include <algorithm>


namespace {
// Salt of the post-processing's draws (see nextUnit).
constexpr uint32_t kPostSalt = 0x706f7374;

constexpr const char* kTarget1024 = "postprocess_1024";
constexpr const char* kTarget512 = "postprocess_512";
constexpr const char* kTarget256 = "postprocess_256";
constexpr const char* kTarget128 = "postprocess_128";
constexpr const char* kTarget128b = "postprocess_128_2";
} // namespace

PostProcess& PostProcess::instance() {
    static PostProcess* post = new PostProcess(); // never destroyed
    return *post;
}

float PostProcess::nextUnit() {
    const int now = base::demoTime();
    if (now != drawTime_) {
        drawTime_ = now;
        drawIndex_ = 0;
    }
    return demomath::randomUnitAt(now, kPostSalt, drawIndex_++);
}

unsigned PostProcess::nextIndex(unsigned n) {
    return std::min(n - 1, static_cast<unsigned>(nextUnit() * static_cast<float>(n)));
}

std::string PostProcess::targetName(int index) {
    switch (index) {
    case 0: return "postprocess_1024";
    case 1: return "postprocess_1024_2";
    case 2: return "postprocess_1024_3";
    case 3: return "postprocess_1024_4";
    default: return {};
    }
}

void PostProcess::pushTarget() {
    int index = static_cast<int>(stack_.size());
    if (index > 3) {
        logLine() << "PostProcess rendertarget stack size too high (" << stack_.size() << ")!" << std::endl;
        index = 0;
    }
    stack_.push_back(index);
}

void PostProcess::setHalfResolution(bool half) {
    half_ = half;
    applyResolution();
}

void PostProcess::applyResolution() {
    TextureManager& tm = TextureManager::instance();
    for (int i = 0; i < 4; ++i) {
        const Image* image = tm.getImage(targetName(i));
        if (!image || image->width() < 2 || image->width() != image->height()) continue;
        // A size other than the one applied here is a new declaration.
        if (image->width() != applied_[i]) declared_[i] = image->width();
        const int size = half_ ? declared_[i] / 2 : declared_[i];
        if (image->width() != size && !tm.resizeRenderTarget(targetName(i), size, size)) continue;
        applied_[i] = size;
    }
}

void PostProcess::beginTargets() {
    if (stack_.empty()) {
        logLine() << "Trying to do postprocessing without valid render targets!" << std::endl;
        return;
    }
    if (half_) applyResolution();
    TextureManager::instance().bindTextureFBO(targetName(stack_.back()));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PostProcess::popTarget() { popTarget(true); }

void PostProcess::popTarget(bool clearColour) {
    if (stack_.empty()) {
        logLine() << "stack empty - trying to do too many postprocessing effects!" << std::endl;
        return;
    }
    stack_.pop_back();
    TextureManager& tm = TextureManager::instance();
    if (!stack_.empty()) {
        tm.bindTextureFBO(targetName(stack_.back()));
        // The depth buffer is shared by every target of this size and holds
        // the level above's geometry: always cleared for what is drawn next.
        glClear(clearColour ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    } else {
        tm.unbindFBO();
    }
}

Shader* PostProcess::requireShader(const std::string& name) {
    Shader* shader = ShaderManager::instance().findShader(name);
    if (!shader) ShaderManager::instance().noteMissing(name);
    if (!shader && reported_.insert("shader " + name).second)
        logLine() << "PostProcess - shader " << name << " is missing, its effect draws nothing" << std::endl;
    return shader;
}

bool PostProcess::requireTarget(const std::string& name) {
    if (TextureManager::instance().hasTexture(name)) return true;
    if (reported_.insert("texture " + name).second)
        logLine() << "PostProcess - texture " << name << " is missing, its effect draws nothing" << std::endl;
    return false;
}

template <class SetUniforms>
void PostProcess::simplePass(const char* program, bool noise, SetUniforms setUniforms) {
    // No source without a level: popTarget reports it.
    if (stack_.empty()) {
        popTarget();
        return;
    }
    const int source = stack_.back();
    const std::string sourceName = targetName(source);
    Shader* shader = requireShader(program);
    if (!shader || !requireTarget(sourceName)) {
        popTarget(); // keeps the stack balanced
        return;
    }

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    shader->bind();
    setUniforms(*shader);
    if (noise) {
        // Chosen after the uniforms' random numbers, in the generator's order.
        const char* noiseName = kNoiseTextures[nextIndex(3)];
        if (!requireTarget(noiseName)) {
            glDepthMask(GL_TRUE);
            ShaderManager::instance().unbindShader();
            popTarget();
            return;
        }
        glActiveTexture(GL_TEXTURE1);
        TextureManager::instance().bindTexture(noiseName, GL_TEXTURE1);
    }
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);
    // The pass writes every pixel of the level below, unblended: clearing
    // its colour first would only cost a full write of the target.
    popTarget(false);
    drawFullscreenTexture(sourceName);
    glDepthMask(GL_TRUE);
    ShaderManager::instance().unbindShader();
}

void PostProcess::colorSplitPass(float red, float green, float blue, float power) {
    PassSpan span("post: colour split");
    simplePass("postprocess_colorsplit", true, [&](Shader& s) {
        s.setUniform1i("tex0", 0);
        s.setUniform1i("noisetex", 1);
        const float r1 = nextUnit(), r2 = nextUnit();
        s.setUniform2f("noise_r", r1 * red, r2 * red);
        const float r3 = nextUnit(), r4 = nextUnit();
        s.setUniform2f("noise_g", r3 * green, r4 * green);
        const float r5 = nextUnit(), r6 = nextUnit();
        s.setUniform2f("noise_b", r5 * blue, r6 * blue);
        s.setUniform1f("noisepower", power);
    });
}

void PostProcess::noisePass(float power) {
    PassSpan span("post: noise");
    simplePass("postprocess_noise", true, [&](Shader& s) {
        s.setUniform1f("power", power);
        s.setUniform1i("tex0", 0);
        s.setUniform1i("noisetex", 1);
        const float x = nextUnit(), y = nextUnit();
        s.setUniform2f("noiseoffset", x, y);
    });
}

void PostProcess::invertPass(float blendFactor) {
    PassSpan span("post: invert");
    simplePass("postprocess_invert", false, [&](Shader& s) {
        s.setUniform1f("blendfactor", blendFactor);
        s.setUniform1i("tex0", 0);
    });
}

void PostProcess::stillPass() {
    PassSpan span("post: still");
    simplePass("postprocess_still", false, [](Shader& s) { s.setUniform1i("tex0", 0); });
}

void PostProcess::downsample(int index) {
    // The level is brought to 1024 x 1024 in postprocess_1024, then halved
    // twice. A level of that size already is halved straight into the 512
    // target: copying it into postprocess_1024 first (a full-size pass)
    // would give the same 512 picture.
    const std::string source = targetName(index);
    TextureManager& tm = TextureManager::instance();
    const Image* image = tm.getImage(source);
    const Image* full = tm.getImage(kTarget1024);
    const bool sameSize = image && full && image->width() == full->width() && image->height() == full->height();
    if (sameSize) {
        copyTextureToTarget(source, kTarget512);
    } else {
        copyTextureToTarget(source, kTarget1024);
        copyTextureToTarget(kTarget1024, kTarget512);
    }
    copyTextureToTarget(kTarget512, kTarget256);
}

void PostProcess::glowPass(int steps, float xStep, float yStep, float blurAlpha, float exponent) {
    PassSpan span("post: glow");
    if (stack_.empty()) {
        popTarget();
        return;
    }
    const int source = stack_.back();
    const std::string sourceName = targetName(source);
    const bool useExp = exponent > 0.00001f;
    const bool blur = steps > 0;

    // Everything the effect needs, checked before anything is drawn.
    ShaderManager& sm = ShaderManager::instance();
    bool ready = true;
    for (const char* t : {sourceName.c_str(), kTarget1024, kTarget512, kTarget256, kTarget128})
        ready = requireTarget(t) && ready;
    if (blur) ready = requireTarget(kTarget128b) && ready;
    Shader* expShader = useExp ? requireShader("postprocess_exp") : nullptr;
    Shader* blurx = blur ? requireShader("postprocess_blurx") : nullptr;
    Shader* blury = blur ? requireShader("postprocess_blury") : nullptr;
    Shader* combine = requireShader("postprocess_glowcombine");
    if (!ready || (useExp && !expShader) || (blur && (!blurx || !blury)) || !combine) {
        popTarget();
        return;
    }

    TextureManager& tm = TextureManager::instance();
    TextureManager::resetTextureUnits();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);

    downsample(source);
    if (useExp) {
        expShader->bind();
        expShader->setUniform1f("expfactor", exponent);
        expShader->setUniform1i("tex0", 0);
    }
    // With the exponent program this copy runs through it; it stays bound.
    copyTextureToTarget(kTarget256, kTarget128);

    for (int i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        blurx->bind();
        blurx->setUniform1f("blurscale", t * xStep);
        blurx->setUniform1f("bluralpha", blurAlpha);
        blurx->setUniform1i("tex", 0);
        copyTextureToTarget(kTarget128, kTarget128b);
        blury->bind();
        blury->setUniform1f("blurscale", t * yStep);
        blury->setUniform1f("bluralpha", blurAlpha);
        blury->setUniform1i("tex", 0);
        copyTextureToTarget(kTarget128b, kTarget128);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1, 1, 1, 1);
    render::setOrthoProjection(1, 1);
    popTarget();

    combine->bind();
    combine->setUniform1i("tex0", 0);
    combine->setUniform1i("tex1", 1);
    tm.bindTexture(sourceName, GL_TEXTURE0);
    tm.bindTexture(kTarget128, GL_TEXTURE1);
    static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (const auto& c : kCorners) {
        glMultiTexCoord2fARB(GL_TEXTURE0, c[0], c[1]);
        glVertex2f(c[0], c[1]);
    }
    glEnd();

    render::setPerspectiveProjection();
    sm.unbindShader();
    glDepthMask(GL_TRUE);
    TextureManager::resetTextureUnits();
    glDisable(GL_BLEND);
}
