/*
 * Lays out one line of text as glyph quads and draws them from a single texture. steps() turns the
 * text into glyphs with pen advances; textWidth() sums those advances, and layout() walks them to
 * place the quads that drawText() sends to OpenGL. Measuring and drawing therefore agree on
 * kerning and on which characters are dropped.
 */
#include "render/Font.h"

#include "render/Projection.h"
#include "render/TextureManager.h"

#include <GL/glew.h>

Font::Font(std::string name, std::string textureName)
    : name_(std::move(name)), texture_(std::move(textureName)) {}

float Font::lineHeight() const { return scale_ * static_cast<float>(lineValue_); }

// glyph must not be null, as its id is read unchecked. Replacing an id destroys the earlier glyph,
// so pointers to it from glyph() or layout() dangle.
void Font::addGlyph(std::unique_ptr<Glyph> glyph) {
    const std::int32_t id = glyph->id;
    glyphs_[id] = std::move(glyph);
}

Glyph* Font::glyph(std::int32_t id) {
    const auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : it->second.get();
}

const Glyph* Font::glyph(std::int32_t id) const {
    const auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : it->second.get();
}

std::vector<Font::Step> Font::steps(const std::string& text) const {
    // Characters without a glyph are dropped before kerning is looked up, so
    // the others sit exactly where they would without the missing ones.
    std::vector<Step> out;
    // Runs parallel to out, so ids[i + 1] is the character drawn after out[i].
    std::vector<std::int32_t> ids;
    for (const char c : text) {
        const std::int32_t id = charId(c);
        if (const Glyph* g = glyph(id)) {
            out.push_back({g, g->xadvance});
            ids.push_back(id);
        }
    }
    // Written as i + 1 < size() because size() - 1 would wrap around for empty text. The last
    // glyph keeps its bare xadvance; an xadvance of 10 with kerning -2 gives 8.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) out[i].advance += out[i].glyph->kerningTo(ids[i + 1]);
    return out;
}

float Font::textWidth(const std::string& text) const {
    // Summed in 64 bits: advances come from files and may be anything.
    std::int64_t sum = 0;
    for (const Step& s : steps(text)) sum += s.advance;
    return scale_ * static_cast<float>(sum);
}

std::vector<Font::Quad> Font::layout(float x, float y, const std::string& text, float scale, unsigned flags) const {
    const float w = textWidth(text);
    const float h = lineHeight();
    if (flags & kAlignRight) x -= w;
    if (flags & kCenterX) x -= w / 2.0f;
    if (flags & kAlignBottom) y -= h;
    if (flags & kCenterY) y -= h / 2.0f;

    const float s = scale_ * scale;
    std::vector<Quad> quads;
    for (const Step& step : steps(text)) {
        const Glyph& g = *step.glyph;
        const float left = x + static_cast<float>(g.xoffset) * s;
        const float top = y + static_cast<float>(g.yoffset) * s;
        // Widened to 64 bits before adding, since an offset read from a file could overflow a
        // 32-bit sum.
        const float right = x + static_cast<float>(static_cast<std::int64_t>(g.xoffset) + g.width) * s;
        const float bottom = y + static_cast<float>(static_cast<std::int64_t>(g.yoffset) + g.height) * s;
        quads.push_back({&g, left, top, right, bottom});
        // xoffset shifts the quad but not the pen. With s 2, x 100, xoffset 1, width 8 and advance
        // 10, the quad spans 102 to 118 and the pen moves to 120.
        x += static_cast<float>(step.advance) * s;
    }
    return quads;
}

void Font::bindPicture() const { TextureManager::instance().bindTexture(texture_, GL_TEXTURE0); }

void Font::drawText(float x, float y, const std::string& text, float scale, unsigned flags,
                    bool screenProjection) const {
    glDisable(GL_DEPTH_TEST);
    if (screenProjection) {
        render::setScreenProjection();
        glLoadIdentity();
    }
    glDepthMask(GL_FALSE);
    TextureManager::resetTextureUnits();
    // Bound before glBegin, because OpenGL rejects texture binding between glBegin and glEnd;
    // layout() may run there as it makes no OpenGL calls.
    TextureManager::instance().bindTexture(texture_, GL_TEXTURE0);

    glBegin(GL_QUADS);
    for (const Quad& q : layout(x, y, text, scale, flags)) {
        const Glyph& g = *q.glyph;
        glTexCoord2f(g.uLeft, g.vTop);
        glVertex2f(q.left, q.top);
        glTexCoord2f(g.uRight, g.vTop);
        glVertex2f(q.right, q.top);
        glTexCoord2f(g.uRight, g.vBottom);
        glVertex2f(q.right, q.bottom);
        glTexCoord2f(g.uLeft, g.vBottom);
        glVertex2f(q.left, q.bottom);
    }
    glEnd();

    glDepthMask(GL_TRUE);
    if (screenProjection) {
        render::setPerspectiveProjection();
        glLoadIdentity();
    }
    glDisable(GL_TEXTURE_2D);
}
