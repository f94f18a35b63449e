// TCP stream sockets of the instrument links: a listening server and a
// client connection, both non-blocking descriptors that the caller watches
// (the links watch them on the interface thread's event loop).
//
// A server is bound to one address only and can be told which peer it
// accepts: a connection from any other address is closed at once.
#pragma once

#include <cstdint>
#include <string>

namespace platform::io {

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket() { Close(); }
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Listens on address:port (IPv4 dotted form) with the backlog; false,
    // with the error kept, when the socket cannot be made, bound or listen.
    bool Listen(const std::string& address, std::uint16_t port, int backlog);
    // The port a listening socket was given (a port 0 asked for any).
    std::uint16_t LocalPort() const;
    // Takes a waiting connection into client when it comes from the allowed
    // address (IPv4 dotted form); a connection from elsewhere is closed and
    // false returned with peerOut telling who it was.
    bool Accept(TcpSocket& client, const std::string& allowed, std::string* peerOut = nullptr);
    // Connects to host:port within the time-out; host is a dotted address or
    // a name. False with the error kept. The wait also ends, with ECANCELED,
    // as soon as cancelFd (an event's descriptor, -1 for none) polls
    // readable: a worker that is told to stop does not sit out the time-out.
    bool Connect(const std::string& host, std::uint16_t port, int timeoutMs, int cancelFd = -1);
    // Sends every byte (waiting for room up to the time-out); false when the
    // connection failed.
    bool Send(const char* bytes, std::size_t count, int timeoutMs = 5000);
    // What has arrived, at most max bytes: the count, 0 when the peer closed,
    // -1 on failure or when nothing waits (Error() EAGAIN).
    long Receive(char* buffer, std::size_t max);
    void Shutdown();
    void Close();
    // Takes the other socket's connection (the other is left closed).
    void TakeFrom(TcpSocket& other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace platform::io
