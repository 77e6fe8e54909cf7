/*
 * Forks, lets the child run the job and send its text through a pipe, while the parent collects it
 * under one deadline. The parent closes its own write end first, so end of file arrives once the
 * child's end is gone. That alone is not success: the exit status must also be 0, as 2 means the
 * job threw and 3 that a write failed.
 */
#include "platform/Isolated.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> runIsolated(const std::function<std::string()>& job, int timeoutMs) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        std::string result;
        try {
            result = job();
        } catch (...) {
            ::_exit(2);
        }
        std::size_t done = 0;
        while (done < result.size()) {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        // _exit: no exit handlers, no flush of stdio buffers copied from the program.
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    bool finished = false;
    // One deadline covers the whole run, not each wait: with timeoutMs 200 and 150 ms spent, the
    // next poll waits at most 50.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A crashed child also ends the pipe, perhaps after partial text, so the status check
            // below decides whether the text counts.
            finished = n == 0;
            break;
        }
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // Killing comes before waitpid, which would otherwise wait for an overrunning job; waiting in
    // both cases leaves no zombie.
    if (!finished) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

} // namespace platform
