// One key of the general options section as its group's table gives it:
// where it is stored, which field of the option record it fills, its default
// and the reading rule it follows. ReadKeyOptions and WriteKeyOptions walk
// these tables, one per group of the section.
#pragma once

#include "settings/XGeneralOptions.h"

#include <cstdint>
#include <span>
#include <variant>

// Reading rules beyond the plain conversion of the field's kind.
enum class XOptionRule {
    kPlain,
    kKept,       // no default: a missing value leaves the field as it is
    kNotZero,    // read as 1 when not 0 (and written 1 or 0)
    kPositive,   // read as 1 when greater than 0
    kAtLeast32,  // a stored value below 32 reads as 32
    kWholeShort, // a real cut toward zero to the signed 16-bit range
    kLow16,      // a 32-bit field holding the low 16 bits, widened with their sign
    kFixed,      // always the default after reading; the field is written
};

using XOptionField =
    std::variant<std::int16_t XGeneralOptions::*, std::int32_t XGeneralOptions::*,
                 std::uint32_t XGeneralOptions::*, double XGeneralOptions::*, std::string XGeneralOptions::*>;

struct XOptionKey {
    const char* path;     // the fixed path, also when the text id has no text
    std::uint32_t textId; // the string-table id of the path, 0 when fixed
    XOptionField field;
    double defaultNumber = 0.0;
    const char* defaultText = "";
    const char* format = "%.3lf"; // reals only
    XOptionRule rule = XOptionRule::kPlain;
};

// The tables of the groups, in the order the section is read and written.
std::span<const XOptionKey> DrawingOptionKeys();
std::span<const XOptionKey> DisplayOptionKeys();

// Reads or writes the keys of one table.
void ReadOptionKeys(XGeneralOptions& options, std::span<const XOptionKey> keys);
void WriteOptionKeys(const XGeneralOptions& options, std::span<const XOptionKey> keys);
