#include "democore/Track.h"

#include <algorithm>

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

float easeFraction(Interpolation interpolation, float t) {
    switch (interpolation) {
    case Interpolation::Step: return 0.0f;
    case Interpolation::Linear: return t;
    case Interpolation::Smooth: return t * t * (3.0f - 2.0f * t);
    case Interpolation::Ramp: return t * t;
    }
    return 0.0f;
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
    const float t = static_cast<float>((row - a.row) / static_cast<double>(b.row - a.row));
    // In double: the difference of two finite floats far apart (-3e38 and
    // 3e38) overflows a float, and infinity times a step's 0 is not a number.
    // The result lies between the two values, so it is a float again.
    const double from = a.value;
    return static_cast<float>(from + (static_cast<double>(b.value) - from) * easeFraction(a.interpolation, t));
}

} // namespace democore
