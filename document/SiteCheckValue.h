// The check value a saved site ends with: a mark and the CRC-32 of every
// byte before it, so that a file changed since its save (a flipped bit on a
// disk or a key) is refused by name rather than opened with a wrong value.
//
// The readers of sites saved before step over it: the last record they know
// is followed by nothing they must read, or by one string that is not the
// contour owners' mark. A file without it is opened as it always was.
#pragma once

#include "platform/archive/Archive.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kst::document {

inline constexpr std::string_view kSiteCheckMark = "KST-SITE-CHECK";

// CRC-32 as zlib and PNG compute it, fed piece by piece.
class SiteChecksum {
public:
    void Update(std::string_view bytes);
    std::uint32_t Value() const { return ~m_state; }
    // The value of two pieces end to end, from the value of each and the
    // length of the second.
    static std::uint32_t Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondBytes);

private:
    std::uint32_t m_state = 0xFFFFFFFFu;
};

// The bytes that follow a site's records: the mark as an archive string,
// then the value, little-endian.
std::string SiteCheckTrailer(std::uint32_t value);

struct SiteCheck {
    enum class Result { kNone, kAgrees, kDiffers };
    Result result = Result::kNone;
    std::uint64_t checkedBytes = 0;
    std::uint32_t stored = 0;
    std::uint32_t computed = 0;
};

// The check of a site file: kNone when it ends without the mark (saved
// before, or not a regular file, whose end cannot be found first). A file
// that cannot be read raises std::system_error.
SiteCheck CheckSiteFile(const std::filesystem::path& file);

// A regular file's bytes read whole, once, and their check, for the records
// to be read from memory afterwards (the file is read through once). A large file is read and checked in
// pieces, each on a thread of its own, the pieces' values then combined; a
// piece is at least minPiece bytes. The room is not cleared before: each
// thread's read is the first touch of its piece, so that the pages are
// made on all the threads at once. Nothing for what is not a regular file
// (a pipe, a device): it tells no size and is read as it comes. An
// unreadable file, or one that shrinks while it is read, raises
// std::system_error.
struct SiteBytes {
    platform::ArchiveBytes bytes;
    SiteCheck check;
};
inline constexpr std::size_t kSitePieceBytes = 8u << 20;
std::optional<SiteBytes> ReadCheckedSiteFile(const std::filesystem::path& file,
                                             std::size_t minPiece = kSitePieceBytes);

} // namespace kst::document
