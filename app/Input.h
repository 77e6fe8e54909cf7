#pragma once
// Keyboard and mouse state as the window procedure records it. The rest of
// the program polls it once per frame; there are no input callbacks.
#include <array>
#include <cstdint>

struct Input {
    bool leftButton = false;
    bool rightButton = false;
    float mouseX = 0.0f; // client pixels, y downwards
    float mouseY = 0.0f;
    // Running total of wheel distances: +120 per notch away from the user.
    float wheel = 0.0f;
    // Indexed by virtual-key code. keyDown: held. keyHit: the key-down (or its
    // auto-repeat) was delivered by this frame's dispatch.
    std::array<uint8_t, 256> keyDown{};
    std::array<uint8_t, 256> keyHit{};
};
