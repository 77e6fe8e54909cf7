#include "scenes/FeedbackFlow.h"

#include "render/Projection.h"
#include "demomath/Random.h"
#include "render/DrawOps.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "render/DrawState.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace scenes {

namespace {
constexpr const char* kNoiseTextures[3] = {"kohina1.png", "kohina2.png", "kohina3.png"};
// Salt of the noise texture choice, a function of the pass's demo time.
constexpr uint32_t kFeedbackSalt = 0x66656564;
}

FeedbackFlow::FeedbackFlow() = default;

void FeedbackFlow::setTargetName(const std::string& name, const std::string& partner) {
    targetName_ = name;
    partnerName_ = partner;
}

std::string FeedbackFlow::causticName(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "cau_%03d.jpg", n);
    return buffer;
}

void FeedbackFlow::beginCapture() {
    TextureManager::instance().bindTextureFBO(targetName_);
    // The colour is the effect's memory and stays. The depth buffer is shared
    // with every other target of the same size and holds whatever the last
    // pass left there, which would hide parts of the new geometry at random.
    render::clearDepth();
}

namespace {
int tickOf(int ms, int step) { return ms >= 0 ? ms / step : (ms - step + 1) / step; }
} // namespace

int FeedbackFlow::passesDue(int now) {
    const int tick = tickOf(now, kPassMs);
    int passes = 1;
    if (passed_ && tick >= lastPassTick_) passes = std::min(tick - lastPassTick_, kMaxPasses);
    passed_ = true;
    lastPassTick_ = tick;
    return passes;
}

int FeedbackFlow::passTime(int now, int due, int i) {
    const int passes = passesRun(due);
    return (tickOf(now, kPassMs) - (passes - 1 - i) * due / passes) * kPassMs;
}

void FeedbackFlow::clear() {
    TextureManager::instance().bindTextureFBO(targetName_);
    render::clearColour(0.0f, 0.0f, 0.0f);
    TextureManager::instance().unbindFBO();
}

void FeedbackFlow::applyFeedback(float time, int passTime, int passMs) {
    TextureManager& textures = TextureManager::instance();
    ShaderManager& shaders = ShaderManager::instance();
    Shader* shader = shaders.getShader("feedback");
    textures.bindTexture(targetName_, GL_TEXTURE0);
    textures.bindTexture(targetName_, GL_TEXTURE1);
    textures.bindTexture(feedTexture_, GL_TEXTURE2);
    textures.bindTexture(kNoiseTextures[demomath::randomAt(passTime, kFeedbackSalt, 0) % 3], GL_TEXTURE3);
    if (shader) {
        shader->bind();
        shader->setUniform1i("sourcetexture", 0);
        shader->setUniform1i("destinationtexture", 1);
        shader->setUniform1i("feedtexture", 2);
        shader->setUniform1i("randomtexture", 3);
        shader->setUniform1f("effecttime", timeModifier * time);
        shader->setUniform1f("effectspeed", effectSpeed);
        shader->setUniform1f("feedpower", feedPower);
        shader->setUniform1f("noisepower", noisePower);
        shader->setUniform1f("vorticity", vorticity);
        shader->setUniform1f("passms", static_cast<float>(passMs));
    }
    render::setDepthTest(false);
    const bool pingPong = !partnerName_.empty() && textures.hasTexture(partnerName_);
    if (pingPong) {
        copyTextureToTarget(targetName_, partnerName_);
        std::swap(targetName_, partnerName_);
    } else {
        copyTextureToTarget(targetName_, targetName_);
    }
    shaders.unbindShader();
    render::setDepthTest(true);
    TextureManager::resetTextureUnits();
}

void FeedbackFlow::drawResult() { drawFullscreenTexture(targetName_); }

void FeedbackFlow::advanceFlow() {
    phase_ += 0.01f;
    while (phase_ > 0.5f) {
        frameNumber_ += 1;
        if (frameNumber_ == 33) frameNumber_ = 1;
        sourceTexture_ = causticName(frameNumber_);
        nextTexture_ = causticName(frameNumber_ == 32 ? 1 : frameNumber_ + 1);
        phase_ -= 0.5f;
    }
    fade_ = phase_ * 2.0f;
}

void FeedbackFlow::updateFlow() {
    if (!flowOn_) return;
    advanceFlow();
    flowStale_ = true;
}

void FeedbackFlow::drawFlow() {
    if (!flowOn_ || !flowStale_) return;
    flowStale_ = false;
    TextureManager& textures = TextureManager::instance();
    textures.bindTextureFBO("feedbackflow");
    textures.bindTexture(sourceTexture_, GL_TEXTURE0);
    render::setDepthTest(false);
    render::setTexturing(true);
    render::enableBlending(render::Blend::SourceOnly);
    render::setOrthoProjection(1, 1);
    const auto quad = drawUnitQuad;
    render::setColour(1, 1, 1, 1.0f - fade_);
    quad();
    render::setBlendFunction(render::Blend::Additive);
    textures.bindTexture(nextTexture_, GL_TEXTURE0);
    render::setColour(1, 1, 1, fade_);
    quad();
    textures.unbindFBO();
    render::setPerspectiveProjection();
}

void FeedbackFlow::setFlowMode(bool on) {
    if (on && !flowOn_) {
        flowOn_ = true;
        feedTexture_ = "feedbackflow";
        sourceTexture_ = "cau_001.jpg";
        nextTexture_ = "cau_002.jpg";
        fade_ = 0.0f;
        flowStale_ = true;
    } else if (!on && flowOn_) {
        flowOn_ = false;
        sourceTexture_ = nextTexture_ = feedTexture_ = "flowtest.png";
    }
}

} // namespace scenes
