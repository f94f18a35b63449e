/*
 * Checks where a CRecepThreadInfo gets its line settings. The constructor takes them from the
 * RS232 section, and ReadKeyCOMM then replaces them with those of a named COMM section.
 * WriteKeyCOMM stores a link under a name for another link to read. The two sources have different
 * defaults, COM6 at 4800 baud against COM2 at 9600, which tells them apart.
 */
#include "instruments/CRecepThreadInfo.h"
#include "instruments/RS232Section.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::string Key(const char* name, const char* value) {
    return std::string(".\\Initialisation\\COMM\\") + name + "\\" + value;
}

class CRecepThreadInfoTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(CRecepThreadInfoTest, ANewLinkTakesTheLineOfTheRS232Section) {
    {
        // Nothing is stored yet, so these are the defaults of the RS232 section.
        CRecepThreadInfo link;
        EXPECT_EQ(link.Port.PortName, "COM6");
        EXPECT_EQ(link.Port.Dcb.BaudRate, 4800u);
        EXPECT_EQ(link.PilotFileName, "");
        EXPECT_EQ(link.Port.ReadTimeOut[0], 65535);
        EXPECT_EQ(link.Port.ReadTimeOut[1], 65535);
        EXPECT_EQ(link.Port.ReadTimeOut[2], 100);
    }
    CRS232 chosen;
    chosen.PortName = "COM12";
    chosen.Dcb.BaudRate = 19200;
    // The section must be written before the next link is built, because the constructor is what
    // reads it.
    WriteKeyRS232(chosen);
    CRecepThreadInfo link;
    EXPECT_EQ(link.Port.PortName, "COM12");
    EXPECT_EQ(link.Port.Dcb, chosen.Dcb);
}

TEST_F(CRecepThreadInfoTest, NamedSectionReplacesTheWholeLineOfTheLink) {
    WriteKeyString(Key("Carnet", "Port"), "COM3");
    WriteKeyString(Key("Carnet", "Baud"), "38400");
    WriteKeyString(Key("Carnet", "ReadTimeOut"), "250");
    WriteKeyString(Key("Carnet", "Format"), "Leica GSI.drv");
    struct Case {
        const char* name;
        const char* port;
        std::uint32_t baud;
        std::uint16_t third;
        const char* format;
    } cases[] = {{"Carnet", "COM3", 38400, 250, "Leica GSI.drv"}, {"Slatev", "COM2", 9600, 100, ""}};
    for (const auto& c : cases) {
        CRecepThreadInfo link;
        // Each member is set to a value that neither row expects. "Slatev" has no keys, so its row
        // shows that missing keys bring defaults and do not keep what the link had.
        link.Port.PortName = "COM9";
        link.Port.Dcb.EvtChar = 5;
        link.Port.ReadTimeOut[0] = 20;
        link.Port.ReadTimeOut[1] = 30;
        link.Port.ReadTimeOut[2] = 40;
        link.PilotFileName = "before.drv";
        ReadKeyCOMM(c.name, link);
        EXPECT_EQ(link.Port.PortName, c.port) << c.name;
        EXPECT_EQ(link.Port.Dcb.BaudRate, c.baud) << c.name;
        EXPECT_EQ(link.Port.Dcb.EvtChar, 0) << c.name;
        EXPECT_EQ(link.Port.ReadTimeOut[0], 65535) << c.name;
        EXPECT_EQ(link.Port.ReadTimeOut[1], 65535) << c.name;
        EXPECT_EQ(link.Port.ReadTimeOut[2], c.third) << c.name;
        EXPECT_EQ(link.PilotFileName, c.format) << c.name;
    }
}

TEST_F(CRecepThreadInfoTest, LinkWrittenUnderItsNameReadsBackIntoAnotherLink) {
    CRecepThreadInfo link;
    // Reading the empty section first replaces the line taken from the RS232 section, so the
    // members not set below hold the COMM defaults when the link is written.
    ReadKeyCOMM("Carnet", link);
    link.Port.PortName = "BLUETOOTH";
    link.Port.Dcb.BaudRate = 115200;
    link.Port.Dcb.Parity = XDcb::kOddParity;
    link.Port.Dcb.fParity = 1;
    link.Port.Dcb.fOutX = 1;
    link.Port.Dcb.XonLim = 100;
    link.Port.ReadTimeOut[0] = 20;
    // Only this third time is stored; the 20 put in the first one comes back as 65535.
    link.Port.ReadTimeOut[2] = 300;
    link.PilotFileName = "Trimble été.drv";
    WriteKeyCOMM("Carnet", link);

    CRecepThreadInfo back;
    ReadKeyCOMM("Carnet", back);
    EXPECT_EQ(back.Port.PortName, "BLUETOOTH");
    EXPECT_EQ(back.Port.Dcb, link.Port.Dcb);
    EXPECT_EQ(back.Port.ReadTimeOut[0], 65535); // not stored
    EXPECT_EQ(back.Port.ReadTimeOut[2], 300);
    EXPECT_EQ(back.PilotFileName, "Trimble été.drv");

    CRecepThreadInfo other;
    ReadKeyCOMM("Slatev", other);
    EXPECT_EQ(other.Port.PortName, "COM2");
    EXPECT_EQ(other.PilotFileName, "");
}

} // namespace
