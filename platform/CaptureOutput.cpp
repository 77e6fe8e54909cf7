#include "platform/CaptureOutput.h"

#include <png.h>
#include <sndfile.h>
#include <zlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string temporaryName(const std::string& path) { return path + ".partial"; }

bool finishFile(FILE* f, const std::string& temp, const std::string& path, std::string& error) {
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    const bool closed = std::fclose(f) == 0;
    const int reason = errno;
    if (!flushed || !closed) {
        error = "cannot write " + path + ": " + std::strerror(reason ? reason : EIO);
        std::remove(temp.c_str());
        return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

bool makeDirectories(const std::string& path) {
    std::string ignored;
    return makeDirectories(path, ignored);
}

bool makeDirectories(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (fs::is_directory(path)) return true;
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    error = "cannot create " + path + ": " + ec.message();
    return false;
}

bool checkWritable(const std::string& path, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "cannot write " + path + ": " + std::strerror(EISDIR);
        return false;
    }
    const std::string temp = temporaryName(path);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(temp.c_str());
    return true;
}

namespace {

// Where libpng's output goes, with the system's reason for a failed write:
// a full disk must be reported as such, not as an encoding failure.
struct PngSink {
    FILE* file;
    volatile int error = 0; // read after libpng's longjmp
};

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->file) != length) {
        sink->error = errno ? errno : EIO;
        png_error(png, "write failed");
    }
}

void pngFlush(png_structp png) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fflush(sink->file) != 0) {
        sink->error = errno ? errno : EIO;
        png_error(png, "write failed");
    }
}

} // namespace

bool writePngFromGL(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "bad picture size";
        return false;
    }
    const std::string temp = temporaryName(path);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    PngSink sink{f};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(temp.c_str());
        error = sink.error ? "cannot write " + path + ": " + std::strerror(sink.error) : "cannot encode " + path;
        return false;
    }
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    // Fast compression: capture throughput matters more than file size.
    // Run-length matching with the Sub filter is faster than level 1's
    // default matching on rendered frames and gives smaller files.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    // One cheap row filter instead of trying all five on every row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    // Saved pictures are opaque: written as RGB, libpng dropping each
    // pixel's fourth byte (a quarter less to compress and store).
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = height - 1; y >= 0; --y) // OpenGL rows are bottom-up
        png_write_row(png, const_cast<png_bytep>(rgba.data() + stride * y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return finishFile(f, temp, path, error);
}

bool writeSongRange(const std::string& songPath, int fromMs, int toMs, const std::string& wavPath,
                    std::string& error) {
    SF_INFO in{};
    SNDFILE* src = sf_open(songPath.c_str(), SFM_READ, &in);
    if (!src) {
        error = "cannot open song " + songPath + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t first = std::min<sf_count_t>(in.frames, static_cast<sf_count_t>(fromMs) * in.samplerate / 1000);
    const sf_count_t last = std::min<sf_count_t>(in.frames, static_cast<sf_count_t>(toMs) * in.samplerate / 1000);
    SF_INFO out{};
    out.samplerate = in.samplerate;
    out.channels = in.channels;
    out.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const std::string temp = temporaryName(wavPath);
    errno = 0;
    SNDFILE* dst = sf_open(temp.c_str(), SFM_WRITE, &out);
    if (!dst) {
        error = "cannot write " + wavPath + ": " + (errno ? std::strerror(errno) : sf_strerror(nullptr));
        sf_close(src);
        return false;
    }
    bool ok = first >= last || sf_seek(src, first, SEEK_SET) == first;
    if (!ok) error = "cannot read song " + songPath + ": " + sf_strerror(src);
    std::vector<float> buffer(4096 * static_cast<size_t>(in.channels));
    for (sf_count_t at = first; ok && at < last;) {
        const sf_count_t want = std::min<sf_count_t>(4096, last - at);
        const sf_count_t got = sf_readf_float(src, buffer.data(), want);
        if (got <= 0) break; // the song ended early: the file holds what exists
        errno = 0;
        ok = sf_writef_float(dst, buffer.data(), got) == got;
        if (!ok) error = "cannot write " + wavPath + ": " + (errno ? std::strerror(errno) : sf_strerror(dst));
        at += got;
    }
    sf_close(src);
    // libsndfile writes the header's sizes and flushes on close.
    errno = 0;
    if (sf_close(dst) != 0 && ok) {
        ok = false;
        error = "cannot write " + wavPath + ": " + (errno ? std::strerror(errno) : "error on close");
    }
    std::error_code ec;
    if (ok) fs::rename(temp, wavPath, ec);
    if (!ok || ec) {
        if (ec) error = "cannot write " + wavPath + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ffmpegAvailable() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

VideoPipe::~VideoPipe() {
    if (pipe_) {
        std::string ignored;
        finish(ignored);
        std::remove(tempPath_.c_str());
    }
}

bool VideoPipe::open(const std::string& outPath, const std::string& wavPath, int width, int height, int fps,
                     std::string& error) {
    outPath_ = outPath;
    tempPath_ = outPath + ".partial.mp4";
    frameBytes_ = static_cast<size_t>(width) * height * 4;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    // Arguments go to ffmpeg directly, never through a shell: folder names
    // from the command line cannot change what runs. Both streams cover the
    // same range, so nothing is cut: with -shortest ffmpeg stops reading the
    // pipe once the audio has ended, while the last frames are still coming.
    std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba",
                                     "-s", size, "-r", rate, "-i", "-", "-i", wavPath, "-vf", "vflip",
                                     "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "veryfast", "-c:a", "aac",
                                     tempPath_};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        error = std::string("cannot start ffmpeg: ") + std::strerror(rc);
        return false;
    }
    child_ = pid;
    pipe_ = fdopen(fds[1], "wb");
    return pipe_ != nullptr;
}

bool VideoPipe::writeFrame(const std::vector<uint8_t>& rgba, std::string& error) {
    if (!pipe_ || rgba.size() < frameBytes_ || std::fwrite(rgba.data(), 1, frameBytes_, pipe_) != frameBytes_) {
        error = "ffmpeg stopped taking frames";
        return false;
    }
    return true;
}

bool VideoPipe::finish(std::string& error) {
    if (!pipe_) return false;
    const bool closed = std::fclose(pipe_) == 0;
    pipe_ = nullptr;
    int status = 0;
    const bool exited = waitpid(child_, &status, 0) == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ec;
    if (!closed || !exited) {
        error = "ffmpeg failed to encode " + outPath_;
        fs::remove(tempPath_, ec);
        return false;
    }
    fs::rename(tempPath_, outPath_, ec);
    if (ec) {
        error = "cannot rename " + tempPath_ + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace platform
