/*
 * Stores the settings of a serial link under a name in the COMM section and reads them back.
 * ReadKeyCOMM fills every output, using a default where a key is missing, so nothing the caller
 * had before survives. WriteKeyCOMM and ReadKeyCOMM are also run as a pair, and single keys are
 * written by hand to try values that WriteKeyCOMM would not produce. Each test starts with empty
 * settings.
 */
#include "instruments/COMMSection.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The starting values differ from the defaults of the section, so a member that a read leaves
// untouched shows up in the comparisons.
struct Link {
    std::string port = "before";
    XDcb dcb;
    std::uint16_t t1 = 1, t2 = 2, t3 = 3;
    std::string format = "before";

    void Read(const char* name) { ReadKeyCOMM(name, port, dcb, t1, t2, t3, format); }
    void Write(const char* name) const { WriteKeyCOMM(name, port, dcb, t1, t2, t3, format); }
};

std::string Key(const char* name, const char* value) {
    return std::string(".\\Initialisation\\COMM\\") + name + "\\" + value;
}

} // namespace

class COMMSectionTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(COMMSectionTest, EmptySectionGivesTheLinkDefaults) {
    Link link;
    link.dcb.EvtChar = 5; // members that no key names are cleared
    link.Read("Carnet");
    XDcb expected = XDcb::Cleared();
    expected.BaudRate = 9600;
    expected.ByteSize = 8;
    expected.XonChar = 17;
    expected.XoffChar = 19;
    EXPECT_EQ(link.dcb, expected);
    EXPECT_EQ(link.port, "COM2");
    EXPECT_EQ(link.format, "");
    EXPECT_EQ(link.t1, 65535);
    EXPECT_EQ(link.t2, 65535);
    EXPECT_EQ(link.t3, 100);
}

TEST_F(COMMSectionTest, ParityTurnsParityCheckingOnAndControlsKeepTheirLowBits) {
    WriteKeyString(Key("Carnet", "Parite"), "2");
    // Only the low bits that fit the field are kept: 6 is 110 in binary and its two low bits give
    // 2, while 3 cut to one bit gives 1.
    WriteKeyString(Key("Carnet", "DtrControl"), "6");
    WriteKeyString(Key("Carnet", "OutX"), "3");
    Link link;
    link.Read("Carnet");
    EXPECT_EQ(link.dcb.Parity, XDcb::kEvenParity);
    EXPECT_EQ(link.dcb.fParity, 1u);
    EXPECT_EQ(link.dcb.fDtrControl, 2u);
    EXPECT_EQ(link.dcb.fOutX, 1u);
    WriteKeyString(Key("Carnet", "Parite"), "0");
    link.Read("Carnet");
    EXPECT_EQ(link.dcb.fParity, 0u);
}

TEST_F(COMMSectionTest, ReadTimeOutTakesOnlyASingleNumber) {
    struct Case {
        const char* stored; // nullptr: missing
        std::uint16_t third;
    } cases[] = {{"250", 250},    {"20/30/250", 100}, {"/5", 0},     {"5/", 100},
                 {"70000", 4464}, {"abc", 0},         {nullptr, 100}};
    for (const auto& c : cases) {
        // The section is removed before each row; otherwise the row without a stored value would
        // read the one left by "abc".
        DeleteKeyPath(".\\Initialisation\\COMM\\Slatev");
        if (c.stored) WriteKeyString(Key("Slatev", "ReadTimeOut"), c.stored);
        Link link;
        link.Read("Slatev");
        EXPECT_EQ(link.t3, c.third) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(link.t1, 65535);
        EXPECT_EQ(link.t2, 65535);
    }
}

TEST_F(COMMSectionTest, WriteThenReadRestoresTheLinkAndKeepsNamesApart) {
    Link link;
    link.port = "BLUETOOTH";
    link.dcb = XDcb::Cleared();
    link.dcb.BaudRate = 38400;
    link.dcb.Parity = XDcb::kOddParity;
    link.dcb.fParity = 1;
    link.dcb.ByteSize = 7;
    link.dcb.StopBits = XDcb::kTwoStopBits;
    link.dcb.fDtrControl = 1;
    link.dcb.fRtsControl = 2;
    link.dcb.fOutxCtsFlow = link.dcb.fOutxDsrFlow = link.dcb.fDsrSensitivity = 1;
    link.dcb.fOutX = link.dcb.fInX = link.dcb.fTXContinueOnXoff = 1;
    // Bytes above 127 are negative in this signed type, 0x91 being -111, so the round trip also
    // covers the sign.
    link.dcb.XonChar = static_cast<std::int8_t>(0x91);
    link.dcb.XoffChar = static_cast<std::int8_t>(0x93);
    link.dcb.XonLim = 100;
    link.dcb.XoffLim = 200;
    link.t1 = 20;
    link.t2 = 30;
    link.t3 = 250;
    link.format = "Leica GSI.drv";
    link.Write("Carnet");

    Link back;
    back.Read("Carnet");
    EXPECT_EQ(back.dcb, link.dcb);
    EXPECT_EQ(back.port, "BLUETOOTH");
    EXPECT_EQ(back.format, "Leica GSI.drv");
    EXPECT_EQ(back.t3, 250);
    EXPECT_EQ(back.t1, 65535); // the first two times are not stored
    std::string stored;
    EXPECT_TRUE(ReadKeyString(Key("Carnet", "ReadTimeOut"), stored, 256, ""));
    EXPECT_EQ(stored, "250");

    // A name that was not written still gives the defaults, so "Carnet" has not leaked into it.
    Link other;
    other.Read("Slatev");
    EXPECT_EQ(other.dcb.BaudRate, 9600u);
    EXPECT_EQ(other.port, "COM2");

    // The nine characters of "BLUETOOTH" fitted above. A longer name is not cut: the default port
    // replaces it.
    WriteKeyString(Key("Carnet", "Port"), "/dev/ttyS0");
    back.Read("Carnet");
    EXPECT_EQ(back.port, "COM2"); // ten characters do not fit the section
}
