/*
 * Translates the block in one pass: the baud rate first, then byte size, parity, stop bits, flow
 * control and the modem lines. A value without a match returns nullopt at once, so a half-filled
 * result never reaches the caller. Nothing here opens or changes a port; the result is only data
 * to apply.
 */
#include "instruments/XDcb.h"

namespace {

// termios speeds are named codes, so the rate must match a case exactly: 9600 gives B9600, 9601
// gives nullopt.
std::optional<speed_t> SpeedOf(std::uint32_t baud) {
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 500000:
        return B500000;
    case 576000:
        return B576000;
    case 921600:
        return B921600;
    case 1000000:
        return B1000000;
    case 1152000:
        return B1152000;
    case 1500000:
        return B1500000;
    case 2000000:
        return B2000000;
    default:
        return std::nullopt;
    }
}

} // namespace

XDcb XDcb::Cleared() {
    XDcb dcb;
    dcb.DCBlength = sizeof(XDcb);
    dcb.fBinary = 1;
    return dcb;
}

std::optional<XDcb::SerialLine> XDcb::ToSerialLine() const {
    auto speed = SpeedOf(BaudRate);
    if (!speed) return std::nullopt;
    SerialLine line;
    termios& tio = line.tio;
    cfmakeraw(&tio); // binary transfer: no line editing, no translation
    tio.c_cflag |= CREAD | CLOCAL;
    cfsetispeed(&tio, *speed);
    cfsetospeed(&tio, *speed);

    // cfmakeraw has set CS8, which fills the whole CSIZE mask; without clearing it, OR-ing in CS7
    // would still leave 8 bits.
    tio.c_cflag &= ~CSIZE;
    switch (ByteSize) {
    case 5:
        tio.c_cflag |= CS5;
        break;
    case 6:
        tio.c_cflag |= CS6;
        break;
    case 7:
        tio.c_cflag |= CS7;
        break;
    case 8:
        tio.c_cflag |= CS8;
        break;
    default:
        return std::nullopt;
    }

    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (Parity) {
    case kNoParity:
        break;
    case kOddParity:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case kEvenParity:
        tio.c_cflag |= PARENB;
        break;
    case kMarkParity:
        // With CMSPAR the parity bit is constant, and PARODD picks its value: set for mark (1),
        // clear for space (0).
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case kSpaceParity:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        return std::nullopt;
    }
    // Parity alone decides whether a parity bit is sent; fParity only adds the check on received
    // bytes.
    if (fParity && Parity != kNoParity) tio.c_iflag |= INPCK;

    switch (StopBits) {
    case kOneStopBit:
        tio.c_cflag &= ~CSTOPB;
        break;
    case kTwoStopBits:
        tio.c_cflag |= CSTOPB;
        break;
    default:
        return std::nullopt;
    }

    // Linux ties RTS/CTS together: either side asking for the handshake turns it on.
    if (fOutxCtsFlow || fRtsControl == kControlHandshake) tio.c_cflag |= CRTSCTS;
    // IXON lets the device pause our output; IXOFF makes the port pause the device.
    if (fOutX) tio.c_iflag |= IXON;
    if (fInX) tio.c_iflag |= IXOFF;
    tio.c_cc[VSTART] = static_cast<cc_t>(XonChar);
    tio.c_cc[VSTOP] = static_cast<cc_t>(XoffChar);
    // Reads return what has arrived; the link's own time-outs end a message.
    tio.c_cc[VMIN] = 0;
    // With both at 0 a read returns at once, with 0 bytes when nothing is waiting.
    tio.c_cc[VTIME] = 0;

    // Enable, handshake and toggle all count as raised; only 0 leaves the line low.
    line.dtr = fDtrControl != kControlDisable;
    line.rts = fRtsControl != kControlDisable;
    return line;
}
