// The tutorial's scene (docs/new-production.md, examples/minimal): rings that
// run outwards across the screen, breathe with the beat clock "beat", flash
// with the trigger list "kick" and fade with the events "fadein" and
// "fadeout", with a picture in the middle. One shader pair ("pulse") draws
// everything on one screen-filling quad; the scene only feeds it values.
// Its parameters (namespace "pulse" in the script) are declared in
// scenes/SceneParams.cpp with their defaults, like every scene's.
#include "base/DemoTime.h"
#include "democore/BeatClock.h"
#include "democore/Scene.h"
#include "democore/SyncHandle.h"
#include "democore/SyncManager.h"
#include "democore/TriggerList.h"
#include "render/DrawOps.h"
#include "render/Projection.h"
#include "render/Shader.h"
#include "render/ShaderHandle.h"
#include "render/ShaderManager.h"
#include "render/TextureHandle.h"
#include "render/TextureManager.h"
#include "scenes/SceneParams.h"
#include "scenes/SceneUtil.h"
#include "render/DrawState.h"
#include "render/TextureUnit.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace scenes {

namespace {

class Pulse : public democore::Scene {
public:
    void init() override {
        travel_ = 0.0f;
        params_.emplace(); // the handles of namespace pulse
    }
    void deinit() override {}
    // One fixed 10 ms step: the rings travel at "ringspeed" ring widths per second.
    void update() override {
        if (params_) travel_ += params_->ringSpeed() * 0.01f;
    }
    void draw() override;

private:
    float travel_ = 0.0f;
    std::optional<PulseParams> params_; // made at init
    // Found by name at the first use and again only after a script read.
    democore::SyncHandle<Event> fadein_{"fadein"}, fadeout_{"fadeout"};
    democore::SyncHandle<TriggerList> kick_{"kick"};
    democore::SyncHandle<BeatClock> beat_{"beat"};
    render::ShaderHandle program_{"pulse"};
    render::TextureHandle grain_{"noise1.png"}, picture_{"moon.png"};
};

void Pulse::draw() {
    if (!params_) return; // not initialised yet
    const PulseParams& params = *params_;
    const BeatClock* beat = beat_.get();
    const TriggerList* kick = kick_.get();
    const int now = base::demoTime();
    const float fade = democore::eventValueAt(fadein_, now) * (1.0f - democore::eventValueAt(fadeout_, now));

    Shader* shader = program_.get();
    if (!shader) return; // logged by the shader manager
    render::setOrthoProjection(1.0f, 1.0f);
    render::setDepthTest(false);
    render::disableBlending();
    TextureManager& textures = TextureManager::instance();
    textures.bindTexture(grain_, render::textureUnit(0));
    textures.bindTexture(picture_, render::textureUnit(1));
    shader->bind();
    shader->setUniform1i("grain", 0);
    shader->setUniform1i("picture", 1);
    const demomath::Color3& background = params.background();
    const demomath::Color3& ring = params.ringColor();
    shader->setUniform3f("background", background.r, background.g, background.b);
    shader->setUniform3f("ringcolor", ring.r, ring.g, ring.b);
    shader->setUniform1f("rings", static_cast<float>(params.ringCount()));
    shader->setUniform1f("travel", travel_);
    shader->setUniform1f("phase", beat ? beat->phase() : 0.0f);
    shader->setUniform1f("kick", kick ? kick->weightedValue(now) : 0.0f);
    shader->setUniform1f("fade", fade);
    shader->setUniform1f("aspect", static_cast<float>(render::view().width()) /
                                       static_cast<float>(std::max(1, render::view().height())));
    drawUnitQuad();
    ShaderManager::instance().unbindShader();
    TextureManager::resetTextureUnits();
    render::setDepthTest(true);
}

} // namespace

std::unique_ptr<democore::Scene> makePulse() { return std::make_unique<Pulse>(); }

} // namespace scenes
