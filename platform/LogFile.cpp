/*
 * Logger output goes through an ostream whose private buffer writes straight to a locked
 * descriptor. Opening walks the candidate names until a lock is won, empties that file and hands
 * the descriptor to the stream, which keeps the lock until its buffer is destroyed. Write failures
 * stay inside the buffer: it remembers the first one and discards what follows, so callers see a
 * working stream. The name taken is kept in a function-local static that is set only on success.
 */
#include "platform/LogFile.h"

#include "base/Logger.h"

#include <array>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

class LogFileStream::Buffer : public std::streambuf {
public:
    Buffer(int fd, std::string name) : fd_(fd), name_(std::move(name)) { setp(data_.data(), data_.data() + data_.size()); }
    ~Buffer() override {
        // Pending bytes must be written before the close, while the descriptor is valid and the
        // lock still held.
        sync();
        ::close(fd_); // releases the lock
    }
    const std::string& name() const { return name_; }
    bool failed() const { return failed_; }

protected:
    // Called when the 4096-byte array is full. flushBuffer empties the array even after a failure,
    // so there is room to store c, and the result is never eof, which would set badbit on the
    // stream.
    int_type overflow(int_type c) override {
        flushBuffer();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        flushBuffer();
        return 0;
    }

private:
    // Writes may be partial: with 300 bytes pending and 100 taken, the loop goes on with the
    // remaining 200. After a failure the loop is skipped and the final setp drops the pending
    // text.
    void flushBuffer() {
        const char* p = pbase();
        std::size_t left = static_cast<std::size_t>(pptr() - pbase());
        while (left > 0 && !failed_) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                const int reason = n < 0 ? errno : ENOSPC;
                std::fprintf(stderr, "%s: cannot write %s: %s (later log lines are lost)\n", programName().c_str(),
                             name_.c_str(), std::strerror(reason));
                std::fflush(stderr);
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        setp(data_.data(), data_.data() + data_.size());
    }

    int fd_;
    std::string name_;
    bool failed_ = false;
    std::array<char, 4096> data_{};
};

// The ostream base is built before buffer_ exists, so it starts with no buffer; the rdbuf call
// attaches the real one and clears the badbit that the null buffer had set.
LogFileStream::LogFileStream(int fd, std::string name)
    : std::ostream(nullptr), buffer_(std::make_unique<Buffer>(fd, std::move(name))) {
    rdbuf(buffer_.get());
}

LogFileStream::~LogFileStream() {
    flush();
    // buffer_ is destroyed before the ostream base, so the base must not keep pointing at it.
    rdbuf(nullptr);
}

const std::string& LogFileStream::name() const { return buffer_->name(); }
bool LogFileStream::failedWrite() const { return buffer_->failed(); }

std::unique_ptr<LogFileStream> openLockedLog(const std::string& folder, std::string& usedName, std::string& error) {
    for (int n = 1; n <= 9; ++n) {
        const std::string name = n == 1 ? "log.txt" : "log-" + std::to_string(n) + ".txt";
        const std::string path = folder.empty() || folder == "." ? name : folder + "/" + name;
        // Not truncated on open: the file may be another program's live log.
        // O_NOFOLLOW: a link planted in the folder does not redirect the log.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Only a held lock moves on to the next name; a failed open ends the search.
        if (fd < 0) {
            error = errno == ELOOP ? name + " is a symbolic link (not followed)" : std::strerror(errno);
            return nullptr;
        }
        // LOCK_NB makes a taken lock fail at once instead of waiting for the other program to end.
        // Emptying the file has to wait until the lock is won.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved because close may overwrite errno.
            const int reason = errno;
            ::close(fd);
            if (reason == EWOULDBLOCK) continue; // held by another program: try the next name
            error = std::strerror(reason);
            return nullptr;
        }
        // Ours now: each run starts its log afresh.
        if (::ftruncate(fd, 0) != 0) {
            error = std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        usedName = name;
        return std::make_unique<LogFileStream>(fd, name);
    }
    error = "log.txt and log-2.txt ... log-9.txt are all in use by other programs";
    return nullptr;
}

namespace {
std::string& usedLogName() {
    static std::string name;
    return name;
}
} // namespace

const std::string& programLogName() { return usedLogName(); }

void openProgramLog() {
    // A file-size limit then fails a write with a reason (reported, and the
    // author's saves keep their old files) instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string name, error;
    auto log = openLockedLog(".", name, error);
    if (!log) {
        std::fprintf(stderr, "%s: cannot write log.txt: %s (running without a log)\n", programName().c_str(),
                     error.c_str());
        return;
    }
    if (name != "log.txt")
        std::fprintf(stderr, "%s: log.txt is in use by another program in this folder; this run logs to %s\n",
                     programName().c_str(), name.c_str());
    usedLogName() = name;
    Logger::instance().adoptStream(std::move(log));
}

} // namespace platform
