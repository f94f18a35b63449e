/*
 * Wraps one IPv4 stream socket in m_fd, with -1 for closed. A server goes through Listen and then
 * Accept, which hands the new descriptor to another TcpSocket; a client goes through Connect. Both
 * kinds of connection then use Send, which waits for room, and Receive, which does not wait.
 * Listen and Connect first close what the object held, and close their new socket again when a
 * later step fails.
 */
#include "platform/io/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform::io {

namespace {

// True as well when poll reports an error or a hang-up, so the caller learns the real outcome from
// its next call on fd. A signal starts the wait again with the full time-out.
bool Wait(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

// As Wait, with a second descriptor that ends the wait when readable: 1 when
// fd is ready, 0 on the time-out, -1 when cancelled.
int WaitOrCancel(int fd, short events, int timeoutMs, int cancelFd) {
    if (cancelFd < 0) return Wait(fd, events, timeoutMs) ? 1 : 0;
    pollfd p[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
    for (;;) {
        const int r = ::poll(p, 2, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return 0;
        // Cancelling wins when both descriptors are ready.
        return p[1].revents & POLLIN ? -1 : 1;
    }
}

} // namespace

bool TcpSocket::Listen(const std::string& address, std::uint16_t port, int backlog) {
    Close();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Takes dotted addresses only; a host name ends here with EINVAL.
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        m_error = EINVAL;
        return false;
    }
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    // Lets a restarted server bind its port while old connections linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, backlog) != 0) {
        // Saved before Close, whose own system call may change errno.
        m_error = errno;
        Close();
        return false;
    }
    return true;
}

std::uint16_t TcpSocket::LocalPort() const {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

bool TcpSocket::Accept(TcpSocket& client, const std::string& allowed, std::string* peerOut) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    const int fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    if (peerOut) *peerOut = text;
    if (allowed != text) {
        ::close(fd);
        m_error = EACCES;
        return false;
    }
    client.Close();
    client.m_fd = fd;
    return true;
}

bool TcpSocket::Connect(const std::string& host, std::uint16_t port, int timeoutMs, int cancelFd) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        m_error = EHOSTUNREACH;
        return false;
    }
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_error = errno;
        ::freeaddrinfo(found);
        return false;
    }
    int r = ::connect(m_fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    // The usual case for a non-blocking socket: the connection is still being made, and the socket
    // polls writable once the attempt has ended.
    if (r != 0 && errno == EINPROGRESS) {
        if (const int ready = WaitOrCancel(m_fd, POLLOUT, timeoutMs, cancelFd); ready <= 0) {
            m_error = ready < 0 ? ECANCELED : ETIMEDOUT;
            Close();
            return false;
        }
        // Writable means finished, not connected. SO_ERROR holds the outcome, 0 or for instance
        // ECONNREFUSED, and is put into errno for the common failure branch below.
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
        r = err == 0 ? 0 : -1;
        errno = err;
    }
    if (r != 0) {
        m_error = errno;
        Close();
        return false;
    }
    return true;
}

bool TcpSocket::Send(const char* bytes, std::size_t count, int timeoutMs) {
    std::size_t done = 0;
    while (done < count) {
        if (m_fd < 0) {
            m_error = ENOTCONN;
            return false;
        }
        // MSG_NOSIGNAL turns a closed peer into the error EPIPE; without it SIGPIPE would end the
        // process by default.
        const ssize_t n = ::send(m_fd, bytes + done, count - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // The time-out counts anew for each wait, so a long send that keeps moving may take longer
        // in total.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Wait(m_fd, POLLOUT, timeoutMs)) continue;
        m_error = n < 0 ? errno : EPIPE;
        return false;
    }
    return true;
}

long TcpSocket::Receive(char* buffer, std::size_t max) {
    if (m_fd < 0) {
        m_error = ENOTCONN;
        return -1;
    }
    const ssize_t n = ::recv(m_fd, buffer, max, 0);
    if (n < 0) m_error = errno;
    return static_cast<long>(n);
}

void TcpSocket::Shutdown() {
    // Ends the traffic both ways but keeps the descriptor, so a poll on it wakes; Close is still
    // needed to release it.
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

void TcpSocket::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

} // namespace platform::io
