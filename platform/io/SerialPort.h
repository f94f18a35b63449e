// A serial device opened for an instrument link: POSIX termios on a tty.
//
// The device is opened exclusively (no second opener, even of this program)
// and non-blocking: reads take what has arrived, writes wait for room up to
// their time-out. Any thread may write while one thread reads; the link
// serialises its writers itself.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace platform::io {

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // False with errno kept in Error() when the device cannot be opened or
    // another opener holds it.
    bool Open(const std::string& device);
    // Sets the line and raises or drops DTR and RTS (ignored by devices
    // without modem lines, such as a pseudo-terminal).
    bool Apply(const termios& line, bool dtr, bool rts);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    int Error() const { return m_error; }

    // Writes every byte within the time-out; false on a failure or when the
    // time ran out, with written telling how far it came.
    bool Write(const char* bytes, std::size_t count, std::chrono::milliseconds timeout, std::size_t* written);
    // Bytes waiting to be read, -1 on a failure.
    long Available();
    // Reads what has arrived, at most count bytes: 0 when nothing waits, -1
    // on a failure (a hung-up peer included).
    long Read(char* bytes, std::size_t count);
    // Holds the line in the break state for the time given.
    bool SendBreak(std::chrono::milliseconds length);
    // Drops what is waiting in both directions.
    void Purge();

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace platform::io
