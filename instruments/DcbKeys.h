// The line-settings keys that the "RS232" section and the named-link sections
// share: the same names and forms under different folders and defaults.
#pragma once

#include "instruments/XDcb.h"

#include <cstdint>
#include <string>

namespace instruments {

// Clears the block to XDcb::Cleared() and reads the keys under folder (a path
// ending in "\") in the order Baud, Parite, NbBits, StopBits, DtrControl,
// RtsControl, OutxCtsFlow, OutxDsrFlow, DsrSensitivity, OutX, InX,
// TXContinueOnXoff, XonChar, XoffChar, XonLim, XoffLim. With
// parityCheckFollowsParity, fParity is set when the parity is not "none".
XDcb ReadDcbKeys(const std::string& folder, std::uint32_t defaultBaud, bool parityCheckFollowsParity);
// Writes the same keys: "%ld" for the numbers, 1 or 0 for the flags, the two
// control fields as their two-bit value, the characters as signed numbers.
void WriteDcbKeys(const std::string& folder, const XDcb& dcb);

// The port name under folder + "Port", at most CRS232::kMaxPortName
// characters; def when missing or longer.
std::string ReadPortKey(const std::string& folder, const char* def);

} // namespace instruments
