// Total stations on the main link of a document through a pseudo-terminal
// pair, the view taking what the link posts as its message handler would: a
// GeoCOM instrument asked for a measure, and a label instrument that sends
// its record one label a line. Each sighting is filed with the values sent.
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fielddata/ReceivedLines.h"
#include "instruments/CAppareil.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kMsgInformation = 0x401;
constexpr std::uintptr_t kObservation = 12;

class TotalStationPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        app.currentDoc = &doc;
        doc.m_hLinkNotifyWnd = window.Handle();
        doc.m_pLinkView = &work;
        doc.m_linkInstrument.Port.PortName = pty.Near();
        fielddata::InstallReceivedLineDecoders();
        auto station = std::make_unique<CStationVavo>();
        station->m_strNumSt = "ST1";
        station->m_dXst = 1000;
        station->m_dYst = 5000;
        station->m_dZst = 100;
        station->m_nFlags |= 0x07;
        doc.AddStation(station, -1, false);
        work.SetCurStation(doc.FindStationByName("ST1"));
    }
    void TearDown() override {
        doc.StopAllLinks();
        CKestDoc::SetLineDispatcher({});
        SetInstrumentErrorDecoder({});
    }
    void Connect() {
        doc.ConnectInstrument();
        ASSERT_TRUE(doc.m_pThreadInstrument);
        ASSERT_TRUE(
            kst::test::PumpUntil([&] { return doc.m_linkInstrument.pAppareil.load() != nullptr; }, 30s));
    }
    // The view's handler of the link's information message.
    void TakeObservation() {
        ASSERT_TRUE(kst::test::PumpUntil([&] { return Posts() > m_taken; }, 30s));
        ++m_taken;
        work.OnLinkMessage(kMsgInformation, kObservation, 0);
    }
    std::size_t Posts() const {
        std::size_t n = 0;
        for (const auto& p : window.Posts())
            if (p.message == kMsgInformation && p.wParam == kObservation) ++n;
        return n;
    }
    const CVisee* Filed() const {
        return doc.m_arrVisees.GetCount() == 1 ? doc.m_arrVisees.GetAt(0) : nullptr;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
    std::size_t m_taken = 0;
};

TEST_F(TotalStationPeerTest, AGeoComStationAskedForAMeasureHasItsSightingFiled) {
    kst::test::InstrumentEmulator instrument(pty.Far(), [](const std::string& in) -> std::string {
        if (in.find("%R1Q,6021:") != std::string::npos) return "%R1P,0,0:0,1\r\n";
        if (in.find("%R1Q,5039:") != std::string::npos) return "%R1P,0,0:0,90\r\n";
        if (in.find("%R1Q,2008:") != std::string::npos) return "%R1P,0,0:0\r\n";
        if (in.find("%R1Q,2108:6000,1") != std::string::npos)
            return "%R1P,0,0:0,4.6123456789,1.5432109876,23.4567\r\n";
        return {};
    });
    ASSERT_TRUE(instrument.IsOpen());
    doc.m_linkInstrument.FormatFichier = 2;
    doc.m_linkInstrument.Command(53) = "DEFAUT";
    Connect();
    work.OnDemandeMesure();
    TakeObservation();
    const CVisee* filed = Filed();
    ASSERT_TRUE(filed) << doc.m_arrVisees.GetCount() << " sightings filed";
    EXPECT_NEAR(filed->m_dAz, 4.6123456789 * 200 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(filed->m_dDz, 1.5432109876 * 200 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(filed->m_dDsp, 23.4567, 1e-9);
    EXPECT_EQ(filed->m_strStation, "ST1");
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
}

TEST_F(TotalStationPeerTest, ALabelRecordOneLabelALineIsFiledWhole) {
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    doc.m_linkInstrument.FormatFichier = 0;
    Connect();
    instrument.Send("5=1001\r\n4=BORNE\r\n7=123.4567\r\n8=98.7654\r\n9=25.432\r\n");
    TakeObservation();
    const CVisee* filed = Filed();
    ASSERT_TRUE(filed) << doc.m_arrVisees.GetCount() << " sightings filed";
    EXPECT_EQ(filed->m_strPoint, "1001");
    EXPECT_EQ(filed->m_strCode, "BORNE");
    EXPECT_DOUBLE_EQ(filed->m_dAz, 123.4567);
    EXPECT_DOUBLE_EQ(filed->m_dDz, 98.7654);
    EXPECT_DOUBLE_EQ(filed->m_dDsp, 25.432);

    // The instrument's own end of record (EOT): a record that comes in two
    // pieces is still one sighting.
    doc.m_linkInstrument.CMDEofChar = 4;
    instrument.Send("5=1002\r\n4=MUR\r\n");
    std::this_thread::sleep_for(100ms);
    instrument.Send("7=200.0000\r\n8=100.0000\r\n9=12.500\r\n\x04");
    TakeObservation();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    const CVisee* second = doc.m_arrVisees.GetAt(1);
    EXPECT_EQ(second->m_strPoint, "1002");
    EXPECT_EQ(second->m_strCode, "MUR");
    EXPECT_DOUBLE_EQ(second->m_dAz, 200.0);
    EXPECT_DOUBLE_EQ(second->m_dDsp, 12.5);
}

TEST_F(TotalStationPeerTest, TheStationReadBackTheRadioAndTheSearchCommandsReachTheInstrument) {
    kst::test::InstrumentEmulator instrument(pty.Far(), [](const std::string& in) -> std::string {
        if (in.find("%R1Q,2009:") != std::string::npos) return "%R1P,0,0:0,612.345,5123.456,102.5,1.55\r\n";
        return {};
    });
    ASSERT_TRUE(instrument.IsOpen());
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = 2;
    link.Command(59) = "DEFAUT";
    link.Command(159) = "RADIO ON0xDH";
    host.answer = [](unsigned int, const std::string&) { return kIdYes; };
    Connect();
    link.pAppareil.load()->StationGetCoord();
    const CStationVavo* station = doc.FindStationByName("ST1");
    ASSERT_TRUE(station);
    EXPECT_DOUBLE_EQ(station->m_dXst, 612.345);
    EXPECT_DOUBLE_EQ(station->m_dYst, 5123.456);
    EXPECT_DOUBLE_EQ(station->m_dZst, 102.5);
    EXPECT_DOUBLE_EQ(station->m_dHt, 1.55);

    // The view's radio command runs the driver's radio line at once.
    link.FormatFichier = 0;
    EXPECT_TRUE(work.OnCommand(34829));
    EXPECT_EQ(link.RequestedAction, 159);
    ASSERT_TRUE(kst::test::PumpUntil(
        [&] { return instrument.Received().find("RADIO ON\r") != std::string::npos; }, 30s))
        << instrument.Received();
    EXPECT_EQ(link.CurrentAction, 0);

    // The view's search command: a GEOTRONICS is sent its search line.
    link.Command(104) = "SRCH0xDH";
    EXPECT_TRUE(work.OnCommand(6508));
    EXPECT_EQ(link.RequestedAction, 104);
    EXPECT_NE(instrument.Received().find("SRCH\r"), std::string::npos) << instrument.Received();
    EXPECT_EQ(link.CurrentAction, 0);
    EXPECT_EQ(link.ErrorPending, 1u);
}

// The arrow keys' commands turn the instrument by its driver's lines, a
// second press of a running motion stops it, and 7029 stops it as well.
TEST_F(TotalStationPeerTest, TheArrowCommandsTurnTheInstrumentAndTheReleaseStopsIt) {
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    CRecepThreadInfo& link = doc.m_linkInstrument;
    // Without a link nothing is sent, and the commands are still the view's.
    EXPECT_TRUE(work.OnCommand(2315));
    EXPECT_FALSE(work.IsRotationRunning());
    link.FormatFichier = 0;
    link.Command(106) = "STOP0xDH";
    link.Command(107) = "DROITE0xDH";
    link.Command(108) = "GAUCHE0xDH";
    link.Command(109) = "HAUT0xDH";
    link.Command(110) = "BAS0xDH";
    Connect();
    struct Case {
        int command;
        const char* sent;
    };
    for (const Case& c : {Case{2314, "DROITE\r"}, Case{2315, "GAUCHE\r"}, Case{2316, "BAS\r"}, Case{2317, "HAUT\r"}}) {
        SCOPED_TRACE(c.command);
        const std::size_t before = instrument.Received().size();
        EXPECT_TRUE(work.OnCommand(c.command));
        ASSERT_TRUE(kst::test::PumpUntil(
            [&] { return instrument.Received().find(c.sent, before) != std::string::npos; }, 30s))
            << instrument.Received();
        EXPECT_TRUE(work.IsRotationRunning());
        EXPECT_TRUE(work.OnCommand(7029));
        ASSERT_TRUE(kst::test::PumpUntil(
            [&] { return instrument.Received().find("STOP\r", before) != std::string::npos; }, 30s))
            << instrument.Received();
        EXPECT_FALSE(work.IsRotationRunning());
    }
    // Pressed again while it turns, the arrow stops the motion.
    work.OnCommand(2314);
    ASSERT_TRUE(work.IsRotationRunning());
    const std::size_t before = instrument.Received().size();
    work.OnCommand(2314);
    EXPECT_FALSE(work.IsRotationRunning());
    ASSERT_TRUE(kst::test::PumpUntil(
        [&] { return instrument.Received().find("STOP\r", before) != std::string::npos; }, 30s))
        << instrument.Received();
}

// With the main link's thread running, the station set-up and the pivot are
// enabled in every mode and ticked in mode 4 only; stopped, greyed again.
TEST_F(TotalStationPeerTest, StationSetUpAndPivotFollowTheRunningLink) {
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    doc.m_linkInstrument.FormatFichier = 0;
    Connect();
    for (int mode : {CFieldWork::kModeResection, CFieldWork::kModeStakeOut, CFieldWork::kModeSurvey}) {
        SCOPED_TRACE(mode);
        work.m_nMode = mode;
        for (int command : {CFieldWork::kCmdMiseEnStation, CFieldWork::kCmdPivot}) {
            EXPECT_TRUE(work.IsCommandEnabled(command));
            EXPECT_EQ(work.IsCommandMarked(command), mode == CFieldWork::kModeResection);
        }
    }
    doc.StopAllLinks();
    work.m_nMode = CFieldWork::kModeResection;
    EXPECT_FALSE(work.IsCommandEnabled(CFieldWork::kCmdMiseEnStation));
    EXPECT_FALSE(work.IsCommandMarked(CFieldWork::kCmdPivot));
}

} // namespace
