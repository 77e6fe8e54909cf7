/*
 * Writes what a capture leaves on disk: PNG pictures, a WAV cut from the song, small text files
 * and a video encoded by an ffmpeg child process. Output goes first to a temporary name beside the
 * target, is flushed to the disk and then renamed, so the final name does not show a half-written
 * file. openTemporary(), finishFile() and renameOver() carry that sequence for the writers here,
 * while VideoPipe follows it with a file ffmpeg writes itself. Failures come back as false with a
 * message in error.
 */
#include "platform/CaptureOutput.h"

#include <png.h>
#include <sndfile.h>
#include <zlib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

// POSIX leaves this declaration to the program; VideoPipe::open() passes it on so ffmpeg inherits
// the environment.
extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

// Staying in the target's folder keeps both names on one file system, which rename() needs.
std::string temporaryName(const std::string& path) { return path + ".partial"; }

// How much nicer than velmora the ffmpeg process runs (nice values go from
// -20, first, to 19, last).
constexpr int kEncoderNice = 10;

// Words the reason a path is refused, to follow a colon in a message. The symbolic link case works
// just for a result of lstat, as stat would report the link's target.
std::string describe(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    return "it is not a regular file";
}

// Opens a writer's temporary file: created or truncated, never through a
// symbolic link, and only when it is a regular file (a FIFO left under the
// name must not block the writer).
FILE* openTemporary(const std::string& temp, const std::string& path, std::string& error) {
    // There is no O_TRUNC: the file is emptied by ftruncate after the type check, so something
    // that is not a regular file is left as it was. O_NONBLOCK makes the open of a FIFO return at
    // once, and O_CLOEXEC keeps the descriptor out of a spawned ffmpeg.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
        // 0 stands for a file that opened but has the wrong type, which describe() then words.
        // ELOOP is what O_NOFOLLOW gives for a symbolic link.
        const int reason = fd < 0 ? errno : (S_ISREG(st.st_mode) ? errno : 0);
        error = "cannot write " + path + ": " +
                (reason == ELOOP ? std::string("its temporary file is a symbolic link")
                 : reason        ? std::string(std::strerror(reason))
                                 : "its temporary file " + describe(st));
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    // Non-blocking mode was needed for the open alone; the writes that follow use ordinary
    // blocking mode.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
    }
    return f;
}

// Puts a complete temporary file in place of path: refused when path has
// become something other than a regular file meanwhile.
bool renameOver(const std::string& temp, const std::string& path, std::string& error) {
    // Checked again here because writing may have taken long since the caller's own check. On
    // refusal the temporary file is removed, so a failed write leaves nothing behind.
    if (!isReplaceable(path, error)) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Takes over f and closes it on every path, so the caller must not touch it afterwards. The
// temporary file is either renamed to path or removed.
bool finishFile(FILE* f, const std::string& temp, const std::string& path, std::string& error) {
    errno = 0;
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    // On the disk before the name points at it: a crash after the rename
    // must not leave an empty file under the final name.
    const bool synced = flushed && ::fsync(fileno(f)) == 0;
    // Saved before fclose, which may change errno. If neither step left a reason, the message
    // falls back to EIO.
    const int reason = errno;
    const bool closed = std::fclose(f) == 0;
    if (!flushed || !synced || !closed) {
        error = "cannot write " + path + ": " + std::strerror(reason ? reason : (errno ? errno : EIO));
        std::remove(temp.c_str());
        return false;
    }
    return renameOver(temp, path, error);
}

// Flushes a finished file written by another program (ffmpeg) to the disk.
bool syncFile(const std::string& path) {
    // A descriptor opened for reading is enough for fsync on Linux, and it flushes the file's data
    // whichever process wrote it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A missing path or one of another type counts as success and is left alone, so folders and links
// under these names survive. False means a regular file could not be deleted.
bool removeRegular(const std::string& path, std::string& error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (std::remove(path.c_str()) == 0) return true;
    error = "cannot remove " + path + ": " + std::strerror(errno);
    return false;
}

} // namespace

// A path that does not exist yet may be written, and so may a regular file. lstat looks at a
// symbolic link itself, so a link is refused even when it points to a regular file. Any lstat
// error other than a missing path is reported as a failure.
bool isReplaceable(const std::string& path, std::string& error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    error = "cannot write " + path + ": " + describe(st);
    return false;
}

// A negative keepFrames clears the whole capture, with frames.txt and manifest.txt. From 0 up,
// both lists stay, and so do the pictures numbered below keepFrames: with 120, 000119.png stays
// and 000120.png goes. Leftover temporary files and the finished sound and video go in either
// case. It stops at the first file that cannot be removed, so a failure can leave the folder
// partly cleared.
bool clearCaptureFolder(const std::string& outDir, int64_t keepFrames, std::string& error) {
    if (keepFrames < 0 && !removeRegular(outDir + "/frames.txt", error)) return false;
    std::error_code ec;
    const std::string frames = outDir + "/frames";
    for (fs::directory_iterator it(frames, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The suffix has 8 characters, so a name must be longer than that to match.
        bool remove = name.size() > 8 && name.compare(name.size() - 8, 8, ".partial") == 0;
        // Six digits and .png make exactly 10 characters. The digit test comes before stoll, which
        // would throw on other text; files with other names are not touched.
        if (name.size() == 10 && name.compare(6, 4, ".png") == 0 &&
            std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; }))
            remove = keepFrames < 0 || std::stoll(name.substr(0, 6)) >= keepFrames;
        if (remove && !removeRegular(frames + "/" + name, error)) return false;
    }
    // No frames folder means there are no pictures to clear.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = "cannot read " + frames + ": " + ec.message();
        return false;
    }
    if (keepFrames < 0 && !removeRegular(outDir + "/manifest.txt", error)) return false;
    // The video's temporary names repeat the extension, as VideoPipe::open() builds them; the
    // others follow temporaryName().
    for (const char* name : {"audio.wav", "audio.wav.partial", "velmora.mp4", "velmora.mp4.partial.mp4",
                             "velmora.mkv", "velmora.mkv.partial.mkv", "frames.txt.partial",
                             "manifest.txt.partial"})
        if (!removeRegular(outDir + "/" + name, error)) return false;
    return true;
}

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool makeDirectories(const std::string& path) {
    std::string ignored;
    return makeDirectories(path, ignored);
}

bool makeDirectories(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The outcome is judged by what exists now, so a folder that was already there is a success.
    // The fallback error covers a path that is no folder although no error was set.
    if (fs::is_directory(path)) return true;
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    error = "cannot create " + path + ": " + ec.message();
    return false;
}

// Tries the write ahead of time by creating and deleting the temporary file; the contents of path
// are not touched. An older temporary file under that name is lost, so it must not run while a
// writer for the same path is at work.
bool checkWritable(const std::string& path, std::string& error) {
    if (!isReplaceable(path, error)) return false;
    const std::string temp = temporaryName(path);
    FILE* f = openTemporary(temp, path, error);
    if (!f) return false;
    std::fclose(f);
    std::remove(temp.c_str());
    return true;
}

namespace {

// Where libpng's output goes, with the system's reason for a failed write:
// a full disk must be reported as such, not as an encoding failure.
struct PngSink {
    // Borrowed: writePngFromGL() opens and closes it.
    FILE* file;
    volatile int error = 0; // read after libpng's longjmp
};

// png_error does not return: it jumps to the setjmp in writePngFromGL(), so the reason has to be
// stored in the sink before the call.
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

bool replaceCaptureFile(const std::string& path, const std::string& contents, std::string& error) {
    if (!isReplaceable(path, error)) return false;
    const std::string temp = temporaryName(path);
    FILE* f = openTemporary(temp, path, error);
    if (!f) return false;
    // Cleared so that a short write which sets no errno is reported as EIO and not with a stale
    // reason.
    errno = 0;
    if (std::fwrite(contents.data(), 1, contents.size(), f) != contents.size()) {
        error = "cannot write " + path + ": " + std::strerror(errno ? errno : EIO);
        std::fclose(f);
        std::remove(temp.c_str());
        return false;
    }
    return finishFile(f, temp, path, error);
}

// Tells whether path holds a complete PNG of exactly this size. The message starts with "it", so
// the caller has to name the file before it. Symbolic links are refused, even to a good picture.
bool checkPng(const std::string& path, int width, int height, std::string& error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        error = errno == ENOENT ? std::string("it is missing") : std::string(std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = describe(st);
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = std::string("it is not a PNG picture (") + image.message + ")";
        return false;
    }
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
        error = "it is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", not " +
                std::to_string(width) + "x" + std::to_string(height);
        // A successful begin_read holds memory inside image, which has to be released when the
        // read is given up.
        png_image_free(&image);
        return false;
    }
    // Every row decoded: a file cut short or damaged inside fails here.
    image.format = PNG_FORMAT_RGB;
    // The size macro depends on the format set just above: 1920x1080 in RGB takes 1920 * 1080 * 3
    // = 6220800 bytes. The pixels are decoded as a test and then dropped.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("it does not decode (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    return true;
}

// Reads the file in 64 KiB pieces, so its size does not matter for memory. When it returns false,
// size and crc must not be used: after a failed open they are unchanged, and after a read error
// they cover just the part that was read.
bool fileDigest(const std::string& path, uint64_t& size, uint32_t& crc) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> buffer(1 << 16);
    // This call yields the checksum's starting value, which is also the result for an empty file.
    uLong sum = crc32(0L, Z_NULL, 0);
    size = 0;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        sum = crc32(sum, buffer.data(), static_cast<uInt>(n));
        size += n;
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    crc = static_cast<uint32_t>(sum);
    return ok;
}

// An unreadable or missing folder gives an empty list, and an error partway ends the walk with the
// files found so far; neither is reported.
std::vector<std::string> listFilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) files.push_back(it->path().generic_string());
    }
    // Directory order is unspecified, so sorting makes the list repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Linux keeps this link to the running program's file. Empty when it cannot be read.
std::string ownExecutable() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// rgba holds rows of 4 bytes per pixel, bottom row first, without padding between them. A larger
// buffer is accepted and its tail ignored.
bool writePngFromGL(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "bad picture size";
        return false;
    }
    const std::string temp = temporaryName(path);
    FILE* f = openTemporary(temp, path, error);
    if (!f) return false;
    PngSink sink{f};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here, so setjmp returns a second time with a nonzero
    // value and this one block cleans up for every later failure. It has to be set before the
    // calls that can fail, and sink.error tells a failed write from an encoding error.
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
    // This has to follow png_write_info, which gives png the RGB colour type that the filler
    // setting depends on.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    // The source keeps 4 bytes per pixel even though the file stores 3.
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = height - 1; y >= 0; --y) // OpenGL rows are bottom-up
        png_write_row(png, const_cast<png_bytep>(rgba.data() + stride * y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return finishFile(f, temp, path, error);
}

// The counterpart of writePngFromGL(): rows come back bottom-up as RGBA, and a picture without
// alpha gets opaque pixels. If decoding fails, width, height and rgba have already been changed
// and must not be used.
bool readPngForGL(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                  std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A negative stride stores the rows bottom-up.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image)),
                               nullptr)) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// Copies the part of the song from fromMs to toMs into a 16-bit WAV with the song's own rate and
// channel count. Both ends are clamped to the song's length, and an empty range gives a WAV
// without frames. songMs may be null; otherwise it is set as soon as the song opens, even if
// writing fails later.
bool writeSongRange(const std::string& songPath, int fromMs, int toMs, const std::string& wavPath,
                    std::string& error, int64_t* songMs) {
    SF_INFO in{};
    SNDFILE* src = sf_open(songPath.c_str(), SFM_READ, &in);
    if (!src) {
        error = "cannot open song " + songPath + ": " + sf_strerror(nullptr);
        return false;
    }
    if (songMs) *songMs = in.samplerate > 0 ? static_cast<int64_t>(in.frames) * 1000 / in.samplerate : 0;
    // Milliseconds become frames in 64-bit arithmetic, rounded down: 1500 ms at 44100 Hz is 1500 *
    // 44100 / 1000 = frame 66150.
    const sf_count_t first = std::min<sf_count_t>(in.frames, static_cast<sf_count_t>(fromMs) * in.samplerate / 1000);
    const sf_count_t last = std::min<sf_count_t>(in.frames, static_cast<sf_count_t>(toMs) * in.samplerate / 1000);
    SF_INFO out{};
    out.samplerate = in.samplerate;
    out.channels = in.channels;
    out.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const std::string temp = temporaryName(wavPath);
    if (!isReplaceable(wavPath, error)) {
        sf_close(src);
        return false;
    }
    FILE* file = openTemporary(temp, wavPath, error);
    if (!file) {
        sf_close(src);
        return false;
    }
    errno = 0;
    // SF_FALSE leaves the descriptor with file, so sf_close does not close it and finishFile() can
    // still flush it.
    SNDFILE* dst = sf_open_fd(fileno(file), SFM_WRITE, &out, SF_FALSE);
    if (!dst) {
        error = "cannot write " + wavPath + ": " + (errno ? std::strerror(errno) : sf_strerror(nullptr));
        sf_close(src);
        std::fclose(file);
        std::remove(temp.c_str());
        return false;
    }
    // An empty range needs no seek, since nothing will be read.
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
    // libsndfile writes the header's sizes on close; the descriptor stays
    // open for the flush to the disk and the rename.
    errno = 0;
    // Closed even after an error, to release the handle; an earlier message is kept because it
    // names the first cause.
    if (sf_close(dst) != 0 && ok) {
        ok = false;
        error = "cannot write " + wavPath + ": " + (errno ? std::strerror(errno) : "error on close");
    }
    if (!ok) {
        std::fclose(file);
        std::remove(temp.c_str());
        return false;
    }
    return finishFile(file, temp, wavPath, error);
}

// Looks for an executable ffmpeg along PATH without starting it. PATH=/usr/bin:/bin tries
// /usr/bin/ffmpeg, then /bin/ffmpeg.
bool ffmpegAvailable() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        // The last entry has no colon after it; start then becomes size + 1 and ends the loop.
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// A pipe still open is finished here, which closes ffmpeg's input and waits for the process, so no
// child is left behind. The error has nowhere to go and is dropped.
VideoPipe::~VideoPipe() {
    if (pipe_) {
        std::string ignored;
        finish(ignored);
        std::remove(tempPath_.c_str());
    }
}

bool VideoPipe::open(const std::string& outPath, const std::vector<std::string>& arguments, size_t frameBytes,
                     std::string& error) {
    outPath_ = outPath;
    // The extension is repeated at the end because ffmpeg picks the container from it: velmora.mp4
    // is written as velmora.mp4.partial.mp4.
    const auto dot = outPath.rfind('.');
    tempPath_ = outPath + ".partial" + (dot == std::string::npos ? std::string() : outPath.substr(dot));
    frameBytes_ = frameBytes;
    if (!isReplaceable(outPath_, error) || !isReplaceable(tempPath_, error)) return false;
    std::remove(tempPath_.c_str());
    // Arguments go to ffmpeg directly, never through a shell: folder names
    // from the command line cannot change what runs.
    std::vector<std::string> args = {"ffmpeg"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // The output path comes last, so arguments holds the input and encoding options that precede
    // it.
    args.push_back(tempPath_);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn. The
    // list has to end in a null pointer.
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
    // The child must not keep the write end: while it held one, its standard input would never
    // reach the end and ffmpeg would wait forever.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        // posix_spawnp returns the error number itself, so the message uses rc and not errno.
        error = std::string("cannot start ffmpeg: ") + std::strerror(rc);
        return false;
    }
    // The encoder yields to the program that draws the frames: x264's
    // threads wake in bursts, one per frame, and at the same priority they
    // take the renderer's core (the renderer's own threads, without a
    // graphics card), so the capture runs at the encoder's pace instead of
    // overlapping it. Niced it still has every core nobody else wants. Set
    // at once: ffmpeg starts its encoder threads, which inherit the value,
    // only once the first frame has arrived.
    errno = 0;
    // -1 is also a valid nice value, so errno, cleared before the call, tells an error apart. An
    // own value of 0 gives the encoder 10, and 12 gives 19, the limit.
    const int own = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), std::min(own + kEncoderNice, 19));
    child_ = pid;
    pipe_ = fdopen(fds[1], "wb");
    return pipe_ != nullptr;
}

// Sends the first frameBytes_ bytes; a shorter frame is refused, as it would shift all the later
// ones in the raw stream. The call blocks while the pipe is full, so a slow encoder holds the
// caller back.
bool VideoPipe::writeFrame(const std::vector<uint8_t>& frame, std::string& error) {
    if (!pipe_ || frame.size() < frameBytes_ || std::fwrite(frame.data(), 1, frameBytes_, pipe_) != frameBytes_) {
        error = "ffmpeg stopped taking frames";
        return false;
    }
    return true;
}

void VideoPipe::hurry() {
    // The exchange lets a single call through, even when two threads arrive together.
    if (child_ <= 0 || hurried_.exchange(true)) return;
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, 0);
    // Without its own value there is nothing to set the encoder to.
    if (errno != 0) return;
    // Linux keeps a nice value per thread: x264's threads, started after the
    // first frame, each took the encoder's own.
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(child_) + "/task", ec), end; !ec && it != end;
         it.increment(ec)) {
        // Entry names here are thread ids. A refused setpriority, as when the user may not lower a
        // nice value, is ignored and leaves that thread as it was.
        const std::string tid = it->path().filename().string();
        if (!tid.empty() && std::all_of(tid.begin(), tid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(std::stol(tid)), own);
    }
}

// Ends the stream, waits for ffmpeg and puts the video under its final name. Returns false without
// a message when no pipe is open.
bool VideoPipe::finish(std::string& error) {
    if (!pipe_) return false;
    hurry();
    // Closing the pipe is what tells ffmpeg that no more frames come. It has to precede the wait,
    // or each process would wait for the other.
    const bool closed = std::fclose(pipe_) == 0;
    pipe_ = nullptr;
    int status = 0;
    struct rusage usage {};
    // Success needs a normal exit with status 0; death by a signal counts as failure. wait4 also
    // gives the child's processor time.
    const bool exited = wait4(child_, &status, 0, &usage) == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // User and system time together: 2.5 s and 0.25 s give 2.75.
    processorSeconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::error_code ec;
    if (!closed || !exited) {
        error = "ffmpeg failed to encode " + outPath_;
        fs::remove(tempPath_, ec);
        return false;
    }
    // Same order as in finishFile(): the data reaches the disk before the final name points at it.
    if (!syncFile(tempPath_)) {
        error = "cannot write " + outPath_ + ": " + std::strerror(errno ? errno : EIO);
        fs::remove(tempPath_, ec);
        return false;
    }
    return renameOver(tempPath_, outPath_, error);
}

} // namespace platform
