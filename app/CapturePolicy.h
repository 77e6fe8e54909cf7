#pragma once
// How a capture's video is encoded: the codec and its settings, and the
// ffmpeg arguments that follow from them. The platform layer only starts
// ffmpeg with these arguments and moves the bytes.
//
// Defaults, and why:
// - H.264 (libx264) in MP4: every player, editor and video site takes it.
// - CRF 18: visually lossless for this kind of picture (dark gradients,
//   thin bright strokes), where higher values band the sky and smear the
//   trail; a video site re-encodes the upload anyway, so it should get a
//   clean source.
// - preset veryfast: the video is a master that is kept or uploaded, not
//   the smallest file, and the encoder must not hold up the drawing. x264's
//   medium takes about 2.6 times the processor time of veryfast: beside a
//   software renderer it slows the drawing itself, and beside a graphics
//   card it is what the capture waits for. At CRF 18 veryfast stays far
//   above what the eye tells apart (47 dB luma PSNR against the converted
//   frames, medium 48); a smaller file is a slower preset away.
// - x264's rate look-ahead at most 20 frames for fast and medium (their own
//   is 30 and 40): the frames the encoder holds back are encoded only after
//   the last one arrives, so a longer look-ahead is a longer wait at the end
//   of every capture and every farm chunk. Measured on the production at
//   CRF 18 (720p, 120 frames), 20 halved that wait (1.0 to 0.6 s) at the
//   same quality (42.3 against 42.4 dB PSNR, 3 % fewer bytes). veryfast's
//   own is 10; the slower presets, chosen for size, keep theirs.
// - yuv420p: the only 4:2:0 layout every hardware decoder plays.
// - BT.709 in limited range, converted so and tagged so, which is what
//   players assume for HD video: untagged, or converted with the BT.601
//   matrix ffmpeg uses by default, the colours shift.
// - +faststart: the index at the front, so playback starts before the whole
//   file has arrived.
// - AAC at 192 kbit/s.
// FFV1 (lossless, RGB, in Matroska with FLAC sound) is for editing: it
// decodes to exactly the captured pictures.
#include <optional>
#include <string>
#include <vector>

struct CapturePolicy {
    enum class Codec { H264, FFV1 };
    Codec codec = Codec::H264;
    int crf = 18;
    std::string preset = "veryfast";

    static constexpr int kMaxCrf = 51;
    // The codec named on the command line ("h264", "ffv1").
    static std::optional<Codec> parseCodec(const std::string& name);
    // Whether x264 knows the preset (ultrafast ... placebo).
    static bool isPreset(const std::string& name);
    // The rate look-ahead (frames) given to x264 for a preset, or -1 where
    // the preset's own stands.
    static int lookahead(const std::string& preset);

    // velmora.mp4 (H.264) or velmora.mkv (FFV1).
    std::string videoFileName() const;
    // ffmpeg's arguments (after the program name, without the output file)
    // for raw RGBA frames of width x height at fps on standard input, rows
    // bottom-up as OpenGL reads them, with the sound of wavPath (none when
    // empty), padded with silence to soundMs (the range's length) where it
    // ends early.
    std::vector<std::string> ffmpegArguments(int width, int height, int fps, const std::string& wavPath,
                                             int soundMs = 0) const;
};
