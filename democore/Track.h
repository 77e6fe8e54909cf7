#pragma once
// A keyframed track: a named list of keys (row, value, interpolation) on the
// row grid of the music. Between a key and the next the value moves by the
// first key's interpolation; before the first key the track holds the first
// value, after the last key the last value. A track without keys has no
// value: it drives nothing (TrackSet), and value() gives 0 as the players do.
#include <cstdint>
#include <string>
#include <vector>

namespace democore {

// How a key moves to the next: 0 step (hold), 1 linear, 2 smooth
// (t*t*(3-2t)), 3 ramp (t*t). The numbers are those of the track files and
// of the sync editors' protocol.
enum class Interpolation : std::uint8_t { Step = 0, Linear = 1, Smooth = 2, Ramp = 3 };
inline constexpr int kInterpolationCount = 4;
const char* interpolationName(Interpolation interpolation);

struct TrackKey {
    std::uint32_t row = 0;
    float value = 0.0f;
    Interpolation interpolation = Interpolation::Step;
    bool operator==(const TrackKey&) const = default;
};

// The eased fraction of interpolation at t in [0, 1], in double as the
// players compute it (a float fraction of a span between large values is off
// by far more than a float's last digit).
double easeFraction(Interpolation interpolation, double t);

class Track {
public:
    explicit Track(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Sorted by row, one key per row.
    const std::vector<TrackKey>& keys() const { return keys_; }

    // Adds the key, or replaces the one on its row.
    void setKey(const TrackKey& key);
    // False when no key sits on row.
    bool deleteKey(std::uint32_t row);
    // The key on row, or nullptr.
    const TrackKey* keyAt(std::uint32_t row) const;
    // The key whose span holds row (the last key at or before it), or nullptr
    // before the first key.
    const TrackKey* keyBefore(double row) const;
    // Replaces every key (sorted and one per row afterwards; of two keys on
    // one row the later wins).
    void setKeys(std::vector<TrackKey> keys);

    // The value at a fractional row: computed in double, as the players do,
    // and rounded to float once.
    float value(double row) const;

private:
    std::string name_;
    std::vector<TrackKey> keys_;
};

} // namespace democore
