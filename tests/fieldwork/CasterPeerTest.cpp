// RTKLIB's str2str as the caster of a GNSS rover on the main link, behind a
// byte-exact tap: the view's caster command connects with the rover's last
// position, the caster's epochs reach the rover byte for byte, the positions
// the view decodes go back to the caster, and a caster that dies is told in
// French and ends the stream.
#include "fieldwork/CFieldWork.h"

#include "document/CKestDoc.h"
#include "fielddata/ReceivedLines.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkHooks.h"
#include "instruments/NtripStream.h"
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

    // The caster dies: the view says so and the stream ends with it.
    caster.Kill();
    ASSERT_TRUE(window.WaitFor(kNtripMsgError, 30s));
    EXPECT_TRUE(work.OnLinkMessage(kNtripMsgError, 0, 0));
    const auto statuses = host.Statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_NE(statuses.back().find("Le caster a fermé la connexion"), std::string::npos) << statuses.back();
    EXPECT_FALSE(doc.m_pNtripThread);
    EXPECT_TRUE(doc.m_pThreadInstrument);

    doc.StopAllLinks();
    CKestDoc::SetLineDispatcher({});
    SetInstrumentErrorDecoder({});
    fielddata::SetFamilyDecoder(10, {});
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
