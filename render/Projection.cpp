/*
 * Loads the fixed-function matrices for flat or perspective drawing, reading the view and the
 * window size from the active context at each call. Matrices are replaced, not pushed, so a pass
 * that switches projection must set the next one itself.
 */
#include "render/Projection.h"
#include "render/RenderContext.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace render {

GLView& view() { return RenderContext::current().view(); }
void resetView() { view() = GLView(); }

std::pair<int, int> screenSize() {
    const auto& fn = RenderContext::current().screenSizeSource();
    // Calling an empty std::function would throw, hence the test.
    return fn ? fn() : std::pair<int, int>{view().width(), view().height()};
}

void setScreenSizeSource(std::function<std::pair<int, int>()> source) {
    RenderContext::current().screenSizeSource() = std::move(source);
}

void setOrthoProjection(float width, float height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void setScreenProjection() {
    const auto [w, h] = screenSize();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is h and top is 0, which turns y downwards: in a window 600 high, y = 600 is the
    // lower edge.
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void setPerspectiveProjection() { view().perspective(); }

void setPerspectiveLookAt(const demomath::Vector3& eye, const demomath::Vector3& centre,
                          const demomath::Vector3& up) {
    setPerspectiveProjection();
    setLookAt(eye, centre, up);
}

void setLookAt(const demomath::Vector3& eye, const demomath::Vector3& centre, const demomath::Vector3& up) {
    glMatrixMode(GL_MODELVIEW);
    // gluLookAt multiplies onto the current matrix, so an earlier camera would otherwise add up.
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

} // namespace render
