/*
 * Evaluates a keyed curve at an integer time and keeps its keys in order through edits. evaluate
 * settles the cases of no key and one key, lets evaluateByType pick the formula and clamps what
 * comes back; the smooth types go on to evaluateSmooth, which finds its segment with segmentAt.
 * Edits that change points_ end in sortPoints, which restores the time order the lookups rely on
 * and rebuilds the partner links that setPointTime, removePoint and unsplitPoint follow.
 */
#include "demomath/Spline.h"

#include "demomath/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Key times are full 32-bit integers (files can hold any of them), so time
// arithmetic is done in 64 bits and saturated when stored.
int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// (t - from) / (to - from) from the integer differences, rounded to float.
// Callers guarantee from < to.
float fraction(int t, int from, int to) {
    // Widened before subtracting: from -2000000000 to 2000000000 is 4000000000, which a 32-bit int
    // can't hold.
    const double num = static_cast<double>(int64_t{t} - from);
    const double den = static_cast<double>(int64_t{to} - from);
    return static_cast<float>(num / den);
}

} // namespace

float Spline::evaluate(int t) const {
    if (points_.empty()) return 0.0f;
    if (points_.size() == 1) return points_.front().value;
    const float r = evaluateByType(t);
    // The smooth types can overshoot their keys, and the excess is cut here. The lower bound is
    // tested first, so the result is defined even when minValue_ is above maxValue_, which
    // std::clamp would not allow.
    if (minValue_ > r) return minValue_;
    if (r > maxValue_) return maxValue_;
    return r;
}

float Spline::evaluateByType(int t) const {
    const int n = pointCount();
    switch (type_) {
    case Piecewise:
    case Linear:
    case Cosine: {
        // Finds the first key at or after t. At the exact time of a split pair that is the left
        // half; the right half counts from the next millisecond on.
        int k = 0;
        while (k < n && points_[k].time < t) ++k;
        if (k == n) return points_[n - 1].value;
        // Piecewise takes the key ahead, not the one behind: with keys at 0 and 100, times 1 to
        // 100 all give the second key's value.
        if (type_ == Piecewise || k == 0) return points_[k].value;
        // time(k-1) < t <= time(k): the divisor is positive.
        const ControlPoint& a = points_[k - 1];
        const ControlPoint& b = points_[k];
        const float u = fraction(t, a.time, b.time);
        if (type_ == Linear) return a.value + (b.value - a.value) * u;
        // Eases in and out: u = 0.25 gives a weight of about 0.146, u = 0.5 gives 0.5.
        const float w = (1.0f - std::cos(u * demomath::kPi)) * 0.5f;
        return (1.0f - w) * a.value + w * b.value;
    }
    case Cubic:
    case Cardinal:
    case Hermite:
        return evaluateSmooth(t);
    default:
        return 0.0f;
    }
}

float Spline::evaluateSmooth(int t) const {
    const int n = pointCount();
    auto v = [this](int i) { return points_[i].value; };
    // With two or three keys the curve is constant at the first key's value, whatever t is.
    if (n < 4) return v(0);
    if (t <= points_.front().time) return v(0);
    if (t >= points_.back().time) return v(n - 1);
    // time(0) < t < time(n-1), so a segment of positive length holds t.
    const int i = segmentAt(t);
    const float mu = fraction(t, points_[i].time, points_[i + 1].time);
    const float mu2 = mu * mu;
    const float mu3 = mu2 * mu;
    // Hermite basis: h00 and h01 weigh the two end values, h10 and h11 the two tangents. At mu = 0
    // only h00 is 1 and the rest are 0, at mu = 1 only h01, so the curve meets its keys.
    const float h00 = 2.0f * mu3 - 3.0f * mu2 + 1.0f;
    const float h10 = mu3 - 2.0f * mu2 + mu;
    const float h01 = -2.0f * mu3 + 3.0f * mu2;
    const float h11 = mu3 - mu2;

    if (type_ == Cardinal) {
        const float a = v(i), b = v(i + 1);
        float s, e;
        if (i == 0) {
            // The outermost tangents are zero, so the curve leaves the first key and reaches the
            // last one flat. The others are plain value differences across a key; the spacing of
            // the keys in time plays no part.
            s = 0.0f;
            e = v(2) - v(0);
        } else if (i == n - 2) {
            s = v(i + 1) - v(i - 1);
            e = 0.0f;
        } else {
            s = v(i + 1) - v(i - 1);
            e = v(i + 2) - v(i);
        }
        return h00 * a + h01 * b + stiffness_ * (h10 * s + h11 * e);
    }

    // Cubic and Hermite hold the end values over the first and last
    // segments; stored splines were shaped with that behaviour.
    if (i == 0) return v(0);
    if (i == n - 2) return v(n - 1);
    // Here 1 <= i <= n - 3, so all four neighbours exist.
    const float y0 = v(i - 1), y1 = v(i), y2 = v(i + 1), y3 = v(i + 2);
    if (type_ == Cubic) {
        // The coefficients sum to y2 and a3 is y1, so the segment runs exactly from key to key.
        const float a0 = y3 - y2 - y0 + y1;
        const float a1 = y0 - y1 - a0;
        const float a2 = y2 - y0;
        const float a3 = y1;
        return a0 * mu3 + a1 * mu2 + a2 * mu + a3;
    }
    // Tension 1 makes both tangents zero; with tension and bias 0, m0 is (y2 - y0) / 2.
    const float k = (1.0f - tension_) / 2.0f;
    const float m0 = (y1 - y0) * (1.0f + bias_) * k + (y2 - y1) * (1.0f - bias_) * k;
    const float m1 = (y2 - y1) * (1.0f + bias_) * k + (y3 - y2) * (1.0f - bias_) * k;
    return h00 * y1 + h10 * m0 + h11 * m1 + h01 * y2;
}

ControlPoint Spline::point(int i) const {
    if (points_.empty()) return ControlPoint{};
    if (i < 0) return points_.front();
    if (i >= pointCount()) return points_.back();
    return points_[i];
}

int Spline::segmentAt(int t) const {
    // The half-open test skips the zero-length segment inside a split pair: keys at 0, 100, 100,
    // 200 give i = 2 for t = 100.
    for (int i = 0; i + 1 < pointCount(); ++i)
        if (points_[i].time <= t && t < points_[i + 1].time) return i;
    return -1;
}

void Spline::addPoint(int time, float value) { addPoint(ControlPoint{time, value, false, -1}); }

void Spline::addPoint(const ControlPoint& key) {
    // Appended last, so the stable sort puts it after existing keys of the same time.
    points_.push_back(key);
    sortPoints();
}

int Spline::setPointTime(int i, int time) {
    if (i < 0 || i >= pointCount()) return i;
    ControlPoint& key = points_[i];
    key.time = time;
    // The partner has to move before the sort, which links only keys with equal times.
    if (key.split && key.partner >= 0) points_[key.partner].time = time;
    sortPoints();
    return i;
}

void Spline::setPointValue(int i, float value) {
    if (i < 0 || i >= pointCount()) return;
    points_[i].value = value;
    sortPoints();
}

void Spline::removePoint(int i) {
    if (i < 0 || i >= pointCount()) return;
    const int partner = points_[i].split ? points_[i].partner : -1;
    if (partner >= 0) {
        // Higher index first, so the lower one is still where it was.
        points_.erase(points_.begin() + std::max(i, partner));
        points_.erase(points_.begin() + std::min(i, partner));
    } else {
        points_.erase(points_.begin() + i);
    }
    sortPoints();
}

void Spline::splitPoint(int i) {
    if (i <= 0 || i >= pointCount() || points_[i].split) return;
    points_[i].split = true;
    // The new key becomes the left half: splitting a key of value 0.5 makes a jump from 0.7 down
    // to 0.5.
    const ControlPoint added{points_[i].time, points_[i].value + 0.2f, true, -1};
    points_.insert(points_.begin() + i, added);
    sortPoints();
}

void Spline::unsplitPoint(int i) {
    if (i < 0 || i >= pointCount()) return;
    const int partner = points_[i].split ? points_[i].partner : -1;
    points_[i].split = false;
    points_[i].partner = -1;
    // Key i is changed before this, because erasing a partner on its left moves it to i - 1.
    if (partner >= 0) points_.erase(points_.begin() + partner);
    sortPoints();
}

void Spline::shiftTimes(int delta) {
    if (points_.empty()) return;
    int64_t d = delta;
    // The shift itself is shortened, so the spacing survives: a first key at 300 with delta -500
    // moves every key by -300.
    if (points_.front().time + d < 0) d = -int64_t{points_.front().time};
    for (ControlPoint& key : points_) key.time = saturate(key.time + d);
    sortPoints();
}

// A negative t ends at 0 through the limit in shiftTimes.
void Spline::moveStartTo(int t) { shiftTimes(saturate(int64_t{t} - firstTime())); }

void Spline::sortPoints() {
    // Stability matters: swapping two keys of equal time would reverse the jump between them.
    std::stable_sort(points_.begin(), points_.end(),
                     [](const ControlPoint& a, const ControlPoint& b) { return a.time < b.time; });
    // Partner indices from before the sort (or from a file) mean nothing now.
    for (ControlPoint& key : points_) key.partner = -1;
    const int n = pointCount();
    // A linked pair is stepped over whole, so of three split keys at one time the third stays
    // unlinked.
    for (int i = 0; i + 1 < n;) {
        ControlPoint& a = points_[i];
        ControlPoint& b = points_[i + 1];
        if (a.split && b.split && a.time == b.time) {
            a.partner = i + 1;
            b.partner = i;
            i += 2;
        } else {
            ++i;
        }
    }
}
