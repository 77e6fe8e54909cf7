/*
 * Keeps a decaying picture trail in one render target and cross-fades a cycle of caustic pictures
 * that can feed it. passesDue measures the elapsed ticks, passTime spreads the passes over them,
 * and each applyFeedback re-renders what was drawn after beginCapture. The flow half is split in
 * two: updateFlow only changes the fade state, and drawFlow turns the latest state into the
 * texture that applyFeedback samples, so it has to come first.
 */
#include "scenes/FeedbackFlow.h"

#include "render/Projection.h"
#include "demomath/Random.h"
#include "render/DrawOps.h"
#include "render/ShaderHandle.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "render/DrawState.h"
#include "render/TextureUnit.h"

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

FeedbackFlow::FeedbackFlow() {
    flowTextures_[0].setName("flowtest.png");
    for (int n = 1; n < static_cast<int>(flowTextures_.size()); ++n)
        flowTextures_[static_cast<std::size_t>(n)].setName(causticName(n));
    for (std::size_t i = 0; i < noise_.size(); ++i) noise_[i].setName(kNoiseTextures[i]);
}

void FeedbackFlow::setTargetName(const std::string& name, const std::string& partner) {
    target_.setName(name);
    partner_.setName(partner);
}

std::string FeedbackFlow::causticName(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "cau_%03d.jpg", n);
    return buffer;
}

// Leaves the target bound so that the caller's geometry lands in it, whereas clear() unbinds it
// again.
void FeedbackFlow::beginCapture() {
    TextureManager::instance().bindTextureFBO(target_);
    // The colour is the effect's memory and stays. The depth buffer is shared
    // with every other target of the same size and holds whatever the last
    // pass left there, which would hide parts of the new geometry at random.
    render::clearDepth();
}

namespace {
// Rounds down for negative times too: -1 ms with step 10 gives tick -1, where plain division would
// give 0 and make the tick around zero twice as long.
int tickOf(int ms, int step) { return ms >= 0 ? ms / step : (ms - step + 1) / step; }
} // namespace

int FeedbackFlow::passesDue(int now) {
    const int tick = tickOf(now, kPassMs);
    int passes = 1;
    // Two frames within one tick, such as 101 and 109 ms, give 0 passes for the second, so a fast
    // frame rate adds no extra decay.
    if (passed_ && tick >= lastPassTick_) passes = std::min(tick - lastPassTick_, kMaxPasses);
    passed_ = true;
    lastPassTick_ = tick;
    return passes;
}

// Needs due of at least 1, because passesRun(0) is 0 and would become the divisor.
int FeedbackFlow::passTime(int now, int due, int i) {
    const int passes = passesRun(due);
    // Multiplying before dividing keeps the spacing even, and the last pass always lands on the
    // current tick. With now 1000, due 5 and a budget of 2, the passes belong to 980 and 1000 ms.
    return (tickOf(now, kPassMs) - (passes - 1 - i) * due / passes) * kPassMs;
}

void FeedbackFlow::clear() {
    TextureManager::instance().bindTextureFBO(target_);
    render::clearColour(0.0f, 0.0f, 0.0f);
    TextureManager::instance().unbindFBO();
}

void FeedbackFlow::applyFeedback(float time, int passTime, int passMs) {
    TextureManager& textures = TextureManager::instance();
    ShaderManager& shaders = ShaderManager::instance();
    Shader* shader = program_.get();
    for (render::TextureHandle& texture : noise_) texture.refresh(); // one is picked per pass
    textures.bindTexture(target_, render::textureUnit(0));
    textures.bindTexture(target_, render::textureUnit(1));
    textures.bindTexture(feedFromFlow_ ? flowTarget_ : flowTextures_[0], render::textureUnit(2));
    textures.bindTexture(noise_[demomath::randomAt(passTime, kFeedbackSalt, 0) % 3], render::textureUnit(3));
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
    // An unset partner name or a partner without a texture selects the fallback of drawing the
    // target onto itself.
    const bool pingPong = !partner_.name().empty() && partner_.texture();
    if (pingPong) {
        copyTextureToTarget(target_, partner_);
        // After the swap target_ holds the fresh picture and the old one becomes the next pass's
        // destination, so targetName() changes with every such pass.
        std::swap(target_, partner_);
    } else {
        copyTextureToTarget(target_, target_);
    }
    shaders.unbindShader();
    render::setDepthTest(true);
    TextureManager::resetTextureUnits();
}

void FeedbackFlow::drawResult() { drawFullscreenTexture(target_); }

void FeedbackFlow::advanceFlow() {
    phase_ += 0.01f;
    // A picture lasts about 50 steps. The old next_ becomes source_ just as its fade is complete,
    // so the change does not show; after 32 the cycle returns to 1, since slot 0 holds no caustic
    // frame.
    while (phase_ > 0.5f) {
        frameNumber_ += 1;
        if (frameNumber_ == 33) frameNumber_ = 1;
        source_ = frameNumber_;
        next_ = frameNumber_ == 32 ? 1 : frameNumber_ + 1;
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
    for (render::TextureHandle& texture : flowTextures_) texture.refresh(); // the cycle's next frames
    textures.bindTextureFBO(flowTarget_);
    textures.bindTexture(flowTextures_[source_], render::textureUnit(0));
    render::setDepthTest(false);
    render::setTexturing(true);
    render::enableBlending(render::Blend::SourceOnly);
    render::setOrthoProjection(1, 1);
    const auto quad = drawUnitQuad;
    // The two quads carry the weights 1 - fade_ and fade_, for example 0.75 and 0.25, which sum to
    // 1 and keep the brightness level through the fade.
    render::setColour(1, 1, 1, 1.0f - fade_);
    quad();
    render::setBlendFunction(render::Blend::Additive);
    textures.bindTexture(flowTextures_[next_], render::textureUnit(0));
    render::setColour(1, 1, 1, fade_);
    quad();
    textures.unbindFBO();
    render::setPerspectiveProjection();
}

void FeedbackFlow::setFlowMode(bool on) {
    if (on && !flowOn_) {
        flowOn_ = true;
        feedFromFlow_ = true;
        source_ = 1;
        next_ = 2;
        fade_ = 0.0f;
        // Marks the target stale so that drawFlow fills it even before the first step has run.
        flowStale_ = true;
    } else if (!on && flowOn_) {
        flowOn_ = false;
        source_ = next_ = 0;
        feedFromFlow_ = false;
    }
}

} // namespace scenes
