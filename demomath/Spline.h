#pragma once
// A one-dimensional animation curve: keys (time in ms, float value) and one
// of six interpolation types. Keys may be split: two keys at the same time
// make a jump. Edited by the spline editor, kept by name in SplineManager.
#include <cstdint>
#include <string>
#include <vector>

// One key. partner is the index of the other half of a split pair.
struct ControlPoint {
    int32_t time = 0;
    float value = 0.0f;
    bool split = false;
    int32_t partner = -1;

    bool operator==(const ControlPoint& o) const = default;
};

class Spline {
public:
    // Interpolation types by their stored numbers.
    enum Type : unsigned { Piecewise = 0, Linear = 1, Cosine = 2, Cubic = 3, Cardinal = 4, Hermite = 5 };

    // Value at time t: 0 without keys, the key's value with one key (neither
    // clamped), otherwise the type's value clamped to [minValue, maxValue].
    // An unknown type gives 0 before the clamp.
    float evaluate(int t) const;

    void setValueRange(float min, float max) {
        minValue_ = min;
        maxValue_ = max;
    }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }

    unsigned type() const { return type_; }
    void setType(unsigned type) { type_ = type; }
    float stiffness() const { return stiffness_; }
    void setStiffness(float s) { stiffness_ = s; }
    float tension() const { return tension_; }
    void setTension(float t) { tension_ = t; }
    float bias() const { return bias_; }
    void setBias(float b) { bias_ = b; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    int pointCount() const { return static_cast<int>(points_.size()); }
    // i below 0 gives the first key, beyond the end the last; a default key
    // (time 0, value 0, unsplit) when there are none.
    ControlPoint point(int i) const;
    const std::vector<ControlPoint>& controlPoints() const { return points_; }
    int firstTime() const { return points_.empty() ? 0 : points_.front().time; }
    int lastTime() const { return points_.empty() ? 0 : points_.back().time; }
    // First i with time(i) <= t < time(i+1); -1 when there is none.
    int segmentAt(int t) const;

    // Edits. Each one re-sorts and re-links, so key indices can change.
    void addPoint(int time, float value);
    void addPoint(const ControlPoint& key);
    // Moves key i (and its split partner); returns i, the index before the sort.
    int setPointTime(int i, int time);
    void setPointValue(int i, float value);
    // Removes key i and, when it is split, its partner.
    void removePoint(int i);
    // Inserts before key i (0 < i, i unsplit) a key at the same time with
    // value + 0.2; the two become a split pair.
    void splitPoint(int i);
    // Unsplits key i and removes its partner.
    void unsplitPoint(int i);
    // Adds delta to every time; the first key never goes below 0.
    void shiftTimes(int delta);
    void moveStartTo(int t);

    // Stable sort by time, then re-link split pairs. Invariant afterwards:
    // neighbouring keys i, i+1 with equal times and both split are partners
    // (paired left to right); every other key has partner -1. A split key
    // left without a pair keeps its flag until a partner arrives (files add
    // the two halves one at a time) but never points at another key.
    void sortPoints();

private:
    float evaluateByType(int t) const;
    float evaluateSmooth(int t) const; // Cubic, Hermite, Cardinal

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    std::string name_;
    unsigned type_ = Linear;
    // The spline editor's initial slider values; files overwrite them.
    float stiffness_ = 0.5f;
    float tension_ = 0.0f;
    float bias_ = 0.0f;
    std::vector<ControlPoint> points_;
};
