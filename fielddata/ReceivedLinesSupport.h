// Number fields of received lines, read as the instruments' texts need:
// an empty or non-numeric field reads as 0, and a whole number never
// leaves the 32-bit range whatever the line holds.
#pragma once

#include <cstdint>
#include <string_view>

namespace fielddata::detail {

double ToDouble(std::string_view field);
// The leading sign and digits after blanks, held to the 32-bit range.
std::int32_t ToInt(std::string_view field);

} // namespace fielddata::detail
