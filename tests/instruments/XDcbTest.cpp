#include "instruments/XDcb.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

XDcb Line(std::uint32_t baud, std::uint8_t bits, std::uint8_t parity, std::uint8_t stop) {
    XDcb dcb = XDcb::Cleared();
    dcb.BaudRate = baud;
    dcb.ByteSize = bits;
    dcb.Parity = parity;
    dcb.StopBits = stop;
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    return dcb;
}

} // namespace

TEST(XDcbTest, LineSettingsMapOntoTermios) {
    struct Case {
        XDcb dcb;
        speed_t speed;
        tcflag_t size;
        tcflag_t parity; // PARENB, PARODD, CMSPAR bits
        bool twoStops;
    } cases[] = {
        {Line(9600, 8, XDcb::kNoParity, XDcb::kOneStopBit), B9600, CS8, 0, false},
        {Line(4800, 7, XDcb::kEvenParity, XDcb::kTwoStopBits), B4800, CS7, PARENB, true},
        {Line(1200, 7, XDcb::kOddParity, XDcb::kOneStopBit), B1200, CS7, PARENB | PARODD, false},
        {Line(115200, 8, XDcb::kMarkParity, XDcb::kOneStopBit), B115200, CS8, PARENB | PARODD | CMSPAR,
         false},
        {Line(19200, 5, XDcb::kSpaceParity, XDcb::kOneStopBit), B19200, CS5, PARENB | CMSPAR, false},
    };
    for (const auto& c : cases) {
        auto line = c.dcb.ToSerialLine();
        ASSERT_TRUE(line) << c.dcb.BaudRate;
        EXPECT_EQ(cfgetospeed(&line->tio), c.speed);
        EXPECT_EQ(cfgetispeed(&line->tio), c.speed);
        EXPECT_EQ(line->tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(line->tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
        EXPECT_EQ((line->tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ(line->tio.c_lflag & (ICANON | ECHO), 0u); // raw, binary transfer
        EXPECT_FALSE(line->dtr);
        EXPECT_FALSE(line->rts);
    }
}

TEST(XDcbTest, FlowControlAndModemLines) {
    XDcb dcb = Line(9600, 8, XDcb::kEvenParity, XDcb::kOneStopBit);
    dcb.fParity = 1;
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.XonChar = static_cast<std::int8_t>(0x91);
    dcb.fDtrControl = XDcb::kControlEnable;
    dcb.fRtsControl = XDcb::kControlHandshake;
    auto line = dcb.ToSerialLine();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->tio.c_iflag & INPCK);
    EXPECT_TRUE(line->tio.c_iflag & IXON);
    EXPECT_TRUE(line->tio.c_iflag & IXOFF);
    EXPECT_TRUE(line->tio.c_cflag & CRTSCTS);
    EXPECT_EQ(line->tio.c_cc[VSTART], 0x91);
    EXPECT_EQ(line->tio.c_cc[VSTOP], 19);
    EXPECT_TRUE(line->dtr);
    EXPECT_TRUE(line->rts);

    dcb = Line(9600, 8, XDcb::kNoParity, XDcb::kOneStopBit);
    dcb.fOutxCtsFlow = 1;
    line = dcb.ToSerialLine();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->tio.c_cflag & CRTSCTS);
    EXPECT_FALSE(line->tio.c_iflag & (IXON | IXOFF | INPCK));
}

TEST(XDcbTest, SettingsALinuxPortCannotDoAreRefused) {
    const XDcb cases[] = {
        Line(12345, 8, XDcb::kNoParity, XDcb::kOneStopBit),
        Line(0, 8, XDcb::kNoParity, XDcb::kOneStopBit),
        Line(9600, 9, XDcb::kNoParity, XDcb::kOneStopBit),
        Line(9600, 4, XDcb::kNoParity, XDcb::kOneStopBit),
        Line(9600, 8, 5, XDcb::kOneStopBit),
        Line(9600, 8, XDcb::kNoParity, XDcb::kOne5StopBits),
    };
    for (const auto& dcb : cases) {
        EXPECT_FALSE(dcb.ToSerialLine())
            << dcb.BaudRate << " " << int(dcb.ByteSize) << int(dcb.Parity) << int(dcb.StopBits);
    }
}

// A pseudo-terminal takes termios settings like a serial port: what we build
// must be accepted by the kernel as it stands and read back unchanged.
TEST(XDcbTest, KernelAcceptsTheSettings) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    XDcb dcb = Line(4800, 7, XDcb::kEvenParity, XDcb::kTwoStopBits);
    dcb.fOutX = 1;
    auto line = dcb.ToSerialLine();
    ASSERT_TRUE(line);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &line->tio), 0);
    termios back{};
    ASSERT_EQ(tcgetattr(slave, &back), 0);
    EXPECT_EQ(cfgetospeed(&back), B4800);
    // A pseudo-terminal forces 8 bits without parity; the rest must stay.
    EXPECT_TRUE(back.c_cflag & CSTOPB);
    EXPECT_EQ(back.c_lflag & ICANON, 0u);
    EXPECT_TRUE(back.c_iflag & IXON);
    EXPECT_EQ(back.c_cc[VSTOP], 19);
    close(slave);
    close(master);
}
