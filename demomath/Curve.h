#pragma once
// Parametric 3-D curves: built by adding points, frozen with finalize where
// the class has one, then evaluated for t from 0 to 1 over the whole curve.
#include "demomath/Vector3.h"

namespace demomath {

class Curve {
public:
    virtual ~Curve() = default;
    virtual Vector3 pointAt(float t) const = 0;
    virtual Vector3 tangent(float t) const = 0;
};

} // namespace demomath
