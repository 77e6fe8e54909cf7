/*
 * Holds the larger vector operations: the matrix product, length and normalising, text output and
 * the per-component helpers. Both normalising methods compare the length with kNormalizeEpsilon
 * before they divide.
 */
#include "demomath/Vector3.h"

#include "demomath/MathUtil.h"
#include "demomath/Matrix3.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace demomath {

Vector3 Vector3::operator*(const Matrix3& m) const {
    // The nine elements are read row by row: a[0] to a[2] produce x.
    const auto& a = m.m;
    return Vector3(a[0] * x + a[1] * y + a[2] * z, a[3] * x + a[4] * y + a[5] * z, a[6] * x + a[7] * y + a[8] * z);
}

// The product is a complete temporary before it is assigned, so no component is computed from an
// already changed one.
Vector3& Vector3::operator*=(const Matrix3& m) {
    *this = *this * m;
    return *this;
}

float Vector3::length() const { return std::sqrt(lengthSquared()); }

Vector3 Vector3::normalized() const {
    const float len = length();
    if (len < kNormalizeEpsilon) return Vector3();
    return Vector3(x / len, y / len, z / len);
}

Vector3 Vector3::normalize() {
    // Measured once, before x changes; all three divisions need the original length.
    const float len = length();
    if (len < kNormalizeEpsilon) return Vector3();
    x /= len;
    y /= len;
    z /= len;
    return *this;
}

std::string Vector3::toString() const {
    std::ostringstream s;
    s << "[" << x << " " << y << " " << z << "]";
    return s.str();
}

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vector3 minimum(const Vector3& a, const Vector3& b) {
    return Vector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

Vector3 maximum(const Vector3& a, const Vector3& b) {
    return Vector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// lo is applied last and wins if the bounds cross: v = 5, hi = 1, lo = 2 gives 2. Note that hi
// comes before lo in the parameters.
Vector3 clamp(const Vector3& v, const Vector3& hi, const Vector3& lo) { return maximum(minimum(v, hi), lo); }

} // namespace demomath
