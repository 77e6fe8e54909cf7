#pragma once
// The projections every drawing pass switches between, and the view that
// holds the perspective settings, which belong to the active production
// (render/RenderContext.h). The window's size is read through a source the frame installs, so
// this layer never needs to know the window.
#include "render/GLView.h"
#include "demomath/Vector3.h"

#include <functional>
#include <utility>

namespace render {

// The active production's view.
GLView& view();
// Replaces the view with a fresh one (start of a run, tests).
void resetView();

// Width and height of the window's drawing area in pixels.
std::pair<int, int> screenSize();
// Installs where screenSize reads from; without one it is the view's size.
void setScreenSizeSource(std::function<std::pair<int, int>()> source);

// Projection = orthographic [0, width] x [0, height], model-view = identity.
void setOrthoProjection(float width, float height);
// Orthographic in window pixels, y downwards.
void setScreenProjection();
// The view's perspective.
void setPerspectiveProjection();
// Model-view = identity, then looking from eye at centre with up pointing
// upwards on screen; the projection stays.
void setLookAt(const demomath::Vector3& eye, const demomath::Vector3& centre, const demomath::Vector3& up);
// The view's perspective, then setLookAt.
void setPerspectiveLookAt(const demomath::Vector3& eye, const demomath::Vector3& centre,
                          const demomath::Vector3& up);

} // namespace render
