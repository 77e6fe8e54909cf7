/*
 * Draws unit-square quads for full-screen passes and keeps the factors that scale line widths and
 * point sizes. The texture draws and the copy to a target share one quad routine and switch to a 1
 * x 1 orthographic projection around it. They change GL state directly, so callers must set again
 * whatever they need afterwards.
 */
#include "render/DrawOps.h"

#include "render/Projection.h"
#include "render/TextureHandle.h"
#include "render/TextureManager.h"

#include <GL/glew.h>

namespace {
// Both factors stay 1 until setDrawScaleFactors runs, so widths and sizes set earlier are
// unscaled.
float lineFactor = 1.0f;
float pointFactor = 1.0f;

void unitQuad(bool textured) {
    static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (const auto& c : kCorners) {
        if (textured) glTexCoord2f(c[0], c[1]);
        glVertex2f(c[0], c[1]);
    }
    glEnd();
}
} // namespace

void drawUnitQuad() { unitQuad(true); }

void drawFullscreenTexture(const std::string& name) {
    TextureManager::instance().bindTexture(name, GL_TEXTURE0);
    render::setOrthoProjection(1, 1);
    unitQuad(true);
    render::setPerspectiveProjection();
}

void drawFullscreenTexture(render::TextureHandle& texture) {
    TextureManager::instance().bindTexture(texture, GL_TEXTURE0);
    render::setOrthoProjection(1, 1);
    unitQuad(true);
    render::setPerspectiveProjection();
}

namespace {
// A template so that names and handles share one body; the argument type picks the matching
// drawFullscreenTexture. The destination must be bound before the draw, and blending is left off
// afterwards.
template <class Texture> void copyToTarget(Texture& source, Texture& destination) {
    TextureManager& tm = TextureManager::instance();
    tm.bindTextureFBO(destination);
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);
    drawFullscreenTexture(source);
    tm.unbindFBO();
}
} // namespace

void copyTextureToTarget(const std::string& source, const std::string& destination) {
    copyToTarget(source, destination);
}

void copyTextureToTarget(render::TextureHandle& source, render::TextureHandle& destination) {
    copyToTarget(source, destination);
}

void drawFullscreenQuad(const demomath::Color4& colour) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    render::setOrthoProjection(1, 1);
    glLoadIdentity();
    TextureManager::resetTextureUnits();
    // Set after the texture units are reset, with the alpha taken from drawnAlpha rather than the
    // raw alpha field.
    glColor4f(colour.r, colour.g, colour.b, colour.drawnAlpha());
    unitQuad(false);
    glDepthMask(GL_TRUE);
    render::setPerspectiveProjection();
    glLoadIdentity();
}

void cameraAxes(demomath::Vector3& right, demomath::Vector3& up, demomath::Vector3& viewAxis) {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores matrices column by column, so elements 0, 4 and 8 form the first row. The axes
    // have unit length only while the matrix holds no scaling.
    right = demomath::Vector3(m[0], m[4], m[8]);
    up = demomath::Vector3(m[1], m[5], m[9]);
    viewAxis = demomath::Vector3(m[2], m[6], m[10]);
}

void setDrawScaleFactors() {
    lineFactor = 1.4f;
    pointFactor = 1.6f;
}
float lineScaleFactor() { return lineFactor; }
float pointScaleFactor() { return pointFactor; }
void setLineWidth(float width) { glLineWidth(lineFactor * width); }
void setPointSize(float size) { glPointSize(pointFactor * size); }

void setMultisampling(bool on) {
    if (on) glEnable(GL_MULTISAMPLE);
    else glDisable(GL_MULTISAMPLE);
}
