// Binary DXF: the group codes and values of the text form, each code in two
// bytes (one before R13, with 255 announcing a wider one) and each value in
// the machine form its code calls for: little-endian integers and reals,
// strings ended by a NUL, binary chunks after their length.
//
// Both directions go through the text form, so that the text reader and
// writer stay the one place that knows the records: a binary file is turned
// into the text the reader takes, and the writer's text into a binary file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::drawing {

inline constexpr std::string_view kBinaryDxfSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

inline bool IsBinaryDxf(std::string_view bytes) { return bytes.substr(0, kBinaryDxfSentinel.size()) == kBinaryDxfSentinel; }

// The text form of a binary file. A damaged file (a value cut by the end, a
// string without its NUL, a negative code) throws DrawingError (BadDxf)
// naming the byte and the last record begun; with stopAtDamage the text read up to
// that point is returned instead, for the recovery to close, and damage
// (when given) says what stopped it, empty for a whole file.
std::string TextDxfFromBinary(std::string_view bytes, bool stopAtDamage = false,
                              std::string* damage = nullptr);

// The binary form of the writer's text; throws DrawingError (BadDxf) for a
// value that its code's type cannot hold.
std::string BinaryDxfFromText(std::string_view text);

} // namespace platform::drawing
