// The Still scene's frame: capture into the feedback target, the feedback
// pass, the post-processing chain with sky, poem, dust and totems, the fade
// and the poem once more over the faded picture.
#include "scenes/Still.h"

#include "base/DemoTime.h"
#include "demomath/Color.h"
#include "demomath/MathUtil.h"
#include "render/DrawOps.h"
#include "render/DrawState.h"
#include "render/GLView.h"
#include "render/ImmediateBatch.h"
#include "render/MatrixScope.h"
#include "render/PassTimes.h"
#include "render/PostProcess.h"
#include "render/Projection.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "render/TextureUnit.h"
#include "scenes/MusicCues.h"
#include "scenes/SceneUtil.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace scenes {

void Still::drawTrail() {
    if (!ground_) return; // not initialised yet
    runTrail();
    drawTime_ = base::demoTime();
}

void Still::runTrail() {
    PassSpan span("scene: trail");
    // The caustic target as the last step left it, before anything samples it.
    feedback_->drawFlow();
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
        const int passTime = FeedbackFlow::passTime(now, due, i);
        drawTime_ = passTime;
        feedback_->beginCapture();
        applyCameraAt(passTime);
        drawSky(true);
        drawTotems(0);
        TextureManager::instance().unbindFBO();
        feedback_->applyFeedback(position, passTime, due * FeedbackFlow::kPassMs / passes);
    }
}

void Still::draw() {
    if (!ground_) return; // not initialised yet
    const StillParams& params = *params_;
    PostProcess& post = PostProcess::instance();
    runTrail();
    const int now = base::demoTime();
    drawTime_ = now;
    applyCamera();

    std::optional<PassSpan> span(std::in_place, "scene");
    post.pushTarget();
    post.pushTarget();
    post.pushTarget();
    post.beginTargets();
    drawSky(false);
    // The trail is laid over the sky before the glow as a screen (src x
    // (1 - dst) + dst): over the dark night that is the plain sum, over the
    // bright sunrise band it approaches white smoothly instead of clipping
    // channel by channel in the 8-bit target, which flattened the gold to
    // R = G and turned it olive as the picture faded.
    render::enableBlending(render::Blend::Screen);
    render::setColour(1.0f, 1.0f, 1.0f, 1.0f);
    feedback_->drawResult();
    applyCamera();
    const PoemLayout layout{params.poemSize(), params.poemX(), params.poemY()};
    poem_.draw(layout);
    post.noisePass(0.003f);
    post.glowPass(params.glowSteps(), params.glowXStep(), params.glowYStep(), params.glowBlurAlpha(),
                  params.glowExp());
    applyCamera();
    drawDust();

    applyCamera();
    drawTotems(2);
    post.stillPass();
    drawStars();

    span.emplace("fade and text");
    // Behind the end card the picture settles to a calm, dimmer light.
    const float f = democore::eventValueAt(fadeinEvent_, now) * (1.0f - democore::eventValueAt(fadeoutEvent_, now)) *
                    cameraFade_ * (1.0f - 0.4f * democore::eventValueAt(endcardEvent_, now));
    render::enableBlending(render::Blend::Alpha);
    drawFullscreenQuad(demomath::Color4(0.0f, 0.0f, 0.0f, 1.0f - f));

    // Over the faded picture the poem gets its backing, stronger as the lift
    // and the sunrise brighten the band and the sky behind it.
    poem_.draw(layout, 0.5f + 0.4f * std::max(liftAt(now), sunriseAt(now)));
    TextureManager::resetTextureUnits();
}

void Still::drawSky(bool withGround) {
    const StillParams& params = *params_;
    TextureManager& textures = TextureManager::instance();
    ShaderManager& shaders = ShaderManager::instance();

    {
        // The sky's own moves end with it.
        render::MatrixScope matrix;
        if (withGround) {
            // The caustic light answers every kick ("groundpulse").
            const float kick = params.groundPulse() * params.pulsePower() * kickAt(drawTime_);
            const demomath::Color3 caustic = causticColorAt(drawTime_);
            ground_->draw(params, causticLight() * (1.0f + kick), &caustic);
            render::setTexturing(false);
        } else {
            // The dome goes only into the picture, not into the feedback target,
            // whose content is added over the picture and must stay dark where
            // nothing was drawn.
            drawDome();
        }
        render::enableBlending(render::Blend::Alpha);
        render::setDepthTest(false);
        render::setSmoothPoints(true);
        render::setTexturing(false);

        // The stars are not drawn here: in the trail they would smear into
        // tails, and through the glow and the stretch of the square targets
        // to the window they would swell into blobs (drawStars).

        // Moons: two additive discs facing the camera.
        render::setTexturing(true);
        render::setBlendFunction(render::Blend::Additive);
        textures.bindTexture(moonTexture_, render::textureUnit(0));
        render::setColour(1.0f, 1.0f, 1.0f, 1.0f);
        const float s = params.moonSize();
        const float d = params.moonDist();
        const float a1 = params.moonAngle1();
        const float a2 = params.moonAngle2();
        demomath::Vector3 right, up;
        cameraRightUp(right, up);
        moonPosition_ = firstMoonPosition();
        const demomath::Vector3 second = demomath::sphericalToCartesian(d, a1 + 1.571296f, a2 + 0.2f);
        static constexpr float kTex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        render::setDepthWrites(false);
        {
            render::ImmediateBatch quads(render::Primitive::Quads);
            billboardCorners(quads, moonPosition_, right, up, s, s, kTex);
            billboardCorners(quads, second, right, up, s, s, kTex);
        }
        render::setTexturing(false);
        render::setDepthWrites(true);

        // Horizon band: a cylinder wall of radius 250 through its own program.
        const demomath::Color4 c1 = params.horizonColor1();
        const demomath::Color4 c2 = params.horizonColor2();
        const float bandHeight = params.horizonHeight();
        Shader* horizon = horizonProgram_.get();
        if (horizon) {
            // The pulse list swells the band's glow on every trigger: both its
            // opacity and its colour.
            const float gain =
                pulseGain((pulseList_.setName(params.pulseTriggers()), pulseList_.get()), drawTime_, params.pulsePower());
            // The lift warms the night colour a step towards "horizonwarmcolor".
            // In night II the band takes the caustic light's hue by "skyteal".
            const float teal = tealAt(drawTime_) * 0.6f;
            const demomath::Color3 t = params.causticColor();
            float r = c1.r + (t.r - c1.r) * teal, g = c1.g + (t.g - c1.g) * teal, b = c1.b + (t.b - c1.b) * teal;
            const float warm = params.horizonWarmth() * liftAt(drawTime_);
            const demomath::Color3 w = params.horizonWarmColor();
            r += (w.r - r) * warm;
            g += (w.g - g) * warm;
            b += (w.b - b) * warm;
            horizon->bind();
            horizon->setUniform3f("col", r * gain, g * gain, b * gain);
            horizon->setUniform3f("sunrisecolor", c2.r * gain, c2.g * gain, c2.b * gain);
            horizon->setUniform1f("fade", democore::eventValueAt(taustafadeEvent_, drawTime_) * gain);
            horizon->setUniform1f("sunrise", sunriseAt(drawTime_));
        }
        render::enableBlending(render::Blend::Alpha);
        // The wall, and below it a skirt down to a third of its height under
        // the ground, where the glow fades out again: seen from the lifted
        // camera the wall's foot would otherwise cut across the far ground
        // as a polygon's edge.
        constexpr int kSegments = 48;
        // Each span: bottom height, its texture t, top height, its t.
        const float spans[2][4] = {{0.0f, 1.0f, bandHeight, 0.0f}, {-bandHeight / 3.0f, 0.0f, 0.0f, 1.0f}};
        for (const auto& span : spans) {
            render::ImmediateBatch strip(render::Primitive::TriangleStrip);
            for (int i = 0; i <= kSegments; ++i) {
                const float b = static_cast<float>(i) / kSegments * 2.0f * kScenePi;
                const float x = std::sin(b) * 250.0f, z = std::cos(b) * 250.0f;
                strip.texCoord(0, span[1]);
                strip.vertex(x, span[0], z);
                strip.texCoord(0, span[3]);
                strip.vertex(x, span[2], z);
            }
        }
        shaders.unbindShader();
        render::disableBlending();
    }
    // The air particles are drawn into the picture only: in the trail each
    // mote would smear into a comet's tail.
    if (!withGround) {
        applyCamera();
        airParticles_->draw();
    }
}

float Still::tealAt(int ms) const {
    const float power = params_->causticPower();
    if (!(power > 0.0f)) return 0.0f;
    // With the caustic light, and giving way to the lift's warmth.
    return params_->skyTeal() * std::clamp(democore::eventValueAt(causticsEvent_, ms), 0.0f, 1.0f);
}

void Still::drawStars() {
    const StillParams& params = *params_;
    const float light = 1.0f - params.sunriseStarFade() * std::sqrt(sunriseAt(drawTime_));
    if (stars_.empty() || !(light > 0.0f)) return;
    applyCamera();
    render::enableBlending(render::Blend::Additive);
    render::setDepthTest(false);
    render::setDepthWrites(false);
    render::setTexturing(false);
    render::setSmoothPoints(true);
    // Sizes in the window's pixels: "starsize" at 1080 lines, never below one
    // pixel; the halo is two wider rings, fainter outwards.
    const float lines = static_cast<float>(std::max(1, render::view().height()));
    const float core = std::max(1.0f, params.starSize() * lines / 1080.0f);
    const float halo = params.starHalo();
    const float twinkle = params.starTwinkle();
    const float seconds = static_cast<float>(drawTime_) * 0.001f;
    struct Ring {
        float size, alpha;
    };
    const Ring rings[3] = {{core * halo * 1.6f, 0.06f}, {core * halo, 0.16f}, {core, 1.0f}};
    for (const Ring& ring : rings) {
        if (!(ring.size > 0.0f)) continue;
        setPointSize(ring.size);
        render::ImmediateBatch points(render::Primitive::Points);
        std::uint32_t i = 0;
        for (const Star& star : stars_) {
            // Each star twinkles on its own period (1.3 to 4.2 s) and phase,
            // both a function of its index, so no random number is drawn.
            const std::uint32_t h = (++i) * 2654435761u;
            const float period = 1.3f + 2.9f * static_cast<float>(h >> 24) / 255.0f;
            const float phase = 6.2831853f * static_cast<float>((h >> 12) & 0xfffu) / 4096.0f;
            const float wave = 0.5f + 0.5f * std::sin(6.2831853f * seconds / period + phase);
            const float a = star.colour.a * light * (1.0f - twinkle * wave * wave) * ring.alpha;
            points.colour(0.86f, 0.9f, 1.0f, a);
            points.vertex(star.position.x, star.position.y, star.position.z);
        }
    }
    render::setDepthWrites(true);
    render::disableBlending();
}

void Still::drawDome() {
    const StillParams& params = *params_;
    const demomath::Color3 zenith = params.skyColor1(), horizon = params.skyColor2();
    const demomath::Color3 dawnZenith = params.dawnSkyColor1(), dawnHorizon = params.dawnSkyColor2();
    const auto black = [](const demomath::Color3& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; };
    // An all-black dome is the cleared picture already.
    if (black(zenith) && black(horizon) && black(dawnZenith) && black(dawnHorizon)) return;
    Shader* sky = skyProgram_.get();
    if (!sky) return; // logged by the shader manager
    sky->bind();
    sky->setUniform3f("zenith", zenith.r, zenith.g, zenith.b);
    sky->setUniform3f("horizon", horizon.r, horizon.g, horizon.b);
    sky->setUniform3f("dawnzenith", dawnZenith.r, dawnZenith.g, dawnZenith.b);
    sky->setUniform3f("dawnhorizon", dawnHorizon.r, dawnHorizon.g, dawnHorizon.b);
    sky->setUniform1f("sunrise", sunriseAt(drawTime_));
    // Night II tints the sky above the horizon with the caustic light's hue;
    // the lift warms it a step towards the band's warm colour and turns the
    // zenith violet ("liftzenithcolor"; black keeps the night's zenith).
    const demomath::Color3 teal = params.causticColor();
    sky->setUniform3f("tealhorizon", teal.r * 0.3f, teal.g * 0.3f, teal.b * 0.3f);
    sky->setUniform1f("teal", tealAt(drawTime_));
    const demomath::Color3 warm = params.horizonWarmColor();
    sky->setUniform3f("warmhorizon", warm.r, warm.g, warm.b);
    const float lift = liftAt(drawTime_);
    sky->setUniform1f("warmth", params.skyWarmth() * lift);
    const demomath::Color3 liftZenith = params.liftZenithColor();
    sky->setUniform3f("liftzenith", liftZenith.r, liftZenith.g, liftZenith.b);
    sky->setUniform1f("lift", black(liftZenith) ? 0.0f : lift);
    // The kick lifts the low sky with the band.
    sky->setUniform1f("kick", params.pulsePower() * kickAt(drawTime_));
    render::disableBlending();
    render::setDepthTest(false);
    render::setTexturing(false);
    render::setDepthWrites(false);
    // A sphere around the camera, well inside the far plane and beyond
    // everything else, in rings of constant elevation.
    {
        render::MatrixScope matrix;
        matrix.translate(cameraPosition_.x, cameraPosition_.y + params.cameraLift() * liftAt(drawTime_), cameraPosition_.z);
        constexpr int kRings = 12, kSegments = 24;
        constexpr float kRadius = 600.0f;
        for (int ring = 0; ring < kRings; ++ring) {
            const float e0 = kScenePi * (static_cast<float>(ring) / kRings - 0.5f);
            const float e1 = kScenePi * (static_cast<float>(ring + 1) / kRings - 0.5f);
            render::ImmediateBatch strip(render::Primitive::TriangleStrip);
            for (int i = 0; i <= kSegments; ++i) {
                const float a = 2.0f * kScenePi * static_cast<float>(i) / kSegments;
                for (float e : {e1, e0})
                    strip.vertex(kRadius * std::cos(e) * std::sin(a), kRadius * std::sin(e), kRadius * std::cos(e) * std::cos(a));
            }
        }
    }
    render::setDepthWrites(true);
    ShaderManager::instance().unbindShader();
}

float Still::nearFade(float distance, const demomath::Range& near) {
    if (!(near.max > near.min)) return 1.0f; // no fade asked for
    const float x = std::clamp((distance - near.min) / (near.max - near.min), 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

void Still::drawTotems(int mode) {
    if (mode != 0 && mode != 2) return;
    const StillParams& params = *params_;
    // The totems are light: soft sprites added to the picture, so that they
    // glow where they stand and never darken or block what is behind them.
    // They are tested against the depth of the ground but write none, so
    // overlapping sprites add up instead of cutting each other off.
    render::enableBlending(render::Blend::Additive);
    render::setDepthTest(true);
    render::setDepthWrites(false);
    demomath::Vector3 right, up;
    cameraRightUp(right, up);
    static constexpr float kWhole[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const demomath::Color3 tint = params.totemTint();
    totemTexture_.setName(params.totemTexture());
    const std::string& texture = totemTexture_.name();
    const demomath::Range near = params.totemNearFade();
    const float* sprite = texture.empty() ? nullptr : &kWhole[0][0];
    if (!texture.empty()) {
        TextureManager::instance().bindTexture(totemTexture_, render::textureUnit(0));
        render::setTexturing(true);
    } else {
        render::setTexturing(false);
    }
    const auto corners = [&](render::ImmediateBatch& quads, const TotemItem& item) {
        billboardCorners(quads, item.centre, right, up, item.halfWidth, item.halfHeight,
                         reinterpret_cast<const float (*)[2]>(sprite));
    };
    for (const Totem& totem : totems_) {
        render::ImmediateBatch quads(render::Primitive::Quads);
        for (const TotemItem& item : totem.items) {
            if (item.hidden) continue;
            // Faded out as the camera comes near, so that none fills the picture.
            const float fade = nearFade((item.centre - cameraPosition_).length(), near);
            if (fade <= 0.0f) continue;
            quads.colour(item.colour.r * tint.r, item.colour.g * tint.g, item.colour.b * tint.b, item.alpha * fade);
            corners(quads, item);
        }
    }
    {
        render::ImmediateBatch quads(render::Primitive::Quads);
        for (const TotemItem& item : rainTotems_) {
            const float p = rainTotemFade(item, position);
            if (p < 0.0f) continue;
            if (mode == 0)
                quads.colour(1.0f, 1.0f, 1.0f, item.alpha * p);
            else
                quads.colour(item.colour.r * tint.r, item.colour.g * tint.g, item.colour.b * tint.b, item.alpha * p);
            corners(quads, item);
        }
    }
    render::setTexturing(false);
    render::setDepthWrites(true);
    render::setBlendFunction(render::Blend::Alpha);
}

void Still::drawDust() const {
    // Dust catches the light: faint motes added to the picture. Dark points
    // of one or two pixels read as dirt on the picture, not as dust in the air.
    render::enableBlending(render::Blend::Additive);
    render::setTexturing(false);
    setPointSize(2.0f);
    const demomath::Color3 mote = params_->airParticleColor();
    render::ImmediateBatch points(render::Primitive::Points);
    for (const DustSpeck& speck : dust_) {
        points.colour(mote.r, mote.g, mote.b, speck.alpha * 0.25f);
        points.vertex(speck.position.x, speck.position.y, speck.position.z);
    }
}

} // namespace scenes
