// The line settings of a serial link, kept in the layout of the Windows
// device-control block because the settings sections and the driver files
// store them member by member under those names.
//
// ToSerialLine turns the block into what a Linux serial port is set to
// (termios flags and speed, plus the DTR and RTS lines to raise); settings
// that a Linux port cannot do make it fail, so the link can say so when it
// opens rather than run with other settings than the stored ones.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>

struct XDcb {
    // Values of fDtrControl and fRtsControl.
    static constexpr std::uint32_t kControlDisable = 0;
    static constexpr std::uint32_t kControlEnable = 1;
    static constexpr std::uint32_t kControlHandshake = 2;
    static constexpr std::uint32_t kRtsControlToggle = 3;
    // Values of Parity and StopBits.
    enum : std::uint8_t { kNoParity = 0, kOddParity = 1, kEvenParity = 2, kMarkParity = 3, kSpaceParity = 4 };
    enum : std::uint8_t { kOneStopBit = 0, kOne5StopBits = 1, kTwoStopBits = 2 };

    std::uint32_t DCBlength = 0;
    std::uint32_t BaudRate = 0;
    std::uint32_t fBinary : 1 = 0;
    std::uint32_t fParity : 1 = 0;
    std::uint32_t fOutxCtsFlow : 1 = 0;
    std::uint32_t fOutxDsrFlow : 1 = 0;
    std::uint32_t fDtrControl : 2 = 0;
    std::uint32_t fDsrSensitivity : 1 = 0;
    std::uint32_t fTXContinueOnXoff : 1 = 0;
    std::uint32_t fOutX : 1 = 0;
    std::uint32_t fInX : 1 = 0;
    std::uint32_t fErrorChar : 1 = 0;
    std::uint32_t fNull : 1 = 0;
    std::uint32_t fRtsControl : 2 = 0;
    std::uint32_t fAbortOnError : 1 = 0;
    std::uint32_t fDummy2 : 17 = 0;
    std::uint16_t wReserved = 0;
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 0;
    std::uint8_t Parity = 0;
    std::uint8_t StopBits = 0;
    std::int8_t XonChar = 0; // signed, as the stored "%d" forms expect
    std::int8_t XoffChar = 0;
    std::int8_t ErrorChar = 0;
    std::int8_t EofChar = 0;
    std::int8_t EvtChar = 0;
    std::uint16_t wReserved1 = 0;

    // A block with every member 0 but its length and fBinary, the state from
    // which the sections read their keys.
    static XDcb Cleared();

    bool operator==(const XDcb&) const = default;

    struct SerialLine {
        termios tio{};
        bool dtr = false; // DTR raised once the port is open
        bool rts = false;
    };
    // nullopt when the speed, byte size, parity or stop bits have no Linux
    // form (1.5 stop bits, a speed termios does not list, ...). DSR flow,
    // DSR sensitivity, continue-after-XOFF and the XON/XOFF limits have no
    // termios counterpart and are not applied.
    std::optional<SerialLine> ToSerialLine() const;
};

static_assert(sizeof(XDcb) == 28, "the block keeps the size that its length member states");
