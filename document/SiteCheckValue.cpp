#include "document/SiteCheckValue.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kst::document {

namespace {

constexpr std::size_t kTrailerBytes = 1 + kSiteCheckMark.size() + 4;

const std::array<std::uint32_t, 256>& Table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Whole or nothing: a short read of a regular file is an error here.
void ReadAt(int fd, char* into, std::size_t size, off_t at, const std::filesystem::path& file) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, into, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), file.string());
        into += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

void SiteChecksum::Update(std::string_view bytes) {
    const auto& table = Table();
    std::uint32_t c = m_state;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    m_state = c;
}

std::string SiteCheckTrailer(std::uint32_t value) {
    std::string out;
    out.reserve(kTrailerBytes);
    out += static_cast<char>(kSiteCheckMark.size());
    out += kSiteCheckMark;
    for (int k = 0; k < 4; ++k)
        out += static_cast<char>((value >> (8 * k)) & 0xFFu);
    return out;
}

SiteCheck CheckSiteFile(const std::filesystem::path& file) {
    SiteCheck check;
    const Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) throw std::system_error(errno, std::generic_category(), file.string());
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) < kTrailerBytes) return check;
    const auto body = static_cast<std::uint64_t>(st.st_size) - kTrailerBytes;
    std::string trailer(kTrailerBytes, '\0');
    ReadAt(d.fd, trailer.data(), trailer.size(), static_cast<off_t>(body), file);
    if (std::string_view(trailer).substr(0, 1 + kSiteCheckMark.size()) !=
        std::string_view(SiteCheckTrailer(0)).substr(0, 1 + kSiteCheckMark.size()))
        return check;
    for (int k = 0; k < 4; ++k)
        check.stored |=
            static_cast<std::uint32_t>(static_cast<unsigned char>(trailer[1 + kSiteCheckMark.size() + k]))
            << (8 * k);
    SiteChecksum sum;
    std::vector<char> block(1 << 20);
    for (std::uint64_t at = 0; at < body;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), body - at));
        ReadAt(d.fd, block.data(), n, static_cast<off_t>(at), file);
        sum.Update(std::string_view(block.data(), n));
        at += n;
    }
    check.checkedBytes = body;
    check.computed = sum.Value();
    check.result = check.computed == check.stored ? SiteCheck::Result::kAgrees : SiteCheck::Result::kDiffers;
    return check;
}

} // namespace kst::document
