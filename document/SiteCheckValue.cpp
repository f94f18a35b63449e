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

// Eight tables, so that eight bytes are taken at a time: a large site is
// checked at each opening.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

const Tables& Table() {
    static const Tables tables = [] {
        Tables t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (std::uint32_t n = 0; n < 256; ++n)
            for (std::size_t k = 1; k < 8; ++k)
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
        return t;
    }();
    return tables;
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
    const Tables& t = Table();
    std::uint32_t c = m_state;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t low = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                       std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
        c = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
            t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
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
