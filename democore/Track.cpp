#include "democore/Track.h"

#include <algorithm>
#include <cmath>

namespace democore {

const char* interpolationName(Interpolation interpolation) {
    switch (interpolation) {
    case Interpolation::Step: return "step";
    case Interpolation::Linear: return "linear";
    case Interpolation::Smooth: return "smooth";
    case Interpolation::Ramp: return "ramp";
    }
    return "step";
}

double easeFraction(Interpolation interpolation, double t) {
    switch (interpolation) {
    case Interpolation::Step: return 0.0;
    case Interpolation::Linear: return t;
    case Interpolation::Smooth: return t * t * (3.0 - 2.0 * t);
    case Interpolation::Ramp: return t * t;
    }
    return 0.0;
}

namespace {
bool rowLess(const TrackKey& k, std::uint32_t row) { return k.row < row; }
} // namespace

void Track::setKey(const TrackKey& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.row, rowLess);
    if (it != keys_.end() && it->row == key.row)
        *it = key;
    else
        keys_.insert(it, key);
}

bool Track::deleteKey(std::uint32_t row) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), row, rowLess);
    if (it == keys_.end() || it->row != row) return false;
    keys_.erase(it);
    return true;
}

const TrackKey* Track::keyAt(std::uint32_t row) const {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), row, rowLess);
    return it != keys_.end() && it->row == row ? &*it : nullptr;
}

const TrackKey* Track::keyBefore(double row) const {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), row,
                               [](double r, const TrackKey& k) { return r < static_cast<double>(k.row); });
    return it == keys_.begin() ? nullptr : &*(it - 1);
}

void Track::setKeys(std::vector<TrackKey> keys) {
    keys_.clear();
    for (const TrackKey& k : keys) setKey(k);
}

float Track::value(double row) const {
    if (keys_.empty()) return 0.0f;
    if (row <= keys_.front().row) return keys_.front().value;
    if (row >= keys_.back().row) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), row,
                                 [](double r, const TrackKey& k) { return r < static_cast<double>(k.row); });
    const TrackKey& a = *(next - 1);
    const TrackKey& b = *next;
    // As the players interpolate: the fraction, its easing and the sum in
    // double (a float fraction is off by up to 6e-8 of the span, visible in
    // the fourth decimal on keys thousands apart), the span between the two
    // values in float (their keys hold floats, and C subtracts two floats in
    // float). Only where that span overflows a float (-3e38 to 3e38), where
    // a player gives infinity, it is taken in double. A step holds its value.
    // The result lies between the two values, so it is a float again.
    if (a.interpolation == Interpolation::Step) return a.value;
    const double t = (row - a.row) / static_cast<double>(b.row - a.row);
    const float span = b.value - a.value;
    const double wide = std::isfinite(span) ? span : static_cast<double>(b.value) - static_cast<double>(a.value);
    return static_cast<float>(static_cast<double>(a.value) + wide * easeFraction(a.interpolation, t));
}

} // namespace democore
