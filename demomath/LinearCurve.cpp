/*
 * Finds the segment that t falls in and blends its two end points.
 */
#include "demomath/LinearCurve.h"

#include <cmath>

namespace demomath {

Vector3 LinearCurve::pointAt(float t) const {
    const int n = pointCount();
    if (n == 0) return Vector3();
    if (!(t > 0.0f)) return points_.front(); // also t not a number
    if (t >= 1.0f) return points_.back();
    // With 3 points, t = 0.75 gives x = 1.5, halfway from the second to the third.
    const float x = t * static_cast<float>(n - 1);
    const int i = static_cast<int>(std::floor(x));
    // Needed for a single point, where i + 1 would lie past the array.
    if (i >= n - 1) return points_.back();
    const float u = x - static_cast<float>(i);
    return points_[i] + (points_[i + 1] - points_[i]) * u;
}

Vector3 LinearCurve::tangent(float) const { return Vector3(); }

} // namespace demomath
