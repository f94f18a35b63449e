// A moving GNSS rover streaming on the main link, replayed into the view
// line by line as the link hands them over, with the view's clock set by
// the replay: what is filed when the user records, and what a silence of
// the stream or a lost fix does to the next record.
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fielddata/ReceivedLines.h"
#include "fieldwork/CInstrumentStatus.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <cstdio>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace {

using kst::test::Nmea;

class GnssStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        doc.m_tolerance.Coord = 0.05;
        fielddata::InstallReceivedLineDecoders();
        link.FormatFichier = 10;
        link.m_bRunning = true;
        work.ticks = [this] { return clock; };
    }
    // The pivot the GNSS work measures from.
    void AddPivot() {
        auto pivot = std::make_unique<CStationVavo>();
        pivot->m_strNumSt = "PIV";
        doc.AddStation(pivot, -1, false);
    }
    void TearDown() override {
        link.m_bRunning = false;
        CKestDoc::SetLineDispatcher({});
        SetInstrumentErrorDecoder({});
        fielddata::SetFamilyDecoder(10, {});
    }
    // The receiver's sentences at second t: fixed, a metre further north
    // each second (no fix: the GGA without a position).
    static std::vector<std::string> EpochLines(int t, bool fixed = true, double north = -1) {
        const double metres = north < 0 ? t : north;
        char time[16], latitude[32];
        std::snprintf(time, sizeof time, "1000%02d.00", t % 60);
        std::snprintf(latitude, sizeof latitude, "4807.%05d",
                      static_cast<int>(std::lround(metres / 1852 * 1e5)));
        return {Nmea("GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.8,0.9,1.4"),
                fixed ? Nmea(std::string("GPGGA,") + time + "," + latitude +
                             ",N,00231.00000,E,4,12,0.9,35.0,M,47.0,M,1.0,0001")
                      : Nmea(std::string("GPGGA,") + time + ",,,,,0,00,99.99,,,,,,"),
                Nmea(std::string("GPGST,") + time + ",0.5,0.01,0.01,45.0,0.01,0.01,0.02")};
    }
    // The epoch handed to the view line by line at its second.
    void Epoch(int t, bool fixed = true, double north = -1) {
        clock = start + static_cast<std::uint64_t>(t) * 1000;
        for (const std::string& line : EpochLines(t, fixed, north))
            Line(line);
    }
    void Line(const std::string& line) {
        link.SetRecepText(line);
        work.OnInstrumentData(0);
    }
    // The measure button of the measure pane.
    void Measure() { work.OnCommand(CFieldWork::kCmdPaneMesure); }
    int Filed() const { return static_cast<int>(doc.m_arrVisees.GetCount()); }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    CKestDoc doc;
    CRecepThreadInfo& link = doc.m_linkInstrument;
    CFieldWork work{doc};
    const std::uint64_t start = 5000000;
    std::uint64_t clock = start;
};

TEST_F(GnssStreamTest, AMinuteAtOneHertzWithARecordEveryTenSecondsFilesSixPoints) {
    AddPivot();
    for (int t = 0; t < 60; ++t) {
        Epoch(t);
        if (t % 10 == 5) Measure();
    }
    EXPECT_TRUE(host.Messages().empty()) << host.Messages().front();
    ASSERT_EQ(Filed(), 6);
    std::set<std::string> names;
    for (int i = 0; i < 6; ++i) {
        const CVisee& v = *doc.m_arrVisees.GetAt(i);
        names.insert(v.m_strPoint);
        EXPECT_EQ(v.m_dGpsMode, 4);
        EXPECT_EQ(v.m_strStation, "PIV");
        // Each point where the rover stood when it was taken: 10 m apart.
        if (i > 0) {
            const CVisee& before = *doc.m_arrVisees.GetAt(i - 1);
            EXPECT_NEAR(std::hypot(v.m_dXpt - before.m_dXpt, v.m_dYpt - before.m_dYpt), 10.0, 0.05);
        }
    }
    EXPECT_EQ(names.size(), 6u);
    // Each dilution as the sentences gave it.
    EXPECT_FLOAT_EQ(doc.m_arrVisees.GetAt(0)->m_dPdop, 1.8f);
    EXPECT_FLOAT_EQ(doc.m_arrVisees.GetAt(0)->m_dHdop, 0.9f);
}

TEST_F(GnssStreamTest, AStreamArrivingWhileAQuestionIsOpenOpensNoOther) {
    // The rover stands still: the second record of the same place asks
    // whether it is the same point; the stream goes on meanwhile.
    AddPivot();
    int open = 0, deepest = 0, t = 0;
    host.answer = [&](unsigned, const std::string&) {
        deepest = std::max(deepest, ++open);
        for (int i = 0; i < 10; ++i) {
            Epoch(++t, true, 0);
            Measure();
        }
        --open;
        return kIdNo;
    };
    app.options.m_bAutoDetectionSt = 1;
    Epoch(t, true, 0);
    Measure();
    Epoch(++t, true, 0);
    Measure();
    EXPECT_EQ(deepest, 1);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].rfind("Visée double sur ", 0), 0u) << host.Messages()[0];
    // The two records, and nothing from the stream or the presses during the question.
    EXPECT_EQ(Filed(), 2);
}

TEST_F(GnssStreamTest, APositionFromBeforeADropoutIsNeverFiledAsTheFixedOne) {
    AddPivot();
    for (int t = 0; t < 20; ++t)
        Epoch(t);
    // Four seconds of silence: two seconds in, the last position is three
    // seconds old.
    clock = start + 22000;
    work.CheckGnssStream();
    EXPECT_EQ(doc.m_nGpsMode, 0) << "a silent receiver has no fix";
    EXPECT_EQ(GetGnssFixName(doc.m_nGpsMode), std::string("INV"));
    Measure();
    EXPECT_EQ(Filed(), 0);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].find("La dernière mesure date de 3.0 secondes"), std::string::npos)
        << host.Messages()[0];
    // The stream is back without a fix; a record 2 s after the silence.
    for (int t = 24; t <= 26; ++t)
        Epoch(t, false);
    EXPECT_EQ(doc.m_nGpsMode, 0);
    Measure();
    EXPECT_EQ(Filed(), 0);
    // The fix is back: the record takes the position it now gives.
    Epoch(27);
    Epoch(28);
    Measure();
    ASSERT_EQ(Filed(), 1);
    const CVisee& filed = *doc.m_arrVisees.GetAt(0);
    EXPECT_EQ(filed.m_dGpsMode, 4);
    EXPECT_EQ(filed.m_dLatitude, work.m_lastMesure.m_dLatitude);
    // The same position is not filed twice under one name.
    Measure();
    EXPECT_EQ(Filed(), 1);
    // A validity of none set keeps its default: a fresh position is filed.
    app.options.m_nSlatevTempsValidite = 0;
    Epoch(29);
    clock += 1500;
    Measure();
    EXPECT_EQ(Filed(), 2);
}

TEST_F(GnssStreamTest, WithoutAPivotAStreamAsksForOneOnce) {
    for (int t = 0; t < 10; ++t)
        Epoch(t);
    EXPECT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(Filed(), 0);
    EXPECT_TRUE(link.ContinuActive);
}

// The same minute through a serial line: a socat pair, the link's own
// reception, the decoding on the interface thread and the view's messages
// in the order the link posted them. The view's clock is the receiver's
// epoch, counted by the positions it sent.
TEST_F(GnssStreamTest, AMinuteOnASerialLineFilesTheSixRecords) {
    using namespace std::chrono_literals;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    AddPivot();
    WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
    link.CreateEvents(0x7FFF, false);
    link.Port.PortName = "COM7";
    link.hNotifyWnd = window.Handle();
    const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
    std::copy(std::begin(ids), std::end(ids), link.MsgIds);
    link.pReceptionTarget = &doc;
    link.pCadView = &work;
    work.ticks = [this] { return start + 1000 * static_cast<std::uint64_t>(link.m_nGGACount); };
    std::atomic<int> positions{0};
    window.onPost = [&](std::uint32_t message, std::uintptr_t w) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&, message, w] {
                work.OnLinkMessage(message, w, 0);
                if (message != 0x401 || w != 28) return;
                ++positions;
                if (link.m_nGGACount % 10 == 6) Measure();
            },
            Qt::QueuedConnection);
    };
    kst::test::InstrumentEmulator receiver(pty.Far());
    ASSERT_TRUE(receiver.IsOpen());
    ASSERT_TRUE(link.Port.Open(false, &link));
    std::thread driver([&] { link.RunDriver(); });
    auto pumpUntil = [](const std::function<bool()>& done) {
        for (const auto deadline = std::chrono::steady_clock::now() + 30s;
             !done() && std::chrono::steady_clock::now() < deadline;) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        return done();
    };
    pumpUntil([&] { return link.pAppareil.load() != nullptr; });
    // An epoch at a time, as the receiver sends them: the next once the view
    // has the last one.
    bool all = true;
    for (int t = 0; t < 60 && all; ++t) {
        std::string epoch;
        for (const std::string& line : EpochLines(t))
            epoch += line;
        receiver.Send(epoch);
        all = pumpUntil([&] { return positions.load() == t + 1; });
    }
    link.hStopEvent->Set();
    pumpUntil([&] { return link.pAppareil.load() == nullptr; });
    driver.join();
    window.onPost = {};
    QCoreApplication::processEvents();
    link.Port.Close();
    link.pReceptionTarget = nullptr;
    link.pCadView = nullptr;

    ASSERT_TRUE(all) << positions.load() << " positions reached the view";
    EXPECT_TRUE(host.Messages().empty()) << host.Messages().front();
    ASSERT_EQ(Filed(), 6);
    for (int i = 1; i < 6; ++i) {
        const CVisee& v = *doc.m_arrVisees.GetAt(i);
        const CVisee& before = *doc.m_arrVisees.GetAt(i - 1);
        EXPECT_NEAR(std::hypot(v.m_dXpt - before.m_dXpt, v.m_dYpt - before.m_dYpt), 10.0, 0.05);
        EXPECT_NE(v.m_strPoint, before.m_strPoint);
    }
}

} // namespace
