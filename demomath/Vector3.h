#pragma once
// Three-component float vector, passed by value everywhere.
#include <string>

namespace demomath {

class Matrix3;

class Vector3 {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }

    // Rotates/scales this vector as a column vector: v' = M v.
    Vector3 operator*(const Matrix3& m) const;
    Vector3& operator*=(const Matrix3& m);

    // Exact comparison of all three components.
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const;

    // The unit vector, or (0, 0, 0) when shorter than 0.00001.
    Vector3 normalized() const;
    // In place; a vector shorter than 0.00001 is left as it is and (0, 0, 0)
    // is returned, so callers never divide by a near-zero length.
    Vector3 normalize();

    // "[x y z]" with the default float formatting.
    std::string toString() const;
};

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

float dot(const Vector3& a, const Vector3& b);
Vector3 cross(const Vector3& a, const Vector3& b);
Vector3 minimum(const Vector3& a, const Vector3& b);
Vector3 maximum(const Vector3& a, const Vector3& b);
// maximum(minimum(v, hi), lo), per component.
Vector3 clamp(const Vector3& v, const Vector3& hi, const Vector3& lo);

} // namespace demomath
