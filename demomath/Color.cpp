/*
 * Unpacks, blends and normalises colours, leaving the length arithmetic to Vector3.
 */
#include "demomath/Color.h"

#include "demomath/Vector3.h"

namespace demomath {

// 0xFF8000 gives (1, 0.502, 0); the top 8 bits are ignored.
Color3 Color3::fromPackedRGB(uint32_t n) {
    return Color3(static_cast<float>((n >> 16) & 255) / 255.0f, static_cast<float>((n >> 8) & 255) / 255.0f,
                  static_cast<float>(n & 255) / 255.0f);
}

// Changes this colour and also returns what Vector3::normalize returned, which differs for a
// near-black colour.
Color3 Color3::normalize() {
    Vector3 v(r, g, b);
    const Vector3 n = v.normalize();
    r = v.x;
    g = v.y;
    b = v.z;
    return Color3(n.x, n.y, n.z);
}

Color3 Color3::lerp(const Color3& other, float t) const {
    return Color3(r + t * (other.r - r), g + t * (other.g - g), b + t * (other.b - b));
}

Color4 Color4::normalize() {
    Vector3 v(r, g, b);
    const Vector3 n = v.normalize();
    r = v.x;
    g = v.y;
    b = v.z;
    Color4 result(n.x, n.y, n.z, a);
    // The constructor set this to 1, so the fade has to be carried over.
    result.alphaScale = alphaScale;
    return result;
}

} // namespace demomath
