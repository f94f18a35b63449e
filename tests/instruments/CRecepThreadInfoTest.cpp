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
        CRecepThreadInfo link;
        EXPECT_EQ(link.Port.m_szPort, "COM6");
        EXPECT_EQ(link.Port.m_dcb.BaudRate, 4800u);
        EXPECT_EQ(link.m_strFormat, "");
        EXPECT_EQ(link.Port.m_wReadTimeOut[0], 65535);
        EXPECT_EQ(link.Port.m_wReadTimeOut[1], 65535);
        EXPECT_EQ(link.Port.m_wReadTimeOut[2], 100);
    }
    CRS232 chosen;
    chosen.m_szPort = "COM12";
    chosen.m_dcb.BaudRate = 19200;
    WriteKeyRS232(chosen);
    CRecepThreadInfo link;
    EXPECT_EQ(link.Port.m_szPort, "COM12");
    EXPECT_EQ(link.Port.m_dcb, chosen.m_dcb);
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
        link.Port.m_szPort = "COM9";
        link.Port.m_dcb.EvtChar = 5;
        link.Port.m_wReadTimeOut[0] = 20;
        link.Port.m_wReadTimeOut[1] = 30;
        link.Port.m_wReadTimeOut[2] = 40;
        link.m_strFormat = "before.drv";
        ReadKeyCOMM(c.name, link);
        EXPECT_EQ(link.Port.m_szPort, c.port) << c.name;
        EXPECT_EQ(link.Port.m_dcb.BaudRate, c.baud) << c.name;
        EXPECT_EQ(link.Port.m_dcb.EvtChar, 0) << c.name;
        EXPECT_EQ(link.Port.m_wReadTimeOut[0], 65535) << c.name;
        EXPECT_EQ(link.Port.m_wReadTimeOut[1], 65535) << c.name;
        EXPECT_EQ(link.Port.m_wReadTimeOut[2], c.third) << c.name;
        EXPECT_EQ(link.m_strFormat, c.format) << c.name;
    }
}

TEST_F(CRecepThreadInfoTest, LinkWrittenUnderItsNameReadsBackIntoAnotherLink) {
    CRecepThreadInfo link;
    ReadKeyCOMM("Carnet", link);
    link.Port.m_szPort = "BLUETOOTH";
    link.Port.m_dcb.BaudRate = 115200;
    link.Port.m_dcb.Parity = XDcb::kOddParity;
    link.Port.m_dcb.fParity = 1;
    link.Port.m_dcb.fOutX = 1;
    link.Port.m_dcb.XonLim = 100;
    link.Port.m_wReadTimeOut[0] = 20;
    link.Port.m_wReadTimeOut[2] = 300;
    link.m_strFormat = "Trimble été.drv";
    WriteKeyCOMM("Carnet", link);

    CRecepThreadInfo back;
    ReadKeyCOMM("Carnet", back);
    EXPECT_EQ(back.Port.m_szPort, "BLUETOOTH");
    EXPECT_EQ(back.Port.m_dcb, link.Port.m_dcb);
    EXPECT_EQ(back.Port.m_wReadTimeOut[0], 65535); // not stored
    EXPECT_EQ(back.Port.m_wReadTimeOut[2], 300);
    EXPECT_EQ(back.m_strFormat, "Trimble été.drv");

    CRecepThreadInfo other;
    ReadKeyCOMM("Slatev", other);
    EXPECT_EQ(other.Port.m_szPort, "COM2");
    EXPECT_EQ(other.m_strFormat, "");
}

} // namespace
