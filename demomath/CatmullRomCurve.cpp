#include "demomath/CatmullRomCurve.h"

#include <algorithm>
#include <cmath>

namespace demomath {

void CatmullRomCurve::finalize() {
    points_ = std::move(pending_);
    pending_.clear();
}

Vector3 CatmullRomCurve::pointAt(float t) const {
    const int n = pointCount();
    if (n <= 3 || !(t >= 0.0f && t <= 1.0f)) return Vector3();
    const float b = t * static_cast<float>(n - 3);
    const float fb = std::floor(b);
    const int k = static_cast<int>(fb) + 1;
    // Only t = 1 reaches k = n-2, where the fraction is 0 and the formula
    // gives P1 exactly; P3 would lie past the end.
    if (k >= n - 2) return points_[n - 2];
    const float u = b - fb;
    const Vector3& p0 = points_[k - 1];
    const Vector3& p1 = points_[k];
    const Vector3& p2 = points_[k + 1];
    const Vector3& p3 = points_[k + 2];
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (u * u) +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (u * u * u)) *
           0.5f;
}

Vector3 CatmullRomCurve::tangent(float) const { return Vector3(); }

std::unique_ptr<CatmullRomCurve> CatmullRomCurve::clone() const {
    auto copy = std::make_unique<CatmullRomCurve>();
    copy->points_ = points_;
    return copy;
}

void CatmullRomCurve::copyFrom(const CatmullRomCurve& other) {
    if (&other != this) points_ = other.points_;
}

void CatmullRomCurve::reversePoints() { std::reverse(points_.begin(), points_.end()); }

void CatmullRomCurve::resample(unsigned count, unsigned steps) {
    if (pointCount() <= 3 || steps == 0) return;
    const float step = 1.0f / static_cast<float>(steps);

    // Length up to the last step below 1 (the rest is not counted).
    float length = 0.0f;
    Vector3 previous = pointAt(0.0f);
    for (float t = step; t < 1.0f; t += step) {
        const Vector3 p = pointAt(t);
        length += (p - previous).length();
        previous = p;
    }

    if (count == 0) count = static_cast<unsigned>(pointCount());
    const float spacing = length / static_cast<float>(count);

    // Walk again, taking a point each time a spacing's worth is covered.
    // The walk stops at t = 1: rounding in the sums must never carry it past
    // the end, where pointAt gives (0, 0, 0).
    std::vector<Vector3> result;
    result.reserve(count);
    float t = 0.0f;
    float covered = 0.0f;
    previous = pointAt(0.0f);
    for (unsigned j = 0; j < count; ++j) {
        while (spacing > covered && t < 1.0f) {
            t = std::min(t + step, 1.0f);
            const Vector3 p = pointAt(t);
            covered += (p - previous).length();
            previous = p;
        }
        result.push_back(pointAt(t));
        covered -= spacing;
    }
    points_ = std::move(result);
}

} // namespace demomath
