// A sensor-library link end to end on a fake instrument: the document
// connects it, the link thread runs it, and the view takes what it posts as
// its message handler would: the connection, a measure ordered by the
// view, a receiver's positions, and the stop.
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "instruments/trimble/RecepThreadProcTrimbleSDK.h"
#include "platform/system/WindowPost.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/FakeSensor.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <numbers>

namespace {

using namespace std::chrono_literals;
using namespace platform::sensor;

constexpr std::uint32_t kMsgInformation = 0x401;

// The view's window: the test thread hands each post to the field work, as
// the view's message loop does.
class ViewWindow {
public:
    struct Post {
        std::uint32_t message;
        std::uintptr_t w;
        std::intptr_t l;
    };
    ViewWindow() {
        m_handle = platform::RegisterWindow([this](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
            std::lock_guard lock(m_mutex);
            m_posts.push_back({m, w, l});
        });
    }
    ~ViewWindow() { platform::UnregisterWindow(m_handle); }
    platform::WindowHandle Handle() const { return m_handle; }
    // Hands the posts to the field work until one matches; false on time-out.
    bool DeliverUntil(CFieldWork& work, std::uint32_t message, std::uintptr_t w) {
        bool seen = false;
        kst::test::PumpUntil(
            [&] {
                std::deque<Post> posts;
                {
                    std::lock_guard lock(m_mutex);
                    posts.swap(m_posts);
                }
                for (const Post& p : posts) {
                    delivered.push_back(p);
                    if (p.message == kMsgInformation || p.message == 0x408)
                        work.OnLinkMessage(p.message, p.w, p.l);
                    seen |= p.message == message && p.w == w;
                }
                return seen;
            },
            30s);
        return seen;
    }
    std::vector<Post> delivered;

private:
    platform::WindowHandle m_handle = 0;
    std::mutex m_mutex;
    std::deque<Post> m_posts;
};

class TrimbleLinkPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        InstallTrimbleLink();
        doc.m_hLinkNotifyWnd = view.Handle();
        doc.m_pLinkView = &work;
        CRecepThreadInfo& link = doc.m_linkInstrument;
        link.FormatFichier = 13;
        link.CMDassembly = "Fake.Sensor.dll";
        link.Port.PortName = "USB";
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
        SetSensorLinkRunner({});
    }
    bool Posted(std::uint32_t message, std::uintptr_t w) const {
        for (const auto& p : view.delivered)
            if (p.message == message && p.w == w) return true;
        return false;
    }
    bool Spoke(const std::string& text) const {
        const auto all = host.Statuses();
        for (const std::string& s : all)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    kst::test::FakeSensorDriver driver;
    ViewWindow view;
    CKestDoc doc;
    CFieldWork work{doc};
};

TEST_F(TrimbleLinkPeerTest, AStationConnectsMeasuresOnOrderAndHasItsSightingFiled) {
    driver.script.measure.angles = Angles{1.0, 1.55};
    driver.script.measure.slopeDistance = 42.0;
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    ASSERT_TRUE(view.DeliverUntil(work, kMsgInformation, 1));
    EXPECT_TRUE(Spoke("Station connectée"));
    EXPECT_TRUE(Posted(platform::kWmCommand, 6255));

    work.OnDemandeMesure();
    ASSERT_TRUE(view.DeliverUntil(work, kMsgInformation, 12));
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    const CVisee* filed = doc.m_arrVisees.GetAt(0);
    EXPECT_EQ(filed->m_strStation, "ST1");
    EXPECT_NEAR(filed->m_dAz, 200 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(filed->m_dDsp, 42.0, 1e-9);
    EXPECT_TRUE(filed->m_nFlags & CVisee::kWithDistance);
    EXPECT_EQ(doc.m_linkInstrument.CurrentAction, 0);
}

TEST_F(TrimbleLinkPeerTest, AReceiversPositionsReachTheStatusLineAsFixed) {
    driver.script.positioning = true;
    driver.script.satellites = true;
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    doc.m_linkInstrument.Command(301) = "base";
    doc.ConnectInstrument();
    ASSERT_TRUE(view.DeliverUntil(work, kMsgInformation, 1));
    ASSERT_TRUE(driver.WaitForSensor(30s));
    kst::test::FakeSensor* fake = driver.Last();
    ASSERT_TRUE(fake->WaitForCall("BeginStartSatelliteStreaming", 30s));
    fake->Drain();
    EXPECT_TRUE(doc.m_linkInstrument.IsGPS());
    Observations o;
    o.coordinate = GeoCoordinate{48.85 * std::numbers::pi / 180, 2.35 * std::numbers::pi / 180, 80.0};
    o.satellites = 17;
    o.solutionType = 2;
    o.dilution = Dilution{1.4, 0.8, 1.1};
    o.precision = Precision{0.012, 0.02};
    fake->RaiseSatellites({SatelliteInfo{3, 0, true, 120, 45, 44, 40, true}});
    fake->RaisePosition(o);
    ASSERT_TRUE(view.DeliverUntil(work, kMsgInformation, 28));
    EXPECT_NE(work.m_status.m_strStatus.find("NSat17 FIXED"), std::string::npos) << work.m_status.m_strStatus;
    EXPECT_EQ(doc.m_arSatellites.size(), 1u);

    // The stop disconnects the receiver and ends the thread.
    doc.DisconnectInstrument(false);
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_FALSE(driver.Last());
}

} // namespace
