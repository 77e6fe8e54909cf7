// The player build has no sync-editor link and no socket.
#if VELMORA_DEVTOOLS
#include "platform/TcpConnection.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

TcpConnection::~TcpConnection() { close(); }

// May be called repeatedly and in any state. Unsent bytes are dropped, so a later connection never
// starts with the queue of an earlier one.
void TcpConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Closed;
    out_.clear();
}

bool TcpConnection::connect(const std::string& host, int port, std::string& error) {
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot find host " + host + ": " + gai_strerror(rc);
        return false;
    }
    int fd = -1;
    int lastErrno = 0;
    // Tries the resolved addresses in order. One that fails at once gives way to the next; the
    // first that connects or is in progress ends the loop, and fd stays -1 when none does.
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastErrno = errno;
            continue;
        }
        const int one = 1;
        // Small messages go out at once: a key set in the editor shows in the next frame.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) break;
        // Kept before close and freeaddrinfo can change errno, for the message below.
        lastErrno = errno;
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0) {
        error = std::string("cannot connect: ") + std::strerror(lastErrno);
        return false;
    }
    fd_ = fd;
    // Set even when connect succeeded at once: the next poll call confirms it and moves on to
    // Connected.
    state_ = State::Connecting;
    return true;
}

TcpConnection::State TcpConnection::poll(std::string& error) {
    if (state_ != State::Connecting) return state_;
    // Writable (or failed) means the connect finished, well or not: SO_ERROR tells which.
    pollfd p{fd_, POLLOUT, 0};
    // The zero timeout only asks for the current state; no answer yet, or an interrupted call,
    // leaves it Connecting for the next frame.
    if (::poll(&p, 1, 0) <= 0) return state_;
    int soError = 0;
    socklen_t len = sizeof soError;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &len) < 0) soError = errno;
    if (soError != 0) {
        error = std::strerror(soError);
        close();
        return state_;
    }
    state_ = State::Connected;
    return state_;
}

// Reads until the socket has nothing more to give. Bytes that came before a close or an error are
// already in the caller's string, even though the result is false.
bool TcpConnection::receive(std::string& in, std::string& error) {
    if (state_ != State::Connected) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            in.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            error = "the peer closed the connection";
            close();
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        error = std::strerror(errno);
        close();
        return false;
    }
}

bool TcpConnection::send(const std::string& bytes, std::string& error) {
    if (state_ != State::Connected) return false;
    out_ += bytes;
    if (!flush(error)) return false;
    // Checked after flush, so only bytes the peer left behind count. The limit is 1048576: with
    // 1000000 waiting and 100000 more added, none taken, the connection closes.
    if (out_.size() > maxQueued) {
        // The message is built first because close empties out_.
        error = "the peer takes no data (" + std::to_string(out_.size()) + " bytes waiting)";
        close();
        return false;
    }
    return true;
}

// Returns true also when the socket is full and bytes remain; they keep their order in out_ and go
// out ahead of new ones at the next send, for which an empty string is enough.
bool TcpConnection::flush(std::string& error) {
    while (!out_.empty()) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error return instead of
        // SIGPIPE.
        const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            out_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        error = std::strerror(errno);
        close();
        return false;
    }
    return true;
}

} // namespace platform

#endif // VELMORA_DEVTOOLS
