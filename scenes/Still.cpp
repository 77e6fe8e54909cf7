#include "scenes/Still.h"

#include "base/DemoTime.h"
#include "demomath/MathUtil.h"
#include "demomath/Random.h"
#include "scenes/MusicCues.h"
#include "scenes/SceneUtil.h"
#include "democore/TimelineEntry.h"
#include "render/Projection.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {
constexpr int kStepMs = democore::TimelineEntry::kStepMs;
} // namespace

Still::Still() = default;
Still::~Still() = default;

void Still::init() {
    params_ = std::make_unique<StillParams>();
    const StillParams& params = *params_;
    seeds_.clear();
    demomath::randomSeed(static_cast<std::uint32_t>(params.cameraSeed()));
    shotCount_ = 0;
    cameraSteps_ = 0;
    lastCutTime_ = 0;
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
    const demomath::Vector3 drift = demomath::randomOnSphere(1.0f);
    const demomath::Vector3 wander = demomath::randomOnSphere(1.0f);
    // A drift with intent: sideways across the view (a truck), so that the
    // ground and the totems slide against each other and the sky, with the
    // target following at a part of the speed (a slow pan the same way) and a
    // little rise or fall. The random draws only choose the side and the rise.
    const float dx = cameraTarget_.x - cameraPosition_.x, dz = cameraTarget_.z - cameraPosition_.z;
    const float across = std::sqrt(dx * dx + dz * dz);
    if (across > 1e-4f) {
        const float side = drift.x < 0.0f ? -1.0f : 1.0f;
        const demomath::Vector3 truck(-dz / across * side, 0.0f, dx / across * side);
        cameraVelocity_ = truck * s + demomath::Vector3(0.0f, drift.y * s * 0.25f, 0.0f);
        targetVelocity_ = truck * (s * 0.55f) + wander * v;
    } else {
        cameraVelocity_ = drift * s;
        targetVelocity_ = wander * v;
    }
    targetVelocity_.y = std::fabs(targetVelocity_.y); // the target never sinks
    // The moon shot's target is far away, where a drift of the point looked
    // at would not be seen: the camera tilts slowly up from the moon
    // instead, about 1.4 degrees a second, so the moon sinks through the
    // picture over the shot.
    if (shotCount_ == 3) targetVelocity_ = demomath::Vector3(0.0f, (cameraTarget_ - cameraPosition_).length() * 0.00025f, 0.0f);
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
    // The drift answers the music: it eases in over the 1.5 s after a cut and
    // swells and settles with every 2-bar phrase (at 72 bpm 6666.667 ms),
    // fastest in the phrase's middle; over a phrase it averages 1.
    const float sinceCut = static_cast<float>(now - lastCutTime_);
    const float easeIn = std::clamp(sinceCut / 1500.0f, 0.0f, 1.0f);
    const float phrase = std::sin(kScenePi * std::fmod(static_cast<float>(now), 20000.0f / 3.0f) / (20000.0f / 3.0f));
    const float intent = (0.35f + 0.65f * easeIn * easeIn * (3.0f - 2.0f * easeIn)) * (0.6f + 0.8f * phrase * phrase);
    const float speed = (1.0f + params.cameraLiftSpeed() * liftAt(now)) * intent;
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
    // The moment this step's camera is recorded for.
    int recordTime = now;
    if (const TriggerList* cuts = cutList()) {
        // The music's cuts: a new shot whenever the count of cuts passed
        // changes (also when the clock moves back), the picture at full
        // strength throughout. The shot the scene starts with runs until the
        // first cut after the scene's first step. A bar's millisecond need
        // not fall on a step (73 333 lies between the steps 73 330 and
        // 73 340): the step before a cut starts its shot and records the old
        // camera for its own moment and the new one for the cut's, so a
        // frame drawn at the cut's millisecond shows the new shot and a frame
        // before it the old one.
        const CutPoint cut = cutAt(*cuts, now + kStepMs - 1);
        const int shot = cut.shot;
        lastCutTime_ = shot > 0 ? cut.since : 0;
        if (cutShot_ >= 0 && shot != cutShot_) {
            if (shot > cutShot_ && cut.since > now) {
                ground_->follow(cameraPosition_);
                recordCamera(now);
                recordTime = cut.since;
            }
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
    // The camera of this step is recorded after the cut: a frame drawn at
    // the cut's millisecond shows the new shot, not the old one's last step.
    ground_->follow(cameraPosition_);
    recordCamera(recordTime);
    // The caustic loop runs (and feeds the feedback pass) while its light is
    // on, or comes on before the next step: a frame between the two sees it.
    feedback_->setFlowMode(causticLight() > 0.0f || causticLightAt(now + kStepMs - 1) > 0.0f);
    feedback_->updateFlow();
}

float Still::causticLight() const { return causticLightAt(base::demoTime()); }

float Still::causticLightAt(int ms) const {
    const float power = params_ ? params_->causticPower() : 0.0f;
    return power > 0.0f ? power * democore::eventValueAt(causticsEvent_, ms) : 0.0f;
}

void Still::recordCamera(int ms) {
    cameraHistory_[static_cast<std::size_t>(cameraSteps_ % kCameraHistory)] = {ms, cameraPosition_, cameraTarget_};
    cameraSteps_ += 1;
}

float Still::liftAt(int ms) const {
    const Event* lift = liftEvent_.get();
    if (!lift || ms < lift->time) return 0.0f;
    // An event of length 0 is whole from its first millisecond: the lift
    // lands on the frame of its bar.
    const float x = std::clamp(lift->value(ms), 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

float Still::sunriseAt(int ms) const {
    const Event* sunrise = sunriseEvent_.get();
    if (!sunrise || ms < sunrise->time) return 0.0f;
    const float step = params_ ? params_->sunriseStep() : 0.0f;
    return step + (1.0f - step) * std::clamp(sunrise->value(ms), 0.0f, 1.0f);
}

demomath::Color3 Still::causticColorAt(int ms) const {
    const demomath::Color3 c = params_->causticColor(), w = params_->liftCausticColor();
    if (w.r == 0.0f && w.g == 0.0f && w.b == 0.0f) return c; // black: no turn
    const float k = params_->horizonWarmth() * liftAt(ms);
    return demomath::Color3(c.r + (w.r - c.r) * k, c.g + (w.g - c.g) * k, c.b + (w.b - c.b) * k);
}

float Still::kickAt(int ms) {
    pulseList_.setName(params_->pulseTriggers());
    const TriggerList* kicks = pulseList_.get();
    return kicks ? std::clamp(kicks->weightedValue(ms), 0.0f, 1.0f) : 0.0f;
}

void Still::applyCamera() const { applyCameraAt(base::demoTime()); }

demomath::Vector3 Still::cameraPositionAt(int ms) const {
    demomath::Vector3 position, target;
    cameraAt(ms, position, target);
    return position;
}

void Still::cameraAt(int ms, demomath::Vector3& position, demomath::Vector3& target) const {
    position = cameraPosition_;
    target = cameraTarget_;
    // The newest recorded step at or before ms.
    const int kept = std::min(cameraSteps_, kCameraHistory);
    for (int i = 0; i < kept; ++i) {
        const CameraStep& step = cameraHistory_[static_cast<std::size_t>((cameraSteps_ - 1 - i) % kCameraHistory)];
        if (step.time <= ms) {
            position = step.position;
            target = step.target;
            return;
        }
    }
}

void Still::applyCameraAt(int ms) const {
    demomath::Vector3 position, target;
    cameraAt(ms, position, target);
    const float lift = params_ ? params_->cameraLift() * liftAt(ms) : 0.0f;
    render::setLookAt(demomath::Vector3(position.x, position.y + lift, position.z),
                      demomath::Vector3(target.x, target.y + lift, target.z), cameraUp_);
}

} // namespace scenes
