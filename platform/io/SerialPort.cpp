/*
 * Drives a serial device through one non-blocking descriptor, m_fd, with -1 for closed. Open takes
 * the device exclusively, Apply then sets the line, and the other calls work on the descriptor
 * until Close or the destructor releases it. Only a successful Open clears m_error, so a value
 * found there may belong to an earlier call.
 */
#include "platform/io/SerialPort.h"

#include "platform/io/IoError.h"
#include "platform/text/SystemError.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace platform::io {

std::string FormatSystemError(int code) {
    return "(" + std::to_string(code) + ") " + text::SystemErrorText(code);
}

SerialPort::~SerialPort() {
    Close();
}

bool SerialPort::Open(const std::string& device) {
    Close();
    // O_NOCTTY keeps the device from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps started programs from inheriting the descriptor and, with it, the lock.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    // The lock keeps out the program's other links and instances; TIOCEXCL
    // keeps out every other opener but the administrator.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (::isatty(fd) && ::ioctl(fd, TIOCEXCL) != 0)) {
        // A lock held elsewhere gives EWOULDBLOCK, reported as EBUSY. errno is saved before close,
        // which may overwrite it.
        m_error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_error = 0;
    return true;
}

bool SerialPort::Apply(const termios& line, bool dtr, bool rts) {
    if (m_fd < 0) return false;
    if (::tcsetattr(m_fd, TCSANOW, &line) != 0) {
        m_error = errno;
        return false;
    }
    int bits = 0;
    // Read, change, write back, so that the other modem bits keep their state. A device without
    // modem lines fails here and Apply still succeeds.
    if (::ioctl(m_fd, TIOCMGET, &bits) == 0) {
        bits = dtr ? (bits | TIOCM_DTR) : (bits & ~TIOCM_DTR);
        bits = rts ? (bits | TIOCM_RTS) : (bits & ~TIOCM_RTS);
        ::ioctl(m_fd, TIOCMSET, &bits);
    }
    return true;
}

void SerialPort::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool SerialPort::Write(const char* bytes, std::size_t count, std::chrono::milliseconds timeout,
                       std::size_t* written) {
    std::size_t done = 0;
    if (written) *written = 0;
    if (m_fd < 0) {
        m_error = EBADF;
        return false;
    }
    // One deadline covers the whole write: of 500 ms, a first wait of 300 ms leaves 200 ms for the
    // rest.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (done < count) {
        ssize_t n = ::write(m_fd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            m_error = errno;
            break;
        }
        // Reached when the device has no room. The result of poll is not needed, as the next write
        // shows whether room came.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            m_error = ETIMEDOUT;
            break;
        }
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    if (written) *written = done;
    return done == count;
}

long SerialPort::Available() {
    if (m_fd < 0) return -1;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0) {
        m_error = errno;
        return -1;
    }
    return n;
}

long SerialPort::Read(char* bytes, std::size_t count) {
    if (m_fd < 0) return -1;
    for (;;) {
        ssize_t n = ::read(m_fd, bytes, count);
        if (n > 0) return n;
        if (n == 0) {
            // A pseudo-terminal whose other side is gone reads as end of file
            // only when nothing waits; a real tty never does.
            return 0;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return 0;
        m_error = errno;
        return -1;
    }
}

bool SerialPort::SendBreak(std::chrono::milliseconds length) {
    if (m_fd < 0) return false;
    if (::ioctl(m_fd, TIOCSBRK) != 0) {
        m_error = errno;
        return false;
    }
    // The calling thread sleeps for the whole break.
    std::this_thread::sleep_for(length);
    ::ioctl(m_fd, TIOCCBRK);
    return true;
}

void SerialPort::Purge() {
    if (m_fd >= 0) ::tcflush(m_fd, TCIOFLUSH);
}

} // namespace platform::io
