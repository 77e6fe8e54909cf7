#pragma once
// Files written by the offline capture: PNG frames, the song's samples as a
// WAV file, and an optional video encoded by an external ffmpeg through a pipe.
// Every writer reports failure (unwritable folder, full disk) to its caller
// and leaves no half-written file under the final name: it writes a
// temporary file beside the target, flushes it to the disk (fsync) and
// renames it over the target. Nothing is written through a symbolic link,
// and nothing replaces what is not a regular file (a device node, a FIFO, a
// folder): such a target is refused with a reason.
#include <atomic>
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
// path and the reason ("cannot write PATH: Permission denied"); a path that
// names a symbolic link, a device, a FIFO or a folder is refused.
bool checkWritable(const std::string& path, std::string& error);

// Whether a path may be replaced by an output: it does not exist, or it is
// a regular file (not a symbolic link, device, FIFO, socket or folder). On
// refusal error says "cannot write PATH: REASON".
bool isReplaceable(const std::string& path, std::string& error);

// Removes what an earlier capture left in outDir: frames.txt and
// manifest.txt first (so that no list survives its frames), then frames/NNNNNN.png numbered keepFrames
// or higher and every temporary file of a writer, then audio.wav and the
// videos (velmora.mp4, velmora.mkv). keepFrames < 0 removes frames.txt and
// every frame; keepFrames >= 0 keeps frames.txt, manifest.txt and the frames below it (a
// resumed capture). Only regular files are removed. False with the reason
// when a file cannot be removed.
bool clearCaptureFolder(const std::string& outDir, int64_t keepFrames, std::string& error);

// Writes a small text file (a frame list, a manifest) through a temporary
// file, a flush to the disk and a rename, like every writer here. Reports
// nothing itself: false with "cannot write PATH: reason" in error.
bool replaceCaptureFile(const std::string& path, const std::string& contents, std::string& error);

// Whether path holds a complete PNG picture of width x height: decoded to
// the last row (a truncated or corrupted file fails), its size compared.
// False with the reason in error ("it is 10x10, not 160x90", "it is
// missing", libpng's word for a broken file).
bool checkPng(const std::string& path, int width, int height, std::string& error);

// Size and CRC-32 of a file's bytes (what a capture's manifest records of
// every file it was made from). False when the file cannot be read.
bool fileDigest(const std::string& path, uint64_t& size, uint32_t& crc);
// The regular files under folder (followed into subfolders), as paths that
// begin with folder, sorted. Links to files count as the files they name.
std::vector<std::string> listFilesUnder(const std::string& folder);
// This program's own executable file (for a fingerprint of its build).
std::string ownExecutable();

// Writes an RGBA picture, rows given bottom-up as OpenGL reads them, as an
// opaque RGB PNG (alpha dropped) with its rows top-down. Written to a
// temporary name, flushed and renamed when complete. Returns false on any
// failure, with the reason in error.
bool writePngFromGL(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error);

// Reads a PNG into RGBA with rows bottom-up (as OpenGL reads them), the
// inverse of writePngFromGL. False with the reason in error.
bool readPngForGL(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                  std::string& error);

// Decodes the song file and writes the sample frames between fromMs and toMs
// (clamped to the song) as a 16-bit PCM WAV with the song's rate and channels.
// songMs receives the song's length in ms.
bool writeSongRange(const std::string& songPath, int fromMs, int toMs, const std::string& wavPath,
                    std::string& error, int64_t* songMs = nullptr);

// Whether an ffmpeg program can be started.
bool ffmpegAvailable();

// Whether standard error is a terminal (progress is redrawn in place there).
bool stderrIsTerminal();

// An ffmpeg process fed raw frames on its standard input. The caller gives
// every argument after the program name except the output file; the output
// is written to a temporary name beside outPath (same extension) and
// renamed by finish() only when ffmpeg reports success.
class VideoPipe {
public:
    VideoPipe() = default;
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    bool open(const std::string& outPath, const std::vector<std::string>& arguments, size_t frameBytes,
              std::string& error);
    // One frame of frameBytes bytes, in the format the arguments announce.
    bool writeFrame(const std::vector<uint8_t>& frame, std::string& error);
    bool finish(std::string& error);
    // The encoder stops yielding to the drawing (every thread of it back at
    // this program's own priority): once nothing is drawn any more, at the
    // end or on an interrupt, what it still has to encode is what the
    // capture waits for. Callable from any thread, any number of times; a
    // user who may not raise a priority again leaves it as it is.
    void hurry();
    // Processor time (user + system, seconds) ffmpeg used, once finish()
    // has waited for it; 0 before.
    double processorSeconds() const { return processorSeconds_; }

private:
    FILE* pipe_ = nullptr;
    int child_ = 0;
    std::string outPath_;
    std::string tempPath_;
    size_t frameBytes_ = 0;
    double processorSeconds_ = 0;
    std::atomic<bool> hurried_{false};
};

} // namespace platform
