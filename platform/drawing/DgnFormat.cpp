/*
 * Converts the reals and packed names of DGN V7 to and from C++ values: bit patterns between VAX
 * D-float and IEEE double, and three characters a word in radix 50. The functions hold no state
 * and check no buffer length, so a caller makes sure that the eight bytes of a real are there.
 */
#include "platform/drawing/DgnFormat.h"

#include "platform/drawing/DrawingError.h"

#include <cmath>
#include <cstring>

namespace platform::drawing::dgn {

namespace {
constexpr const char kRad50[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$.?0123456789";
}

double GetVaxDouble(const std::uint8_t* p) {
    std::uint64_t vax = 0;
    for (int w = 0; w < 4; ++w)
        vax = (vax << 16) | GetWord(p + 2 * w);
    const std::uint64_t sign = vax >> 63;
    const std::uint64_t exponent = (vax >> 55) & 0xff;
    // For 1.0 the exponent read is 129 with no fraction, and 129 + 894 gives the IEEE 1023. An
    // exponent of zero is 0.0 whatever the fraction holds.
    if (exponent == 0) return 0.0;
    const std::uint64_t fraction = vax & ((std::uint64_t(1) << 55) - 1);
    // 0.1f x 2^(e-128) is 1.f x 2^(e-129): the IEEE exponent is e + 894.
    std::uint64_t mantissa = (fraction + 4) >> 3;
    std::uint64_t ieeeExp = exponent + 894;
    if (mantissa >> 52) { // the rounding carried into the hidden bit
        mantissa = 0;
        ++ieeeExp;
    }
    const std::uint64_t bits = (sign << 63) | (ieeeExp << 52) | mantissa;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void PutVaxDouble(std::string& out, std::size_t at, double value) {
    std::uint64_t vax = 0;
    if (value != 0.0) {
        if (!std::isfinite(value)) throw DrawingError(ErrorCode::InvalidInput, "nombre non fini");
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const std::uint64_t sign = bits >> 63;
        const std::int64_t exponent = static_cast<std::int64_t>((bits >> 52) & 0x7ff) - 894;
        if (exponent > 255)
            throw DrawingError(ErrorCode::InvalidInput, "nombre trop grand pour un fichier DGN");
        // Below the smallest VAX exponent the value is written as zero rather than refused.
        if (exponent >= 1)
            vax = (sign << 63) | (static_cast<std::uint64_t>(exponent) << 55) |
                  ((bits & ((std::uint64_t(1) << 52) - 1)) << 3);
    }
    for (int w = 0; w < 4; ++w)
        PutWord(out, at + 2 * w, static_cast<std::uint16_t>(vax >> (48 - 16 * w)));
}

std::uint16_t Rad50Word(std::string_view three) {
    unsigned value = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = i < three.size() ? three[i] : ' ';
        // strchr would find the closing NUL at index 40, so a NUL is made a blank here. "AB" gives
        // (1 * 40 + 2) * 40 + 0 = 1680.
        const char* at = c ? std::strchr(kRad50, c >= 'a' && c <= 'z' ? c - 32 : c) : nullptr;
        value = value * 40 + (at ? static_cast<unsigned>(at - kRad50) : 0);
    }
    return static_cast<std::uint16_t>(value);
}

std::string Rad50Text(std::uint16_t word) {
    std::string s(3, ' ');
    unsigned v = word;
    for (int i = 2; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = kRad50[v % 40];
        v /= 40;
    }
    return s;
}

bool IsRad50Name(std::string_view name) {
    if (name.size() > 6) return false;
    // Lower case is refused, though Rad50Word would fold it: the packed name would not give it
    // back.
    for (char c : name)
        if (c == '\0' || c == '?' || !std::strchr(kRad50, c)) return false;
    return true;
}

} // namespace platform::drawing::dgn
