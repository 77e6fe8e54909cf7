#pragma once
// Polyline through its points, evaluated over t in [0, 1].
#include "demomath/Curve.h"

#include <vector>

namespace demomath {

class LinearCurve : public Curve {
public:
    void addPoint(const Vector3& point) { points_.push_back(point); }

    // Linear interpolation between points floor(t (n - 1)) and the next; t
    // at or below 0 gives the first point, at or above 1 the last; (0, 0, 0)
    // without points.
    Vector3 pointAt(float t) const override;
    Vector3 tangent(float t) const override;

    int pointCount() const { return static_cast<int>(points_.size()); }

private:
    std::vector<Vector3> points_;
};

} // namespace demomath
