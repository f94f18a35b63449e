/*
 * Checks how serial port settings travel between the stored RS232 section and a CRS232 object.
 * Constructing a CRS232 reads the section, and WriteKeyRS232 puts an object's values back as text.
 * A test therefore writes its keys first and builds the port afterwards, since a port that exists
 * does not follow later changes to the store. The fixture's isolated folders give each test a
 * store of its own.
 */
#include "instruments/RS232Section.h"
#include "instruments/CRS232.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

namespace {

const std::string kRS232 = ".\\Initialisation\\RS232\\";

std::string Stored(const std::string& path) {
    return kst::test::StoredText(path);
}

} // namespace

class RS232SectionTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(RS232SectionTest, EmptyStoreGivesANewPortItsDefaults) {
    CRS232 port;
    EXPECT_EQ(port.PortName, "COM6");
    // The whole structure is compared, so a member not set here has to keep its cleared value.
    XDcb expected = XDcb::Cleared();
    expected.BaudRate = 4800;
    expected.ByteSize = 8;
    expected.XonChar = 17;
    expected.XoffChar = 19;
    EXPECT_EQ(port.Dcb, expected);
    EXPECT_EQ(port.Dcb.DCBlength, 28u);
    EXPECT_EQ(port.Dcb.fBinary, 1u);
    EXPECT_EQ(port.ReadTimeOut[0], 65535);
    EXPECT_EQ(port.ReadTimeOut[1], 65535);
    EXPECT_EQ(port.ReadTimeOut[2], 100);

    // Every new port starts from what is stored at the time.
    WriteKeyString(kRS232 + "Baud", "19200");
    EXPECT_EQ(CRS232().Dcb.BaudRate, 19200u);
}

TEST_F(RS232SectionTest, StoredValuesAreCutToTheirMembers) {
    // Each number keeps the low bits its member can hold: 6 is binary 110, and two bits leave 2;
    // OutX has one bit, so 2 becomes 0; XonLim has sixteen, so 70000 - 65536 = 4464.
    WriteKeyString(kRS232 + "DtrControl", "6");
    WriteKeyString(kRS232 + "RtsControl", "7");
    WriteKeyString(kRS232 + "OutX", "2");
    WriteKeyString(kRS232 + "InX", "3");
    WriteKeyString(kRS232 + "Parite", "2");
    WriteKeyString(kRS232 + "XonLim", "70000");
    WriteKeyString(kRS232 + "NbBits", "abc");
    CRS232 port;
    EXPECT_EQ(port.Dcb.fDtrControl, 2u);
    EXPECT_EQ(port.Dcb.fRtsControl, 3u);
    EXPECT_EQ(port.Dcb.fOutX, 0u);
    EXPECT_EQ(port.Dcb.fInX, 1u);
    EXPECT_EQ(port.Dcb.Parity, 2);
    EXPECT_EQ(port.Dcb.fParity, 0u); // this section never turns parity checking on
    EXPECT_EQ(port.Dcb.XonLim, 4464);
    EXPECT_EQ(port.Dcb.ByteSize, 0); // present but not a number
}

TEST_F(RS232SectionTest, SignedCharactersKeepTheirByte) {
    CRS232 port;
    // As a signed byte 200 is 200 - 256 = -56, which is the text the store receives.
    port.Dcb.XonChar = static_cast<std::int8_t>(200);
    port.Dcb.XoffChar = static_cast<std::int8_t>(0xFF);
    WriteKeyRS232(port);
    EXPECT_EQ(Stored(kRS232 + "XonChar"), "-56");
    EXPECT_EQ(Stored(kRS232 + "XoffChar"), "-1");
    CRS232 back;
    EXPECT_EQ(static_cast<unsigned char>(back.Dcb.XonChar), 200);
    EXPECT_EQ(static_cast<unsigned char>(back.Dcb.XoffChar), 0xFF);
    // A byte stored unsigned by hand reads the same.
    WriteKeyString(kRS232 + "XonChar", "200");
    EXPECT_EQ(static_cast<unsigned char>(CRS232().Dcb.XonChar), 200);
}

// Nine characters still fit; at ten the default COM6 is used. A stored empty name counts as
// present and stays empty.
TEST_F(RS232SectionTest, PortNamesOfTenCharactersOrMoreAreNotRead) {
    struct Case {
        const char* stored;
        const char* read;
    } cases[] = {{"COM12", "COM12"}, {"BLUETOOTH", "BLUETOOTH"}, {"BLUETOOTH1", "COM6"}, {"", ""}};
    for (const auto& c : cases) {
        WriteKeyString(kRS232 + "Port", c.stored);
        EXPECT_EQ(CRS232().PortName, c.read) << c.stored;
    }
}

TEST_F(RS232SectionTest, WriteThenReadRestoresEveryStoredMember) {
    CRS232 port;
    port.PortName = "COM12";
    XDcb& d = port.Dcb;
    d.BaudRate = 115200;
    // fParity stays 0 here: reading never sets it, so setting it would break the comparison of
    // whole structures below.
    d.Parity = XDcb::kOddParity;
    d.ByteSize = 7;
    d.StopBits = XDcb::kTwoStopBits;
    d.fDtrControl = XDcb::kControlHandshake;
    d.fRtsControl = XDcb::kRtsControlToggle;
    d.fOutxCtsFlow = d.fOutxDsrFlow = d.fDsrSensitivity = d.fOutX = d.fInX = d.fTXContinueOnXoff = 1;
    d.XonChar = 1;
    d.XoffChar = -3;
    d.XonLim = 2048;
    d.XoffLim = 512;
    WriteKeyRS232(port);
    CRS232 back;
    EXPECT_EQ(back.PortName, "COM12");
    EXPECT_EQ(back.Dcb, d);
    EXPECT_EQ(Stored(kRS232 + "DtrControl"), "2");
    EXPECT_EQ(Stored(kRS232 + "OutX"), "1");
}
