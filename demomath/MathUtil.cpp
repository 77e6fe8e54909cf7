#include "demomath/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace demomath {

Vector3 sphericalToCartesian(float radius, float theta, float phi) {
    const float st = std::sin(theta);
    return Vector3(radius * st * std::cos(phi), radius * st * std::sin(phi), radius * std::cos(theta));
}

Vector3 cartesianToSpherical(const Vector3& v) {
    const float r = v.length();
    if (r < kNormalizeEpsilon) return Vector3();
    // z / r can only leave [-1, 1] through rounding; acos must not see that.
    const float c = std::clamp(v.z / r, -1.0f, 1.0f);
    return Vector3(r, std::acos(c), std::atan2(v.y, v.x));
}

float smoothStep(float x, float edge0, float edge1) {
    if (edge0 > x) return 0.0f;
    if (x >= edge1) return 1.0f;
    // Here edge0 <= x < edge1, so the divisor is positive.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace demomath
