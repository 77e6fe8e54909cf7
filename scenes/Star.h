#pragma once
// One star of the Still scene's dome: a point on the upper hemisphere of
// radius 500, faint near the horizon.
#include "demomath/Color.h"
#include "demomath/Range.h"
#include "demomath/Vector3.h"

namespace scenes {

struct Star {
    demomath::Vector3 position;
    demomath::Color4 colour; // white; alpha = "starfade" draw times the horizon factor

    // Two draws of randomOnSphere and one of starFade, in that order.
    // starFade is the range "starfade" of namespace still.
    static Star create(const demomath::Range& starFade);
};

} // namespace scenes
