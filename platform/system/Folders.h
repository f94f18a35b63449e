// Where the program and its user data live.
//
// The program folder is the install prefix's share/kestrane/, found relative
// to the executable (bin/../share/kestrane); the build tree mirrors that
// layout so that a program run from the build folder finds its data too.
#pragma once

#include <filesystem>

namespace platform::folders {

std::filesystem::path Executable();
// The program as the user starts it, for what starts it again (the desktop's
// entry for site files): the launcher beside the executable, its name
// without the executable's ".bin", or the executable itself when it has none.
std::filesystem::path StartedProgram();
// share/kestrane beside the executable's folder. KESTRANE_DATA_DIR, when set,
// takes its place (tests and packaging).
std::filesystem::path ProgramData();
// $XDG_CONFIG_HOME, $XDG_CACHE_HOME, $XDG_DATA_HOME with their defaults.
std::filesystem::path UserConfig();
std::filesystem::path UserCache();
std::filesystem::path UserData();

} // namespace platform::folders
