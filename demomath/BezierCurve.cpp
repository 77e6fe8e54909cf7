/*
 * Evaluates a chain of cubic segments that share their end points. addPoint fills pending lists,
 * and pointAt sees them only after finalize.
 */
#include "demomath/BezierCurve.h"

#include <cmath>

namespace demomath {

void BezierCurve::addPoint(const Vector3& point, const Vector3& control) {
    pendingPoints_.push_back(point);
    pendingControls_.push_back(control);
}

// Replaces the whole curve: calling it again with no new points leaves the curve empty.
void BezierCurve::finalize() {
    points_ = std::move(pendingPoints_);
    controls_ = std::move(pendingControls_);
    pendingPoints_.clear();
    pendingControls_.clear();
}

Vector3 BezierCurve::pointAt(float t) const {
    const int n = pointCount();
    if (n == 0 || !(t >= 0.0f && t <= 1.0f)) return Vector3();
    // With 4 points, t = 0.5 gives x = 1.5: segment 1 at u = 0.5, weighted 1/8, 3/8, 3/8, 1/8.
    const float x = t * static_cast<float>(n - 1);
    const int i = static_cast<int>(std::floor(x));
    // Only t = 1 reaches the last index, where the fraction is 0.
    if (i >= n - 1) return points_[n - 1];
    const float u = x - static_cast<float>(i);
    const float v = 1.0f - u;
    return points_[i] * (v * v * v) + controls_[i] * (3.0f * u * v * v) + controls_[i + 1] * (3.0f * u * u * v) +
           points_[i + 1] * (u * u * u);
}

Vector3 BezierCurve::tangent(float) const { return Vector3(); }

} // namespace demomath
