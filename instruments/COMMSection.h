// The section of a named serial link (".\Initialisation\COMM\<name>\..."):
// its port, line settings, third end-of-message time and driver file name.
// The names in use are "Carnet", "Slatev" and that of the continuous-
// reception dialog.
#pragma once

#include "instruments/XDcb.h"

#include <cstdint>
#include <string>
#include <string_view>

// Empty section: 9600 baud, 8 bits, no parity, one stop bit, no flow control,
// XON 17, XOFF 19, times 65535, 65535 and 100, no driver file, port "COM2".
// The first two times are always 65535. A ReadTimeOut in the driver files'
// "a/b/c" form reads as 100; a port name longer than 9 characters as "COM2".
void ReadKeyCOMM(std::string_view name, std::string& port, XDcb& dcb, std::uint16_t& timeOut1,
                 std::uint16_t& timeOut2, std::uint16_t& timeOut3, std::string& format);
// The first two times are not stored.
void WriteKeyCOMM(std::string_view name, std::string_view port, const XDcb& dcb, std::uint16_t timeOut1,
                  std::uint16_t timeOut2, std::uint16_t timeOut3, std::string_view format);
