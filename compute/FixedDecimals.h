// printf's "%*.*f" appended to a text, for reports of tens of thousands of
// rows: the digits printf gives, without a format parsed for every value.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

// A value whose scaled digits lie far from a rounding tie is rounded from
// one product, whose error (under 2e-4 below 1e12) cannot move it across
// the tie; the others (near a tie, large, not finite) take the exact
// conversion.
inline void AppendFixedDecimals(std::string& out, double value, std::size_t width, int precision) {
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    if (precision >= 0 && precision <= 6) {
        const double magnitude = std::fabs(value) * kScale[precision];
        if (magnitude < 1e12) { // false when not a number
            const double whole = std::floor(magnitude);
            const double fraction = magnitude - whole;
            if (std::fabs(fraction - 0.5) > 1e-3) {
                std::uint64_t n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);
                char text[32];
                char* const end = text + sizeof text;
                char* p = end;
                for (int k = 0; k < precision; ++k, n /= 10)
                    *--p = static_cast<char>('0' + n % 10);
                if (precision > 0) *--p = '.';
                do {
                    *--p = static_cast<char>('0' + n % 10);
                    n /= 10;
                } while (n != 0);
                if (std::signbit(value)) *--p = '-'; // as printf: "-0.000" for a small negative
                const auto size = static_cast<std::size_t>(end - p);
                if (size < width) out.append(width - size, ' ');
                out.append(p, size);
                return;
            }
        }
    }
    char digits[400];
    const auto [last, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    std::size_t n = static_cast<std::size_t>(last - digits);
    if (error != std::errc())
        n = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%.*f", precision, value));
    n = std::min(n, sizeof digits - 1);
    if (n < width) out.append(width - n, ' ');
    out.append(digits, n);
}
