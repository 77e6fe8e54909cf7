#pragma once
// Small helpers shared by the scenes: event values, the scenes' own value of
// pi, and drawing a camera-facing quad.
#include "demomath/Vector3.h"

#include <string>

namespace scenes {

// The scenes take pi as 3.141592 throughout.
inline constexpr float kScenePi = 3.141592f;

// Value 0..1 of the named event at the current demo time. A missing event is
// reported through the synchronisation manager's own message the first time
// it is asked for (not every frame, which would flood the log) and reads as 0.
float eventValue(const std::string& name);
// The same at demo time t.
float eventValueAt(const std::string& name, int t);

// The camera's right and up axes from the current model-view matrix.
void cameraRightUp(demomath::Vector3& right, demomath::Vector3& up);

// The four corners c-Rw-Uh, c+Rw-Uh, c+Rw+Uh, c-Rw+Uh of a billboard, in
// drawing order, as glVertex3f calls inside a GL_QUADS batch. When tex is
// given, its four (u, v) pairs go with the corners in the same order.
void billboardCorners(const demomath::Vector3& centre, const demomath::Vector3& right,
                      const demomath::Vector3& up, float halfWidth, float halfHeight,
                      const float (*tex)[2] = nullptr);

} // namespace scenes
