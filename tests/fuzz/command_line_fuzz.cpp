// libFuzzer target for velmora's command line (capture, single frame,
// encoder, motion blur, watchdog): the input is the arguments, one a line,
// read as main reads them, and what a capture would do with the options is
// worked out on the rate's grid.
//   command_line_fuzz -max_total_time=600 corpus/ tests/fuzz/seeds/command_line
// Checked on every input: a command line is either read or refused with a
// reason; what is read lies in the documented ranges; the frames of a range
// lie inside it on the grid, in order, and the sub-frames of motion blur
// inside their frame; the encoder gets a preset x264 knows.
#include "FuzzLog.h"
#include "app/Capture.h"
#include "app/CommandLine.h"
#include "app/MotionBlur.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The time of frame k must be a demo time (0 or later) and grow with k.
int frameAt(int fps, int64_t k) {
    const int t = Capture::frameTime(fps, k);
    if (t < 0) __builtin_trap();
    return t;
}

void checkFrame(const CaptureOptions& o, int64_t k) {
    const int t = frameAt(o.fps, k);
    const int next = frameAt(o.fps, k + 1);
    if (next < t) __builtin_trap();
    for (int i : {0, 1, o.motionBlur - 1}) {
        if (i >= o.motionBlur) continue;
        const int s = MotionBlur::subFrameTime(k, o.fps, i, o.motionBlur, o.shutterPermille);
        if (s < t || s > next || (i == 0 && s != t)) __builtin_trap();
    }
}

void checkCapture(const CaptureOptions& o) {
    if (o.fps < 1 || o.fps > 1000 || o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384 ||
        o.fromMs < 0 || (o.toMs && *o.toMs < 0) || o.frameMs < 0 || o.motionBlur < 1 || o.motionBlur > 64 ||
        o.shutterPermille < 1 || o.shutterPermille > 1000 || o.policy.crf < 0 || o.policy.crf > CapturePolicy::kMaxCrf)
        __builtin_trap();
    if (o.mode == CaptureOptions::Mode::SingleFrame) {
        if (o.framePath.empty()) __builtin_trap();
        // The frame of the grid at or before the moment, as the capture draws it.
        const int64_t k = static_cast<int64_t>(o.frameMs) * o.fps / 1000;
        if (frameAt(o.fps, k) > o.frameMs) __builtin_trap();
        checkFrame(o, k);
    } else {
        if (o.outDir.empty()) __builtin_trap();
        const int to = o.toMs.value_or(600000);
        if (to > o.fromMs) {
            const int64_t first = Capture::firstFrameAtOrAfter(o.fromMs, o.fps);
            const int64_t end = Capture::firstFrameAtOrAfter(to, o.fps);
            if (first > 0 && frameAt(o.fps, first - 1) >= o.fromMs) __builtin_trap();
            if (end > first) {
                if (frameAt(o.fps, first) < o.fromMs || frameAt(o.fps, end - 1) >= to) __builtin_trap();
                checkFrame(o, first);
                checkFrame(o, end - 1);
            }
        }
    }
    // The encoder is started with fixed words, numbers and a preset x264 knows.
    if (!CapturePolicy::isPreset(o.policy.preset)) __builtin_trap();
    if (o.policy.ffmpegArguments(o.width, o.height, o.fps, "audio.wav").empty()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logIntoMemory();
    std::vector<std::string> args;
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        args.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    std::string error;
    const auto line = CommandLine::parse(args, error);
    if (!line) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    if (!error.empty() || !(line->watchdogLimitMs > 0.0) || line->watchdogLimitMs > 86400000.0) __builtin_trap();
    if (line->capture) checkCapture(*line->capture);
    return 0;
}
