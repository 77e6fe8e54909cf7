#include "render/DrawOps.h"

#include "app/DemoSystem.h"
#include "render/TextureManager.h"

#include <GL/glew.h>

namespace {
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

void drawFullscreenTexture(const std::string& name) {
    DemoSystem& sys = DemoSystem::instance();
    TextureManager::instance().bindTexture(name, GL_TEXTURE0);
    sys.setOrthoProjection(1, 1);
    unitQuad(true);
    sys.setPerspectiveProjection();
}

void copyTextureToTarget(const std::string& source, const std::string& destination) {
    TextureManager& tm = TextureManager::instance();
    tm.bindTextureFBO(destination);
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);
    drawFullscreenTexture(source);
    tm.unbindFBO();
}

void drawFullscreenQuad(float r, float g, float b, float a) {
    DemoSystem& sys = DemoSystem::instance();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sys.setOrthoProjection(1, 1);
    glLoadIdentity();
    TextureManager::resetTextureUnits();
    glColor4f(r, g, b, a);
    unitQuad(false);
    glDepthMask(GL_TRUE);
    sys.setPerspectiveProjection();
    glLoadIdentity();
}

void cameraAxes(float right[3], float up[3], float viewAxis[3]) {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 3; ++i) {
        right[i] = m[i * 4 + 0];
        up[i] = m[i * 4 + 1];
        viewAxis[i] = m[i * 4 + 2];
    }
}

void setDrawScaleFactors() {
    lineFactor = 1.4f;
    pointFactor = 1.6f;
}
float lineScaleFactor() { return lineFactor; }
float pointScaleFactor() { return pointFactor; }
void setLineWidth(float width) { glLineWidth(lineFactor * width); }
void setPointSize(float size) { glPointSize(pointFactor * size); }
