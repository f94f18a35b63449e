// The decoder of what a GNSS receiver sends: one received line cut into its
// NMEA sentences, proprietary sentences, "@" messages and binary records,
// each written into the document's receiver state and the pending
// observation.
//
// A line is bytes: binary records hold any value, so nothing is read past
// the line, past a message or past a record's layout, and every field count
// is checked before a field is read. Runs on the interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class CKestDoc;
class CVisee;
class CRecepThreadInfo;

// Result bits of DecodeGPSLine.
enum : int {
    kGnssPosition = 1,
    kGnssHorizontalAngle = 2,
    kGnssZenithAngle = 4,
    kGnssDistance = 8,
};

// The longest line the decoder takes.
inline constexpr std::size_t kMaxGnssLine = 10000;

// Decodes one line; observation and link may be null (a file import has no
// link). The result bits above, 0 when nothing usable came.
int DecodeGPSLine(CKestDoc& doc, std::string_view line, CVisee* observation, CRecepThreadInfo* link);

// The index of the next message start at or after position (stored back
// into position), or length when there is none.
std::size_t FindMessageStart(const char* buffer, std::size_t length, std::size_t& position);

// The tick of the last precision update, which gates the "~~" record.
std::uint64_t LastGnssPrecisionTick();
void SetLastGnssPrecisionTick(std::uint64_t tick);
