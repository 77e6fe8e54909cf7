/*
 * Turns the GUI's pixel-coordinate requests into immediate batches and font calls. The screen size
 * and font live in the active GUIContext, so they must be set before layout or text is asked for,
 * and switching the context switches them too. The Color3 and GUIRect overloads forward to the
 * Color4 versions, which do the drawing.
 */
#include "demogui/GUIDraw.h"
#include "demogui/GUIContext.h"

#include "demogui/GUIPalette.h"
#include "render/DrawState.h"
#include "render/Font.h"
#include "render/ImmediateBatch.h"

#include <cmath>
#include <numbers>

namespace demogui {

namespace {

GUIScreen& state() { return GUIContext::current().screen(); }

using render::ImmediateBatch;
using render::Primitive;

void apply(const Color4& c) { render::setColour(c.r, c.g, c.b, c.a); }

} // namespace

GUIPalette& GUIPalette::instance() { return GUIContext::current().palette(); }

void setGUIScreen(int width, int height) {
    state().width = width;
    state().height = height;
}
int guiScreenWidth() { return state().width; }
int guiScreenHeight() { return state().height; }
void setGUIFont(Font* font) { state().font = font; }
Font* guiFont() { return state().font; }

void drawText(int x, int y, const std::string& text, unsigned flags) {
    drawTextColoured(x, y, text, Color4(0.0f, 0.0f, 0.0f, 1.0f), flags);
}

void drawTextColoured(int x, int y, const std::string& text, const Color4& colour, unsigned flags) {
    Font* font = state().font;
    // With no font or nothing to write, it returns before touching the render colour or the depth
    // state.
    if (!font || text.empty()) return;
    apply(colour);
    // The font's own scale (0.5) sizes GUI text; the GUI adds nothing to it.
    font->drawText(static_cast<float>(x), static_cast<float>(y), text, 1.0f, flags, false);
    render::setDepthWrites(false);
}

int textWidth(const std::string& text) {
    // The cast drops the fraction: 41.8 pixels count as 41.
    const Font* font = state().font;
    return font ? static_cast<int>(font->textWidth(text)) : 0;
}

int fontHeight() {
    const Font* font = state().font;
    return font ? static_cast<int>(font->lineHeight()) : 0;
}

// A 16-pixel font gives lineHeight(3) = 3 * 20 = 60. Without a font a row is still 4 pixels high,
// not 0.
int lineHeight(int n) { return n * (fontHeight() + 4); }

void fillRect(int x, int y, int w, int h, const Color4& colour) {
    apply(colour);
    ImmediateBatch quad(Primitive::Quads);
    quad.vertex(x, y);
    quad.vertex(x + w, y);
    quad.vertex(x + w, y + h);
    quad.vertex(x, y + h);
}

void fillRect(int x, int y, int w, int h, const Color3& c, float alpha) {
    fillRect(x, y, w, h, Color4(c.r, c.g, c.b, alpha));
}

void fillRect(const GUIRect& r, const Color4& colour) { fillRect(r.x, r.y, r.width, r.height, colour); }

bool rectOutlineVisible(int x, int y, int w, int h) {
    // On an 800-pixel screen x = 799 passes and x = 800 does not. The left and top tests are
    // strict, so a rectangle that ends exactly at 0 still passes.
    return !(x >= state().width || y >= state().height || x + w < 0 || y + h < 0);
}

void drawRect(int x, int y, int w, int h, const Color4& colour) {
    if (!rectOutlineVisible(x, y, w, h)) return;
    apply(colour);
    // The outline runs along the rectangle's outermost pixels.
    ImmediateBatch loop(Primitive::LineLoop);
    // With x = 10 and w = 5 the corners sit at 10 and 14, the last column inside; fillRect runs to
    // the outer edge, 15.
    loop.vertex(x, y);
    loop.vertex(x + w - 1, y);
    loop.vertex(x + w - 1, y + h - 1);
    loop.vertex(x, y + h - 1);
}

void drawRect(int x, int y, int w, int h, const Color3& c, float alpha) {
    drawRect(x, y, w, h, Color4(c.r, c.g, c.b, alpha));
}

void drawRect(const GUIRect& r, const Color4& colour) { drawRect(r.x, r.y, r.width, r.height, colour); }

void drawLine(int x1, int y1, int x2, int y2, const Color4& colour) {
    drawGradientLine(x1, y1, colour, x2, y2, colour);
}

void drawLine(int x1, int y1, int x2, int y2, const Color3& c, float alpha) {
    drawLine(x1, y1, x2, y2, Color4(c.r, c.g, c.b, alpha));
}

void drawGradientLine(int x1, int y1, const Color4& colour1, int x2, int y2, const Color4& colour2) {
    ImmediateBatch line(Primitive::Lines);
    // The colour is set before each vertex, so the line blends from one end to the other; drawLine
    // passes the same colour twice.
    line.colour(colour1);
    line.vertex(x1, y1);
    line.colour(colour2);
    line.vertex(x2, y2);
}

void drawCircle(int cx, int cy, float r, const Color4& colour) {
    apply(colour);
    ImmediateBatch loop(Primitive::LineLoop);
    for (int i = 0; i < 32; ++i) {
        // Dividing by 32 leaves the last point at 348.75 degrees; the line loop itself joins it to
        // the first.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 32.0f;
        loop.vertex(static_cast<float>(cx) + r * std::cos(a), static_cast<float>(cy) + r * std::sin(a));
    }
}

void fillCircle(int cx, int cy, float r, const Color4& colour) {
    apply(colour);
    ImmediateBatch fan(Primitive::TriangleFan);
    fan.vertex(cx, cy);
    for (int i = 0; i < 32; ++i) {
        // Divides by 31 because a fan does not close itself: i = 31 lands on the full turn, back
        // at the first rim point, and 31 wedges fill the disc.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 31.0f;
        fan.vertex(static_cast<float>(cx) + r * std::cos(a), static_cast<float>(cy) + r * std::sin(a));
    }
}

} // namespace demogui
