/*
 * Computes the CRC-32 of a site file's body and compares it with the value stored in the trailer.
 * SiteChecksum::Update takes the carry-less path where the processor has it and the tables
 * otherwise; both carry the same 32-bit register, so they can follow one another within a call.
 * ReadCheckedSiteFile fills one buffer from several threads and joins the pieces' values with
 * Combine, while CheckSiteFile goes through the file block by block and keeps no bytes. A
 * difference is reported in the result; a failed read is thrown.
 */
#include "document/SiteCheckValue.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kst::document {

namespace {

// One length byte, the 14 characters of the mark and 4 bytes of value: 19 bytes.
constexpr std::size_t kTrailerBytes = 1 + kSiteCheckMark.size() + 4;

// Eight tables, so that eight bytes are taken at a time: a large site is
// checked at each opening.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// t[k][n] is what byte n leaves in the register once k zero bytes have followed it. The static is
// built once even when the reading threads arrive together.
const Tables& Table() {
    static const Tables tables = [] {
        Tables t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        // Each table is made from the one before, so t[0] must be complete first.
        for (std::uint32_t n = 0; n < 256; ++n)
            for (std::size_t k = 1; k < 8; ++k)
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
        return t;
    }();
    return tables;
}

#if defined(__x86_64__)
// Folding by carry-less multiplication, sixty-four bytes a step (the
// general method of folding a CRC with PCLMULQDQ, for the reflected
// polynomial): the check reads a large site's every byte at each opening,
// at several times the speed of the tables. The constants are x^k mod P
// for the folding distances, then the Barrett pair (P and floor(x^64 / P)).
// n is a multiple of 16, at least 64; the register in, the register out.
__attribute__((target("pclmul"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    // The two 64-bit halves of x are each multiplied by their own constant, which carries x
    // forward by the folding distance onto the next block.
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldCarryless(std::uint32_t crc,
                                                                       const unsigned char* p,
                                                                       std::size_t n) {
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i poly = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    auto load = [](const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    // The incoming register enters through the first four bytes, as it does in the table loop, so
    // a sum begun by either path can go on here.
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
    p += 64;
    n -= 64;
    // Four lanes advance side by side, each by 64 bytes. For n = 208, 64 bytes are loaded above,
    // two steps take 128 and the last 16 go to the single-lane loop below.
    for (; n >= 64; n -= 64, p += 64) {
        x1 = Fold(x1, k1k2, load(p));
        x2 = Fold(x2, k1k2, load(p + 16));
        x3 = Fold(x3, k1k2, load(p + 32));
        x4 = Fold(x4, k1k2, load(p + 48));
    }
    // The lanes lie 16 bytes apart, so merging them in order uses the 16-byte constants.
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; n >= 16; n -= 16, p += 16)
        x1 = Fold(x1, k3k4, load(p));
    // 128 bits to 64, 64 to 32, then the Barrett reduction.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k3k4, 0x10), _mm_srli_si128(x1, 8));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00), _mm_srli_si128(x1, 4));
    // The quotient comes from the high half of poly, then its product with P from the low half.
    // The remainder is left in the second 32-bit lane, hence the extract at index 1.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool HasCarryless() {
    // FoldCarryless is compiled for instructions the processor may lack, so it must be called only
    // after this test.
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

// Whole or nothing: a short read of a regular file is an error here.
void ReadAt(int fd, char* into, std::size_t size, off_t at, const std::filesystem::path& file) {
    while (size > 0) {
        // pread takes its own offset and leaves the descriptor's alone, which lets several threads
        // read through one descriptor. It may return less than asked, hence the loop.
        const ssize_t n = ::pread(fd, into, size, at);
        if (n < 0 && errno == EINTR) continue;
        // End of file sets no errno, so it is reported as EIO.
        if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), file.string());
        into += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
}

// Closes the file on every way out, exceptions included.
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
#if defined(__x86_64__)
    if (n >= 64 && HasCarryless()) {
        // Rounded down to a multiple of 16, as FoldCarryless requires: of 100 bytes it takes 96
        // and the loops below take the last 4.
        const std::size_t whole = n & ~std::size_t{15};
        c = FoldCarryless(c, p, whole);
        p += whole;
        n -= whole;
    }
#endif
    for (; n >= 8; n -= 8, p += 8) {
        // Put together byte by byte, so neither alignment nor the machine's byte order matters.
        const std::uint32_t low = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                       std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
        // The first byte has seven more after it in the group and takes t[7]; the last has none
        // and takes t[0].
        c = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
            t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    // The register is stored without the final complement, which Value() applies to a copy; a sum
    // can be read and then continued.
    m_state = c;
}

std::string SiteCheckTrailer(std::uint32_t value) {
    std::string out;
    out.reserve(kTrailerBytes);
    out += static_cast<char>(kSiteCheckMark.size());
    out += kSiteCheckMark;
    // Low byte first: 0x12345678 is written 78 56 34 12.
    for (int k = 0; k < 4; ++k)
        out += static_cast<char>((value >> (8 * k)) & 0xFFu);
    return out;
}

namespace {

// Arithmetic of polynomials over GF(2) modulo the CRC's, bits reflected as
// the CRC holds them: a times b.
std::uint32_t MultiplyModP(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    // With reflected bits the top bit is x^0, so m goes up the powers of a while b is multiplied
    // by x at each step.
    for (std::uint32_t m = 1u << 31; m != 0; m >>= 1) {
        if (a & m) product ^= b;
        // A right shift multiplies by x; a bit that falls off the end is x^32, brought back by the
        // polynomial.
        b = (b & 1) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
    }
    return product;
}

// x raised to 8 × bytes, by squarings.
std::uint32_t ShiftOfBytes(std::uint64_t bytes) {
    std::uint32_t result = 1u << 31; // 1
    std::uint32_t square = 1u << 23; // x^8: one byte
    // For 5 bytes (binary 101) the result takes x^8, skips x^16 and takes x^32, which gives x^40.
    for (; bytes != 0; bytes >>= 1) {
        if (bytes & 1) result = MultiplyModP(square, result);
        square = MultiplyModP(square, square);
    }
    return result;
}

} // namespace

std::uint32_t SiteChecksum::Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondBytes) {
    // The first value is carried over the second's length, then the second is added. An empty
    // second piece has value 0 and multiplies by 1, so the first comes back unchanged.
    return MultiplyModP(ShiftOfBytes(secondBytes), first) ^ second;
}

std::optional<SiteBytes> ReadCheckedSiteFile(const std::filesystem::path& file, std::size_t minPiece) {
    const Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) throw std::system_error(errno, std::generic_category(), file.string());
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    SiteBytes read;
    const auto size = static_cast<std::size_t>(st.st_size);
    read.bytes = platform::ArchiveBytes(size);
    // The check covers what comes before the trailer, when there is one.
    const std::size_t body = size >= kTrailerBytes ? size - kTrailerBytes : 0;
    // hardware_concurrency may return 0 when it cannot tell; the clamp then gives one piece.
    const std::size_t most = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    // Dividing downwards keeps each piece but the last from falling below minPiece. A 20 MiB file
    // at the default 8 MiB gives at most 2 pieces, of 10 MiB each.
    const std::size_t pieces = std::clamp<std::size_t>(size / std::max<std::size_t>(minPiece, 1), 1, most);
    const std::size_t step = (size + pieces - 1) / pieces;
    std::vector<std::uint32_t> values(pieces, 0);
    std::vector<int> errors(pieces, 0);
    // Each call writes only its own range of the buffer and its own slots of values and errors, so
    // no lock is needed.
    auto readPiece = [&](std::size_t k) {
        const std::size_t from = std::min(size, k * step), to = std::min(size, from + step);
        try {
            ReadAt(d.fd, read.bytes.data() + from, to - from, static_cast<off_t>(from), file);
        } catch (const std::system_error& e) {
            // An exception leaving a thread's function would end the program, so the code is kept
            // and thrown again after the joins. Zero means success in errors, hence EIO in its
            // place.
            errors[k] = e.code().value() ? e.code().value() : EIO;
            return;
        }
        SiteChecksum sum;
        // The trailer is read but not summed. A piece wholly inside it keeps the value of no
        // bytes, 0.
        if (from < body) sum.Update(std::string_view(read.bytes.data() + from, std::min(to, body) - from));
        values[k] = sum.Value();
    };
    std::vector<std::thread> threads;
    threads.reserve(pieces - 1);
    // The pieces no thread could be had for are read here.
    std::size_t started = 1;
    try {
        for (; started < pieces; ++started)
            threads.emplace_back(readPiece, started);
    } catch (const std::system_error&) {
    }
    for (std::size_t k = started; k < pieces; ++k)
        readPiece(k);
    readPiece(0);
    // Joined before errors, values and the buffer are looked at, as the threads write to all
    // three.
    for (std::thread& t : threads)
        t.join();
    for (const int error : errors)
        if (error) throw std::system_error(error, std::generic_category(), file.string());
    const std::string_view all = read.bytes.view();
    const std::size_t marked = 1 + kSiteCheckMark.size();
    // Only the length byte and the mark are compared, so the value given to SiteCheckTrailer does
    // not matter. Without the mark the bytes are still returned, with the result left at kNone.
    if (size < kTrailerBytes ||
        all.substr(body, marked) != std::string_view(SiteCheckTrailer(0)).substr(0, marked))
        return read;
    for (std::size_t k = 0; k < 4; ++k)
        read.check.stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(all[body + marked + k]))
                             << (8 * k);
    std::uint32_t value = values[0];
    // Lengths are cut at body just as readPiece cut them, and the pieces are joined in file order,
    // since Combine is not symmetric.
    for (std::size_t k = 1; k < pieces; ++k) {
        const std::size_t from = std::min(body, k * step), to = std::min(body, from + step);
        value = SiteChecksum::Combine(value, values[k], to - from);
    }
    read.check.checkedBytes = body;
    read.check.computed = value;
    read.check.result =
        value == read.check.stored ? SiteCheck::Result::kAgrees : SiteCheck::Result::kDiffers;
    return read;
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
    // The end is read first, so a file without the mark costs no reading of its body.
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
    // An empty body skips the loop and its computed value is 0.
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
