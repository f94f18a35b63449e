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

#include <atomic>
#include <cstdio>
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
        if (in.find("%R1Q,2008") != std::string::npos) return kst::test::GeoComEcho(in, "%R1P,0,0:0\r\n");
        if (in.find("%R1Q,2108") != std::string::npos)
            return kst::test::GeoComEcho(in, "%R1P,0,0:0,4.6123456789,1.5432109876,23.4567\r\n");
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

// A TPS1200 answering the built-in GeoCOM requests of a LEICA driver, each
// reply carrying its request's transaction: the lock state, the power, the
// start and stop of the distance, the measure and the angles in the face
// the telescope is in, the change of face. The start of a distance can be
// answered late, and a reply of a transaction nobody asked can come first.
struct Tps1200 {
    struct Face {
        double hz, v, distance; // radians, metres
    };
    Face faceOne{1.0, 1.5, 20.0};
    Face faceTwo{1.0 + std::numbers::pi, 2 * std::numbers::pi - 1.5 + 0.002 * std::numbers::pi / 200,
                 20.0002};
    std::atomic<int> startDelayMs{0};
    std::atomic<bool> stray{false};
    std::atomic<bool> inFaceTwo{false};

    std::string Answer(const std::string& in) {
        using kst::test::GeoComEcho;
        const Face& f = inFaceTwo ? faceTwo : faceOne;
        char values[128];
        if (in.find("%R1Q,6021") != std::string::npos) return GeoComEcho(in, "%R1P,0,0:0,1\r\n");
        if (in.find("%R1Q,5039") != std::string::npos) return GeoComEcho(in, "%R1P,0,0:0,90\r\n");
        if (in.find("%R1Q,9028") != std::string::npos) {
            inFaceTwo = !inFaceTwo;
            return GeoComEcho(in, "%R1P,0,0:0\r\n");
        }
        if (in.find("%R1Q,2008") != std::string::npos) {
            if (in.find(":1,1") != std::string::npos && startDelayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(startDelayMs.load()));
            return GeoComEcho(in, "%R1P,0,0:0\r\n");
        }
        if (in.find("%R1Q,2108") != std::string::npos) {
            std::snprintf(values, sizeof values, "%%R1P,0,0:0,%.10f,%.10f,%.4f\r\n", f.hz, f.v, f.distance);
            return (stray ? std::string("%R1P,0,0:0,9.9,9.9,99.9\r\n") : std::string()) +
                   GeoComEcho(in, values);
        }
        if (in.find("%R1Q,2107") != std::string::npos) {
            std::snprintf(values, sizeof values, "%%R1P,0,0:0,%.10f,%.10f\r\n", f.hz, f.v);
            return GeoComEcho(in, values);
        }
        return {};
    }
};

class GeoComStationTest : public TotalStationPeerTest {
protected:
    void SetUp() override {
        TotalStationPeerTest::SetUp();
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        CRecepThreadInfo& link = doc.m_linkInstrument;
        link.FormatFichier = 2;
        link.Command(53) = "DEFAUT";
        link.Command(54) = "DEFAUT";
        link.Command(58) = "DEFAUT";
    }
    static double Gon(double radians) { return radians * 200 / std::numbers::pi; }
    Tps1200 station;
    kst::test::InstrumentEmulator instrument{pty.Far(),
                                             [this](const std::string& in) { return station.Answer(in); }};
    std::string report;
};

TEST_F(GeoComStationTest, AnAnglesOnlySightingIsFiledWithTheAnglesSent) {
    ASSERT_TRUE(instrument.IsOpen());
    Connect();
    // After a distance, as in the field: the angles alone are not taken for
    // a distance that failed.
    work.OnDemandeMesure();
    TakeObservation();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    ASSERT_TRUE(work.OnInstrumentCommand(6518));
    TakeObservation();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    const CVisee* angles = doc.m_arrVisees.GetAt(1);
    EXPECT_NEAR(angles->m_dAz, Gon(station.faceOne.hz), 1e-8);
    EXPECT_NEAR(angles->m_dDz, Gon(station.faceOne.v), 1e-8);
    EXPECT_EQ(angles->m_dDsp, 0.0);
    EXPECT_FALSE(angles->m_nFlags & CVisee::kWithDistance);
    EXPECT_EQ(angles->m_strStation, "ST1");
    EXPECT_NE(angles->m_strPoint, doc.m_arrVisees.GetAt(0)->m_strPoint);
}

TEST_F(GeoComStationTest, BothFacesOfAPointAreFiledAsOnePointWithTheirCollimation) {
    ASSERT_TRUE(instrument.IsOpen());
    doc.m_header.m_dEcartTypeApp = 3.0;
    Connect();
    work.OnDemandeMesure();
    TakeObservation();
    ASSERT_TRUE(work.OnInstrumentCommand(6930));
    TakeObservation();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    const CVisee* one = doc.m_arrVisees.GetAt(0);
    const CVisee* two = doc.m_arrVisees.GetAt(1);
    EXPECT_NEAR(one->m_dAz, Gon(station.faceOne.hz), 1e-8);
    EXPECT_NEAR(one->m_dDz, Gon(station.faceOne.v), 1e-8);
    EXPECT_NEAR(one->m_dDsp, station.faceOne.distance, 1e-9);
    // Face two read back into face one, and named as the point it measured.
    EXPECT_EQ(two->m_strAttrib[0], "Cercle à gauche");
    EXPECT_NEAR(two->m_dAz, Gon(station.faceTwo.hz) - 200, 1e-8);
    EXPECT_NEAR(two->m_dDz, 400 - Gon(station.faceTwo.v), 1e-8);
    EXPECT_NEAR(two->m_dDsp, station.faceTwo.distance, 1e-9);
    EXPECT_EQ(two->m_strPoint, one->m_strPoint);
    // The half difference of the faces' zenith angles: 0.002 grads apart.
    EXPECT_NE(report.find("Collimation: 0.00100"), std::string::npos) << report;
    // The telescope is turned back to face one.
    ASSERT_TRUE(kst::test::PumpUntil([&] { return !station.inFaceTwo; }, 30s));
    // A sighting after the set is a point of its own again.
    work.OnDemandeMesure();
    TakeObservation();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3);
    EXPECT_NE(doc.m_arrVisees.GetAt(2)->m_strPoint, one->m_strPoint);
}

TEST_F(GeoComStationTest, AReplyFiveSecondsLateIsFiledByItsTransaction) {
    ASSERT_TRUE(instrument.IsOpen());
    station.startDelayMs = 5000;
    station.stray = true;
    Connect();
    work.OnDemandeMesure();
    // The wait of the start ended long before the reply.
    EXPECT_EQ(Posts(), 0u);
    TakeObservation();
    const CVisee* filed = Filed();
    ASSERT_TRUE(filed) << doc.m_arrVisees.GetCount() << " sightings filed";
    EXPECT_NEAR(filed->m_dAz, Gon(station.faceOne.hz), 1e-8);
    EXPECT_NEAR(filed->m_dDz, Gon(station.faceOne.v), 1e-8);
    EXPECT_NEAR(filed->m_dDsp, station.faceOne.distance, 1e-9);
    // The measure came after the late start, the stop after the measure.
    ASSERT_TRUE(kst::test::PumpUntil(
        [&] { return instrument.Received().find("%R1Q,2008:0,1") != std::string::npos; }, 30s));
    const std::string sent = instrument.Received();
    const std::size_t start = sent.find("%R1Q,2008,"), measure = sent.find("%R1Q,2108,"),
                      stop = sent.find("%R1Q,2008:0,1");
    ASSERT_NE(start, std::string::npos) << sent;
    ASSERT_NE(measure, std::string::npos) << sent;
    EXPECT_LT(start, measure);
    EXPECT_LT(measure, stop);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Posts(), 1u) << "the reply of a transaction nobody asked was filed too";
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
