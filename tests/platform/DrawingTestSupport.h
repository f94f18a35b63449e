// Helpers of the drawing tests: running the DXF peers (ezdxf, ogrinfo).
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kst::test {

struct PeerResult {
    int status = -1;
    std::string output;
};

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

inline bool HasEzdxf() {
    return std::filesystem::exists("/usr/bin/python3") &&
           RunCommand("/usr/bin/python3 -c 'import ezdxf'").status == 0;
}

inline bool HasOgrinfo() {
    return std::filesystem::exists("/usr/bin/ogrinfo");
}

// Runs a Python script with Debian's interpreter; the script is written
// beside the files it works on.
inline PeerResult RunPython(const std::filesystem::path& folder, const std::string& script,
                            const std::string& args = "") {
    std::filesystem::path file = folder / "peer.py";
    std::ofstream(file) << script;
    return RunCommand("/usr/bin/python3 '" + file.string() + "' " + args);
}

// The DXF text with every handle replaced by its order of first appearance,
// so that two writings of equal databases compare equal.
inline std::string NormalizedDxf(const std::string& dxf) {
    std::istringstream in(dxf);
    std::string code, value, out;
    std::map<std::string, int> handles;
    while (std::getline(in, code) && std::getline(in, value)) {
        int c = std::stoi(code);
        bool isHandle = c == 5 || c == 105 || (c >= 320 && c <= 369) || (c >= 390 && c <= 399) ||
                        (c >= 480 && c <= 481) || c == 1005;
        if (isHandle && value != "0")
            value = "#" + std::to_string(handles.emplace(value, int(handles.size())).first->second);
        if (c == 9 && value == "$HANDSEED") {
            std::getline(in, code);
            std::getline(in, value);
            continue;
        }
        out += code + "\n" + value + "\n";
    }
    return out;
}

} // namespace kst::test
