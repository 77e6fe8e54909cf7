#pragma once
// A dark speck floating around the Still scene's camera path.
#include "demomath/Color.h"
#include "demomath/Vector3.h"
#include "scenes/SceneParams.h"

namespace scenes {

struct DustSpeck {
    demomath::Vector3 position;
    demomath::Color3 colour; // always black
    float alpha = 0.0f;
    float energy = 0.0f, maxEnergy = 0.0f; // set at creation, not used afterwards

    // From "dustradius", "dustfade" and "dustenergy" of namespace still, in that order.
    static DustSpeck create(const StillParams& params);
};

} // namespace scenes
