#pragma once
// Averages the sub-frames of one captured frame in linear light: a bright
// stroke that moves across dark ground leaves a streak as bright as the
// light it carried, where an average of the sRGB values would darken it.
// The result is rounded to the nearest sRGB level, so equal sub-frames give
// back exactly their picture. Deterministic: no state but the sum.
#include <cstdint>
#include <vector>

class MotionBlur {
public:
    // Adds one sub-frame (RGBA, 8 bits, sRGB; alpha averaged as it is).
    // Every sub-frame of a frame has the same size.
    void add(const std::vector<uint8_t>& rgba);
    // The average of the sub-frames added since the last take; starts over.
    std::vector<uint8_t> take();
    int count() const { return count_; }

    // Demo time of sub-frame i of n of frame k of the rate's grid: spread
    // evenly over the shutter (shutterPermille thousandths of the frame's
    // duration, 500 = 180 degrees) from the frame's exact start, rounded
    // down to the millisecond in exact integer arithmetic. Sub-frame 0 is
    // the frame's own time; none is later than the next frame's.
    static int subFrameTime(int64_t frame, int fps, int i, int n, int shutterPermille);

private:
    std::vector<float> sum_;
    int count_ = 0;
};
