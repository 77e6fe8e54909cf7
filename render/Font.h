#pragma once
// A bitmap font: glyphs read from a BMFont text description, drawn from one
// texture of the texture manager as one textured quad per character.
#include "render/TextureHandle.h"
#include "render/Glyph.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Font {
public:
    // Alignment bits of drawText's flags; other bits change nothing.
    static constexpr unsigned kAlignRight = 0x04;   // x is the right end
    static constexpr unsigned kCenterX = 0x20;      // x is the middle
    static constexpr unsigned kAlignBottom = 0x10;  // y is the bottom
    static constexpr unsigned kCenterY = 0x40;      // y is the middle

    Font(std::string name, std::string textureName);

    void setScale(float scale) { scale_ = scale; }
    float getScale() const { return scale_; }
    // Scale x the line value of the description's common line.
    float lineHeight() const;
    // Scale x the sum of the advances, with the kerning between neighbours.
    // Characters without a glyph count nothing.
    float textWidth(const std::string& text) const;

    // One glyph quad of a laid-out text: screen corners and texture rectangle.
    struct Quad {
        const Glyph* glyph;
        float left, top, right, bottom;
    };
    // Where drawText puts each character (same arguments, no OpenGL).
    std::vector<Quad> layout(float x, float y, const std::string& text, float scale, unsigned flags) const;
    // Draws one line of text with immediate-mode quads. With screenProjection
    // the coordinates are window pixels with y downwards, and the perspective
    // projection is restored afterwards. Colour and blending are the caller's.
    void drawText(float x, float y, const std::string& text, float scale, unsigned flags,
                  bool screenProjection) const;
    // Binds the font's picture on texture unit 0, for callers that lay out
    // glyph quads themselves (glyph() gives their texture coordinates).
    void bindPicture() const;

    const std::string& name() const { return name_; }
    const std::string& textureName() const { return texture_.name(); }
    std::int32_t lineValue() const { return lineValue_; }
    void setLineValue(std::int32_t value) { lineValue_ = value; }

    // Registers a glyph under its id, replacing an earlier one.
    void addGlyph(std::unique_ptr<Glyph> glyph);
    Glyph* glyph(std::int32_t id);
    const Glyph* glyph(std::int32_t id) const;
    std::size_t glyphCount() const { return glyphs_.size(); }

    // The character id of a text byte: bytes are signed, so 128-255 are -128..-1.
    static std::int32_t charId(char c) { return static_cast<std::int32_t>(static_cast<signed char>(c)); }

private:
    struct Step {
        const Glyph* glyph;
        std::int64_t advance; // xadvance plus the kerning towards the next drawn character
    };
    // The characters of text that have a glyph, with their pen advances.
    std::vector<Step> steps(const std::string& text) const;

    std::int32_t lineValue_ = 0;
    float scale_ = 1.0f;
    std::string name_;
    // Resolved on the first draw and again after the texture manager changed.
    mutable render::TextureHandle texture_;
    std::map<std::int32_t, std::unique_ptr<Glyph>> glyphs_;
};
