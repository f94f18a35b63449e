// Running a test peer (a Debian program) and taking what it prints.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace kst::test {

struct PeerResult {
    int status = -1;
    std::string output;
};

// The command through the shell, its standard error joined to the output.
inline PeerResult RunCommand(const std::string& command) {
    PeerResult r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    r.status = ::pclose(p);
    return r;
}

// python3 with shapely, the measure of the polygon tests.
inline bool HasShapely() {
    return std::filesystem::exists("/usr/bin/python3") &&
           RunCommand("/usr/bin/python3 -c 'import shapely'").status == 0;
}

} // namespace kst::test
