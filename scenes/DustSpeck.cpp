/*
 * Scales a random point of the unit sphere by a radius drawn beforehand, so each speck lies at
 * that distance from the origin.
 */
#include "scenes/DustSpeck.h"

#include "demomath/Random.h"

namespace scenes {

DustSpeck DustSpeck::create(const StillParams& params) {
    DustSpeck speck;
    const float r = params.dustRadius().random();
    speck.position = demomath::randomOnSphere(1.0f) * r;
    speck.colour = demomath::Color3(0.0f, 0.0f, 0.0f);
    speck.alpha = params.dustFade().random();
    speck.energy = speck.maxEnergy = params.dustEnergy().random();
    return speck;
}

} // namespace scenes
