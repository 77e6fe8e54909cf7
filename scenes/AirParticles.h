#pragma once
// Small additive sprites of the Still scene that spawn continuously above the
// ground, sink, swell and fade over their life.
#include "demomath/Vector3.h"
#include "render/TextureHandle.h"
#include "scenes/SceneParams.h"

#include <vector>

namespace scenes {

struct AirParticle {
    demomath::Vector3 position, velocity;
    float energy = 0.0f, maxEnergy = 0.0f; // energy counts down in seconds
    float size = 0.0f, baseSize = 0.0f;
    float alpha = 0.0f, baseAlpha = 0.0f;
    float life = 0.0f; // 0..1
};

class AirParticles {
public:
    explicit AirParticles(const StillParams& params) : params_(&params) {}

    // The particle budget for "maxairparticles" and the value of event "particles".
    static int budget(int maxParticles, float particlesEvent);

    // One 10 ms step: ages and moves the particles, removes the dead ones,
    // then spawns at most one new particle while fewer than budget live.
    // Spawning reads the ranges of namespace still.
    void update(int budget);
    // Draws the particles as camera-facing "drop1.png" sprites, additively.
    void draw() const;

    const std::vector<AirParticle>& particles() const { return particles_; }
    std::vector<AirParticle>& particles() { return particles_; }

private:
    void spawn();

    const StillParams* params_;
    std::vector<AirParticle> particles_;
    mutable render::TextureHandle drop_{"drop1.png"}; // resolved on the first draw
};

} // namespace scenes
