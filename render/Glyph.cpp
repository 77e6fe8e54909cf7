/*
 * Converts a glyph's pixel rectangle to texture coordinates and looks up its kerning.
 */
#include "render/Glyph.h"

void Glyph::setTextureRect(int textureWidth, int textureHeight) {
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    uLeft = static_cast<float>(x) / tw;
    vTop = static_cast<float>(y) / th;
    // With x 64, width 32 and a 256 texture, uLeft is 0.25 and uRight 0.375.
    uRight = uLeft + static_cast<float>(width) / tw;
    vBottom = vTop + static_cast<float>(height) / th;
}

std::int32_t Glyph::kerningTo(std::int32_t next) const {
    const auto it = kerning.find(next);
    return it == kerning.end() ? 0 : it->second;
}
