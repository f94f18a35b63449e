// The tablet's own position source as the main link, with gpsd as its peer:
// gpsfake replays a receiver log into a gpsd of its own on a loopback port,
// the document connects a GPSSENSOR link to it, the link thread reads gpsd's
// stream through Qt Positioning, and the view takes what the link posts as
// its message handler would. Every position the view shows is gpsd's.
#include "fieldwork/CFieldWork.h"

#include "document/CKestDoc.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/PositionSourceLink.h"
#include "platform/io/TcpSocket.h"
#include "platform/system/WindowPost.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/CasterPeers.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <numbers>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using kst::test::Nmea;

constexpr std::uint32_t kMsgInformation = 0x401;

struct Shown {
    double latitude, longitude, height; // degrees, degrees, metres
};

// The view's window: the test thread hands each post to the field work, as
// the view's message loop does, and notes the position it then shows.
class ViewWindow {
public:
    ViewWindow() {
        m_handle = platform::RegisterWindow([this](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
            std::lock_guard lock(m_mutex);
            m_posts.push_back({m, w, l});
        });
    }
    ~ViewWindow() { platform::UnregisterWindow(m_handle); }
    platform::WindowHandle Handle() const { return m_handle; }
    void DeliverUntil(CFieldWork& work, const std::function<bool()>& done) {
        kst::test::PumpUntil(
            [&] {
                std::deque<Post> posts;
                {
                    std::lock_guard lock(m_mutex);
                    posts.swap(m_posts);
                }
                for (const Post& p : posts) {
                    if (p.message != kMsgInformation) continue;
                    work.OnLinkMessage(p.message, p.w, p.l);
                    if (p.w != 28) continue;
                    const CVisee& v = work.m_lastMesure;
                    shown.push_back({v.m_dLatitude * 180 / std::numbers::pi,
                                     v.m_dLongitude * 180 / std::numbers::pi, v.m_dHauteur});
                }
                return done();
            },
            30s);
    }
    std::vector<Shown> shown;

private:
    struct Post {
        std::uint32_t message;
        std::uintptr_t w;
        std::intptr_t l;
    };
    platform::WindowHandle m_handle = 0;
    std::mutex m_mutex;
    std::deque<Post> m_posts;
};

// gpsfake's replay, its own watcher's reports on standard output.
class Replay {
public:
    Replay(const std::string& log, std::uint16_t port) {
        const std::string command =
            "/usr/bin/gpsfake -1 -c 0.5 -P " + std::to_string(port) + " -p '" + log + "' 2>/dev/null";
        m_pipe = popen(command.c_str(), "r");
        if (!m_pipe) return;
        m_reader = std::thread([this] {
            char buffer[8192];
            while (std::fgets(buffer, sizeof buffer, m_pipe)) {
                std::lock_guard lock(m_mutex);
                m_lines.emplace_back(buffer);
            }
            m_ended = true;
        });
    }
    ~Replay() {
        if (m_reader.joinable()) m_reader.join();
        if (m_pipe) pclose(m_pipe);
    }
    bool Started() const { return m_pipe != nullptr; }
    bool Ended() const { return m_ended; }
    // Waits for the end of the replay, then gpsd's positions in order.
    std::vector<Shown> Positions() {
        if (m_reader.joinable()) m_reader.join();
        std::vector<Shown> positions;
        std::lock_guard lock(m_mutex);
        for (const std::string& line : m_lines) {
            const QJsonObject tpv = kst::test::Json(line);
            if (tpv.value("class").toString() != "TPV" || !tpv.contains("lat")) continue;
            positions.push_back(
                {tpv.value("lat").toDouble(), tpv.value("lon").toDouble(), tpv.value("altHAE").toDouble()});
        }
        return positions;
    }

private:
    FILE* m_pipe = nullptr;
    std::thread m_reader;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::atomic<bool> m_ended{false};
};

bool Answers(std::uint16_t port) {
    platform::io::TcpSocket socket;
    return socket.Connect("127.0.0.1", port, 1000);
}

class PositionSensorPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.m_hLinkNotifyWnd = view.Handle();
        doc.m_pLinkView = &work;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        CRecepThreadInfo& link = doc.m_linkInstrument;
        link.FormatFichier = links::kFamilyGps;
        link.FluxProtocol = links::kProtocolGpsSensor;
        link.Port.PortName = "GPS";
    }
    void TearDown() override { doc.StopAllLinks(); }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    ViewWindow view;
    CKestDoc doc;
    CFieldWork work{doc};
};

TEST_F(PositionSensorPeerTest, ThePositionsShownAreGpsdsOwn) {
    if (access("/usr/bin/gpsfake", X_OK) != 0 || access("/usr/sbin/gpsd", X_OK) != 0)
        GTEST_SKIP() << "gpsfake and gpsd (packages gpsd-clients, gpsd) are not installed";
    // Some seconds of sentences without a position give the link the time to
    // connect; then positions a metre or so apart, heights with a geoid
    // separation, fixes of three kinds.
    std::string log;
    for (int i = 0; i < 8; ++i)
        log += Nmea("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.4");
    for (int i = 0; i < 8; ++i) {
        char body[160];
        std::snprintf(body, sizeof body,
                      "GPGGA,1200%02d.00,4807.%05d,N,00231.%05d,%s,%d,%02d,0.9,%.3f,M,%.3f,M,,", i,
                      3812 + 731 * i, 47 + 617 * i, i % 2 ? "W" : "E",
                      i == 3  ? 2
                      : i < 5 ? 1
                              : 4,
                      8 + i, 545.4 + 0.257 * i, 46.9 + 0.011 * i);
        log += Nmea(body);
    }
    const std::string logPath = (dir / "sensor.nmea").string();
    std::ofstream(logPath, std::ios::binary) << log;
    const std::uint16_t port = kst::test::FreeLocalPort();
    WriteKeyString(links::kPositionSourceKey, "gpsd:127.0.0.1:" + std::to_string(port));

    Replay replay(logPath, port);
    ASSERT_TRUE(replay.Started());
    ASSERT_TRUE(kst::test::PumpUntil([&] { return Answers(port); }, 30s)) << "gpsd did not listen";
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument) << (app.messages.empty() ? "" : app.messages.back());

    // The view takes each position as it comes, before the next one.
    view.DeliverUntil(work, [&] { return replay.Ended() && view.shown.size() >= 8; });
    const std::vector<Shown> gpsd = replay.Positions();
    ASSERT_EQ(gpsd.size(), 8u) << "gpsd reported another number of positions";
    ASSERT_FALSE(view.shown.empty());
    ASSERT_LE(view.shown.size(), gpsd.size());
    // The link may have come in after gpsd's first positions: the ones it
    // shows are gpsd's last ones, in order.
    const std::size_t first = gpsd.size() - view.shown.size();
    EXPECT_LE(first, 2u) << "the link missed positions after it connected";
    for (std::size_t i = 0; i < view.shown.size(); ++i) {
        SCOPED_TRACE(i);
        const Shown& s = view.shown[i];
        const Shown& g = gpsd[first + i];
        // 1e-9 degree is a tenth of a millimetre on the ground.
        EXPECT_NEAR(s.latitude, g.latitude, 1e-9);
        EXPECT_NEAR(s.longitude > 180 ? s.longitude - 360 : s.longitude, g.longitude, 1e-9);
        EXPECT_NEAR(s.height, g.height, 1e-4);
    }
    // Shown as they stream, as a receiver's positions are.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    // The site shows the satellites and dilutions gpsd passed on: the last
    // GGA's satellites and fix, the GSA's dilutions.
    EXPECT_EQ(doc.m_nNbSat, 15);
    EXPECT_EQ(doc.m_nGpsMode, 4);
    EXPECT_FLOAT_EQ(doc.m_fPDOP, 1.8f);
    EXPECT_FLOAT_EQ(doc.m_fHDOP, 0.9f);
    EXPECT_FLOAT_EQ(doc.m_fVDOP, 1.4f);
}

TEST(PositionSourceGsa, TheDilutionsAreRead) {
    struct Case {
        std::string text;
        bool read;
        double pdop, hdop, vdop;
    } cases[] = {
        {Nmea("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.4"), true, 1.8, 0.9, 1.4},
        {Nmea("GNGSA,A,3,65,66,,,,,,,,,,,2.5,1.2,2.1,2"), true, 2.5, 1.2, 2.1},
        {Nmea("GPGSA,A,1,,,,,,,,,,,,,,,"), false, 0, 0, 0},
        {Nmea("GPGGA,123519.00,4807.038,N,01131.000,E,4,12,0.7,545.4,M,46.9,M,1.0,0001"), false, 0, 0, 0},
        {"$GPGSA,A,3", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        links::GsaDilutions d;
        d.pdop = -1;
        ASSERT_EQ(links::ReadGsaDilutions(c.text.data(), c.text.size(), d), c.read);
        if (!c.read) {
            EXPECT_EQ(d.pdop, -1);
            continue;
        }
        EXPECT_EQ(d.pdop, c.pdop);
        EXPECT_EQ(d.hdop, c.hdop);
        EXPECT_EQ(d.vdop, c.vdop);
    }
}

TEST_F(PositionSensorPeerTest, WithoutASourceTheConnectionSaysWhyAndStartsNothing) {
    const std::uint16_t port = kst::test::FreeLocalPort();
    struct Case {
        std::string setting, said;
    } cases[] = {
        {"gpsd:127.0.0.1:" + std::to_string(port),
         "gpsd ne répond pas sur 127.0.0.1:" + std::to_string(port)},
        {"pas-une-source", "la source \"pas-une-source\" n'existe pas sur ce système"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        app.messages.clear();
        WriteKeyString(links::kPositionSourceKey, c.setting);
        doc.ConnectInstrument();
        EXPECT_FALSE(doc.m_pThreadInstrument);
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], "Capteur de position de la tablette: " + c.said);
    }
}

TEST(PositionSourceGga, TheFieldsQtLeavesOutAreRead) {
    struct Case {
        std::string text;
        bool read;
        int quality, satellites;
        double hdop, separation;
        bool hasSeparation;
    } cases[] = {
        {Nmea("GPGGA,123519.00,4807.038,N,01131.000,E,4,12,0.7,545.4,M,46.9,M,1.0,0001"), true, 4, 12, 0.7,
         46.9, true},
        {Nmea("GNGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,"), true, 1, 8, 0.9, 0, false},
        {"$GPGGA,123519.00,4807.038,N,01131.000,E,5,07,1.5,545.4,M,-12.5,M", true, 5, 7, 1.5, -12.5, true},
        {Nmea("GPGGA,123519.00,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,"), false, 0, 0, 0, 0, false},
        {Nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), false, 0, 0, 0, 0, false},
        {"$GPGGA,1,2", false, 0, 0, 0, 0, false},
        {"{\"class\":\"TPV\"}", false, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        links::GgaExtras extras;
        extras.quality = -1;
        ASSERT_EQ(links::ReadGgaExtras(c.text.data(), c.text.size(), extras), c.read);
        if (!c.read) {
            EXPECT_EQ(extras.quality, -1);
            continue;
        }
        EXPECT_EQ(extras.quality, c.quality);
        EXPECT_EQ(extras.satellites, c.satellites);
        EXPECT_DOUBLE_EQ(extras.hdop, c.hdop);
        EXPECT_EQ(extras.hasSeparation, c.hasSeparation);
        EXPECT_DOUBLE_EQ(extras.separation, c.separation);
    }
}

} // namespace
