/*
 * Lists, reads, writes, replaces and removes files with POSIX calls and std::filesystem, giving
 * failures back as return values and mostly as a text naming the path. The short overloads forward
 * to the ones with an error text. replaceFile wraps replaceFileChecked, which builds a temporary
 * file beside the target and renames it into place; replaceFile and removeFile also send their
 * failures to the log and stderr. Calls share no state except the counter that keeps temporary
 * names apart.
 */
#include "platform/Files.h"

#include "base/Logger.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

namespace fs = std::filesystem;

namespace platform {

namespace {
// Works byte by byte; the unsigned char parameter matters because tolower is undefined for
// negative values other than EOF.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
// An empty folder gives the bare name, which is relative to the working directory; "data/" and
// "data" both give "data/name".
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}
} // namespace

std::vector<DirEntry> listDirectory(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return {};
    for (const auto& entry : it) {
        std::error_code fec;
        if (!entry.is_regular_file(fec)) continue;
        std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        names.push_back(name);
    }
    // Sorted before lower-casing, by byte value: "B.png" comes before "a.png", and its entry
    // carries the name "b.png" with the real spelling in the path.
    std::sort(names.begin(), names.end());
    std::vector<DirEntry> out;
    out.reserve(names.size());
    for (const auto& n : names) out.push_back(DirEntry{lower(n), joinPath(folder, n)});
    return out;
}

bool readFile(const std::string& path, std::string& contents) {
    std::string error;
    return readFile(path, contents, error);
}

bool readFile(const std::string& path, std::string& contents, std::string& error, std::size_t limit) {
    // Non-blocking open: a FIFO must not hang the program before the
    // regular-file check below refuses it. The check is made on the opened
    // file itself, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // The descriptor must be closed on each way out from here on.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read " + path + ": " +
                (S_ISDIR(st.st_mode) ? std::string("it is a folder") : std::string("not a regular file"));
        ::close(fd);
        return false;
    }
    // Refuses by the reported size before anything is reserved. With the default limit the text
    // says 524288 KiB.
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        error = "cannot read " + path + ": larger than " + std::to_string(limit / 1024) + " KiB";
        ::close(fd);
        return false;
    }
    std::string data;
    // The size is only a hint for the allocation; the loop reads until end of file, so a file that
    // shrank or grew is still read as it is.
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // A file that grows while it is read still stops at the limit.
        if (data.size() + static_cast<std::size_t>(n) > limit) {
            error = "cannot read " + path + ": larger than " + std::to_string(limit / 1024) + " KiB";
            ::close(fd);
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The caller's string is touched only here, so a failed read leaves its old contents alone.
    contents = std::move(data);
    return true;
}

bool writeFile(const std::string& path, const std::string& contents) {
    std::string error;
    return writeFile(path, contents, error);
}

bool writeFile(const std::string& path, const std::string& contents, std::string& error) {
    // Cleared so that a stale errno from an earlier call is not reported as the reason; if it is
    // still zero on failure, EIO stands in.
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    // fwrite may only fill the stdio buffer, so a full disk can first show at fflush or fclose.
    // Both are checked, and the earliest reason is the one reported.
    const bool wrote = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    int reason = wrote ? 0 : errno;
    if (std::fflush(f) != 0 && !reason) reason = errno ? errno : EIO;
    if (std::fclose(f) != 0 && !reason) reason = errno ? errno : EIO;
    if (!wrote && !reason) reason = EIO;
    if (reason == 0) return true;
    error = "cannot write " + path + ": " + std::strerror(reason);
    return false;
}

namespace {

// Writes all of contents to fd; false with errno set on failure.
bool writeAll(int fd, const std::string& contents) {
    // write may take fewer bytes than offered. With 10000 bytes and 4096 taken, the next round
    // starts at offset 4096 and offers the remaining 5904.
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            // A zero return sets no errno, and going round again could loop forever, so it is
            // turned into an I/O error.
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns an empty string on success and the full error text otherwise; replaceFile decides by
// that emptiness.
std::string replaceFileChecked(const std::string& path, const std::string& contents) {
    const auto fail = [&](const std::string& reason) { return "cannot write " + path + ": " + reason; };
    const fs::path target(path);
    // A path ending in '/' has no file name part.
    if (target.filename().empty()) return fail("not a file name");
    // Only a regular file is ever replaced: a link would be replaced by a
    // file (or, written through, change a file elsewhere), and a device, a
    // FIFO or a folder is not the author's file.
    struct stat old {};
    bool exists = false;
    if (::lstat(path.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) return fail("it is a symbolic link (left as it is)");
        if (!S_ISREG(old.st_mode)) {
            return fail(S_ISDIR(old.st_mode) ? "it is a folder (left as it is)"
                                             : "not a regular file (left as it is)");
        }
        exists = true;
    } else if (errno != ENOENT) {
        // Only "no such file" counts as a free place; any other lstat error, such as a folder that
        // may not be searched, ends the save before anything is created.
        return fail(std::strerror(errno));
    }

    // A hidden temporary name of this process in the same folder (rename
    // is atomic only within one file system); folder listings skip it.
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.parent_path();
    // For "sky.fs" in process 1234 the first name is ".sky.fs.1234.0.saving". The process id
    // separates running programs, the atomic counter separates calls and threads within one.
    const std::string temporaryName = "." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                      std::to_string(counter++) + ".saving";
    const std::string temporary = (folder.empty() ? fs::path(temporaryName) : folder / temporaryName).string();
    // O_EXCL refuses a name that already exists instead of writing into it. When there is no old
    // file, the mode is 0666 less the umask.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return fail(std::strerror(errno));
    // Holds the first error. Once it is set the later steps are skipped, except the close, which
    // must run in any case.
    int reason = 0;
    // The new file keeps the old one's permissions.
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) reason = errno;
    if (!reason && !writeAll(fd, contents)) reason = errno ? errno : EIO;
    // On disk before the rename: a crash never leaves a renamed empty file.
    if (!reason && ::fsync(fd) != 0) reason = errno;
    // Closed before the rename, so an error reported only at close still stops the old file from
    // being replaced.
    if (::close(fd) != 0 && !reason) reason = errno;
    if (!reason && ::rename(temporary.c_str(), path.c_str()) != 0) reason = errno;
    if (reason) {
        ::unlink(temporary.c_str());
        return fail(std::strerror(reason));
    }
    // The rename itself is made durable by syncing the folder (best effort:
    // some file systems refuse it, and the file is whole either way).
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace

bool replaceFile(const std::string& path, const std::string& contents, std::string& error) {
    error = replaceFileChecked(path, contents);
    if (error.empty()) return true;
    // Said only where there is an old file to keep.
    struct stat old {};
    // Looks at the path again, since replaceFileChecked returns only a text and does not say what
    // it found.
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) error += " (the old file is kept)";
    logLine() << error << std::endl;
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), error.c_str());
    std::fflush(stderr);
    return false;
}

bool replaceFile(const std::string& path, const std::string& contents) {
    std::string error;
    return replaceFile(path, contents, error);
}

bool removeFile(const std::string& path, std::string& error) {
    error.clear();
    struct stat old {};
    int reason = 0;
    if (::lstat(path.c_str(), &old) != 0) {
        // Already absent: done, with no folder change to sync.
        if (errno == ENOENT) return true;
        reason = errno;
    }
    if (!reason && !S_ISREG(old.st_mode)) {
        // Sets error directly and leaves reason at zero, so the errno text below does not
        // overwrite it.
        error = "cannot remove " + path + ": " +
                (S_ISLNK(old.st_mode) ? "it is a symbolic link" : S_ISDIR(old.st_mode) ? "it is a folder" : "not a regular file") +
                " (left as it is)";
    } else if (!reason && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
        // A file that vanished between lstat and unlink gives ENOENT, which the condition above
        // lets pass as removed.
        reason = errno;
    }
    if (reason) error = "cannot remove " + path + ": " + std::strerror(reason);
    if (!error.empty()) {
        logLine() << error << std::endl;
        std::fprintf(stderr, "%s: %s\n", programName().c_str(), error.c_str());
        std::fflush(stderr);
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // Unlinking changes the folder, not the file, so the folder is what gets synced. A failure
    // here does not alter the result.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Follows symbolic links, unlike the lstat checks above; an error counts as "no".
bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<double> msSinceStatusChange(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The nanosecond part may be negative and corrects the seconds: from 10.9 s to 12.1 s gives
    // 2000 - 800 = 1200 ms. A clock set back in between can make the result negative.
    return static_cast<double>(now.tv_sec - st.st_ctim.tv_sec) * 1000.0 +
           static_cast<double>(now.tv_nsec - st.st_ctim.tv_nsec) / 1e6;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The listing's names are already lower-cased, so only the wanted one is converted. If "Sky.fs"
// and "sky.fs" both exist, the first in sorted order, "Sky.fs", wins.
std::string findFileNoCase(const std::string& folder, const std::string& name) {
    const std::string wanted = lower(name);
    for (const auto& e : listDirectory(folder))
        if (e.name == wanted) return e.path;
    return {};
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // A zero byte would end the name early once it is passed on as a C string, so the file opened
    // would differ from the name checked.
    if (name.find('\0') != std::string::npos) return false;
    return true;
}

} // namespace platform
