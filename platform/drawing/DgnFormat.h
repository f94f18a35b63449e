// The byte forms of the DGN V7 file, shared by its reader and its writer.
//
// 32-bit integers are two little-endian words, the high word first; reals
// are VAX D-floats in the same word order; element ranges are offset by 2^31
// (unsigned); names of cells are packed three characters a word (radix 50).
// Our own linkage (kKestraneLinkageId) carries what V7 has no room for, each
// with a subtype word first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::drawing::dgn {

constexpr std::size_t kTcbBytes = 1536;
// The largest global origin, in units: 2^53 - 2^31, so that a point of the
// plane about it still holds its units.
constexpr double kMostOrigin = 9007197107257344.0;
// The eight views of the control block: 118 bytes each from byte 46, a
// flags word (bit 0 the view is on), the levels, then the lower-left corner
// and the size of the box shown (three 32-bit coordinates each).
constexpr std::size_t kTcbViews = 46;
constexpr std::size_t kTcbViewBytes = 118;
constexpr std::uint16_t kTcbViewOn = 0x0001;
constexpr std::uint16_t kAttributesBit = 0x0800;
constexpr int kMaxVertices = 101;
constexpr int kMaxNesting = 16;
// Our application element: type 66 on this level, data opening with "KSTR".
constexpr int kApplicationLevel = 20;

// Subtypes of our linkage.
enum KestraneLinkage : std::uint16_t {
    kByLevelColor = 1,
    kByCellColor = 2,
    kStyleNumber = 3, // int32 line style number above 7
    kLongName = 4,    // the whole cell name, Windows-1252
    kClassName = 5,   // our own class of the element
    // A tag, written as the text it shows: data type, hidden flag, then the
    // tag set's and the definition's names (each a byte count and bytes).
    kTagValue = 6,
    // A chain that goes on from the element before it: one element could
    // not hold all its components.
    kContinued = 7,
};

inline std::int32_t GetInt32(const std::uint8_t* p) {
    const std::uint32_t v = static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[3]) << 8) |
                            (static_cast<std::uint32_t>(p[0]) << 16) |
                            (static_cast<std::uint32_t>(p[1]) << 24);
    return static_cast<std::int32_t>(v);
}

inline std::uint16_t GetWord(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline void PutWord(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<char>(v & 0xff);
    out[at + 1] = static_cast<char>(v >> 8);
}

inline void PutInt32(std::string& out, std::size_t at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    PutWord(out, at, static_cast<std::uint16_t>(v >> 16));
    PutWord(out, at + 2, static_cast<std::uint16_t>(v & 0xffff));
}

// VAX D-float to IEEE and back; values beyond the VAX range throw.
double GetVaxDouble(const std::uint8_t* p);
void PutVaxDouble(std::string& out, std::size_t at, double value);

// Radix-50 of three characters; characters outside the set become blanks.
std::uint16_t Rad50Word(std::string_view three);
std::string Rad50Text(std::uint16_t word);
bool IsRad50Name(std::string_view name);

} // namespace platform::drawing::dgn
