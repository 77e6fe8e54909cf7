#include "scenes/Still.h"

#include "base/DemoTime.h"
#include "demomath/MathUtil.h"
#include "demomath/Random.h"
#include "scenes/MusicCues.h"
#include "scenes/SceneUtil.h"
#include "render/Projection.h"

#include <algorithm>
#include <cmath>

namespace scenes {

Still::Still() = default;
Still::~Still() = default;

void Still::init() {
    params_ = std::make_unique<StillParams>();
    const StillParams& params = *params_;
    seeds_.clear();
    demomath::randomSeed(static_cast<std::uint32_t>(params.cameraSeed()));
    shotCount_ = 0;
    cameraSteps_ = 0;
    seeds_.reserve(400);
    for (int i = 0; i < 400; ++i) seeds_.push_back(demomath::randomInt(4294967295u));

    ground_ = std::make_unique<Ground>();
    ground_->init(params);
    noiseFrameCounter_ = 0;

    feedback_ = std::make_unique<FeedbackFlow>();
    feedback_->setTargetName("feedback_1", "feedback_0");

    airParticles_ = std::make_unique<AirParticles>(params);

    stars_.clear();
    secondStars_.clear();
    const int starCount = params.starCount();
    const demomath::Range starFade = params.starFade();
    for (int i = 0; i < starCount; ++i) stars_.push_back(Star::create(starFade));
    for (int i = 0; i < starCount / 2; ++i) secondStars_.push_back(Star::create(starFade));

    totems_.clear();
    const int totemCount = params.totemCount();
    for (int i = 0; i < totemCount; ++i) {
        totems_.emplace_back();
        totems_.back().build(params);
    }

    const int rainCount = params.rainTotemCount();
    rainTotems_.clear();
    for (int i = 0; i < rainCount; ++i) rainTotems_.push_back(createRainTotem(params));

    dust_.clear();
    const int dustCount = params.dustCount();
    for (int i = 0; i < dustCount; ++i) dust_.push_back(DustSpeck::create(params));

    startCameraShot();
    cutShot_ = -1;
    // The generators of the later shots and of the particles: the next draws
    // of the sequence above, so the seed still decides everything.
    shotRandom_.seed(demomath::randomUInt());
    particleRandom_.seed(demomath::randomUInt());

    // The poem's words are content; re-reading them here lets an author see
    // an edited poem after a reload.
    poem_ = PoemOverlay(PoemOverlay::readPoemFile(PoemOverlay::kPoemFile));
}

void Still::startCameraShot() {
    const StillParams& params = *params_;
    shotCount_ += 1;
    const float h = params.cameraHeight().random();
    const float r = params.cameraRadius().random();
    const float a = 2.0f * kScenePi * demomath::randomUnit();
    // The moon the special shots look at is where the sky pass draws it,
    // whether or not a frame has been drawn yet.
    if (shotCount_ == 3 || shotCount_ == 7) moonPosition_ = firstMoonPosition();
    cameraPosition_ = demomath::Vector3(r * std::sin(a), h, r * std::cos(a));
    if (shotCount_ == 3) {
        cameraTarget_ = moonPosition_;
    } else if (shotCount_ == 7) {
        // The shot that opens night II (73.3 s) looks down across the ground
        // the caustic light is rising over, from a little above it.
        cameraPosition_.y = std::max(h, 2.5f);
        cameraTarget_ = demomath::Vector3(cameraPosition_.x * 0.45f, 0.0f, cameraPosition_.z * 0.45f);
    } else
        cameraTarget_ = demomath::Vector3(0.0f, h, 0.0f) + demomath::randomOnSphere(1.0f) * 2.0f;
    cameraUp_ = demomath::Vector3(0.0f, 1.0f, 0.0f);
    shotLength_ = shotTimeLeft_ = params.cameraTime().random();
    const float s = params.cameraSpeed().random();
    const float v = params.cameraTargetSpeed().random();
    cameraVelocity_ = demomath::randomOnSphere(1.0f) * s;
    targetVelocity_ = demomath::randomOnSphere(1.0f) * v;
    targetVelocity_.y = std::fabs(targetVelocity_.y); // the target never sinks
    // Timed shots fade in from black; the music's cuts are hard, also on the
    // scene's very first frame, which comes before its first step.
    cameraFade_ = cutList() ? 1.0f : 0.0f;
}

const TriggerList* Still::cutList() {
    cutList_.setName(params_->cutTriggers());
    return cutList_.get();
}

demomath::Vector3 Still::firstMoonPosition() const {
    const StillParams& params = *params_;
    return demomath::sphericalToCartesian(params.moonDist(), params.moonAngle1(), params.moonAngle2());
}

float Still::shotFade(float timeLeft, float length, float exponent) {
    if (!(length > 0.0f)) return 0.0f;
    const float s = std::sin(kScenePi * timeLeft / length);
    // Past either end of the shot the sine turns negative, which a fractional
    // exponent would turn into NaN; the shot is over there, so the picture is black.
    if (!(s > 0.0f)) return 0.0f;
    return std::pow(s, exponent);
}

void Still::update() {
    if (!ground_) return; // not initialised yet
    const StillParams& params = *params_;
    {
        demomath::RandomStream::Use use(particleRandom_);
        airParticles_->update(AirParticles::budget(params.maxAirParticles(), democore::eventValueAt(particlesEvent_, base::demoTime())));
    }
    noiseFrameCounter_ += 1;

    feedback_->effectSpeed = params.effectSpeed1();
    feedback_->noisePower = params.noisePower1();
    feedback_->feedPower = params.feedPower1();
    feedback_->vorticity = params.vorticity1();
    feedback_->timeModifier = params.timeModifier1();

    const int now = base::demoTime();
    const float speed = 1.0f + params.cameraLiftSpeed() * liftAt(now);
    cameraPosition_ += cameraVelocity_ * speed;
    cameraTarget_ += targetVelocity_ * speed;
    // The camera never sinks to the ground: from below it the grid's lines
    // cross the sky as straight streaks, and on it the ground fills the
    // picture as a flat haze. It glides along the lowest height instead.
    const float floor = std::max(params.cameraHeight().min, 0.3f);
    if (cameraPosition_.y < floor) {
        cameraPosition_.y = floor;
        cameraVelocity_.y = std::fabs(cameraVelocity_.y) * 0.25f;
    }
    ground_->follow(cameraPosition_);
    cameraHistory_[static_cast<std::size_t>(cameraSteps_ % kCameraHistory)] = {now, cameraPosition_, cameraTarget_};
    cameraSteps_ += 1;

    if (const TriggerList* cuts = cutList()) {
        // The music's cuts: a new shot whenever the count of cuts passed
        // changes (also when the clock moves back), the picture at full
        // strength throughout. The shot the scene starts with runs until the
        // first cut after the scene's first step. Each step sees its own
        // moment as now, so a cut lands on the step of its millisecond.
        const int shot = cutAt(*cuts, base::demoTime()).shot;
        if (cutShot_ >= 0 && shot != cutShot_) {
            demomath::RandomStream::Use use(shotRandom_);
            startCameraShot();
        }
        cutShot_ = shot;
        cameraFade_ = 1.0f;
    } else {
        cutShot_ = -1;
        // At 100 steps per second a shot lasts "cameratime" seconds while the
        // camera is at height 1 or above, and runs out five times faster below.
        shotTimeLeft_ -= cameraPosition_.y < 1.0f ? 0.05f : 0.01f;
        cameraFade_ = shotFade(shotTimeLeft_, shotLength_, params.cameraFadeExp());
        if (shotTimeLeft_ < 0.0f) {
            demomath::RandomStream::Use use(shotRandom_);
            startCameraShot();
        }
    }
    // The caustic loop runs (and feeds the feedback pass) while its light is on.
    feedback_->setFlowMode(causticLight() > 0.0f);
    feedback_->updateFlow();
}

float Still::causticLight() const {
    const float power = params_ ? params_->causticPower() : 0.0f;
    return power > 0.0f ? power * democore::eventValueAt(causticsEvent_, base::demoTime()) : 0.0f;
}

float Still::liftAt(int ms) const {
    const float x = std::clamp(democore::eventValueAt(liftEvent_, ms), 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

void Still::applyCamera() const { applyCameraAt(base::demoTime()); }

void Still::applyCameraAt(int ms) const {
    demomath::Vector3 position = cameraPosition_, target = cameraTarget_;
    // The newest recorded step at or before ms.
    const int kept = std::min(cameraSteps_, kCameraHistory);
    for (int i = 0; i < kept; ++i) {
        const CameraStep& step = cameraHistory_[static_cast<std::size_t>((cameraSteps_ - 1 - i) % kCameraHistory)];
        if (step.time <= ms) {
            position = step.position;
            target = step.target;
            break;
        }
    }
    const float lift = params_ ? params_->cameraLift() * liftAt(ms) : 0.0f;
    render::setLookAt(demomath::Vector3(position.x, position.y + lift, position.z),
                      demomath::Vector3(target.x, target.y + lift, target.z), cameraUp_);
}

} // namespace scenes
