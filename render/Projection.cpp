#include "render/Projection.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace render {

namespace {
GLView*& viewSlot() {
    static GLView* v = new GLView(); // never destroyed
    return v;
}
std::function<std::pair<int, int>()>& sizeSource() {
    static auto* fn = new std::function<std::pair<int, int>()>(); // never destroyed
    return *fn;
}
} // namespace

GLView& view() { return *viewSlot(); }
void resetView() { *viewSlot() = GLView(); }

std::pair<int, int> screenSize() {
    const auto& fn = sizeSource();
    return fn ? fn() : std::pair<int, int>{view().width(), view().height()};
}

void setScreenSizeSource(std::function<std::pair<int, int>()> source) { sizeSource() = std::move(source); }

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
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

} // namespace render
