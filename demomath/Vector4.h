#pragma once
// Four-component float vector; also the form of a plane equation (a, b, c, d).
#include <string>

namespace demomath {

class Vector4 {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    Vector4 operator+(const Vector4& o) const { return Vector4(x + o.x, y + o.y, z + o.z, w + o.w); }
    Vector4 operator-(const Vector4& o) const { return Vector4(x - o.x, y - o.y, z - o.z, w - o.w); }
    Vector4 operator*(float s) const { return Vector4(x * s, y * s, z * s, w * s); }
    Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }

    bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vector4& o) const { return !(*this == o); }

    float length() const;
    // By the four-component length; (0, 0, 0, 1) when shorter than 0.00001.
    Vector4 normalized() const;
    // In place; a vector shorter than 0.00001 is left as it is and
    // (0, 0, 0, 1) is returned.
    Vector4 normalize();

    // "[x y z w]" with the default float formatting.
    std::string toString() const;
};

inline Vector4 operator*(float s, const Vector4& v) { return v * s; }

float dot(const Vector4& a, const Vector4& b);
Vector4 minimum(const Vector4& a, const Vector4& b);
Vector4 maximum(const Vector4& a, const Vector4& b);

} // namespace demomath
