// A folder of its own for one test, removed at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kst::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return m_path / p; }

private:
    std::filesystem::path m_path;
};

// Points XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DATA_HOME into a fresh
// folder for the lifetime of the object, so the settings store starts empty;
// the previous values come back afterwards.
class IsolatedUserFolders {
public:
    IsolatedUserFolders();
    ~IsolatedUserFolders();
    const std::filesystem::path& Root() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    std::optional<std::string> m_saved[3];
};

} // namespace kst::test
