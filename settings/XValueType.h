// The value type codes shared by the named variables, the entry fields and
// the display formats: what kind of value an address points at.
#pragma once

enum XValueType : int {
    kVtNone = 0,
    kVtShort = 1,    // 16-bit signed; a bit of it when the decimals are 16 + n
    kVtLong = 2,     // 32-bit signed; the same bit form
    kVtFloat = 3,    // 32-bit float
    kVtDouble = 4,   // 64-bit double
    kVtString = 5,   // std::string (decimals -1) or a NUL-terminated buffer (decimals 0)
    kVtDate32 = 6,   // XDate, a day number
    kVtTime = 7,     // XTime, seconds since midnight
    kVtColour = 8,   // RGB colour, entry fields only
    kVtDateTime = 9, // XDateTime, a day count with the time as a fraction
    kVtAngle = 10,   // XAngle, radians and a unit code
};

// Decimals of a bit variable of codes 1 and 2: 16 + the bit number.
inline constexpr int kBitDecimalsBase = 16;
