// gpsd as the peer of the GNSS line decoder: gpsfake replays a receiver log
// written here into gpsd, which echoes the sentences it accepted with its own
// reports. The echoed sentences reach a main link with a GPS driver through
// a pseudo-terminal pair, and after each of them the decoded state agrees
// with what gpsd made of the same sentence.
#include "fielddata/GnssLineDecoder.h"

#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <numbers>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using kst::test::Json;
using kst::test::Nmea;

// gpsd, gpsfake and a pseudo-terminal pair, and a document with a system.
class GnssPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/gpsfake", X_OK) != 0 || access("/usr/sbin/gpsd", X_OK) != 0)
            GTEST_SKIP() << "gpsfake and gpsd (packages gpsd-clients, gpsd) are not installed";
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        app.currentDoc = &doc;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    CKestDoc doc;
};

TEST_F(GnssPeerTest, DecodedSentencesAgreeWithGpsd) {

    // One byte changed on the line after the receiver made its checksum.
    std::string damaged = Nmea("GPGGA,123521.00,4807.038,N,00231.000,E,4,14,0.6,35.0,M,47.0,M,1.0,0001");
    damaged[damaged.find("4807") + 1] = '9';
    const std::string log =
        Nmea("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.4") +
        Nmea("GPGSV,2,1,08,01,45,180,40,02,30,090,35,03,60,270,42,04,15,045,30") +
        Nmea("GPGSV,2,2,08,05,50,120,41,06,25,200,33,07,70,300,45,08,10,010,28") +
        Nmea("GPGGA,123519.00,4807.03812,N,00231.00047,E,1,08,0.9,545.4,M,46.9,M,,") +
        Nmea("GPGST,123519.00,0.5,1.0,0.8,45.0,0.03,0.04,0.05") +
        Nmea("GPRMC,123519.00,A,4807.03812,N,00231.00047,E,0.0,0.0,171226,,,A") + damaged +
        Nmea("GPGGA,123520.00,4652.50001,N,00117.25003,W,4,12,0.7,120.25,M,49.125,M,1.0,0001") +
        Nmea("GPRMC,123520.00,A,4652.50001,N,00117.25003,W,0.0,0.0,171226,,,A");
    const std::string logPath = (dir / "rover.nmea").string();
    std::ofstream(logPath, std::ios::binary) << log;
    // What is checked is what gpsd echoed, once it has echoed every sentence
    // the log holds with a valid checksum.
    const std::size_t valid = 8;
    const std::vector<std::string> out = kst::test::RunGpsfakeUntil(
        logPath, [&](const std::vector<std::string>& o) { return kst::test::EchoedSentences(o) >= valid; });
    std::vector<std::string> echoed;
    for (const std::string& line : out)
        if (line.starts_with("$")) echoed.push_back(line + "\r\n");
    ASSERT_EQ(echoed.size(), valid) << "gpsfake echoed too little";

    // The main link of a GPS driver on the near side of the pair.
    CRecepThreadInfo link;
    std::string sent;
    for (const std::string& sentence : echoed)
        sent += sentence;
    sent += damaged; // whether gpsd echoes it or not, the link gets it
    const std::string received = kst::test::ReceiveOnGpsLink(link, pty, window, sent);
    ASSERT_EQ(received, sent);

    // Each received line decoded in order, checked against gpsd's report of
    // its kind made from it: the first one holding the field asked for after
    // its echo, before the echo of the next sentence of its type. Which
    // sentence a report follows depends on gpsd's timing, not what it says.
    std::size_t echo = 0;
    auto reportOf = [&](const char* kind, const char* field, const std::string& sentence) {
        const std::string line = sentence.substr(0, sentence.size() - 2);
        while (echo < out.size() && out[echo] != line)
            ++echo;
        for (std::size_t i = echo + 1; i < out.size() && !out[i].starts_with(line.substr(0, 6)); ++i) {
            const QJsonObject object = Json(out[i]);
            if (object.value("class").toString() == kind && object.contains(field)) return object;
        }
        return QJsonObject();
    };
    CVisee visee;
    int positions = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = received.substr(start, end + 1 - start);
        SCOPED_TRACE(line);
        const double latitudeBefore = visee.m_dLatitude;
        const int result = DecodeGPSLine(doc, line, &visee, &link);
        if (line == damaged) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(visee.m_dLatitude, latitudeBefore);
            continue;
        }
        if (line.starts_with("$GPGGA")) {
            ASSERT_EQ(result, 1);
            ++positions;
            const QJsonObject tpv = reportOf("TPV", "lat", line);
            ASSERT_FALSE(tpv.isEmpty());
            double latitude = visee.m_dLatitude, longitude = visee.m_dLongitude;
            if (latitude > std::numbers::pi) latitude -= 2 * std::numbers::pi;
            if (longitude > std::numbers::pi) longitude -= 2 * std::numbers::pi;
            EXPECT_NEAR(latitude * 180 / std::numbers::pi, tpv.value("lat").toDouble(), 1e-9);
            EXPECT_NEAR(longitude * 180 / std::numbers::pi, tpv.value("lon").toDouble(), 1e-9);
            EXPECT_NEAR(visee.m_dHauteur, tpv.value("altHAE").toDouble(), 0.001);
            EXPECT_EQ(link.m_strLastGGA, line);
        } else if (line.starts_with("$GPGSV,2,2")) {
            const QJsonObject sky = reportOf("SKY", "satellites", line);
            ASSERT_FALSE(sky.isEmpty());
            const QJsonArray satellites = sky.value("satellites").toArray();
            ASSERT_EQ(doc.m_arSatellites.size(), static_cast<std::size_t>(satellites.size()));
            EXPECT_EQ(doc.m_nNbSatVisibles, sky.value("nSat").toInt());
            for (qsizetype i = 0; i < satellites.size(); ++i) {
                const QJsonObject s = satellites[i].toObject();
                const CSatellite& mine = *doc.m_arSatellites[static_cast<std::size_t>(i)];
                EXPECT_EQ(mine.m_nPRN, s.value("PRN").toInt());
                EXPECT_EQ(mine.m_nElevation, s.value("el").toDouble());
                EXPECT_EQ(mine.m_nAzimut, s.value("az").toDouble());
                EXPECT_EQ(mine.m_nSNR, s.value("ss").toDouble());
            }
            EXPECT_NEAR(doc.m_fPDOP, sky.value("pdop").toDouble(), 1e-6);
            EXPECT_NEAR(doc.m_fHDOP, sky.value("hdop").toDouble(), 1e-6);
            EXPECT_NEAR(doc.m_fVDOP, sky.value("vdop").toDouble(), 1e-6);
        }
    }
    EXPECT_EQ(positions, 2);
}

// Four constellations in view, GPS in a group of four messages: after the
// epoch's last group the table holds what gpsd's sky report holds, each
// satellite once, and the three dilutions are the GSA's.
TEST_F(GnssPeerTest, TheSatellitesOfEveryConstellationAgreeWithGpsd) {

    auto group = [](const std::string& talker, const std::vector<int>& numbers) {
        const int n = static_cast<int>(numbers.size()), messages = (n + 3) / 4;
        std::string out;
        for (int k = 1; k <= messages; ++k) {
            char head[48];
            std::snprintf(head, sizeof head, "%sGSV,%d,%d,%02d", talker.c_str(), messages, k, n);
            std::string body = head;
            for (int i = 4 * (k - 1); i < std::min(n, 4 * k); ++i) {
                char block[48];
                std::snprintf(block, sizeof block, ",%02d,%d,%03d,%d", numbers[static_cast<std::size_t>(i)],
                              10 + i, 100 + 7 * i, 30 + i % 15);
                body += block;
            }
            out += Nmea(body);
        }
        return out;
    };
    std::string log;
    for (int second = 0; second < 3; ++second) {
        const std::string time =
            "1200" + std::string(second < 10 ? "0" : "") + std::to_string(second) + ".00";
        log += Nmea("GNGGA," + time + ",4807.03812,N,00231.00047,E,4,20,0.7,545.4,M,46.9,M,1.0,0001");
        log += Nmea("GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.6,0.7,1.4,1");
        log += group("GP", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
        log += group("GL", {65, 66, 67, 68, 69, 70, 71, 72});
        log += group("GA", {2, 5, 8, 11, 14, 17});
        log += group("GB", {1, 2, 3, 4});
        log += Nmea("GNRMC," + time + ",A,4807.03812,N,00231.00047,E,0.0,0.0,171226,,,A");
    }
    const std::string logPath = (dir / "sky.nmea").string();
    std::ofstream(logPath, std::ios::binary) << log;
    // Replayed until gpsd has echoed a BeiDou group and made its sky report
    // after it.
    const std::vector<std::string> out =
        kst::test::RunGpsfakeUntil(logPath, [](const std::vector<std::string>& o) {
            bool group = false;
            for (const std::string& line : o) {
                if (line.starts_with("$GBGSV"))
                    group = true;
                else if (group && Json(line).value("class").toString() == "SKY")
                    return true;
            }
            return false;
        });
    std::string sent;
    std::size_t lastGroup = out.size();
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].starts_with("$")) {
            sent += out[i] + "\r\n";
            if (out[i].starts_with("$GBGSV")) lastGroup = i;
        }
    ASSERT_LT(lastGroup, out.size()) << "gpsfake echoed no BeiDou group";
    QJsonObject sky;
    for (std::size_t i = lastGroup; i < out.size() && sky.isEmpty(); ++i)
        if (Json(out[i]).value("class").toString() == "SKY") sky = Json(out[i]);
    ASSERT_FALSE(sky.isEmpty());

    CRecepThreadInfo link;
    const std::string received = kst::test::ReceiveOnGpsLink(link, pty, window, sent);
    ASSERT_EQ(received, sent);
    CVisee visee;
    std::size_t start = 0;
    for (std::size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1)
        DecodeGPSLine(doc, received.substr(start, end + 1 - start), &visee, &link);

    // gpsd's constellation ids: 0 GPS, 2 Galileo, 3 BeiDou, 6 GLONASS (its
    // numbers from 1 where the sentences count from 65).
    std::set<std::pair<int, int>> theirs, mine;
    const QJsonArray satellites = sky.value("satellites").toArray();
    for (const auto& entry : satellites) {
        const QJsonObject s = entry.toObject();
        const int gnss = s.value("gnssid").toInt(), svid = s.value("svid").toInt();
        const int system = gnss == 6 ? 1 : gnss == 3 ? 2 : gnss == 2 ? 3 : 0;
        theirs.emplace(system, system == 1 ? svid + 64 : svid);
    }
    for (const auto& s : doc.m_arSatellites)
        mine.emplace(s->m_nSysteme, s->m_nPRN);
    EXPECT_EQ(sky.value("nSat").toInt(), 32);
    EXPECT_EQ(doc.m_arSatellites.size(), 32u);
    EXPECT_EQ(doc.m_nNbSatVisibles, 32);
    EXPECT_EQ(mine, theirs);
    EXPECT_NEAR(doc.m_fPDOP, sky.value("pdop").toDouble(), 1e-6);
    EXPECT_NEAR(doc.m_fHDOP, sky.value("hdop").toDouble(), 1e-6);
    EXPECT_NEAR(doc.m_fVDOP, sky.value("vdop").toDouble(), 1e-6);
    EXPECT_NE(doc.m_fPDOP, doc.m_fHDOP);
}

} // namespace
