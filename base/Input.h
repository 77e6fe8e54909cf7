#pragma once
// Keyboard and mouse state as the window procedure records it, and the
// frame's snapshot of it. The window (platform/) fills its own copy from the
// window system's events; once per frame, right after those events, the main
// loop copies it into the snapshot (setFrameInput). Everything that reacts to
// input (the production's keys, the developer keys, the GUI) reads only the
// snapshot; there are no input callbacks.
#include <array>
#include <cstddef>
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

    bool isDown(int vk) const { return vk >= 0 && vk < 256 && keyDown[static_cast<std::size_t>(vk)] != 0; }
    bool isHit(int vk) const { return vk >= 0 && vk < 256 && keyHit[static_cast<std::size_t>(vk)] != 0; }
};

namespace base {
// This frame's input snapshot (all released before the first frame).
const Input& frameInput();
void setFrameInput(const Input& input);
} // namespace base
