// A double in fixed notation with a given number of decimals, exactly as
// std::to_chars(first, last, value, std::chars_format::fixed, decimals)
// writes it (the binary value rounded half to even), for the drawing files
// that write millions of coordinates with sixteen decimals: the library's
// route for so many digits goes through arbitrary precision.
#pragma once

namespace platform::text {

// Writes at most 24 + decimals characters from out and returns the end;
// decimals is 0 to 16. Returns nullptr, writing nothing, for what the short
// route does not cover (not finite, zero, at or beyond 2^63, below 2^-75):
// the caller then uses std::to_chars.
char* FixedDecimals(char* out, double value, int decimals);

} // namespace platform::text
