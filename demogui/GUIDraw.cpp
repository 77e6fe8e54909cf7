#include "demogui/GUIDraw.h"

#include "render/Projection.h"
#include "demogui/GUIPalette.h"
#include "render/Font.h"

#include <GL/glew.h>

#include <cmath>
#include <numbers>

namespace demogui {

namespace {

struct DrawState {
    int width = 1024;
    int height = 768;
    Font* font = nullptr;
};

DrawState& state() {
    static DrawState* s = new DrawState(); // never destroyed
    return *s;
}

void apply(const Color4& c) { glColor4f(c.r, c.g, c.b, c.a); }

} // namespace

GUIPalette& GUIPalette::instance() {
    static GUIPalette* p = new GUIPalette(); // never destroyed
    return *p;
}

void setGUIScreen(int width, int height) {
    state().width = width;
    state().height = height;
}
int guiScreenWidth() { return state().width; }
int guiScreenHeight() { return state().height; }
void setGUIFont(Font* font) { state().font = font; }
Font* guiFont() { return state().font; }

void beginGUIDrawing() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, state().width, state().height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Pixel centres: integer coordinates then hit whole pixels for lines
    // and for filled areas alike.
    glTranslatef(0.375f, 0.375f, 0.0f);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    palette().reset();
}

void endGUIDrawing() {
    render::setPerspectiveProjection();
    glDepthMask(GL_TRUE);
}

void drawText(int x, int y, const std::string& text, unsigned flags) {
    drawTextColoured(x, y, text, Color4(0.0f, 0.0f, 0.0f, 1.0f), flags);
}

void drawTextColoured(int x, int y, const std::string& text, const Color4& colour, unsigned flags) {
    Font* font = state().font;
    if (!font || text.empty()) return;
    apply(colour);
    // The font's own scale (0.5) sizes GUI text; the GUI adds nothing to it.
    font->drawText(static_cast<float>(x), static_cast<float>(y), text, 1.0f, flags, false);
    glDepthMask(GL_FALSE);
}

int textWidth(const std::string& text) {
    const Font* font = state().font;
    return font ? static_cast<int>(font->textWidth(text)) : 0;
}

int fontHeight() {
    const Font* font = state().font;
    return font ? static_cast<int>(font->lineHeight()) : 0;
}

int lineHeight(int n) { return n * (fontHeight() + 4); }

void fillRect(int x, int y, int w, int h, const Color4& colour) {
    apply(colour);
    glBegin(GL_QUADS);
    glVertex2i(x, y);
    glVertex2i(x + w, y);
    glVertex2i(x + w, y + h);
    glVertex2i(x, y + h);
    glEnd();
}

void fillRect(int x, int y, int w, int h, const Color3& c, float alpha) {
    fillRect(x, y, w, h, Color4(c.r, c.g, c.b, alpha));
}

void fillRect(const GUIRect& r, const Color4& colour) { fillRect(r.x, r.y, r.width, r.height, colour); }

bool rectOutlineVisible(int x, int y, int w, int h) {
    return !(x >= state().width || y >= state().height || x + w < 0 || y + h < 0);
}

void drawRect(int x, int y, int w, int h, const Color4& colour) {
    if (!rectOutlineVisible(x, y, w, h)) return;
    apply(colour);
    // The outline runs along the rectangle's outermost pixels.
    glBegin(GL_LINE_LOOP);
    glVertex2i(x, y);
    glVertex2i(x + w - 1, y);
    glVertex2i(x + w - 1, y + h - 1);
    glVertex2i(x, y + h - 1);
    glEnd();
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
    glBegin(GL_LINES);
    apply(colour1);
    glVertex2i(x1, y1);
    apply(colour2);
    glVertex2i(x2, y2);
    glEnd();
}

void drawCircle(int cx, int cy, float r, const Color4& colour) {
    apply(colour);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 32; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 32.0f;
        glVertex2f(static_cast<float>(cx) + r * std::cos(a), static_cast<float>(cy) + r * std::sin(a));
    }
    glEnd();
}

void fillCircle(int cx, int cy, float r, const Color4& colour) {
    apply(colour);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2i(cx, cy);
    for (int i = 0; i < 32; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 31.0f;
        glVertex2f(static_cast<float>(cx) + r * std::cos(a), static_cast<float>(cy) + r * std::sin(a));
    }
    glEnd();
}

} // namespace demogui
