// The standard output of a shell command run by a test (a peer program).
#pragma once

#include <cstdio>
#include <string>

namespace kst::test {

// What the command wrote; *status gets pclose's status (-1 when the command
// could not be run).
inline std::string CommandOutput(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    const int result = ::pclose(p);
    if (status) *status = result;
    return out;
}

} // namespace kst::test
