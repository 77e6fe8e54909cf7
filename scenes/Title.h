#pragma once
// The opening scene: the group logo and the production title fade in and out
// in front of a fixed camera, each following its own event, through a
// colour-split pass whose strength oscillates ("splitspeed", "splitpower")
// and a glow pass.
#include "democore/Scene.h"
#include "democore/SyncHandle.h"
#include "demomath/Vector3.h"
#include "render/TextureHandle.h"
#include "scenes/SceneParams.h"

#include <cmath>
#include <optional>
#include <string>

namespace scenes {

class Title : public democore::Scene {
public:
    void init() override;
    void deinit() override {}
    void update() override;
    void draw() override;

    // Opacity of a logo for its event's value v: sin(pi v), 0 at both ends.
    static float logoAlpha(float eventValue);
    // Strength of the colour split at entry position t: sin(speed t), by
    // default sin(30 t).
    static float splitAmplitude(float t, float speed = 30.0f) { return std::sin(speed * t); }

    struct LogoQuad {
        demomath::Vector3 centre;
        float width = 0.0f, height = 0.0f;
    };
    // Centre "logopos" + "logodelta" t and the size in world units of a logo
    // image of w x h pixels at "logosize" world units per pixel.
    static LogoQuad logoQuad(const demomath::Vector3& pos, const demomath::Vector3& delta, float logoSize,
                             int w, int h, float t);

    const demomath::Vector3& cameraPosition() const { return cameraPosition_; }

private:
    void drawLogo(render::TextureHandle& logo, float alpha);
    void setCamera();

    demomath::Vector3 cameraPosition_, cameraTarget_, cameraUp_;
    std::optional<TitleParams> params_; // resolved at init
    // Found by name at the first use and again only after a script read.
    democore::SyncHandle<Event> groupLogoEvent_{"grouplogo"}, demoTitleEvent_{"demotitle"};
    render::TextureHandle groupLogo_{"voxlogo.png"}, demoTitle_{"title.png"};
};

} // namespace scenes
