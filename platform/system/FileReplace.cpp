#include "platform/system/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

} // namespace

void ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes,
                         const std::function<void(std::size_t)>& progress,
                         const std::function<void()>& beforeReplace) {
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) Fail("creating a file beside " + file.string());
    bool open = true;
    try {
        constexpr std::size_t kBlock = 64 * 1024;
        for (std::size_t written = 0; written < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + written, std::min(kBlock, bytes.size() - written));
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail("writing " + temporary);
            }
            written += static_cast<std::size_t>(n);
            if (progress) progress(written);
        }
        if (::fsync(fd) != 0) Fail("flushing " + temporary);
        // mkstemp makes the file private; the replaced file gets the usual rights.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        open = false;
        if (::close(fd) != 0) Fail("closing " + temporary);
        if (beforeReplace) beforeReplace();
        if (std::rename(temporary.c_str(), file.c_str()) != 0) Fail("replacing " + file.string());
    } catch (...) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
}

bool WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes) {
    try {
        ReplaceFileContents(file, bytes);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace platform
