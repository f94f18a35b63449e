// RTKLIB's str2str as the caster of a GNSS rover on the main link, behind a
// byte-exact tap: the view's caster command connects with the rover's last
// position, the caster's epochs reach the rover byte for byte, the positions
// the view decodes go back to the caster, and a caster that dies is told in
// French and asked again until it comes back.
#include "fieldwork/CFieldWork.h"

#include "document/CKestDoc.h"
#include "fielddata/ReceivedLines.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkHooks.h"
#include "instruments/NtripStream.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/CasterPeers.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(CasterPeerTest, TheRoversCorrectionsAndPositionsGoThroughStr2strAndItsLossIsTold) {
    if (::access(kst::test::kCasterProgram, X_OK) != 0)
        GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    kst::test::RelayCaster caster;
    ASSERT_TRUE(caster.Ready()) << "str2str did not start as a caster";
    kst::test::ByteTap tap(caster.Port());

    CKestDoc doc;
    app.currentDoc = &doc;
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    fielddata::InstallReceivedLineDecoders();
    CFieldWork work(doc);
    doc.m_hLinkNotifyWnd = window.Handle();
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.Port.PortName = pty.Near();
    link.FormatFichier = 10;
    link.CMDNTRIPCOMShared = 1;
    CGPSParam gps;
    ReadKeyGPS(gps);
    gps.ServerAddress = "127.0.0.1";
    gps.GprsSocketPort = tap.Port();
    gps.GprsLogin = "user";
    gps.GprsPassword = "secret";
    gps.CasterMountPoint = "MOUNT1";
    gps.Method = 1;
    WriteKeyGPS(gps);
    kst::test::InstrumentEmulator rover(pty.Far());
    ASSERT_TRUE(rover.IsOpen());
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);

    // The view takes the rover's sentences as its data message brings them.
    auto receive = [&](const std::string& line) {
        link.SetRecepText(line);
        work.OnInstrumentData(0);
    };
    auto gga = [](int second) {
        return kst::test::Nmea("GPGGA,1235" + std::to_string(10 + second) +
                               ".00,4807.03812,N,00231.00047,E,1,08,0.9,545.4,M,46.9,M,,");
    };
    receive(gga(0));
    ASSERT_EQ(link.m_strLastGGA, gga(0));

    ASSERT_TRUE(doc.ToggleCasterConnection()) << (host.Messages().empty() ? "" : host.Messages().back());
    ASSERT_TRUE(doc.m_pNtripThread);
    // The request ends with the rover's position, for a VRS mount point.
    EXPECT_NE(tap.Up().find("\r\n\r\n" + gga(0) + "\r\n"), std::string::npos) << tap.Up();

    const std::string sent = kst::test::SendEpochsPaced(
        caster, 25, [&](std::size_t size) { return rover.WaitReceived(size, 30s); });
    ASSERT_EQ(sent.size(), 25u * 4275u);
    const std::string got = rover.Received();
    EXPECT_TRUE(got == sent) << got.size() << " bytes for " << sent.size();
    EXPECT_EQ(kst::test::CountRtcm3Frames(got), 125);
    EXPECT_TRUE(tap.Down() == "ICY 200 OK\r\n" + sent);

    // Every sixth position decoded goes to the caster (each heard before
    // the next is decoded: a newer position replaces one not yet sent).
    for (int second = 1; second <= 12; ++second) {
        receive(gga(second));
        if (second % 6 == 0) {
            EXPECT_TRUE(caster.WaitBack(gga(second), 30s)) << caster.Back();
        }
    }
    EXPECT_EQ(caster.Back().find(gga(5)), std::string::npos);
    EXPECT_EQ(caster.Back().find(gga(11)), std::string::npos);

    // The caster dies: the view says so, and the stream stays to ask it
    // again.
    caster.Kill();
    ASSERT_TRUE(window.WaitFor(kNtripMsgError, 30s));
    for (const auto& post : window.Posts())
        if (post.message == kNtripMsgError) {
            EXPECT_TRUE(work.OnLinkMessage(post.message, post.wParam, post.lParam));
            break;
        }
    const auto statuses = host.Statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_NE(statuses.back().find("Le caster a fermé la connexion"), std::string::npos) << statuses.back();
    EXPECT_NE(statuses.back().find("nouvelle tentative de connexion dans 1 s"), std::string::npos)
        << statuses.back();
    EXPECT_TRUE(doc.m_pNtripThread);
    EXPECT_TRUE(doc.m_pThreadInstrument);

    doc.StopAllLinks();
    CKestDoc::SetLineDispatcher({});
    SetInstrumentErrorDecoder({});
    fielddata::SetFamilyDecoder(10, {});
}

// A rover on the main link fed by str2str, which the tests kill and start
// again on its port; the view handles the stream's posts as its window would.
class CasterComebackTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(kst::test::kCasterProgram, X_OK) != 0)
            GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        caster = std::make_unique<kst::test::RelayCaster>();
        ASSERT_TRUE(caster->Ready()) << "str2str did not start as a caster";
        app.currentDoc = &doc;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        fielddata::InstallReceivedLineDecoders();
        doc.m_hLinkNotifyWnd = window.Handle();
        link.Port.PortName = pty.Near();
        link.FormatFichier = 10;
        link.CMDNTRIPCOMShared = 1;
        CGPSParam gps;
        ReadKeyGPS(gps);
        gps.ServerAddress = "127.0.0.1";
        gps.GprsSocketPort = caster->Port();
        gps.GprsLogin = "user";
        gps.GprsPassword = "secret";
        gps.CasterMountPoint = "MOUNT1";
        gps.Method = 1;
        WriteKeyGPS(gps);
        rover = std::make_unique<kst::test::InstrumentEmulator>(pty.Far());
        ASSERT_TRUE(rover->IsOpen());
        doc.ConnectInstrument();
        ASSERT_TRUE(doc.m_pThreadInstrument);
        Receive();
        ASSERT_TRUE(doc.ToggleCasterConnection()) << (host.Messages().empty() ? "" : host.Messages().back());
        ASSERT_TRUE(doc.m_pNtripThread);
    }
    void TearDown() override {
        doc.StopAllLinks();
        CKestDoc::SetLineDispatcher({});
        SetInstrumentErrorDecoder({});
        fielddata::SetFamilyDecoder(10, {});
    }

    static std::string Gga(int s) {
        return kst::test::Nmea(platform::text::Format(
            "GPGGA,12%02d%02d.00,4807.03812,N,00231.00047,E,4,12,0.7,545.4,M,46.9,M,1.0,0001", s / 60 % 60,
            s % 60));
    }
    // The rover's next position as its data message brings it to the view.
    void Receive() {
        link.SetRecepText(Gga(++second));
        work.OnInstrumentData(0);
    }
    void Deliver() {
        const auto posts = window.Posts();
        for (; handled < posts.size(); ++handled)
            work.OnLinkMessage(posts[handled].message, posts[handled].wParam, posts[handled].lParam);
    }
    bool Said(const std::string& text) const {
        for (const auto& s : host.Statuses())
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    std::size_t Logged(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& r : host.Reports())
            n += r.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::uintptr_t> Waits() const {
        std::vector<std::uintptr_t> waits;
        for (const auto& p : window.Posts())
            if (p.message == kNtripMsgError) waits.push_back(p.wParam);
        return waits;
    }
    bool WaitForFailures(std::intptr_t count) {
        return window.WaitForPost(
            [count](const kst::test::PostedMessage& p) {
                return p.message == kNtripMsgError && p.lParam == count;
            },
            60s);
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    std::unique_ptr<kst::test::RelayCaster> caster;
    std::unique_ptr<kst::test::InstrumentEmulator> rover;
    CKestDoc doc;
    CFieldWork work{doc};
    CRecepThreadInfo& link = doc.m_linkInstrument;
    int second = 0;
    std::size_t handled = 0;
};

// The caster dies in the middle of the day and comes back on its port: the
// stream asks it again after 1, 2, 4 ... s without the surveyor doing
// anything, says so in the status bar and the log, and the rover gets
// every byte the base sent while it was subscribed. "Connexion Réseau..."
// during the waits stops it.
TEST_F(CasterComebackTest, ACasterThatDiesAndComesBackFeedsTheRoverAgainWithoutAUserAction) {
    std::string sent = kst::test::SendEpochsPaced(
        *caster, 5, [&](std::size_t size) { return rover->WaitReceived(size, 30s); });
    ASSERT_EQ(sent.size(), 5u * 4275u);

    // Killed: the loss is said with the first wait, then each refused
    // attempt doubles the wait.
    caster->Kill();
    ASSERT_TRUE(WaitForFailures(2));
    EXPECT_EQ(Waits(), (std::vector<std::uintptr_t>{1000, 2000, 4000}));
    Deliver();
    EXPECT_TRUE(doc.m_pNtripThread) << "the stream ended with its caster";
    EXPECT_TRUE(Said("Le caster a fermé la connexion: les corrections ne sont plus reçues ; nouvelle "
                     "tentative de connexion dans 1 s"));
    EXPECT_TRUE(Said("nouvelle tentative de connexion dans 4 s"));
    // The log has the loss once, not every attempt.
    EXPECT_EQ(Logged("Le caster a fermé la connexion"), 1u);

    // Back on its port: the stream subscribes again by itself (the rover's
    // positions reach the new caster, each without a NUL after it), and the
    // base's epochs flow again.
    ASSERT_TRUE(caster->Restart()) << "str2str did not come back on its port";
    bool subscribed = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 90s;
         !subscribed && std::chrono::steady_clock::now() < deadline;) {
        for (int i = 0; i < 6; ++i)
            Receive();
        subscribed = caster->WaitBack(Gga(second), 1s);
    }
    ASSERT_TRUE(subscribed) << "the stream did not connect to the caster again";
    EXPECT_EQ(caster->Back().find('\0'), std::string::npos) << "a NUL byte followed a position";
    EXPECT_TRUE(rover->Received() == sent) << rover->Received().size() << " bytes for " << sent.size();
    const std::string again = kst::test::SendEpochsPaced(
        *caster, 5, [&](std::size_t size) { return rover->WaitReceived(sent.size() + size, 30s); });
    ASSERT_EQ(again.size(), 5u * 4275u);
    sent += again;
    const std::string got = rover->Received();
    EXPECT_TRUE(got == sent) << got.size() << " bytes for " << sent.size();
    EXPECT_EQ(kst::test::CountRtcm3Frames(got), 50);
    ASSERT_TRUE(window.WaitFor(kNtripMsgRestored, 30s));
    Deliver();
    const std::string back =
        platform::text::Format("Caster 127.0.0.1:%d joint à nouveau : les corrections sont reçues",
                               static_cast<int>(caster->Port()));
    EXPECT_TRUE(Said(back));
    EXPECT_EQ(Logged(back), 1u);

    // Gone again; the caster command stops the stream while it waits.
    caster->Kill();
    ASSERT_TRUE(window.WaitForPost(
        [&](const kst::test::PostedMessage& p) { return p.message == kNtripMsgError && p.wParam != 0; },
        30s));
    EXPECT_TRUE(doc.ToggleCasterConnection());
    EXPECT_FALSE(doc.m_pNtripThread);
    EXPECT_TRUE(doc.m_pThreadInstrument);
}

// A caster that comes back but no longer takes the account answers, and
// asking it again is of no use: the stream says so and ends.
TEST_F(CasterComebackTest, ACasterThatComesBackRefusingTheAccountIsToldAndNotAskedAgain) {
    caster->Kill();
    ASSERT_TRUE(window.WaitFor(kNtripMsgError, 30s));
    ASSERT_TRUE(caster->Restart("changed")) << "str2str did not come back on its port";
    ASSERT_TRUE(window.WaitForPost(
        [](const kst::test::PostedMessage& p) { return p.message == kNtripMsgError && p.wParam == 0; }, 90s));
    Deliver();
    EXPECT_TRUE(Said("Le caster refuse à présent l'abonnement")) << ::testing::PrintToString(host.Statuses());
    EXPECT_EQ(Logged("identifiant ou mot de passe refusé"), 1u) << ::testing::PrintToString(host.Reports());
    EXPECT_FALSE(doc.m_pNtripThread);
    EXPECT_TRUE(doc.m_pThreadInstrument);
}

// A total station with a GNSS antenna beside it: the caster feeds the
// antenna's corrections and hears its positions, as it would a rover's.
TEST(CasterPeerTest, TheLocalisationAntennasPositionsReachTheCasterThatFeedsIt) {
    if (::access(kst::test::kCasterProgram, X_OK) != 0)
        GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    kst::test::RelayCaster caster;
    ASSERT_TRUE(caster.Ready()) << "str2str did not start as a caster";

    CKestDoc doc;
    app.currentDoc = &doc;
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    fielddata::InstallReceivedLineDecoders();
    CFieldWork work(doc);
    doc.m_hLinkNotifyWnd = window.Handle();
    CRecepThreadInfo& antenna = doc.m_linkGpsAntenne;
    antenna.Port.PortName = pty.Near();
    antenna.FormatFichier = 10;
    antenna.CMDNTRIPCOMShared = 1;
    CGPSParam gps;
    ReadKeyGPS(gps);
    gps.ServerAddress = "127.0.0.1";
    gps.GprsSocketPort = caster.Port();
    gps.GprsLogin = "user";
    gps.GprsPassword = "secret";
    gps.CasterMountPoint = "MOUNT1";
    gps.Method = 1;
    WriteKeyGPS(gps);
    kst::test::InstrumentEmulator receiver(pty.Far());
    ASSERT_TRUE(receiver.IsOpen());
    doc.ConnectGpsAntenna();
    ASSERT_TRUE(doc.m_pThreadGpsAntenne);

    auto gga = [](int second) {
        return kst::test::Nmea("GPGGA,1236" + std::to_string(10 + second) +
                               ".00,4807.03812,N,00231.00047,E,4,12,0.7,545.4,M,46.9,M,1.0,0001");
    };
    // The antenna's sentences as its data message brings them to the view.
    auto receive = [&](const std::string& line) {
        antenna.SetRecepText(line);
        work.OnAntennaData(0);
    };
    receive(gga(0));
    ASSERT_TRUE(doc.ToggleCasterConnection()) << (host.Messages().empty() ? "" : host.Messages().back());
    ASSERT_TRUE(doc.m_pNtripThread);
    EXPECT_EQ(&doc.m_pNtripThread->Link(), &antenna);

    // The corrections reach the antenna's receiver.
    const std::string sent = kst::test::SendEpochsPaced(
        caster, 2, [&](std::size_t size) { return receiver.WaitReceived(size, 30s); });
    EXPECT_TRUE(receiver.Received() == sent);
    // Every sixth position of the antenna goes to the caster.
    for (int second = 1; second <= 12; ++second) {
        receive(gga(second));
        if (second % 6 == 0) {
            EXPECT_TRUE(caster.WaitBack(gga(second), 30s)) << caster.Back();
        }
    }
    EXPECT_EQ(caster.Back().find(gga(5)), std::string::npos);

    doc.StopAllLinks();
    CKestDoc::SetLineDispatcher({});
    SetInstrumentErrorDecoder({});
    fielddata::SetFamilyDecoder(10, {});
}

} // namespace
