// A computation record of the computation sheet: its type, flags, label and
// formula text. The computations' own folder completes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CCalculVavo {
public:
    // Flag bits.
    static constexpr std::uint16_t kAltimetrie = 0x2;
    static constexpr std::uint16_t kHorsFeuille = 0x4;
    static constexpr std::size_t kLabelSize = 30;

    CCalculVavo() = default;
    virtual ~CCalculVavo() = default;

    // The computation line of the text interchange form: type code, flags
    // word and formula text ("%d %d %s\n").
    std::string WriteTextLine() const;
    // Two 16-bit integers, each followed by blanks, then the rest of the line
    // as the formula text; false when an integer or the blank after it is
    // missing. A negative type code reads as its absolute value.
    bool ReadTextLine(std::string_view line);

    std::int16_t m_nType = 0; // 0-based type code
    std::uint16_t m_wFlags = 0;
    std::string m_strLabel; // at most kLabelSize - 1 characters
    std::string m_strFormule;
};
