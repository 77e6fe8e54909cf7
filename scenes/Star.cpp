#include "scenes/Star.h"

#include "demomath/Random.h"
#include "demomath/Range.h"

#include <algorithm>
#include <cmath>

namespace scenes {

Star Star::create(const demomath::Range& starFade) {
    Star star;
    demomath::Vector3 d = demomath::randomOnSphere(1.0f) * 500.0f;
    d.y = std::fabs(d.y);
    // Stars near the horizon are faint; from height 100 up only "starfade" decides.
    const float a = std::min(0.01f * d.y, 1.0f);
    const float k = starFade.random();
    star.position = d;
    star.colour = demomath::Color4(1.0f, 1.0f, 1.0f, k * a);
    return star;
}

} // namespace scenes
