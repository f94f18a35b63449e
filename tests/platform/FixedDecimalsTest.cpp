// The short route of fixed notation must give the library's bytes to the
// last digit, ties included: a file written one way and compared or hashed
// another would differ.
#include "platform/text/FixedDecimals.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using platform::text::FixedDecimals;

namespace {

std::string Library(double value, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// The short route's text, or the library's when it declines.
std::string Short(double value, int decimals, bool* declined = nullptr) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    char* end = FixedDecimals(buf, value, decimals);
    if (declined) *declined = end == nullptr;
    if (!end) return Library(value, decimals);
    EXPECT_LE(end - buf, 24 + decimals);
    return std::string(buf, end);
}

} // namespace

TEST(FixedDecimals, TiesRoundToEvenAndEdgesMatchTheLibrary) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {0.125, 2, "0.12"},           {0.375, 2, "0.38"},
        {2.5, 0, "2"},                {3.5, 0, "4"},
        {0.5, 0, "0"},                {-2.5, 0, "-2"},
        {1.0, 16, "1.0000000000000000"},
        {0.1, 16, "0.1000000000000000"},
        {600000.1, 16, "600000.0999999999767169"},
        {-6800000.75, 3, "-6800000.750"},
        {9.5, 0, "10"},               {99.995, 2, "100.00"}, // stored just above the tie
        {-1e-20, 16, "-0.0000000000000000"},
        {4503599627370495.5, 0, "4503599627370496"},
        {9007199254740993.0, 4, "9007199254740992.0000"},
        {std::ldexp(1.0, 62), 1, "4611686018427387904.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Short(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
        EXPECT_EQ(Short(c.value, c.decimals), Library(c.value, c.decimals)) << c.value << " " << c.decimals;
    }
}

TEST(FixedDecimals, WhatTheShortRouteDeclinesIsLeftToTheLibrary) {
    const double declined[] = {0.0, -0.0, std::ldexp(1.0, 63), -1e300, 1e-30, 5e-324, INFINITY, NAN};
    for (double v : declined) {
        char buf[64];
        EXPECT_EQ(FixedDecimals(buf, v, 6), nullptr) << v;
    }
    char buf[64];
    EXPECT_EQ(FixedDecimals(buf, 1.5, 17), nullptr);
    EXPECT_EQ(FixedDecimals(buf, 1.5, -1), nullptr);
}

TEST(FixedDecimals, RandomValuesOfEveryMagnitudeAndEveryPrecisionMatchTheLibrary) {
    std::mt19937_64 random(20261221);
    std::uniform_int_distribution<int> exponent(-80, 66);
    std::uniform_real_distribution<double> unit(1.0, 2.0);
    long shortRoute = 0;
    for (int i = 0; i < 200000; ++i) {
        double v = std::ldexp(unit(random), exponent(random));
        if (i % 3 == 0) v = -v;
        // Survey coordinates and values a few units of the last place from
        // a tie at the decimals written.
        if (i % 5 == 0) v = std::nextafter(std::round(v * 1000.0) / 1000.0 + 0.0005, i % 2 ? 0.0 : 1e300);
        if (i % 7 == 0) v = 600000.0 + (i % 1000) * 1.25 + i * 1e-7;
        const int decimals = i % 17;
        bool declined = false;
        const std::string got = Short(v, decimals, &declined);
        shortRoute += !declined;
        ASSERT_EQ(got, Library(v, decimals)) << std::hexfloat << v << " " << decimals;
    }
    // The test means nothing if it never takes the short route.
    EXPECT_GT(shortRoute, 150000);
}
