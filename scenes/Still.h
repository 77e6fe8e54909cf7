#pragma once
// The production's main scene: a night field seen by a slowly drifting camera
// that cuts between random shots. A fogged ground grid, a dome of stars, two
// moons and a glowing horizon band; totems, rain totems, dust and air
// particles; all through a self-feeding render target and the noise, glow
// and still passes, darkened by a fade that follows the events "fadein" and
// "fadeout" and each shot's envelope, with the poem over it.
//
// The script can hand the shots to the music: with a cut list (parameter
// "cuttriggers") a new shot starts at every trigger of the list, as a hard
// cut without the envelope's dip through black (the feedback trail carries
// the old shot for a moment), and with a pulse list ("pulsetriggers") the
// horizon band swells by "pulsepower" on every trigger. With "causticpower"
// the event "caustics" lays the caustic loop over the ground as light and
// turns the feedback's flow mode on, so the loop also bends the trail.
//
// Init draws from the process-wide generator, reseeded with "cameraseed": the
// same seed gives the same stars, totems, rain totems, dust and first camera
// shot. Later shots and the air particles draw from generators of their own,
// seeded at the end of init and stepped only by the scene's 10 ms updates, so
// that what is shown at a moment does not depend on the frame rate or on what
// else drew random numbers in between.
#include "democore/Scene.h"
#include "democore/SyncHandle.h"
#include "demomath/Random.h"
#include "demomath/Color.h"
#include "demomath/Range.h"
#include "demomath/Vector3.h"
#include "render/ShaderHandle.h"
#include "render/TextureHandle.h"

#include <array>
#include "scenes/AirParticles.h"
#include "scenes/DustSpeck.h"
#include "scenes/FeedbackFlow.h"
#include "scenes/Ground.h"
#include "scenes/PoemOverlay.h"
#include "scenes/SceneParams.h"
#include "scenes/Star.h"
#include "scenes/Totem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace scenes {

class Still : public democore::Scene {
public:
    Still();
    ~Still() override;

    void init() override;
    void deinit() override {}
    void update() override;
    void draw() override;
    void drawTrail() override;

    // The envelope of a shot: sin(pi timeLeft / length)^exponent, 0 at both
    // ends of the shot and 1 at its middle; 0 outside the shot.
    static float shotFade(float timeLeft, float length, float exponent);
    // Opacity factor of a totem quad at a distance from the camera: 0 up to
    // near.min, rising smoothly to 1 at near.max; 1 when near.max is not
    // above near.min (no fade).
    static float nearFade(float distance, const demomath::Range& near);

    // What the sky pass stores when it draws the first moon (exposed so that
    // the shot logic can be exercised without drawing).
    void setMoonPosition(const demomath::Vector3& p) { moonPosition_ = p; }
    // Where the sky pass puts the first moon: a function of the parameters.
    demomath::Vector3 firstMoonPosition() const;
    const demomath::Vector3& moonPosition() const { return moonPosition_; }

    const std::vector<Star>& stars() const { return stars_; }
    const std::vector<Star>& secondStars() const { return secondStars_; }
    const std::vector<Totem>& totems() const { return totems_; }
    const std::vector<TotemItem>& rainTotems() const { return rainTotems_; }
    const std::vector<DustSpeck>& dust() const { return dust_; }
    const std::vector<std::uint32_t>& seeds() const { return seeds_; }
    int shotCount() const { return shotCount_; }
    // Cuts of the script's cut list passed at the last update; -1 while the
    // scene follows its own shot schedule (no cut list).
    int cutShot() const { return cutShot_; }
    float shotTimeLeft() const { return shotTimeLeft_; }
    float shotLength() const { return shotLength_; }
    float cameraFade() const { return cameraFade_; }
    const demomath::Vector3& cameraPosition() const { return cameraPosition_; }
    // Where the camera stands for a frame drawn at ms: the newest recorded
    // step at or before it (before the lift), else the current position.
    demomath::Vector3 cameraPositionAt(int ms) const;
    const demomath::Vector3& cameraTarget() const { return cameraTarget_; }
    const demomath::Vector3& cameraVelocity() const { return cameraVelocity_; }
    const demomath::Vector3& targetVelocity() const { return targetVelocity_; }
    int noiseFrameCounter() const { return noiseFrameCounter_; }
    Ground* ground() { return ground_.get(); }
    AirParticles* airParticles() { return airParticles_.get(); }
    FeedbackFlow* feedback() { return feedback_.get(); }
    const PoemOverlay& poem() const { return poem_; }
    // The handles of namespace still, made at init (none before).
    const StillParams* params() const { return params_.get(); }

private:
    void startCameraShot();
    // The caustic target and the feedback passes due now: everything of a
    // frame that the next frames see.
    void runTrail();
    void applyCamera() const;
    // The camera as it was at the step of demo time ms (the latest recorded
    // step at or before it, else the current one), lifted by the lift: the
    // feedback's passes each see the camera of their own moment, so the trail
    // is the same at any frame rate.
    void applyCameraAt(int ms) const;
    // How far the lift has come at ms (the event "lift", 0 before it).
    float liftAt(int ms) const;
    // How far the sunrise has come at ms: 0 before the event "sunrise", from
    // its first millisecond "sunrisestep", then on to 1 with the event.
    float sunriseAt(int ms) const;
    // The caustic light's colour at ms: "causticcolor", turned towards
    // "liftcausticcolor" by the lift.
    demomath::Color3 causticColorAt(int ms) const;
    // The kick's pulse at ms: 0 between kicks, 1 on a kick (the pulse list's
    // weighted value).
    float kickAt(int ms);
    // Stars as points of light, drawn on the window's own pixels after the
    // picture was stretched to it: a crisp core and a faint halo, twinkling.
    void drawStars();
    // How far night II's teal has come over the low sky at ms ("skyteal"
    // with the event "caustics").
    float tealAt(int ms) const;
    void drawSky(bool withGround);
    void drawDome();
    // Strength of the caustic light on the ground now: "causticpower" times
    // the event "caustics" (not asked for while the power is 0).
    float causticLight() const;
    float causticLightAt(int ms) const;
    void recordCamera(int ms);
    void cameraAt(int ms, demomath::Vector3& position, demomath::Vector3& target) const;
    void drawTotems(int mode);
    void drawDust() const;

    std::unique_ptr<StillParams> params_;
    std::unique_ptr<Ground> ground_;
    std::unique_ptr<AirParticles> airParticles_;
    std::unique_ptr<FeedbackFlow> feedback_;
    PoemOverlay poem_;
    demomath::Vector3 cameraPosition_, cameraTarget_, cameraUp_;
    demomath::Vector3 cameraVelocity_, targetVelocity_;
    struct CameraStep {
        int time = 0;
        demomath::Vector3 position, target;
    };
    // The camera of the last steps, enough for the trail's whole memory.
    static constexpr int kCameraHistory = 64;
    std::array<CameraStep, kCameraHistory> cameraHistory_{};
    int cameraSteps_ = 0;
    // The demo time the sky and the totems are drawn for (a feedback pass's
    // own moment, or now).
    int drawTime_ = 0;
    std::vector<TotemItem> rainTotems_;
    std::vector<std::uint32_t> seeds_; // 400 draws at init; nothing reads them
    int shotCount_ = 0;
    int cutShot_ = -1;
    float shotTimeLeft_ = 0.0f, shotLength_ = 0.0f;
    float cameraFade_ = 0.0f;
    demomath::Vector3 moonPosition_;
    std::vector<Totem> totems_;
    std::vector<DustSpeck> dust_;
    std::vector<Star> stars_;
    std::vector<Star> secondStars_; // built at init, never drawn
    int noiseFrameCounter_ = 0;
    demomath::RandomStream shotRandom_;
    demomath::RandomStream particleRandom_;
    // The script's events and cue lists, found by name at the first use and
    // again only after the script was read anew.
    mutable democore::SyncHandle<Event> particlesEvent_{"particles"}, causticsEvent_{"caustics"},
        fadeinEvent_{"fadein"}, fadeoutEvent_{"fadeout"}, sunriseEvent_{"sunrise"}, taustafadeEvent_{"taustafade"},
        endcardEvent_{"endcard"}, liftEvent_{"lift"};
    democore::SyncHandle<TriggerList> cutList_{"", true}, pulseList_{"", true};
    // The cut list named by "cuttriggers" now, or none.
    const TriggerList* cutList();
    // Demo time of the last cut passed (the scene's start before the first).
    int lastCutTime_ = 0;
    // Programs and textures, resolved at the first draw and again only after
    // the shaders or pictures were loaded anew.
    render::ShaderHandle skyProgram_{"sky"}, horizonProgram_{"horizon"};
    render::TextureHandle moonTexture_{"moon.png"}, totemTexture_;
};

} // namespace scenes
