/*
 * Averages sub-frames into one picture in linear light, so they blend as light does rather than as
 * sRGB codes. add() sums them; take() turns their mean back into 8-bit levels and empties the sum
 * for the next picture. subFrameTime() spreads the sub-frames over the shutter's open time.
 */
#include "app/MotionBlur.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double decode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

struct Tables {
    std::array<float, 256> linear{};
    // The linear value halfway between two neighbouring sRGB levels:
    // threshold[c] lies between level c and c + 1.
    std::array<float, 255> threshold{};
    Tables() {
        for (int c = 0; c < 256; ++c) linear[c] = static_cast<float>(decode(c / 255.0));
        for (int c = 0; c < 255; ++c) threshold[c] = static_cast<float>(decode((c + 0.5) / 255.0));
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

void MotionBlur::add(const std::vector<uint8_t>& rgba) {
    const Tables& t = tables();
    // The first sub-frame fixes the size; a later one of another size adds only the part both
    // share.
    if (count_ == 0) sum_.assign(rgba.size(), 0.0f);
    const size_t n = std::min(sum_.size(), rgba.size());
    for (size_t i = 0; i < n; i += 4) {
        sum_[i] += t.linear[rgba[i]];
        sum_[i + 1] += t.linear[rgba[i + 1]];
        sum_[i + 2] += t.linear[rgba[i + 2]];
        sum_[i + 3] += rgba[i + 3];
    }
    ++count_;
}

std::vector<uint8_t> MotionBlur::take() {
    const Tables& t = tables();
    std::vector<uint8_t> out(sum_.size());
    const float scale = count_ > 0 ? 1.0f / static_cast<float>(count_) : 0.0f;
    for (size_t i = 0; i < sum_.size(); ++i) {
        const float v = sum_[i] * scale;
        if (i % 4 == 3) {
            out[i] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        } else {
            // The count of thresholds not above v is the nearest level: 0.0 passes none and gives
            // 0, 1.0 passes all 255.
            out[i] = static_cast<uint8_t>(std::upper_bound(t.threshold.begin(), t.threshold.end(), v) -
                                          t.threshold.begin());
        }
    }
    count_ = 0;
    sum_.clear();
    return out;
}

int MotionBlur::subFrameTime(int64_t frame, int fps, int i, int n, int shutterPermille) {
    const int64_t scale = static_cast<int64_t>(fps) * n;
    // Dividing once, at the end, rounds only once: frame 1 at 50 fps with i = 1, n = 4 and shutter
    // 500 is 4500 / 200, cut to 22 ms.
    return static_cast<int>((frame * 1000 * n + static_cast<int64_t>(i) * shutterPermille) / scale);
}
