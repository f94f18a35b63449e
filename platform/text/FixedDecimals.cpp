#include "platform/text/FixedDecimals.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace platform::text {

namespace {

constexpr std::uint64_t kPowersOfTen[20] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of v from out, pairs from the last; answers their end.
inline char* WholeDigits(char* out, std::uint64_t v) {
    int n = 1;
    while (n < 20 && v >= kPowersOfTen[n])
        ++n;
    char* const end = out + n;
    char* p = end;
    while (v >= 100) {
        const auto pair = static_cast<unsigned>(v % 100);
        v /= 100;
        p -= 2;
        p[0] = kDigitPairs[2 * pair];
        p[1] = kDigitPairs[2 * pair + 1];
    }
    if (v >= 10) {
        p[-2] = kDigitPairs[2 * v];
        p[-1] = kDigitPairs[2 * v + 1];
    } else {
        p[-1] = char('0' + v);
    }
    return end;
}

} // namespace

namespace {

// The digits of one number of decimals, each a constant: the common value
// (its scaled form below 2^64) is split by a multiplication.
template <int D> char* Fixed(char* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int((bits >> 52) & 0x7ff);
    // Zero, subnormals, infinities and NaN go the library's way.
    if (biased == 0 || biased == 0x7ff) return nullptr;
    const std::uint64_t mantissa = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int exponent = biased - 1075; // value = mantissa * 2^exponent
    // The whole part must fit 64 bits, and mantissa * 10^16 shifted right
    // must stay within 128 bits.
    if (exponent > 10 || exponent < -127) return nullptr;

    constexpr std::uint64_t scale = kPowersOfTen[D];
    unsigned __int128 scaled; // |value| * 10^decimals, rounded half to even
    if (exponent >= 0) {
        scaled = static_cast<unsigned __int128>(mantissa << exponent) * scale;
    } else {
        const unsigned shift = unsigned(-exponent);
        const unsigned __int128 exact = static_cast<unsigned __int128>(mantissa) * scale;
        scaled = exact >> shift;
        const unsigned __int128 rest = exact - (scaled << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (scaled & 1))) ++scaled;
    }
    std::uint64_t whole, fraction;
    if (!(scaled >> 64)) {
        const auto low = static_cast<std::uint64_t>(scaled);
        whole = low / scale;
        fraction = low - whole * scale;
    } else {
        // The whole part is below 2^63, so the quotient fits a word: one
        // hardware division instead of the library's long one.
#if defined(__x86_64__)
        __asm__("divq %4"
                : "=a"(whole), "=d"(fraction)
                : "a"(static_cast<std::uint64_t>(scaled)), "d"(static_cast<std::uint64_t>(scaled >> 64)),
                  "rm"(scale));
#else
        whole = static_cast<std::uint64_t>(scaled / scale);
        fraction = static_cast<std::uint64_t>(scaled % scale);
#endif
    }

    char* p = out;
    if (bits >> 63) *p++ = '-';
    p = WholeDigits(p, whole);
    if constexpr (D > 0) {
        *p++ = '.';
        // Two digits a division, from the last.
        std::uint64_t rest = fraction;
        int i = D;
        for (; i >= 2; i -= 2) {
            const auto pair = static_cast<unsigned>(rest % 100);
            rest /= 100;
            p[i - 2] = kDigitPairs[2 * pair];
            p[i - 1] = kDigitPairs[2 * pair + 1];
        }
        if (i == 1) p[0] = char('0' + rest % 10);
        p += D;
    }
    return p;
}

template <std::size_t... D> constexpr auto FixedOfEachDecimals(std::index_sequence<D...>) {
    return std::array<char* (*)(char*, double), sizeof...(D)>{&Fixed<int(D)>...};
}
constexpr auto kFixed = FixedOfEachDecimals(std::make_index_sequence<17>());

} // namespace

char* FixedDecimals(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > 16) return nullptr;
    return kFixed[std::size_t(decimals)](out, value);
}

} // namespace platform::text
