#include "settings/Profile.h"

#include "settings/SettingsStore.h"

#include <cerrno>
#include <cstdlib>

std::string ProfilePath(const std::string& section, const std::string& entry) {
    return "Software\\QUORVANE\\KESTRANE\\INITIALISATION\\Kestrane\\" + section + "\\" + entry;
}

int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    std::string text;
    if (!ReadKeyString(ProfilePath(section, entry), text, 64, "")) return defaultValue;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // A value that is no whole number reads as the default, as a missing one.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L)
        return defaultValue;
    return static_cast<int>(v);
}

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue) {
    std::string text;
    ReadKeyString(ProfilePath(section, entry), text, 4096, defaultValue);
    return text;
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    return WriteKeyLong(ProfilePath(section, entry), value);
}

bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
    return WriteKeyString(ProfilePath(section, entry), value);
}
