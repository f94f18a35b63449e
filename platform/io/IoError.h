// The failures of the program's lines to the outside (serial ports,
// Bluetooth connections): one exception type that the link code catches
// where it shows a message. what() is the French text shown to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace platform::io {

class IoError : public std::runtime_error {
public:
    explicit IoError(const std::string& text, int error = 0) : std::runtime_error(text), m_error(error) {}
    // The system error behind the failure, 0 when none.
    int Error() const { return m_error; }

private:
    int m_error;
};

// "(code) reason" for a system error code, the reason in French.
std::string FormatSystemError(int code);

} // namespace platform::io
