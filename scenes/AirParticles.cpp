/*
 * Keeps a cloud of short-lived particles and draws them as additive quads that face the camera.
 * Each update ages, moves and thins out the list and then adds at most one particle; draw only
 * reads the result.
 */
#include "scenes/AirParticles.h"

#include "demomath/Random.h"
#include "render/TextureManager.h"
#include "scenes/SceneUtil.h"
#include "render/DrawState.h"
#include "render/ImmediateBatch.h"
#include "render/TextureUnit.h"

#include <cmath>

namespace scenes {

int AirParticles::budget(int maxParticles, float particlesEvent) {
    // The cast drops the fraction: 50 particles at 0.25 give 12.
    return static_cast<int>(static_cast<float>(maxParticles) * particlesEvent);
}

void AirParticles::update(int budget) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        AirParticle p = particles_[i];
        p.energy -= 0.01f;
        if (p.energy < 0.0f) continue; // removed; the rest keep their order
        p.position += p.velocity;
        // Runs from near 0 to 1. A particle that started with no energy was removed above, so this
        // never divides by zero.
        p.life = 1.0f - p.energy / p.maxEnergy;
        if (p.position.y < 0.0f) p.energy = 0.0f; // removed on the next step
        // The half sine fades alpha in and out again, while the size goes from 0.7 to 1.0 of its
        // base and back.
        const float s = std::sin(p.life * kScenePi);
        p.size = (0.3f * s + 0.7f) * p.baseSize;
        p.alpha = s * p.baseAlpha;
        // kept never passes i, so no unread particle is overwritten.
        particles_[kept++] = p;
    }
    particles_.resize(kept);
    // A lower budget removes nothing; the list shrinks as particles expire.
    if (static_cast<long long>(particles_.size()) < budget) spawn();
}

void AirParticles::spawn() {
    const StillParams& params = *params_;
    AirParticle p;
    const float r = params.airParticleSpawnRadius().random();
    p.position = demomath::randomOnSphere(1.0f) * r;
    // Folds the lower half up, as update ends particles below zero height.
    p.position.y = std::fabs(p.position.y);
    p.energy = p.maxEnergy = params.airParticleEnergy().random();
    p.baseSize = params.airParticleSize().random();
    p.size = 0.0f;
    p.baseAlpha = params.airParticleAlpha().random();
    p.alpha = 0.0f;
    p.life = 0.0f;
    const float w = params.airParticleSpeed().random();
    p.velocity = (demomath::Vector3(0.0f, -1.0f, 0.0f) + demomath::randomOnSphere(1.0f)) * w;
    particles_.push_back(p);
}

void AirParticles::draw() const {
    TextureManager::instance().bindTexture(drop_, render::textureUnit(0));
    render::setTexturing(true);
    render::enableBlending(render::Blend::Additive);
    const demomath::Color3 colour = params_->airParticleColor();
    demomath::Vector3 right, up;
    cameraRightUp(right, up);
    static constexpr float kTex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    render::ImmediateBatch quads(render::Primitive::Quads);
    for (const AirParticle& p : particles_) {
        quads.colour(colour.r, colour.g, colour.b, p.alpha);
        billboardCorners(quads, p.position, right, up, p.size, p.size, kTex);
    }
}

} // namespace scenes
