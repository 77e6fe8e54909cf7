#pragma once
// Geometric and numeric helpers shared by the whole engine.
#include "demomath/Vector3.h"

namespace demomath {

// The engine's pi. Stored content (rotations, sphere layouts) was tuned with
// this value, so nothing uses a more precise one.
inline constexpr float kPi = 3.141592f;

// Lengths below this count as zero in every normalisation.
inline constexpr float kNormalizeEpsilon = 0.00001f;

// radius * (sin theta cos phi, sin theta sin phi, cos theta).
Vector3 sphericalToCartesian(float radius, float theta, float phi);

// (r, acos(z / r), atan2(y, x)); (0, 0, 0) when r is below kNormalizeEpsilon.
Vector3 cartesianToSpherical(const Vector3& v);

// 0 below edge0, 1 from edge1 on, the cubic t^2 (3 - 2t) in between.
float smoothStep(float x, float edge0, float edge1);

} // namespace demomath
