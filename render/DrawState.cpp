/*
 * Thin wrappers over fixed-function GL calls, so that callers need no GL header. They keep no copy
 * of the state: each call goes straight to the current context, which must exist.
 */
#include "render/DrawState.h"

#include <GL/glew.h>

namespace render {

namespace {
void enable(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}
} // namespace

void setColour(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void setDepthTest(bool on) { enable(GL_DEPTH_TEST, on); }
void setDepthWrites(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }
void setTexturing(bool on) { enable(GL_TEXTURE_2D, on); }

void setBlendFunction(Blend blend) {
    switch (blend) {
    case Blend::Alpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case Blend::Additive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case Blend::SourceOnly: glBlendFunc(GL_SRC_ALPHA, GL_ZERO); break;
    // Source 0.5 over destination 0.5 gives 0.5 * (1 - 0.5) + 0.5 = 0.75, where Additive at full
    // alpha would reach 1.
    case Blend::Screen: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
    }
}

void enableBlending(Blend blend) {
    glEnable(GL_BLEND);
    setBlendFunction(blend);
}

void disableBlending() { glDisable(GL_BLEND); }

void setSmoothPoints(bool on) {
    enable(GL_POINT_SMOOTH, on);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
}

void setExactLineWidth(float width) { glLineWidth(width); }

void clearScreen(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    // glClear obeys the depth mask, so the depth part is cleared only while depth writes are on;
    // clearDepth depends on this too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void clearColour(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void clearDepth() { glClear(GL_DEPTH_BUFFER_BIT); }

} // namespace render
