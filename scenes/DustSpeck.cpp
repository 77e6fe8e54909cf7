#include "scenes/DustSpeck.h"

#include "demomath/Random.h"
#include "script/ParamRegistry.h"

namespace scenes {

DustSpeck DustSpeck::create() {
    ParamRegistry& params = ParamRegistry::instance();
    DustSpeck speck;
    const float r = params.getRange("dustradius").random();
    speck.position = demomath::randomOnSphere(1.0f) * r;
    speck.colour = demomath::Color3(0.0f, 0.0f, 0.0f);
    speck.alpha = params.getRange("dustfade").random();
    speck.energy = speck.maxEnergy = params.getRange("dustenergy").random();
    return speck;
}

} // namespace scenes
