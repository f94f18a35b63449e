// The serial port of an instrument link, as far as its settings go: the port
// name, the line settings and the end-of-message times.
//
// A new port starts from the "RS232" settings section, so that every link
// begins with the line the user last chose; a named link then reads its own
// section over it. Opening the port belongs to the link.
#pragma once

#include "instruments/XDcb.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CRS232 {
public:
    // The most characters a stored port name keeps ("COM12", "BLUETOOTH").
    static constexpr std::size_t kMaxPortName = 9;

    // Reads the "RS232" section before anything else.
    CRS232();

    std::string m_szPort;
    XDcb m_dcb;
    // End-of-message times in milliseconds; only the third is stored by the
    // named-link sections, the other two come from driver files.
    std::uint16_t m_wReadTimeOut[3] = {65535, 65535, 100};
};
