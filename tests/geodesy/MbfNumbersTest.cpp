/*
 * Checks the conversion of Microsoft Binary Format numbers to IEEE ones, both as raw bytes and as
 * values. The exponent is the last byte and the sign the top bit of the byte before it: 0x20, 0x82
 * means 1.25 * 2^(0x82 - 0x81) = 2.5. A result of 1 reports lost mantissa bits, 0 an exact or
 * zeroed number.
 */
#include "geodesy/MbfNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MbfNumbersTest, DoublesConvertWithTheirDroppedBitsTold) {
    struct Case {
        std::uint8_t in[8];
        double value;
        int result;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0x00, 0x81}, 1.0, 0},
        {{0, 0, 0, 0, 0, 0, 0x80, 0x81}, -1.0, 0},
        {{0, 0, 0, 0, 0, 0, 0x00, 0x80}, 0.5, 0},
        {{0, 0, 0, 0, 0, 0, 0x20, 0x82}, 2.5, 0},
        // The lowest three mantissa bits do not fit: dropped, and said.
        {{0x07, 0, 0, 0, 0, 0, 0x00, 0x81}, 1.0, 1},
        {{0x08, 0, 0, 0, 0, 0, 0x00, 0x81}, 1.0 + std::ldexp(1.0, -52), 0},
        // Exponent 0 is zero whatever the other bytes hold.
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, 0.0, 0},
        {{0, 0, 0, 0, 0, 0, 0x7F, 0xFF}, std::ldexp(2.0 - std::ldexp(1.0, -7), 126), 0},
    };
    for (const Case& c : cases) {
        std::uint8_t out[8];
        EXPECT_EQ(MbfDoubleToIeee(c.in, out), c.result) << c.value;
        EXPECT_EQ(MbfDouble(c.in), c.value);
        // The zero case has its sign bit set in the input, yet must not come out as -0.0, which
        // would compare equal to 0.0.
        EXPECT_FALSE(std::signbit(MbfDouble(c.in)) && c.value == 0.0);
    }
}

TEST(MbfNumbersTest, SinglesConvertAndTheSmallestExponentsGiveZero) {
    struct Case {
        std::uint8_t in[4];
        float value;
    } cases[] = {
        {{0, 0, 0x00, 0x81}, 1.0f},
        {{0, 0, 0x20, 0x82}, 2.5f},
        {{0, 0, 0x80, 0x81}, -1.0f},
        {{0, 0, 0x00, 0x80}, 0.5f},
        {{0x12, 0x34, 0xD6, 0x00}, 0.0f},
        {{0, 0, 0x00, 0x03}, std::ldexp(1.0f, -126)},
        // Below the normal single range: zero rather than a wrapped exponent.
        {{0, 0, 0x00, 0x02}, 0.0f},
        {{0xFF, 0xFF, 0xFF, 0x01}, 0.0f},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a zero result has to be written, not merely left in place.
        std::uint8_t out[4] = {1, 2, 3, 4};
        EXPECT_EQ(MbfSingleToIeee(c.in, out), 0);
        EXPECT_EQ(MbfSingle(c.in), c.value) << int(c.in[3]);
        if (c.value == 0.0f) {
            EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
        }
    }
}
