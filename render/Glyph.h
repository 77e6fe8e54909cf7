#pragma once
// One character of a bitmap font: its place in the font texture, how it sits
// on the pen position, how far it moves the pen, and the kerning amounts
// towards the characters that may follow it.
#include <cstdint>
#include <map>

struct Glyph {
    std::int32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t xoffset = 0;
    std::int32_t yoffset = 0;
    std::int32_t xadvance = 0;
    std::int32_t page = 0;
    std::int32_t chnl = 0;
    // Following character id -> amount added to xadvance.
    std::map<std::int32_t, std::int32_t> kerning;

    // Texture rectangle in texture coordinates; see setTextureRect().
    float uLeft = 0.0f;
    float vTop = 0.0f;
    float uRight = 0.0f;
    float vBottom = 0.0f;

    // Derives the texture rectangle from x, y, width and height for a
    // texture of the given pixel size (both must be positive).
    void setTextureRect(int textureWidth, int textureHeight);
    // Kerning towards the character next, 0 when there is none.
    std::int32_t kerningTo(std::int32_t next) const;
};
