#include "settings/VersionInfo.h"

#include "platform/system/Folders.h"

#include <cstdio>
#include <system_error>

#ifndef KST_VERSION
#define KST_VERSION ""
#endif

namespace {

struct Version {
    std::uint32_t major = 0, minor = 0, third = 0;
    bool known = false;
};

Version Parsed() {
    Version v;
    unsigned a = 0, b = 0, c = 0;
    if (std::sscanf(KST_VERSION, "%u.%u.%u", &a, &b, &c) >= 2) v = {a, b, c, true};
    return v;
}

} // namespace

std::string GetFileVersionString(std::string_view prefix) {
    return std::string(prefix) + KST_VERSION;
}

bool GetProductVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& third) {
    const Version v = Parsed();
    major = v.major;
    minor = v.minor;
    third = v.third;
    return v.known;
}

std::uint32_t GetProductVersionNumber() {
    const Version v = Parsed();
    return v.known ? v.major * 256 + v.minor : 0xFFFFFFFFu;
}

bool GetProductVersionOfFile(std::uint32_t& majorMinor, std::uint32_t& third,
                             const std::filesystem::path& file) {
    majorMinor = 0;
    third = 0;
    std::error_code ec;
    if (!file.empty() && !std::filesystem::equivalent(file, platform::folders::Executable(), ec))
        return false;
    const Version v = Parsed();
    if (!v.known) return false;
    majorMinor = v.major * 256 + v.minor;
    third = v.third;
    return true;
}
