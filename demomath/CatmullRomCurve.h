#pragma once
// Catmull-Rom curve through points 1 .. n-2 of its array; the first and the
// last point only shape the ends.
#include "demomath/Curve.h"

#include <memory>
#include <vector>

namespace demomath {

class CatmullRomCurve : public Curve {
public:
    // Appends to the growing list; takes effect at the next finalize.
    void addPoint(const Vector3& point) { pending_.push_back(point); }
    // The array becomes a copy of the growing list, which is emptied.
    void finalize();

    // Needs more than 3 points and 0 <= t <= 1, otherwise (0, 0, 0). t = 1
    // gives point n-2.
    Vector3 pointAt(float t) const override;
    Vector3 tangent(float t) const override;

    std::unique_ptr<CatmullRomCurve> clone() const;
    void copyFrom(const CatmullRomCurve& other);
    void reversePoints();
    // Rebuilds the array with count points (0: as many as now) spaced evenly
    // along the curve, measured in steps increments of t. A curve that
    // cannot be evaluated (3 points or fewer) or steps = 0 leaves it alone.
    void resample(unsigned count, unsigned steps);

    int pointCount() const { return static_cast<int>(points_.size()); }
    const std::vector<Vector3>& points() const { return points_; }

private:
    std::vector<Vector3> pending_;
    std::vector<Vector3> points_;
};

} // namespace demomath
