// Whether a server can be reached: a TCP connection is opened and closed at
// once. The caller names the server it is about to use; nothing here knows
// an address of its own.
#pragma once

#include <chrono>
#include <string>

namespace platform {

bool CanConnect(const std::string& host, int port,
                std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace platform
