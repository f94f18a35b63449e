// A desktop of one test: the XDG configuration and data folders pointed into
// a folder of its own (the system's data folder kept after it, for the MIME
// database), no desktop environment named, and test programs that write the
// arguments they receive, one "[argument]" a line, to a file beside them.
#pragma once

#include "tests/common/TempDir.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kst::test {

class DesktopTree {
public:
    // Without the system's data folder, no entry of the machine's own is
    // found (the MIME database is then not to be asked for file types).
    explicit DesktopTree(bool systemData = true) {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            if (const char* old = std::getenv(kVariables[i])) m_saved[i] = old;
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (m_dir / "etc").c_str(), 1);
        setenv("XDG_DATA_DIRS", ((m_dir / "share").string() + (systemData ? ":/usr/share" : "")).c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("DESKTOP_SESSION");
        for (const char* d : {"config", "data/applications", "etc", "share/applications", "bin"})
            std::filesystem::create_directories(m_dir / d);
    }
    ~DesktopTree() {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (m_saved[i])
                setenv(kVariables[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }
    DesktopTree(const DesktopTree&) = delete;
    DesktopTree& operator=(const DesktopTree&) = delete;

    const std::filesystem::path& Path() const { return m_dir.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return m_dir / p; }

    void Write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((m_dir / relative).parent_path());
        std::ofstream(m_dir / relative) << text;
    }

    // bin/<name>, which writes its arguments to bin/<name>.args and exits
    // with status; its path.
    std::filesystem::path Program(const std::string& name, int status = 0) const {
        const std::filesystem::path program = m_dir / "bin" / name;
        const std::string out = program.string() + ".args";
        std::ofstream(program) << "#!/bin/sh\n"
                               << ": > '" << out << ".tmp'\n"
                               << "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" << out << ".tmp'; done\n"
                               << "mv '" << out << ".tmp' '" << out << "'\n"
                               << "exit " << status << "\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        return program;
    }

    // What the program received, once it has written it (30 s at most);
    // nullopt when it never ran.
    static std::optional<std::string> ArgumentsOf(const std::filesystem::path& program) {
        const std::filesystem::path out = program.string() + ".args";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(out)) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(out);
        std::ostringstream text;
        text << in.rdbuf();
        std::filesystem::remove(out);
        return text.str();
    }

private:
    static constexpr std::array<const char*, 6> kVariables = {"XDG_CONFIG_HOME",     "XDG_DATA_HOME",
                                                              "XDG_CONFIG_DIRS",     "XDG_DATA_DIRS",
                                                              "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"};
    TempDir m_dir;
    std::optional<std::string> m_saved[kVariables.size()];
};

} // namespace kst::test
