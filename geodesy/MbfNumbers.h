// Numbers in the floating-point form of old data collectors and BASIC
// programs (an 8-bit exponent biased by 129 in the last byte, the sign at
// the top of the byte before it, a hidden leading 1), turned into IEEE 754.
// Field-book readers of binary records call them on every number.
#pragma once

#include <cstdint>

// 8 bytes in, 8 little-endian IEEE bytes out. The three lowest mantissa bits
// do not fit and are dropped, not rounded: the result is 1 when any of them
// was set, else 0. An exponent byte of 0 gives +0.0.
int MbfDoubleToIeee(const std::uint8_t in[8], std::uint8_t out[8]);
// 4 bytes in, 4 little-endian IEEE bytes out; always 0. An exponent byte of
// 0, 1 or 2 gives +0.0: the last two lie below the normal single range, and
// the values such collectors store (coordinates, angles) are never that small.
int MbfSingleToIeee(const std::uint8_t in[4], std::uint8_t out[4]);

// The same, read into a number.
double MbfDouble(const std::uint8_t in[8]);
float MbfSingle(const std::uint8_t in[4]);
