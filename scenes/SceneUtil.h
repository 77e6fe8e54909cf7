#pragma once
// Small helpers shared by the scenes: the scenes' own value of pi and
// drawing a camera-facing quad. Events are read through a
// democore::SyncHandle kept by the scene.
#include "demomath/Vector3.h"

#include <string>

namespace render {
class ImmediateBatch;
}

namespace scenes {

// The scenes take pi as 3.141592 throughout.
inline constexpr float kScenePi = 3.141592f;

// The camera's right and up axes from the current model-view matrix.
void cameraRightUp(demomath::Vector3& right, demomath::Vector3& up);

// The four corners c-Rw-Uh, c+Rw-Uh, c+Rw+Uh, c-Rw+Uh of a billboard, in
// drawing order, as vertices of quads (a Primitive::Quads batch). When tex
// is given, its four (u, v) pairs go with the corners in the same order.
void billboardCorners(render::ImmediateBatch& quads, const demomath::Vector3& centre, const demomath::Vector3& right,
                      const demomath::Vector3& up, float halfWidth, float halfHeight,
                      const float (*tex)[2] = nullptr);

} // namespace scenes
