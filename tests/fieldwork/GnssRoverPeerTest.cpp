// gpsd as the peer of a GNSS rover on the main link: gpsfake replays a
// receiver log written here, the sentences gpsd echoes reach the main link
// of a document with a GPS driver through a pseudo-terminal pair, and the
// view takes each received line as the links hand it over. After each GGA
// the view's last measurement agrees with gpsd's position report.
#include "fieldwork/CFieldWork.h"

#include "document/CKestDoc.h"
#include "fielddata/ReceivedLines.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <numbers>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using kst::test::Nmea;

TEST(GnssRoverPeerTest, TheViewsLastMeasurementAgreesWithGpsd) {
    if (access("/usr/bin/gpsfake", X_OK) != 0 || access("/usr/sbin/gpsd", X_OK) != 0)
        GTEST_SKIP() << "gpsfake and gpsd (packages gpsd-clients, gpsd) are not installed";
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    CKestDoc doc;
    app.currentDoc = &doc;
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    fielddata::InstallReceivedLineDecoders();
    CFieldWork work(doc);

    std::string damaged = Nmea("GPGGA,123521.00,4807.038,N,00231.000,E,4,14,0.6,35.0,M,47.0,M,1.0,0001");
    damaged[damaged.find("4807") + 1] = '9';
    const std::string log =
        Nmea("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.4") +
        Nmea("GPGSV,1,1,04,01,45,180,40,02,30,090,35,03,60,270,42,04,15,045,30") +
        Nmea("GPGGA,123519.00,4807.03812,N,00231.00047,E,1,08,0.9,545.4,M,46.9,M,,") +
        Nmea("GPGST,123519.00,0.5,1.0,0.8,45.0,0.03,0.04,0.05") + damaged +
        Nmea("GPGGA,123520.00,4652.50001,N,00117.25003,W,4,12,0.7,120.25,M,49.125,M,1.0,0001");
    const std::string logPath = (dir / "rover.nmea").string();
    std::ofstream(logPath, std::ios::binary) << log;
    const std::vector<std::string> out = kst::test::RunGpsfakeUntil(
        logPath, [](const std::vector<std::string>& o) { return kst::test::EchoedSentences(o) >= 4; });
    std::vector<std::string> echoed;
    for (const std::string& line : out)
        if (line.starts_with("$")) echoed.push_back(line + "\r\n");
    ASSERT_GE(echoed.size(), 4u) << "gpsfake echoed too little";

    // The document's main link, a GPS driver on the near side of the pair.
    CRecepThreadInfo& link = doc.m_linkInstrument;
    std::string sent;
    for (const std::string& sentence : echoed)
        sent += sentence;
    sent += damaged;
    const std::string received = kst::test::ReceiveOnGpsLink(link, pty, window, sent);
    ASSERT_EQ(received, sent);

    // The view handles each line as its data message would bring it.
    std::size_t report = 0;
    auto nextPosition = [&](const std::string& sentence) {
        for (; report < out.size(); ++report)
            if (out[report] == sentence.substr(0, sentence.size() - 2)) break;
        for (; report < out.size(); ++report) {
            const QJsonObject object = kst::test::Json(out[report]);
            if (object.value("class").toString() == "TPV") return object;
        }
        return QJsonObject();
    };
    int positions = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = received.substr(start, end + 1 - start);
        SCOPED_TRACE(line);
        const double before = work.m_lastMesure.m_dLatitude;
        link.SetRecepText(line);
        work.OnInstrumentData(0);
        if (line == damaged) {
            EXPECT_EQ(work.m_lastMesure.m_dLatitude, before);
            continue;
        }
        if (!line.starts_with("$GPGGA")) continue;
        ++positions;
        const QJsonObject tpv = nextPosition(line);
        ASSERT_FALSE(tpv.isEmpty());
        double latitude = work.m_lastMesure.m_dLatitude, longitude = work.m_lastMesure.m_dLongitude;
        if (latitude > std::numbers::pi) latitude -= 2 * std::numbers::pi;
        if (longitude > std::numbers::pi) longitude -= 2 * std::numbers::pi;
        EXPECT_NEAR(latitude * 180 / std::numbers::pi, tpv.value("lat").toDouble(), 1e-9);
        EXPECT_NEAR(longitude * 180 / std::numbers::pi, tpv.value("lon").toDouble(), 1e-9);
        EXPECT_NEAR(work.m_lastMesure.m_dHauteur, tpv.value("altHAE").toDouble(), 0.001);
        // The status line names the fix and the satellites of the position.
        EXPECT_NE(work.m_status.m_strStatus.find(positions == 1 ? "NSat8 AUTO" : "NSat12 FIXED"),
                  std::string::npos)
            << work.m_status.m_strStatus;
    }
    EXPECT_EQ(positions, 2);
    // The positions are shown as they stream; the fixed one without a pivot
    // asks for one, once.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    EXPECT_EQ(host.Messages().size(), 1u);
    CKestDoc::SetLineDispatcher({});
    SetInstrumentErrorDecoder({});
    fielddata::SetFamilyDecoder(10, {});
}

} // namespace
