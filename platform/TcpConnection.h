#pragma once
// A TCP client connection that never blocks the frame: connect, read and
// write all return at once with what could be done. Used by the sync-editor
// link. Bytes that the peer does not take yet wait in an outgoing buffer.
#include <cstddef>
#include <string>

namespace platform {

class TcpConnection {
public:
    enum class State { Closed, Connecting, Connected };

    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Starts connecting to host (a numeric address or a name) and port.
    // False with the reason in error when it fails at once (no such host,
    // no socket). Name look-ups of a host that is not numeric may wait on
    // the resolver; numeric addresses never wait.
    bool connect(const std::string& host, int port, std::string& error);
    // While connecting: whether the connection is up yet. Closed with the
    // reason in error when it was refused or failed.
    State poll(std::string& error);
    State state() const { return state_; }

    // Appends the bytes that have arrived to in. False with the reason when
    // the peer closed the connection or it failed (the connection is then closed).
    bool receive(std::string& in, std::string& error);
    // Queues bytes and sends as much of the queue as the peer takes now.
    // False when it failed or the queue grew past maxQueued (a peer that
    // stopped reading); the connection is then closed.
    bool send(const std::string& bytes, std::string& error);
    // Bytes queued and not yet taken.
    std::size_t queued() const { return out_.size(); }

    void close();

    static constexpr std::size_t maxQueued = 1 << 20;

private:
    bool flush(std::string& error);

    int fd_ = -1;
    State state_ = State::Closed;
    std::string out_;
};

} // namespace platform
