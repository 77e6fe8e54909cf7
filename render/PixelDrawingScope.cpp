/*
 * Sets matrices and drawing state on entry and fixed values on leaving; nothing is saved, so the
 * end of a nested scope also takes the pixel projection from the outer one.
 */
#include "render/PixelDrawingScope.h"

#include "render/Projection.h"

#include <GL/glew.h>

namespace render {

PixelDrawingScope::PixelDrawingScope(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.375f, 0.375f, 0.0f);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
}

PixelDrawingScope::~PixelDrawingScope() {
    setPerspectiveProjection();
    // The mask also governs glClear: with it off, a later depth clear would do nothing.
    glDepthMask(GL_TRUE);
}

} // namespace render
