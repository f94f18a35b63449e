// Reading helpers shared by the settings sections.
//
// A section value is a text read through a buffer of a given size: it counts
// as missing when it is absent, is not a text, or has bufferSize characters
// or more. Numbers are read the way atol/atof read them under the "C" locale
// ("abc" is 0), so a present value that is not a number is 0, not the default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

inline constexpr std::size_t kSectionBuffer = 256;
// The dialogs hold layer, style and block names in 20-character buffers.
inline constexpr std::size_t kShortTextChars = 19;

// The text of a value, nullopt when missing.
std::optional<std::string> ReadSectionText(std::string_view path, std::size_t bufferSize = kSectionBuffer);
// The text of a value, or def when missing, cut to its first maxChars
// characters (never inside a UTF-8 character).
std::string ReadSectionShortText(std::string_view path, std::string_view def,
                                 std::size_t maxChars = kShortTextChars);
// The first maxChars characters of a UTF-8 text.
std::string FirstChars(std::string_view text, std::size_t maxChars);
// The integer of a value, or def when missing.
long ReadSectionLong(std::string_view path, long def, std::size_t bufferSize = kSectionBuffer);
// The real of a value, or def when missing.
double ReadSectionDouble(std::string_view path, double def, std::size_t bufferSize = kSectionBuffer);

// The real of a value when it is strictly positive, else def (missing, 0 or
// less, NaN).
double ReadSectionPositive(std::string_view path, double def, std::size_t bufferSize = kSectionBuffer);
// The integer of a value when it is 1 or more, else def.
long ReadSectionAtLeastOne(std::string_view path, long def, std::size_t bufferSize = kSectionBuffer);

// atol of a text under the "C" locale, as the sections read integers.
long ParseSectionLong(std::string_view text);

// The integer of a value cut to the width of dest; dest is left as it was
// when the value is missing. True when the value was there.
template <class Int>
bool ReadSectionLongKept(std::string_view path, Int& dest, std::size_t bufferSize = kSectionBuffer) {
    auto text = ReadSectionText(path, bufferSize);
    if (text) dest = static_cast<Int>(ParseSectionLong(*text));
    return text.has_value();
}
// The text of a value into dest, left as it was when missing.
bool ReadSectionTextKept(std::string_view path, std::string& dest, std::size_t bufferSize = kSectionBuffer);

// A real cut toward zero into a 32-bit integer, as a C cast would for the
// values that fit; NaN gives 0 and larger magnitudes give the nearest bound.
std::int32_t TruncateToInt32(double value);

// The path held by a string-table id (a copy: the table's texts are lent).
std::string SectionPath(std::uint32_t id);
// The path held by id, or fixed when id is 0 or the table has no text for it.
std::string SectionPathOr(std::uint32_t id, std::string_view fixed);

} // namespace settings
