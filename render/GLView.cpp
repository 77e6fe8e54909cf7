/*
 * Keeps the viewport and perspective in step with the window size. init() sets the flag that
 * resize() and perspective() test before touching OpenGL, then applies the default state.
 */
#include "render/GLView.h"

#include <GL/glew.h>
#include <GL/glu.h>

void GLView::perspective() {
    if (!glReady_) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov_, aspect(), near_, far_);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLView::resize(int width, int height) {
    width_ = width;
    // Height 0 is stored as 1 so that aspect() never divides by zero.
    height_ = height < 1 ? 1 : height;
    if (!glReady_) return;
    glViewport(0, 0, width, height);
    perspective();
}

bool GLView::init(int width, int height) {
    // Set before resize(), which would otherwise only store the size.
    glReady_ = true;
    resize(width, height);
    glViewport(0, 0, width, height);
    perspective();
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glDisable(GL_NORMALIZE);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_2D);
    return true;
}
