#pragma once
// Colour values. Components are nominally 0..1 and never clamped: scaled
// colours above 1 are kept and handed to the drawing as they are.
#include <cstdint>

namespace demomath {

class Color3 {
public:
    float r = 0.0f, g = 0.0f, b = 0.0f;

    constexpr Color3() = default;
    constexpr Color3(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}

    // 0xRRGGBB: each byte over 255.
    [[nodiscard]] static Color3 fromPackedRGB(uint32_t n);

    Color3 operator+(const Color3& o) const { return Color3(r + o.r, g + o.g, b + o.b); }
    Color3 operator-(const Color3& o) const { return Color3(r - o.r, g - o.g, b - o.b); }
    Color3 operator*(float s) const { return Color3(r * s, g * s, b * s); }
    Color3& operator+=(const Color3& o) { r += o.r; g += o.g; b += o.b; return *this; }
    Color3& operator-=(const Color3& o) { r -= o.r; g -= o.g; b -= o.b; return *this; }
    Color3& operator*=(float s) { r *= s; g *= s; b *= s; return *this; }

    bool operator==(const Color3& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3& o) const { return !(*this == o); }

    // In place, as Vector3::normalize: below 0.00001 the colour is left as it
    // is and black is returned.
    Color3 normalize();
    // this + t (other - this), per component, t not clamped.
    Color3 lerp(const Color3& other, float t) const;
};

class Color4 {
public:
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    // Multiplies a when the colour is drawn (fades without touching a).
    float alphaScale = 1.0f;

    constexpr Color4() = default;
    constexpr Color4(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_), alphaScale(1.0f) {}

    // Scales r, g, b only; a is kept and the result's alphaScale is 1.
    Color4 operator*(float s) const { return Color4(r * s, g * s, b * s, a); }
    Color4& operator*=(float s) { return *this = *this * s; }

    bool operator==(const Color4& o) const = default;

    // Normalises r, g, b as a Vector3 (same 0.00001 rule) and keeps a.
    Color4 normalize();

    // The alpha a drawing uses: a * alphaScale.
    float drawnAlpha() const { return a * alphaScale; }
};

} // namespace demomath
