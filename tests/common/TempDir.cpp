/*
 * Makes a randomly named folder under the system's temporary directory, removes it with its
 * contents at destruction, and lets the three XDG variables point into such a folder until their
 * former state is restored.
 */
#include "tests/common/TempDir.h"

#include <cstdlib>
#include <random>
#include <string>

namespace kst::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("kst-test-" + std::to_string(rd()));
        // False means the name is taken, so another is drawn; other failures throw.
        if (std::filesystem::create_directory(m_path)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // With the error code a failed removal does not throw from the destructor.
    std::filesystem::remove_all(m_path, ec);
}

namespace {
constexpr const char* kVariables[3] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"};
constexpr const char* kFolders[3] = {"config", "cache", "data"};
} // namespace

IsolatedUserFolders::IsolatedUserFolders() {
    for (int i = 0; i < 3; ++i) {
        if (const char* old = std::getenv(kVariables[i])) m_saved[i] = old;
        setenv(kVariables[i], (m_dir / kFolders[i]).c_str(), 1);
    }
}

IsolatedUserFolders::~IsolatedUserFolders() {
    for (int i = 0; i < 3; ++i) {
        if (m_saved[i])
            setenv(kVariables[i], m_saved[i]->c_str(), 1);
        else
            unsetenv(kVariables[i]);
    }
}

} // namespace kst::test
