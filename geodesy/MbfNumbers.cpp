/*
 * Rebuilds each number's bit pattern with integer shifts, so the result does not depend on the
 * host's byte order. The two byte converters do the work; MbfDouble and MbfSingle call them and
 * reassemble their little-endian bytes into a value.
 */
#include "geodesy/MbfNumbers.h"

#include <bit>
#include <cstring>

namespace {

template <class T> void PutLittleEndian(T value, std::uint8_t* out) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

int MbfDoubleToIeee(const std::uint8_t in[8], std::uint8_t out[8]) {
    std::memset(out, 0, 8);
    const unsigned exponent = in[7];
    // The exponent byte alone marks zero: whatever mantissa or sign stands beside it is ignored.
    if (exponent == 0) return 0;
    std::uint64_t mantissa = in[6] & 0x7Fu;
    for (int i = 5; i >= 0; --i)
        mantissa = (mantissa << 8) | in[i];
    // The new exponent is the old one - 129 + 1023, hence 894: byte 129 becomes 1023, the exponent
    // of 1.0. The 55 mantissa bits lose three to fit in 52.
    const std::uint64_t sign = (in[6] & 0x80u) ? 1 : 0;
    // The MBF exponent (bias 129) always lands inside the IEEE double range.
    const std::uint64_t bits =
        (sign << 63) | (static_cast<std::uint64_t>(exponent + 894) << 52) | (mantissa >> 3);
    PutLittleEndian(bits, out);
    return (mantissa & 0x7u) != 0 ? 1 : 0;
}

int MbfSingleToIeee(const std::uint8_t in[4], std::uint8_t out[4]) {
    std::memset(out, 0, 4);
    const unsigned exponent = in[3];
    if (exponent <= 2) return 0;
    const std::uint32_t mantissa =
        (static_cast<std::uint32_t>(in[2] & 0x7Fu) << 16) | (static_cast<std::uint32_t>(in[1]) << 8) | in[0];
    const std::uint32_t sign = (in[2] & 0x80u) ? 1 : 0;
    // Here the bias goes from 129 to 127, hence the 2, and the 23 mantissa bits fit exactly.
    const std::uint32_t bits = (sign << 31) | ((exponent - 2) << 23) | mantissa;
    PutLittleEndian(bits, out);
    return 0;
}

double MbfDouble(const std::uint8_t in[8]) {
    std::uint8_t out[8];
    MbfDoubleToIeee(in, out);
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | out[i];
    return std::bit_cast<double>(bits);
}

float MbfSingle(const std::uint8_t in[4]) {
    std::uint8_t out[4];
    MbfSingleToIeee(in, out);
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | out[i];
    return std::bit_cast<float>(bits);
}
