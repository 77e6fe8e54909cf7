#pragma once
// The colour types the GUI draws with. The engine's value types (demomath)
// take this place once they exist; this stand-in has their shape (public
// r, g, b[, a] and the same constructors) so the switch is this file alone.
namespace demogui {

struct Color3 {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    constexpr Color3() = default;
    constexpr Color3(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
};

struct Color4 {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    constexpr Color4() = default;
    constexpr Color4(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4&) const = default;
};

} // namespace demogui
