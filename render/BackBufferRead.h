#pragma once
// Reads the window's finished frame before it is presented.
#include <cstdint>
#include <vector>

namespace render {

// The back buffer's lower-left width x height pixels as tightly packed RGBA,
// rows bottom-up as OpenGL gives them; rgba is resized to fit.
void readBackBuffer(int width, int height, std::vector<std::uint8_t>& rgba);

} // namespace render
