/*
 * Works out each path afresh on every call, from environment variables or the link /proc/self/exe,
 * and neither remembers nor creates anything.
 */
#include "platform/system/Folders.h"

#include <cstdlib>

namespace platform::folders {
namespace {

std::filesystem::path FromEnv(const char* name, const char* homeRelative) {
    // A variable set to an empty string counts as unset.
    if (const char* v = std::getenv(name); v && *v) return v;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / homeRelative;
    return std::filesystem::temp_directory_path();
}

} // namespace

std::filesystem::path Executable() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path tells of failure; ProgramData, without its variable, then gives the relative
    // share/kestrane.
    return ec ? std::filesystem::path() : p;
}

std::filesystem::path StartedProgram() {
    const std::filesystem::path program = Executable();
    if (program.extension() != ".bin") return program;
    std::filesystem::path launcher = program;
    // With no argument this drops the extension: /opt/bin/app.bin becomes /opt/bin/app.
    launcher.replace_extension();
    std::error_code ec;
    return std::filesystem::is_regular_file(launcher, ec) ? launcher : program;
}

std::filesystem::path ProgramData() {
    if (const char* v = std::getenv("KESTRANE_DATA_DIR"); v && *v) return v;
    // The first parent_path drops the program's name, the second its folder: /usr/bin/app gives
    // /usr/share/kestrane.
    return Executable().parent_path().parent_path() / "share" / "kestrane";
}

std::filesystem::path UserConfig() { return FromEnv("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path UserCache() { return FromEnv("XDG_CACHE_HOME", ".cache"); }
std::filesystem::path UserData() { return FromEnv("XDG_DATA_HOME", ".local/share"); }

} // namespace platform::folders
