#pragma once
// One primitive drawn vertex by vertex in the current projection: the 2D
// shapes of the developer GUI, the glyph quads of the poetry disk, the
// scenes' stars, billboards and bands. The batch
// opens on construction and is drawn when it is destroyed; while it lives,
// nothing else may draw or change drawing state (only its own colour,
// texture-coordinate and vertex calls are allowed). Colour and texture
// coordinate hold for the vertices that follow them.
#include "demomath/Color.h"

namespace render {

enum class Primitive { Points, Quads, Lines, LineLoop, LineStrip, TriangleFan, TriangleStrip };

class ImmediateBatch {
public:
    explicit ImmediateBatch(Primitive primitive);
    ~ImmediateBatch();
    ImmediateBatch(const ImmediateBatch&) = delete;
    ImmediateBatch& operator=(const ImmediateBatch&) = delete;

    void colour(float r, float g, float b, float a);
    // The colour's own alpha (its alpha scale is not applied).
    void colour(const demomath::Color4& c) { colour(c.r, c.g, c.b, c.a); }
    void texCoord(float u, float v);
    // Whole-pixel coordinates (the GUI's).
    void vertex(int x, int y);
    void vertex(float x, float y);
    void vertex(float x, float y, float z);
};

} // namespace render
