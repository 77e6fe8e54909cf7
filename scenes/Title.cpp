#include "scenes/Title.h"

#include "base/DemoTime.h"
#include "render/DrawState.h"
#include "render/ImmediateBatch.h"
#include "render/Image.h"
#include "render/PassTimes.h"
#include "render/PostProcess.h"
#include "render/Projection.h"
#include "render/TextureManager.h"
#include "render/TextureUnit.h"
#include "scenes/SceneUtil.h"

namespace scenes {

void Title::init() {
    params_.emplace();
    // The camera is fixed. Setting it here as well as in update keeps a draw
    // that comes before the first update step (the very first frame) from
    // looking from the origin at the origin, a degenerate view.
    setCamera();
}

void Title::setCamera() {
    cameraPosition_ = demomath::Vector3(0.0f, 0.0f, -10.0f);
    cameraTarget_ = demomath::Vector3(0.0f, 0.0f, 0.0f);
    cameraUp_ = demomath::Vector3(0.0f, 1.0f, 0.0f);
}

void Title::update() {
    setCamera();
}

float Title::logoAlpha(float eventValue) { return std::sin(kScenePi * eventValue); }

Title::LogoQuad Title::logoQuad(const demomath::Vector3& pos, const demomath::Vector3& delta, float logoSize,
                                int w, int h, float t) {
    LogoQuad quad;
    quad.centre = pos + delta * t;
    quad.width = static_cast<float>(w) * logoSize;
    quad.height = static_cast<float>(h) * logoSize;
    return quad;
}

void Title::drawLogo(render::TextureHandle& logo, float alpha) {
    TextureManager& textures = TextureManager::instance();
    const TitleParams& params = *params_;
    textures.bindTexture(logo, render::textureUnit(0));
    const Image* image = logo.image();
    const int w = image ? image->width() : 0;
    const int h = image ? image->height() : 0;
    const LogoQuad q = logoQuad(params.logoPos(), params.logoDelta(), params.logoSize(), w, h, position);
    const demomath::Vector3& p = q.centre;
    const float hw = q.width / 2.0f, hh = q.height / 2.0f;

    render::setDepthTest(false);
    render::enableBlending(render::Blend::Additive);
    render::setColour(1.0f, 1.0f, 1.0f, alpha);
    // The camera looks along +z from z = -10, so world x runs to the left on
    // screen and the texture's horizontal axis runs against it.
    {
        render::ImmediateBatch quad(render::Primitive::Quads);
        quad.texCoord(1, 1);
        quad.vertex(p.x - hw, p.y - hh, p.z);
        quad.texCoord(0, 1);
        quad.vertex(p.x + hw, p.y - hh, p.z);
        quad.texCoord(0, 0);
        quad.vertex(p.x + hw, p.y + hh, p.z);
        quad.texCoord(1, 0);
        quad.vertex(p.x - hw, p.y + hh, p.z);
    }
    render::setDepthTest(true);
}

void Title::draw() {
    if (!params_) return; // not initialised yet
    const TitleParams& params = *params_;
    PostProcess& post = PostProcess::instance();
    PassSpan span("scene");
    render::setLookAt(cameraPosition_, cameraTarget_, cameraUp_);
    TextureManager::resetTextureUnits();

    post.pushTarget();
    post.pushTarget();
    post.beginTargets();
    const int now = base::demoTime();
    drawLogo(groupLogo_, logoAlpha(democore::eventValueAt(groupLogoEvent_, now)));
    drawLogo(demoTitle_, logoAlpha(democore::eventValueAt(demoTitleEvent_, now)));
    const float split = splitAmplitude(position, params.splitSpeed());
    post.colorSplitPass(split, split, split, params.splitPower());
    TextureManager::resetTextureUnits();
    post.glowPass(params.glowSteps(), params.glowXStep(), params.glowYStep(), params.glowBlurAlpha(),
                  params.glowExp());
}

} // namespace scenes
