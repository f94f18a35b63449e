// The connection commands of the application menu, through the real program
// and its main window: "Connexion appareil..." connects a GNSS rover on a
// pseudo-terminal pair with the settings its connection dialog confirms, the
// positions reach the drawing view in the site's coordinate system, a
// position that has no system is told once per connection, and the same
// command disconnects; "Localisation GPS..." does the same for the antenna.
#include "cad/dwgview/CDwgViewer.h"
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "fielddata/ui/LinkSideDialogs.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "frame/CMainFrame.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Ribbon.h"
#include "settings/InstrumentSections.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "settings/XCommandRegistry.h"
#include "tests/app/StartupFixture.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/GModalDialog.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <chrono>
#include <cstdio>
#include <numbers>

namespace {

using namespace std::chrono_literals;

std::string Nmea(const std::string& body) {
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// A fixed position near Paris: 48°51.5' N, 2°21.0' E, 35 m above the geoid,
// with its precisions.
const std::string kFixed =
    Nmea("GPGST,101500.00,0.5,0.012,0.008,45.0,0.009,0.012,0.020") +
    Nmea("GPGGA,101500.00,4851.50000,N,00221.00000,E,4,12,0.7,35.000,M,47.000,M,1.0,0001");

// The text of the application menu's entry of a command.
std::string MenuText(CMainFrame& frame, std::uint32_t command) {
    for (QAction* entry : frame.Ribbon()->ApplicationMenu()->actions())
        if (entry->objectName() == QString::number(command)) return entry->text().toStdString();
    return "?";
}

int Count(const std::vector<std::string>& texts, const std::string& part) {
    int n = 0;
    for (const std::string& t : texts)
        n += t.find(part) != std::string::npos;
    return n;
}

class ConnectionCommandsTest : public StartupTest {
protected:
    // A rover without pivot offers to create one from its position: these
    // tests decline it.
    void SetUp() override {
        StartupTest::SetUp();
        GModalDialog::SetResponder([](GModalDialog&) { return platform::kIdCancel; });
    }
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetLinkSettingsDialog({});
    }

    // The program on the site, its drawing view active; the site, null when
    // it did not start.
    CKestDoc* StartOnDrawing(CKestApp& app) {
        if (!Start(app, "/dwg " + m_site) || !app.GetCurrentDocument()) return nullptr;
        if (!app.OpenViewOfClass(CDwgViewer::kClassName)) return nullptr;
        std::filesystem::create_directories(GetPilotePath());
        std::ofstream(std::filesystem::path(GetPilotePath()) / "Rover.sta") << "0 10\r\n";
        return app.GetCurrentDocument();
    }
    bool Click(CMainFrame& frame, std::uint32_t command) {
        return frame.OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
    }
    // The rover sends a position every 200 ms until done holds.
    bool StreamUntil(kst::test::InstrumentEmulator& rover, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            rover.Send(kFixed);
            if (kst::test::PumpUntil(done, 200ms)) return true;
        }
        return false;
    }
};

TEST_F(ConnectionCommandsTest, TheMenuConnectsAGnssRoverInTheSitesSystemAndDisconnectsIt) {
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    kst::test::InstrumentEmulator rover(pty.Far());
    ASSERT_TRUE(rover.IsOpen());
    CKestApp app;
    CKestDoc* doc = StartOnDrawing(app);
    ASSERT_NE(doc, nullptr);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    // The drawing view's field work is the site's link view.
    auto* work = dynamic_cast<CFieldWork*>(doc->m_pLinkView);
    ASSERT_NE(work, nullptr);
    // The drawing view is active: it answers the command.
    EXPECT_TRUE(frame.IsCommandAnswered(6183));
    EXPECT_TRUE(frame.IsCommandAnswered(32943));

    WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
    std::vector<std::string> asked;
    SetLinkSettingsDialog([&](CRecepThreadInfo& link, const std::string& name, int mode, QWidget*) {
        asked.push_back(name + ":" + std::to_string(mode));
        link.Port.PortName = "COM7";
        link.PilotFileName = "Rover.sta";
        return true;
    });
    kst::test::RecordingLinkHost host;
    const std::string noSystem = "Aucun système de coordonnées";

    // No system named yet: the rover connects, its positions are told
    // unconverted once, however many come.
    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_EQ(asked, std::vector<std::string>{"Slatev:0"});
    ASSERT_TRUE(doc->m_pThreadInstrument);
    EXPECT_TRUE(doc->m_linkInstrument.m_bRunning);
    EXPECT_EQ(doc->m_linkInstrument.ContinuActive, 1u);
    EXPECT_EQ(doc->m_pCoordinateSystem, nullptr);
    EXPECT_EQ(MenuText(frame, 6183), "&Déconnexion instrument…");
    ASSERT_TRUE(StreamUntil(rover, [&] { return Count(host.Statuses(), noSystem) > 0; }))
        << "the missing system was never told";
    for (int i = 0; i < 5; ++i) {
        rover.Send(kFixed);
        kst::test::PumpUntil([] { return false; }, 200ms);
    }
    EXPECT_EQ(Count(host.Statuses(), noSystem), 1);
    EXPECT_EQ(doc->m_arrVisees.GetCount(), 0);
    // The drawing window stays open while the instrument is connected.
    QMdiSubWindow* drawing = frame.MdiArea()->activeSubWindow();
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->close());
    EXPECT_EQ(frame.MdiArea()->activeSubWindow(), drawing);
    // The same command disconnects.
    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_FALSE(doc->m_pThreadInstrument);
    EXPECT_FALSE(doc->m_linkInstrument.Port.IsOpen());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(MenuText(frame, 6183), "&Connexion appareil...");

    // The settings name the system: the next connection sets it up and the
    // positions reach the view in it.
    WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
    ASSERT_TRUE(Click(frame, 6183));
    ASSERT_TRUE(doc->m_pThreadInstrument);
    ASSERT_NE(doc->m_pCoordinateSystem, nullptr);
    EXPECT_EQ(doc->m_pCoordinateSystem->m_strNom, "RGF93 - Lambert 93");
    CAssociationEllipseProjection lambert("RGF93 - Lambert 93");
    double x = 0, y = 0, z = 0;
    const double degree = std::numbers::pi / 180;
    ASSERT_TRUE(lambert.GeographiqueWGS84ToPlanaire((2 + 21.0 / 60) * degree, (48 + 51.5 / 60) * degree, 82.0,
                                                    x, y, z));
    ASSERT_TRUE(StreamUntil(rover, [&] { return std::abs(work->m_lastMesure.m_dXpt - x) < 0.001; }))
        << work->m_lastMesure.m_dXpt << " for " << x;
    EXPECT_NEAR(work->m_lastMesure.m_dYpt, y, 0.001);
    EXPECT_EQ(work->m_lastMesure.m_strAttrib[3], "RGF93 - Lambert 93");
    EXPECT_EQ(doc->m_nNbSat, 12);
    EXPECT_EQ(doc->m_nGpsMode, 4);
    EXPECT_NEAR(doc->m_fHPos, 0.015, 1e-6);
    EXPECT_NEAR(doc->m_fVPos, 0.020, 1e-6);
    EXPECT_EQ(Count(host.Statuses(), noSystem), 1);
    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_FALSE(doc->m_pThreadInstrument);
    // The system is made again at the next connection.
    EXPECT_EQ(doc->m_pCoordinateSystem, nullptr);

    // The antenna: refused beside a receiver on the main link, connected
    // beside a total station, stopped once the user confirms. Its points
    // are coded: the site has a codification.
    doc->m_arrCodes.Add(std::make_unique<CCode>("PT", CCode::kPoint, doc));
    ASSERT_TRUE(Click(frame, 32943));
    EXPECT_EQ(asked.back(), "GPS:0");
    EXPECT_FALSE(doc->m_pThreadGpsAntenne);
    EXPECT_EQ(Count(m_messages, "Vous ne pouvez pas sélectionner deux connexions"), 1);
    doc->m_linkInstrument.FormatFichier = 2;
    ASSERT_TRUE(Click(frame, 32943));
    ASSERT_TRUE(doc->m_pThreadGpsAntenne);
    ASSERT_NE(doc->m_pCoordinateSystem, nullptr);
    EXPECT_EQ(MenuText(frame, 32943), "Arrêt Localisation...");
    host.answer = [](unsigned, const std::string&) { return 7; };
    ASSERT_TRUE(Click(frame, 32943));
    EXPECT_TRUE(doc->m_pThreadGpsAntenne);
    host.answer = [](unsigned, const std::string&) { return 6; };
    ASSERT_TRUE(Click(frame, 32943));
    EXPECT_FALSE(doc->m_pThreadGpsAntenne);
    EXPECT_EQ(MenuText(frame, 32943), "Localisation GPS...");
    EXPECT_EQ(Count(host.Messages(), "Voulez-vous arrêter la localisation par gps?"), 2);
    EXPECT_EQ(doc->m_pCoordinateSystem, nullptr);
}

// A driver that cannot be read, and a port that cannot be opened, are said;
// a cancelled dialog connects nothing and says nothing.
TEST_F(ConnectionCommandsTest, AConnectionThatCannotStartSaysWhy) {
    CKestApp app;
    CKestDoc* doc = StartOnDrawing(app);
    ASSERT_NE(doc, nullptr);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    kst::test::RecordingLinkHost host;
    struct Case {
        bool confirm;
        std::string port, driver, told;
    } cases[] = {
        {false, "COM9", "Rover.sta", ""},
        {true, "COM9", "Absent.sta", "Impossible de lire le pilote Absent.sta"},
        {true, "COM9", "", "Aucun pilote n'est choisi"},
        {true, "/nonexistent/tty", "Rover.sta", "Impossible d'ouvrir le port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver + " " + c.port);
        SetLinkSettingsDialog([&](CRecepThreadInfo& link, const std::string&, int, QWidget*) {
            link.Port.PortName = c.port;
            link.PilotFileName = c.driver;
            return c.confirm;
        });
        const std::size_t before = host.Messages().size();
        ASSERT_TRUE(Click(frame, 6183));
        EXPECT_FALSE(doc->m_pThreadInstrument);
        const std::vector<std::string> messages = host.Messages();
        if (c.told.empty()) {
            EXPECT_EQ(messages.size(), before);
        } else {
            ASSERT_GT(messages.size(), before);
            EXPECT_EQ(messages.back().rfind(c.told, 0), 0u) << messages.back();
        }
    }
}

} // namespace
