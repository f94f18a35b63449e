#include "tests/fuzz/FuzzSupport.h"

#include "tests/common/TempDir.h"

#include <fstream>

namespace kst::fuzz {

namespace {
struct Folders {
    test::IsolatedUserFolders user;
    test::TempDir scratch;
};
Folders& TheFolders() {
    static Folders folders;
    return folders;
}
} // namespace

std::string ScratchFolder() {
    return TheFolders().scratch.Path().string();
}

std::string PutFile(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const std::string path = (TheFolders().scratch / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace kst::fuzz
