// Stake-out through the real program and its main window: a total station on
// a pseudo-terminal pair is connected with the connection command, point 12
// is chosen with the stake-out command and its point dialog, the instrument
// sends its measurement and "Enregistrer" files the target and "12I" after
// the result dialog, with the report's lines; pivot kind 2 makes the staked
// point the pivot.
#include "cad/dwgview/CDwgViewer.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/ui/DialogItemText.h"
#include "fieldbook/CVisee.h"
#include "fielddata/ui/LinkSideDialogs.h"
#include "fieldwork/ui/CDialogImplantationPoint.h"
#include "fieldwork/ui/CDialogImplantationResultat.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "fieldwork/ui/CImplantationSwitchExDialog.h"
#include "frame/CMainFrame.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Ribbon.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "settings/XGeneralOptions.h"
#include "tests/app/StartupFixture.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/GModalDialog.h"

#include <QLineEdit>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Station S1 and the points 11 and 12 to stake out.
void SaveStakeOutSite(const fs::path& file) {
    CKestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto station = std::make_unique<CStationVavo>();
    station->m_strNumSt = "S1";
    station->m_dXst = 1000;
    station->m_dYst = 5000;
    station->m_dZst = 100;
    station->m_nFlags |= 0x07;
    doc.AddStation(station, -1, false);
    for (auto [name, x, y] : {std::tuple{"11", 990.0, 5010.0}, std::tuple{"12", 1003.0, 5024.0}}) {
        auto point = std::make_unique<CVisee>();
        point->m_strPoint = name;
        point->m_dXpt = x;
        point->m_dYpt = y;
        point->m_dZpt = 101.5;
        point->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
        doc.AddVisee(point, -1);
    }
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
}

const CVisee* FindPoint(const CKestDoc& doc, const std::string& name) {
    for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
        if (doc.m_arrVisees.GetAt(i)->m_strPoint == name) return doc.m_arrVisees.GetAt(i);
    return nullptr;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class StakeOutEndToEndTest : public StartupTest {
protected:
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetLinkSettingsDialog({});
    }
    bool Click(CMainFrame& frame, std::uint32_t command) {
        return frame.OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
    }
};

TEST_F(StakeOutEndToEndTest, StakingOutPoint12FilesTheTargetAndTheStakedPointWithItsReport) {
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    ResumeModalLoops();
    SaveStakeOutSite(m_site);
    // The bearings are given from the point last staked.
    WriteKeyString(".\\Initialisation\\Implantation\\TypePivot", "2");
    CKestApp app;
    ASSERT_TRUE(Start(app, "/dwg " + m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(app.OpenViewOfClass(CDwgViewer::kClassName));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    auto* work = dynamic_cast<CFieldWork*>(doc->m_pLinkView);
    ASSERT_NE(work, nullptr);

    // A label total station: it sends its records when its operator measures.
    fs::create_directories(GetPilotePath());
    std::ofstream(fs::path(GetPilotePath()) / "Station.sta") << "0 0\r\n";
    WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
    SetLinkSettingsDialog([](CRecepThreadInfo& link, const std::string&, int, QWidget*) {
        link.Port.PortName = "COM7";
        link.PilotFileName = "Station.sta";
        return true;
    });

    // The dialogs as the surveyor answers them: points in the choice of what
    // to stake out, point 12 found by its name, OK on the result.
    std::string chosen;
    std::string offsets[3];
    int choices = 0;
    GModalDialog::SetResponder([&](GModalDialog& dialog) {
        if (dynamic_cast<CImplantationSwitchExDialog*>(&dialog)) {
            ++choices;
            return 4424;
        }
        if (auto* point = dynamic_cast<CDialogImplantationPoint*>(&dialog)) {
            SetDialogItemText(point, CDialogImplantationPoint::kNom, "12");
            point->Press(CDialogImplantationPoint::kSuivant);
            if (point->SelectedVisee()) chosen = point->SelectedVisee()->m_strPoint;
            point->Press(platform::kIdOk);
            return point->Result();
        }
        if (dynamic_cast<CDialogImplantationResultat*>(&dialog)) {
            const int ids[3] = {CDialogImplantationResultat::kEcartX, CDialogImplantationResultat::kEcartY,
                                CDialogImplantationResultat::kEcartZ};
            for (int i = 0; i < 3; ++i)
                offsets[i] = std::string(platform::text::Trim(DialogItemText(&dialog, ids[i])));
            dialog.Press(platform::kIdOk);
            return dialog.Result();
        }
        return platform::kIdCancel;
    });

    ASSERT_TRUE(Click(frame, 6183));
    ASSERT_TRUE(doc->m_pThreadInstrument);
    ASSERT_TRUE(Click(frame, 6257));
    ASSERT_TRUE(kst::test::PumpUntil([&] { return !chosen.empty(); }, 30s)) << "no point was chosen";
    EXPECT_EQ(chosen, "12");
    ASSERT_EQ(work->m_nMode, CFieldWork::kModeStakeOut);
    // The target's coordinates stand in the ribbon's edits.
    const std::pair<const char*, const char*> edits[] = {
        {"34145", "1003.000"}, {"34147", "5024.000"}, {"34149", "101.500"}};
    for (const auto& [id, text] : edits) {
        const auto* edit = frame.Ribbon()->findChild<QLineEdit*>(QString::fromLatin1(id));
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(edit->text().toStdString(), text) << id;
    }

    // In stake-out the measurement is only shown until it is recorded.
    instrument.Send("7=25.0000\r\n8=100.0000\r\n9=24.250\r\n");
    ASSERT_TRUE(
        kst::test::PumpUntil([&] { return std::fabs(work->m_lastMesure.m_dDsp - 24.25) < 1e-9; }, 30s))
        << "the measurement never reached the view";
    EXPECT_EQ(doc->m_arrVisees.GetCount(), 2);

    // Yes to "Implantation du point suivant?" keeps on staking out.
    m_answer = platform::kIdYes;
    ASSERT_TRUE(Click(frame, 2268));
    ASSERT_TRUE(kst::test::PumpUntil([&] { return FindPoint(*doc, "12I") != nullptr; }, 30s))
        << "the staked point was not filed";
    const CVisee* target = FindPoint(*doc, "12");
    const CVisee* staked = FindPoint(*doc, "12I");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(doc->m_arrVisees.GetCount(), 3);
    EXPECT_TRUE(staked->m_nFlags & CVisee::kStakeOut);
    EXPECT_EQ(staked->m_strStation, "S1");
    EXPECT_NEAR(staked->m_dEcartXY, std::hypot(staked->m_dXpt - 1003, staked->m_dYpt - 5024), 1e-9);
    EXPECT_NEAR(staked->m_dEcartZ, staked->m_dZpt - 101.5, 1e-9);
    const double expected[3] = {1003 - staked->m_dXpt, 5024 - staked->m_dYpt, 101.5 - staked->m_dZpt};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(offsets[i], platform::text::Format("%.3lf", expected[i])) << i;
    EXPECT_TRUE(Shown("Implantation du point suivant?"));
    EXPECT_EQ(work->m_nMode, CFieldWork::kModeStakeOut);
    EXPECT_GE(choices, 1);
    EXPECT_EQ(CFieldWorkPart::Of(*doc->GetDwgViewer())->Implantation().m_pivot.visee, staked);

    const std::string report = ReadFile(doc->m_szReportFile);
    EXPECT_NE(report.find("Point à implanter\tX\tY\tZ\tPoint implanté\tX\tY\tZ\técart plani\técart alti\r\n"),
              std::string::npos)
        << report;
    const std::string line = platform::text::Format(
        "12\t1003.000\t5024.000\t101.500\t12I\t%.3lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf\r\n", staked->m_dXpt,
        staked->m_dYpt, staked->m_dZpt, staked->m_dEcartXY, staked->m_dEcartZ);
    EXPECT_NE(report.find(line), std::string::npos) << report;

    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_FALSE(doc->m_pThreadInstrument);
}

} // namespace
