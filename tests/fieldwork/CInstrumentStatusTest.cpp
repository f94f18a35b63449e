// The instrument status line: fix names, the choice of precisions, the
// averaging of a series of GNSS positions, a TOPCON reply's battery, and the
// words spoken on a fix change.
#include "fieldwork/CInstrumentStatus.h"
#include "fieldwork/CMesureStatus.h"

#include "document/CKestDoc.h"
#include "fielddata/GnssLineDecoder.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/system/Waits.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class InstrumentStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        link.FormatFichier = 10;
        app.options.m_bBeepOnTransition = 0;
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    CKestDoc doc;
    CRecepThreadInfo link;
    CVisee visee;
    CInstrumentStatus status;
};

TEST_F(InstrumentStatusTest, FixNamesAndPrecisions) {
    const std::pair<int, const char*> names[] = {{0, "INV"},   {1, "AUTO"},  {2, "DGPS"},  {3, "FLOAT"},
                                                 {4, "FIXED"}, {5, "FLOAT"}, {9, "XFILL"}, {6, "UNK"}};
    for (const auto& [kind, name] : names) {
        doc.m_nGpsMode = kind;
        doc.m_nNbSat = 12;
        status.BuildInstrumentStatus(doc, link, visee, {}, 0.0);
        EXPECT_EQ(status.m_strStatus.substr(0, 7 + std::strlen(name) + 1),
                  std::string("NSat12 ") + name + " ");
        EXPECT_EQ(GetGnssFixName(kind), std::string(name));
    }
    doc.m_nGpsMode = 4;
    doc.m_fHPos = 0;
    doc.m_fHDOP = 50;
    doc.m_fPDOP = 1.5f;
    status.BuildInstrumentStatus(doc, link, visee, {}, 0.0);
    EXPECT_EQ(status.m_strStatus, "NSat12 FIXED PDOP1.500 0");
    doc.m_fHDOP = 0.8f;
    doc.m_fVDOP = 1.2f;
    status.BuildInstrumentStatus(doc, link, visee, {}, 0.0);
    EXPECT_EQ(status.m_strStatus, "NSat12 FIXED HDop0.800 VDop1.200 0");
    doc.m_fHPos = 0.012f;
    doc.m_fVPos = 0.02f;
    doc.m_nRadio = 57;
    visee.m_dAge = 3;
    status.BuildInstrumentStatus(doc, link, visee, {}, 0.0);
    EXPECT_EQ(status.m_strStatus, "3 NSat12 FIXED HPos0.012 VPos0.020 57");
    visee.m_dAge = 1e300; // an age off the line never becomes an undefined integer
    status.BuildInstrumentStatus(doc, link, visee, {}, 0.0);
    EXPECT_EQ(status.m_strStatus.substr(0, 11), "2147483647 ");
    EXPECT_EQ(ShowGnssQuality(doc), "FIXED HPOS=0.012 VPOS=0.020 Nb sat=12 PDOP=1.500");
}

TEST_F(InstrumentStatusTest, TheLocalisationAntennaMarksTheStatus) {
    doc.m_nGpsMode = 4;
    doc.m_nNbSat = 9;
    app.options.m_dFiltreHDOP = 2;
    app.options.m_wFiltreSat = 5;
    const std::uint64_t now = platform::TickCount();
    struct Case {
        bool open;
        std::uint64_t age;
        double hdop;
        int sats;
        const char* marker;
    } cases[] = {
        {false, 0, 1, 9, ""},   {true, 2500, 1, 9, "-"}, {true, 500, 3, 9, "X"},
        {true, 500, 1, 4, "X"}, {true, 500, 1, 5, "*"},
    };
    for (const Case& c : cases) {
        status.m_bAntennaOpen = c.open;
        status.m_nAntennaTicks = now - c.age;
        status.m_dAntennaHdop = c.hdop;
        status.m_nAntennaSat = c.sats;
        EXPECT_EQ(status.AntennaMarker(), c.marker) << c.age << " " << c.hdop << " " << c.sats;
        status.BuildInstrumentStatus(doc, link, visee, {}, 0.0);
        EXPECT_EQ(status.m_strStatus.rfind(std::string(c.marker) + "NSat9 FIXED", 0), 0u)
            << status.m_strStatus;
    }
}

TEST_F(InstrumentStatusTest, AveragingAcrossARoundCoordinate) {
    app.options.m_bMoyennage = 1;
    app.options.m_bMoyennageAuto = 1;
    app.options.m_dMoyennageEcartXY = 0.05;
    doc.m_nGpsMode = 4;
    // Both sides of X 300 m: reduced modulo 100 m they would lie 100 m apart.
    const double xs[] = {299.99, 300.01, 299.995, 300.005};
    for (double x : xs) {
        visee.m_dXpt = x;
        visee.m_dYpt = 6800000.0;
        visee.m_dZpt = 100.0;
        visee.m_dHp = 0;
        status.BuildInstrumentStatus(doc, link, visee, {}, 2.0);
    }
    EXPECT_EQ(status.m_nMoyenne, 3);
    EXPECT_EQ(visee.m_strAttrib[4].rfind("moyennage de 3 mesures: écarts types X ", 0), 0u)
        << visee.m_strAttrib[4];
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(status.GetMean(x, y, z));
    EXPECT_NEAR(x, (300.01 + 299.995 + 300.005) / 3, 1e-9);
    EXPECT_NEAR(z, 98.0, 1e-9); // the view's prism height taken off
    EXPECT_NE(status.m_strStatus.find("3:XY"), std::string::npos);
    // A position beyond the deviation ends the series.
    visee.m_dXpt = 301.0;
    status.BuildInstrumentStatus(doc, link, visee, {}, 2.0);
    EXPECT_EQ(status.m_nMoyenne, 0);
}

TEST_F(InstrumentStatusTest, TopconReply) {
    link.FormatFichier = 3;
    int battery = -1;
    status.onBattery = [&](int percent) { battery = percent; };
    // q + 40 compensator, + 52 battery, + 53 measure mode, + 54 state.
    std::string reply = "Q" + std::string(39, '0') + "t" + std::string(11, '0') + "0" + "1" + "1" + "00";
    status.BuildInstrumentStatus(doc, link, visee, reply, 0.0);
    EXPECT_EQ(status.m_strStatus, ".BAT3.R(1mm).Suivi");
    EXPECT_EQ(battery, 100);
    EXPECT_EQ(link.LOCKFlag, 1u);
    status.m_strStatus = "unchanged";
    status.BuildInstrumentStatus(doc, link, visee, reply.substr(0, 56), 0.0); // exactly 56 from "Q"
    EXPECT_EQ(status.m_strStatus, "unchanged");
}

TEST(LockChangeWords, PrismFoundOnlyAfterTheTrackedPrismWasLost) {
    constexpr int kTracking = 0x01, kStandard = 0x02;
    struct Step {
        bool locked;
        int mode;
        const char* said;
    };
    // One refresh after another on one link.
    const Step steps[] = {
        {true, kTracking, ""},              // the first state after connecting
        {true, kTracking, ""},              // no change
        {false, kTracking, "Prisme Perdu"}, // lost while tracking
        {true, kTracking, "Prisme Trouvé"}, // the instrument searched and found it
        {false, kStandard, ""},             // out of tracking the flag follows the polls
        {true, kStandard, ""},
        {false, 0x10, "Prisme Perdu"}, // the other tracking bit
        {true, 0x10, "Prisme Trouvé"},
        {false, kStandard, ""},
        {true, kTracking, ""}, // locked again without a loss being said
    };
    CMesureStatus status;
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(status.LockChangeWord(steps[i].locked, steps[i].mode), steps[i].said) << "step " << i;
    // A new connection starts from an unknown lock again.
    EXPECT_EQ(status.LockChangeWord(false, kTracking), "Prisme Perdu");
    status.ForgetLock();
    EXPECT_EQ(status.LockChangeWord(true, kTracking), "");
}

TEST(FixChangeWords, SpokenOncePerChange) {
    CInstrumentStatus::FixChangeWord(0);
    EXPECT_EQ(CInstrumentStatus::FixChangeWord(3), "Flotant");
    EXPECT_EQ(CInstrumentStatus::FixChangeWord(4), "Fixe");
    EXPECT_EQ(CInstrumentStatus::FixChangeWord(4), "");
    EXPECT_EQ(CInstrumentStatus::FixChangeWord(4), "");
    EXPECT_EQ(CInstrumentStatus::FixChangeWord(9), "X Fill");
}

} // namespace
