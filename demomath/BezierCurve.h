#pragma once
// Piecewise cubic Bezier curve: each point carries one control point, which
// shapes both segments meeting at that point.
#include "demomath/Curve.h"

#include <vector>

namespace demomath {

class BezierCurve : public Curve {
public:
    // Appends to the growing lists; takes effect at the next finalize.
    void addPoint(const Vector3& point, const Vector3& control);
    // The arrays become copies of the growing lists, which are emptied.
    void finalize();

    // Segment i = floor(t (n - 1)) with u the fraction:
    // (1-u)^3 P(i) + 3u(1-u)^2 C(i) + 3u^2(1-u) C(i+1) + u^3 P(i+1).
    // t = 1 gives the last point; t outside [0, 1] (or not a number) and a
    // curve without points give (0, 0, 0).
    Vector3 pointAt(float t) const override;
    Vector3 tangent(float t) const override;

    int pointCount() const { return static_cast<int>(points_.size()); }

private:
    std::vector<Vector3> pendingPoints_, pendingControls_;
    std::vector<Vector3> points_, controls_;
};

} // namespace demomath
