#include "compute/FixedDecimals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Printf(double value, int width, int precision) {
    char text[512];
    std::snprintf(text, sizeof text, "%*.*f", width, precision, value);
    return text;
}

std::string Appended(double value, int width, int precision) {
    std::string out = "|";
    AppendFixedDecimals(out, value, static_cast<std::size_t>(width), precision);
    return out.substr(1);
}

// Every value gives printf's text: values of every size and sign, values
// whose digits end on a tie or a hair from one (where a rounded product
// could go the wrong way), zeros of both signs, small negatives that round
// to zero, and what is not a finite number.
TEST(FixedDecimals, EveryValueGivesPrintfsText) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  -0.00001,
                                  0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.125,
                                  0.0625,
                                  1.0005,
                                  0.00015,
                                  123456.78905,
                                  999999.99995,
                                  9.99995,
                                  1e11,
                                  1e12,
                                  1e15,
                                  -1e300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(198);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-8, 13);
    for (int i = 0; i < 50000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    // Ties and their neighbours at every precision.
    for (int p = 0; p <= 6; ++p)
        for (int k = 0; k < 2000; ++k) {
            const double tie = (k + 0.5) / std::pow(10.0, p);
            values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9), -tie});
        }
    for (double v : values)
        for (int p = 0; p <= 7; ++p)
            for (int width : {0, 7, 10})
                ASSERT_EQ(Appended(v, width, p), Printf(v, width, p)) << "value " << v << " precision " << p;
}

} // namespace
