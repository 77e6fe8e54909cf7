/*
 * Four-component counterparts of the vector operations, with w treated like the other components
 * in length, dot, minimum and maximum.
 */
#include "demomath/Vector4.h"

#include "demomath/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace demomath {

float Vector4::length() const { return std::sqrt(dot(*this, *this)); }

Vector4 Vector4::normalized() const {
    // w counts towards the length, so a plane (0, 3, 0, 4) is divided by 5 and its normal part
    // ends up 0.6 long, not 1.
    const float len = length();
    if (len < kNormalizeEpsilon) return Vector4(0, 0, 0, 1);
    return Vector4(x / len, y / len, z / len, w / len);
}

Vector4 Vector4::normalize() {
    const float len = length();
    // The returned fallback differs from the object, which keeps its tiny values.
    if (len < kNormalizeEpsilon) return Vector4(0, 0, 0, 1);
    x /= len;
    y /= len;
    z /= len;
    w /= len;
    return *this;
}

std::string Vector4::toString() const {
    std::ostringstream s;
    s << "[" << x << " " << y << " " << z << " " << w << "]";
    return s.str();
}

float dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Vector4 minimum(const Vector4& a, const Vector4& b) {
    return Vector4(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
}

Vector4 maximum(const Vector4& a, const Vector4& b) {
    return Vector4(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w));
}

} // namespace demomath
