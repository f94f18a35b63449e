// The cancel of the command under way: Escape at a prompt, a command that
// gives up, or a tool whose context is asked for again while it runs. The
// command loop catches it and ends the command.
#pragma once

#include <stdexcept>

namespace platform {

class CommandCancel : public std::runtime_error {
public:
    CommandCancel() : std::runtime_error("command cancelled") {}
};

} // namespace platform
