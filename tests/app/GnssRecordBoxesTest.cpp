// A rover day replayed by gpsfake through the real program: the rover is
// connected from the menu on a pseudo-terminal pair, gpsd's own echo of the
// day reaches the drawing view epoch by epoch, and every tenth epoch is
// recorded. Each box the day raises (the pivot, a float fix, a precision out
// of tolerance, several doubts at once, the code assistant of each point
// filed) is held open while more epochs
// arrive; the link keeps receiving meanwhile, and every record files the
// epoch it was made on, as gpsd reported it.
#include "cad/dwgview/CDwgViewer.h"
#include "codification/ui/XAssistantSaisieCode.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/ui/GnssDialogs.h"
#include "frame/CInfoDialog.h"
#include "frame/CMainFrame.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "platform/gui/Commands.h"
#include "settings/InstrumentSections.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/app/LinkDialogAnswer.h"
#include "tests/app/StartupFixture.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/GModalDialog.h"
#include "ui/XModalDialog.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using kst::test::Nmea;

constexpr int kEpochs = 61;

// Epoch k of the day: at 08:00:k, a little further north each second, so
// that each epoch is known by its latitude. Fixed but for two float
// stretches; epoch 40's precision is out of the site's coordinate tolerance
// (3 cm), and epoch 50 is both float and imprecise.
struct Epoch {
    std::string sentences;
    int fix;
};

Epoch MakeEpoch(int k) {
    const bool floating = (k >= 18 && k <= 22) || k == 50;
    const bool imprecise = k == 40 || k == 50;
    char time[16], latitude[24], gga[160], gst[120];
    std::snprintf(time, sizeof time, "08%02d%02d.00", k / 60, k % 60);
    std::snprintf(latitude, sizeof latitude, "%010.5f", 4851.5 + 0.0001 * k);
    std::snprintf(gga, sizeof gga, "GPGGA,%s,%s,N,00221.00000,E,%d,12,0.7,35.000,M,47.000,M,1.0,0001", time,
                  latitude, floating ? 5 : 4);
    const double sigma = imprecise ? 0.25 : 0.005;
    std::snprintf(gst, sizeof gst, "GPGST,%s,0.5,0.012,0.008,45.0,%.3f,%.3f,0.020", time, sigma, sigma);
    return {Nmea(gst) + Nmea(gga), floating ? 5 : 4};
}

class GnssRecordBoxesTest : public StartupTest {
protected:
    void TearDown() override {
        GModalDialog::SetResponder({});
        XModalDialog::SetResponder({});
        SetXMessageBoxResponder({});
    }
    bool Click(CMainFrame& frame, std::uint32_t command) {
        return frame.OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
    }
    // The epoch the view shows, by its latitude; -1 before the first.
    int ShownEpoch() const {
        if (!m_work || m_work->m_lastMesure.m_dLatitude == 0.0) return -1;
        const double minutes = (m_work->m_lastMesure.m_dLatitude * 180 / std::numbers::pi - 48) * 60;
        return static_cast<int>(std::lround((minutes - 51.5) / 0.0001));
    }
    // The next epoch of gpsd's echo sent to the rover's line, and waited
    // for until the view shows it (or a later one, sent while a box that
    // it raised was open).
    bool SendNext() {
        if (m_next >= kEpochs) return false;
        m_rover->Send(m_echo[static_cast<std::size_t>(m_next)]);
        const int sent = m_next++;
        return kst::test::PumpUntil([&] { return ShownEpoch() >= sent; }, 30s);
    }
    // A box is open: the day goes on for two more epochs, which must reach
    // the view through it.
    void DayGoesOnWhileOpen(const std::string& box) {
        for (int i = 0; i < 2 && m_next < kEpochs; ++i)
            if (!SendNext()) ADD_FAILURE() << "epoch " << m_next - 1 << " was lost while open: " << box;
        ++m_boxes[box];
    }

    CFieldWork* m_work = nullptr;
    std::unique_ptr<kst::test::InstrumentEmulator> m_rover;
    std::vector<std::string> m_echo; // gpsd's sentences of each epoch
    std::vector<QJsonObject> m_tpv;  // gpsd's position report of each epoch
    int m_next = 0;
    std::map<std::string, int> m_boxes;
    std::vector<std::string> m_questions;
};

TEST_F(GnssRecordBoxesTest, EveryFixedEpochRecordedIsFiledWhileItsBoxesLetTheDayGoOn) {
    if (access("/usr/bin/gpsfake", X_OK) != 0 || access("/usr/sbin/gpsd", X_OK) != 0)
        GTEST_SKIP() << "gpsfake and gpsd (packages gpsd-clients, gpsd) are not installed";
    // gpsd's own reading of the day: the sentences it passes on and its
    // position report of each epoch.
    std::vector<Epoch> day;
    std::string log;
    for (int k = 0; k < kEpochs; ++k) {
        day.push_back(MakeEpoch(k));
        log += day.back().sentences;
    }
    const std::string logPath = (m_dir / "rover-day.nmea").string();
    std::ofstream(logPath, std::ios::binary) << log;
    const std::vector<std::string> out =
        kst::test::RunGpsfakeUntil(logPath, [](const std::vector<std::string>& o) {
            return std::count_if(o.begin(), o.end(),
                                 [](const std::string& l) { return l.starts_with("$GPGST"); }) == kEpochs;
        });
    for (const std::string& line : out) {
        if (line.starts_with("$GPGST")) m_echo.emplace_back();
        if (line.starts_with("$") && !m_echo.empty()) m_echo.back() += line + "\r\n";
        if (line.starts_with("{") && kst::test::Json(line).value("class").toString() == "TPV" &&
            kst::test::Json(line).contains("lat"))
            m_tpv.push_back(kst::test::Json(line));
    }
    ASSERT_EQ(m_echo.size(), static_cast<std::size_t>(kEpochs)) << "gpsfake echoed another day";
    ASSERT_GE(m_tpv.size(), static_cast<std::size_t>(kEpochs));

    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    m_rover = std::make_unique<kst::test::InstrumentEmulator>(pty.Far());
    ASSERT_TRUE(m_rover->IsOpen());
    ResumeModalLoops();
    GModalDialog::SetResponder([this](GModalDialog& dialog) {
        if (dynamic_cast<CReceptionContinuDialog*>(&dialog))
            return AnswerLinkDialog(dialog, "Rover.sta", "COM7");
        if (dynamic_cast<CDialogCreationPivotGPS*>(&dialog)) {
            DayGoesOnWhileOpen("pivot");
            dialog.Press(platform::kIdOk);
            return dialog.Result();
        }
        ++m_boxes["other dialog"];
        return platform::kIdOk;
    });
    XModalDialog::SetResponder([this](XModalDialog&) {
        ++m_boxes["other dialog"];
        return platform::kIdCancel;
    });
    // The code assistant of each point filed, a window of its own: answered
    // once it shows, its code left empty.
    QTimer assistants;
    bool answering = false;
    QObject::connect(&assistants, &QTimer::timeout, [&] {
        auto* assistant = dynamic_cast<XAssistantSaisieCode*>(QApplication::activeModalWidget());
        if (!assistant || answering) return;
        answering = true;
        DayGoesOnWhileOpen("code");
        assistant->done(platform::kIdOk);
        answering = false;
    });
    assistants.start(20);
    SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
        const std::string text = box.Text();
        m_questions.push_back(text);
        if (text.starts_with("Mode de mesures FLOAT")) {
            DayGoesOnWhileOpen("float");
            return platform::kIdYes; // rejected
        }
        if (text.starts_with("Précision de la mesure hors tolérances")) {
            DayGoesOnWhileOpen("precision");
            return platform::kIdNo; // kept
        }
        if (text.starts_with("La mesure est douteuse")) {
            DayGoesOnWhileOpen("doubts");
            return platform::kIdNo; // kept
        }
        return platform::kIdOk;
    });
    CKestApp app;
    ASSERT_TRUE(Start(app, "/dwg " + m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(app.OpenViewOfClass(CDwgViewer::kClassName));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    m_work = dynamic_cast<CFieldWork*>(doc->m_pLinkView);
    ASSERT_NE(m_work, nullptr);
    doc->m_tolerance.Coord = 0.03;
    fs::create_directories(GetPilotePath());
    std::ofstream(fs::path(GetPilotePath()) / "Rover.sta") << "0 10\r\n";
    WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
    WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
    ASSERT_TRUE(Click(frame, 6183));
    ASSERT_TRUE(doc->m_pThreadInstrument);
    ASSERT_TRUE(doc->m_linkInstrument.m_bRunning);

    // The day: the first fixed epoch asks for the pivot; every tenth epoch
    // is recorded as soon as the view shows it.
    std::map<int, int> filedAt; // epoch -> index in the field book
    while (m_next < kEpochs) {
        const int epoch = m_next;
        ASSERT_TRUE(SendNext()) << "epoch " << epoch << " never reached the view";
        if (epoch % 10 != 0 || epoch == 0) continue;
        const std::ptrdiff_t before = doc->m_arrVisees.GetCount();
        ASSERT_TRUE(Click(frame, 2268));
        if (doc->m_arrVisees.GetCount() > before) filedAt[epoch] = static_cast<int>(before);
        // The record's boxes let the day go on: the view shows the newest epoch.
        EXPECT_EQ(ShownEpoch(), m_next - 1);
    }
    EXPECT_EQ(m_boxes["pivot"], 1);
    EXPECT_EQ(m_boxes["float"], 1); // epoch 20
    std::string asked;
    for (const std::string& q : m_questions)
        asked += q + "\n";
    EXPECT_EQ(m_boxes["precision"], 1) << asked; // epoch 40
    EXPECT_EQ(m_boxes["doubts"], 1);             // epoch 50: float and imprecise, one question
    EXPECT_EQ(m_boxes["code"], 5);               // one for each point filed
    EXPECT_EQ(m_boxes["other dialog"], 0);
    ASSERT_NE(m_work->m_pCurStation, nullptr);

    // Every fixed epoch recorded (and the doubtful 50 kept) is filed as gpsd
    // reported it; the float one rejected is not.
    const std::set<int> expected = {10, 30, 40, 50, 60};
    std::set<int> filed;
    for (const auto& [epoch, index] : filedAt)
        filed.insert(epoch);
    EXPECT_EQ(filed, expected);
    std::set<std::string> names;
    for (const auto& [epoch, index] : filedAt) {
        SCOPED_TRACE(epoch);
        const CVisee* v = doc->m_arrVisees.GetAt(index);
        const QJsonObject& tpv = m_tpv[static_cast<std::size_t>(epoch)];
        EXPECT_NEAR(v->m_dLatitude * 180 / std::numbers::pi, tpv.value("lat").toDouble(), 1e-9);
        EXPECT_NEAR(v->m_dLongitude * 180 / std::numbers::pi, tpv.value("lon").toDouble(), 1e-9);
        names.insert(v->m_strPoint);
    }
    EXPECT_EQ(names.size(), filedAt.size()) << "two records took one name";
    for (const std::string& q : m_questions)
        if (q.starts_with("La mesure est douteuse")) {
            EXPECT_NE(q.find("- mode de mesures FLOAT"), std::string::npos) << q;
            EXPECT_NE(q.find("- précision de la mesure hors tolérances 0.354 m"), std::string::npos) << q;
        }
    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_FALSE(doc->m_pThreadInstrument);
}

} // namespace

namespace {

// The site's system names a geoid grid the program folder lacks: the first
// position says on screen that heights are ellipsoidal, beside the domain
// check, and the point recorded carries the mark in its heights text.
TEST_F(GnssRecordBoxesTest, WithoutItsGeoidGridTheHeightsAreSaidEllipsoidalOnScreenAndOnThePoint) {
    if (access("/usr/bin/gpsfake", X_OK) != 0 || access("/usr/sbin/gpsd", X_OK) != 0)
        GTEST_SKIP() << "gpsfake and gpsd (packages gpsd-clients, gpsd) are not installed";
    constexpr int kDay = 4;
    std::string log;
    for (int k = 0; k < kDay; ++k)
        log += MakeEpoch(k).sentences;
    const std::string logPath = (m_dir / "rover-short.nmea").string();
    std::ofstream(logPath, std::ios::binary) << log;
    const std::vector<std::string> out =
        kst::test::RunGpsfakeUntil(logPath, [](const std::vector<std::string>& o) {
            return std::count_if(o.begin(), o.end(),
                                 [](const std::string& l) { return l.starts_with("$GPGGA"); }) == kDay;
        });
    for (const std::string& line : out) {
        if (line.starts_with("$GPGST")) m_echo.emplace_back();
        if (line.starts_with("$") && !m_echo.empty()) m_echo.back() += line + "\r\n";
    }
    ASSERT_EQ(m_echo.size(), static_cast<std::size_t>(kDay)) << "gpsfake echoed another day";

    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    m_rover = std::make_unique<kst::test::InstrumentEmulator>(pty.Far());
    ASSERT_TRUE(m_rover->IsOpen());
    ResumeModalLoops();
    GModalDialog::SetResponder([](GModalDialog& dialog) {
        if (dynamic_cast<CReceptionContinuDialog*>(&dialog))
            return AnswerLinkDialog(dialog, "Rover.sta", "COM7");
        dialog.Press(platform::kIdOk);
        return dialog.Result();
    });
    XModalDialog::SetResponder([](XModalDialog&) { return platform::kIdCancel; });
    QTimer assistants;
    QObject::connect(&assistants, &QTimer::timeout, [&] {
        if (auto* assistant = dynamic_cast<XAssistantSaisieCode*>(QApplication::activeModalWidget()))
            assistant->done(platform::kIdOk);
    });
    assistants.start(20);
    SetXMessageBoxResponder([](XMessageBoxDialog&) { return platform::kIdNo; });
    CKestApp app;
    ASSERT_TRUE(Start(app, "/dwg " + m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(app.OpenViewOfClass(CDwgViewer::kClassName));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    m_work = dynamic_cast<CFieldWork*>(doc->m_pLinkView);
    ASSERT_NE(m_work, nullptr);
    fs::create_directories(GetPilotePath());
    std::ofstream(fs::path(GetPilotePath()) / "Rover.sta") << "0 10\r\n";
    WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
    WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
    ASSERT_TRUE(Click(frame, 6183));
    ASSERT_TRUE(doc->m_linkInstrument.m_bRunning);
    ASSERT_NE(doc->GetCoordinateSystem(), nullptr);
    ASSERT_EQ(doc->GetCoordinateSystem()->GetGrilleGeoide(), nullptr) << "the site's grid is installed here";

    ASSERT_TRUE(SendNext());
    const QString notice = QString::fromStdString(
        "Aucune grille de géoïde pour RGF93 - Lambert 93 : les hauteurs calculées sont ellipsoïdales, ce ne "
        "sont pas des altitudes.");
    ASSERT_NE(frame.InfoDialog(), nullptr);
    EXPECT_TRUE(kst::test::PumpUntil([&] { return frame.InfoDialog()->Text().contains(notice); }, 30s))
        << frame.InfoDialog()->Text().toStdString();
    EXPECT_TRUE(frame.InfoDialog()->isVisible());
    ASSERT_TRUE(SendNext());
    const std::ptrdiff_t before = doc->m_arrVisees.GetCount();
    ASSERT_TRUE(Click(frame, 2268));
    ASSERT_GT(doc->m_arrVisees.GetCount(), before);
    const CVisee* filed = doc->m_arrVisees.GetAt(doc->m_arrVisees.GetCount() - 1);
    EXPECT_TRUE(filed->m_strAttrib[5].ends_with("hauteur ellipsoïdale")) << filed->m_strAttrib[5];
    while (m_next < kDay)
        ASSERT_TRUE(SendNext());
    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_FALSE(doc->m_pThreadInstrument);
}

} // namespace
