#pragma once
#ifndef VELMORA_SEES_PLATFORM
#error "platform/ is not visible here: link velmora_platform, and include only layers below"
#endif
// Files written by the offline capture: PNG frames, the song's samples as a
// WAV file, and an optional video encoded by an external ffmpeg through a pipe.
// Every writer reports failure (unwritable folder, full disk) to its caller
// and leaves no half-written file under the final name.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Creates the folder and its parents; false when that is impossible.
bool makeDirectories(const std::string& path);
// The same, with "cannot create PATH: reason" in error on failure.
bool makeDirectories(const std::string& path, std::string& error);

// Whether a file can be written at path (by the writers below, which write a
// temporary name beside it and rename it): checked before work that would
// be wasted otherwise. Leaves nothing behind. On failure error names the
// path and the reason ("cannot write PATH: Permission denied").
bool checkWritable(const std::string& path, std::string& error);

// Writes an RGBA picture, rows given bottom-up as OpenGL reads them, as an
// opaque RGB PNG (alpha dropped) with its rows top-down. Written to a
// temporary name and renamed when complete. Returns false on any failure,
// with the reason in error.
bool writePngFromGL(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error);

// Decodes the song file and writes the sample frames between fromMs and toMs
// (clamped to the song) as a 16-bit PCM WAV with the song's rate and channels.
bool writeSongRange(const std::string& songPath, int fromMs, int toMs, const std::string& wavPath,
                    std::string& error);

// Whether an ffmpeg program can be started.
bool ffmpegAvailable();

// An H.264 + AAC video encoded by ffmpeg from raw RGBA frames written to its
// standard input. The output is written to a temporary name and renamed by
// finish() only when ffmpeg reports success.
class VideoPipe {
public:
    VideoPipe() = default;
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    bool open(const std::string& outPath, const std::string& wavPath, int width, int height, int fps,
              std::string& error);
    // Frame rows bottom-up, as OpenGL reads them (ffmpeg flips them).
    bool writeFrame(const std::vector<uint8_t>& rgba, std::string& error);
    bool finish(std::string& error);

private:
    FILE* pipe_ = nullptr;
    int child_ = 0;
    std::string outPath_;
    std::string tempPath_;
    size_t frameBytes_ = 0;
};

} // namespace platform
