/*
 * Resolves a host name and tries a non-blocking TCP connect to its addresses in the resolver's
 * order, until one succeeds. CanConnect checks the input and walks the list, while ConnectOne owns
 * one socket at a time.
 */
#include "platform/system/Reachability.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

bool ConnectOne(const addrinfo& a, int timeoutMs) {
    const int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return false;
    bool ok = connect(fd, a.ai_addr, a.ai_addrlen) == 0;
    // EINPROGRESS means the handshake is still running. The socket turns writable when it ends, in
    // success or failure, so SO_ERROR has to tell which.
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, timeoutMs) == 1) {
            int error = 0;
            socklen_t len = sizeof error;
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    close(fd);
    return ok;
}

} // namespace

bool CanConnect(const std::string& host, int port, std::chrono::milliseconds timeout) {
    if (host.empty() || port <= 0 || port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return false;
    bool ok = false;
    // The timeout holds per address: at 5 s, three silent ones take about 15 s.
    for (const addrinfo* a = list; a && !ok; a = a->ai_next)
        ok = ConnectOne(*a, static_cast<int>(timeout.count()));
    freeaddrinfo(list);
    return ok;
}

} // namespace platform
