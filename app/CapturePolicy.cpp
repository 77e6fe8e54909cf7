#include "app/CapturePolicy.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {
constexpr std::array<const char*, 10> kPresets = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                                  "medium",    "slow",      "slower",   "veryslow", "placebo"};
}

std::optional<CapturePolicy::Codec> CapturePolicy::parseCodec(const std::string& name) {
    if (name == "h264") return Codec::H264;
    if (name == "ffv1") return Codec::FFV1;
    return std::nullopt;
}

bool CapturePolicy::isPreset(const std::string& name) {
    return std::any_of(kPresets.begin(), kPresets.end(), [&](const char* p) { return name == p; });
}

int CapturePolicy::lookahead(const std::string& preset) {
    // x264's own look-ahead of fast and medium is 30 and 40; the faster
    // presets' is 20 or less already.
    return preset == "fast" || preset == "medium" ? 20 : -1;
}

std::string CapturePolicy::videoFileName() const { return codec == Codec::FFV1 ? "velmora.mkv" : "velmora.mp4"; }

std::vector<std::string> CapturePolicy::ffmpegArguments(int width, int height, int fps, const std::string& wavPath,
                                                        int soundMs) const {
    std::vector<std::string> a = {"-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba",
                                  "-s", std::to_string(width) + "x" + std::to_string(height),
                                  "-r", std::to_string(fps), "-i", "-"};
    // The sound is padded with silence to the range's length (a song that
    // ends early), and the file ends with the pictures: an interrupted
    // capture's video stops at its last frame at once instead of encoding
    // the rest of the range's sound, its sound cut within one audio packet
    // of it (1024 samples, 23 ms at 44.1 kHz). A whole capture's sound is
    // exactly the range.
    if (!wavPath.empty()) {
        char pad[48];
        std::snprintf(pad, sizeof pad, "apad=whole_dur=%d.%03d", soundMs / 1000, soundMs % 1000);
        a.insert(a.end(), {"-i", wavPath, "-af", soundMs > 0 ? pad : "apad", "-shortest"});
    }
    if (codec == Codec::FFV1) {
        // RGB kept as it is: decodes to the captured pictures bit for bit.
        a.insert(a.end(), {"-vf", "vflip", "-c:v", "ffv1", "-level", "3", "-pix_fmt", "bgr0"});
        if (!wavPath.empty()) a.insert(a.end(), {"-c:a", "flac"});
        return a;
    }
    a.insert(a.end(), {"-vf", "vflip,scale=out_color_matrix=bt709:out_range=tv", "-c:v", "libx264", "-preset",
                       preset, "-crf", std::to_string(crf), "-pix_fmt", "yuv420p", "-colorspace", "bt709",
                       "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv", "-movflags",
                       "+faststart"});
    if (const int frames = lookahead(preset); frames >= 0)
        a.insert(a.end(), {"-x264-params", "rc-lookahead=" + std::to_string(frames)});
    if (!wavPath.empty()) a.insert(a.end(), {"-c:a", "aac", "-b:a", "192k"});
    return a;
}
