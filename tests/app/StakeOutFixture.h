// A stake-out session through the real program, whichever drawing back-end
// it runs: a label total station on a pseudo-terminal pair, the site with
// station S1 and the points 11 and 12, the program's dialogs answered as a
// surveyor does (the driver and the port of the link, points in the choice
// of what to stake out, point 12 by its name, OK on the result), point 12
// chosen, measured and recorded.
#pragma once

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/ui/DialogItemText.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/ui/CDialogImplantationPoint.h"
#include "fieldwork/ui/CDialogImplantationResultat.h"
#include "fieldwork/ui/CDialogMiseEnStation.h"
#include "fieldwork/ui/CImplantationSwitchExDialog.h"
#include "frame/CMainFrame.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Ribbon.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/app/LinkDialogAnswer.h"
#include "tests/app/StartupFixture.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/GModalDialog.h"

#include <QLineEdit>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

namespace stake_out_test {

// Station S1 and the points 11 and 12 to stake out.
inline void SaveStakeOutSite(const fs::path& file) {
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

inline const CVisee* FindPoint(const CKestDoc& doc, const std::string& name) {
    for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
        if (doc.m_arrVisees.GetAt(i)->m_strPoint == name) return doc.m_arrVisees.GetAt(i);
    return nullptr;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class StakeOutFixture : public StartupTest {
protected:
    void TearDown() override { GModalDialog::SetResponder({}); }
    bool Click(CMainFrame& frame, std::uint32_t command) {
        return frame.OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
    }

    // The instrument on its pty, the site saved, its driver and port set,
    // the dialogs answered; then the program started on the site.
    void StartOnSite(CKestApp& app, const std::string& mode) {
        m_pty.emplace();
        ASSERT_TRUE(m_pty->Ready()) << "socat could not make a pseudo-terminal pair";
        m_instrument = std::make_unique<kst::test::InstrumentEmulator>(m_pty->Far());
        ASSERT_TRUE(m_instrument->IsOpen());
        ResumeModalLoops();
        SaveStakeOutSite(m_site);
        // The bearings are given from the point last staked.
        WriteKeyString(".\\Initialisation\\Implantation\\TypePivot", "2");
        GModalDialog::SetResponder([this](GModalDialog& dialog) {
            if (dynamic_cast<CReceptionContinuDialog*>(&dialog))
                return AnswerLinkDialog(dialog, "Station.sta", "COM7");
            if (dynamic_cast<CImplantationSwitchExDialog*>(&dialog)) {
                ++m_choices;
                return 4424;
            }
            // The set-up a total station's connection offers: station S1
            // stays as it is.
            if (dynamic_cast<CDialogMiseEnStation*>(&dialog)) {
                ++m_setups;
                return static_cast<int>(platform::kIdCancel);
            }
            if (auto* point = dynamic_cast<CDialogImplantationPoint*>(&dialog)) {
                SetDialogItemText(point, CDialogImplantationPoint::kNom, "12");
                point->Press(CDialogImplantationPoint::kSuivant);
                if (point->SelectedVisee()) m_chosen = point->SelectedVisee()->m_strPoint;
                point->Press(platform::kIdOk);
                return point->Result();
            }
            if (dynamic_cast<CDialogImplantationResultat*>(&dialog)) {
                const int ids[3] = {CDialogImplantationResultat::kEcartX,
                                    CDialogImplantationResultat::kEcartY,
                                    CDialogImplantationResultat::kEcartZ};
                for (int i = 0; i < 3; ++i)
                    m_offsets[i] = std::string(platform::text::Trim(DialogItemText(&dialog, ids[i])));
                dialog.Press(platform::kIdOk);
                return dialog.Result();
            }
            // Any other question (the DGN drawing's regeneration among them).
            return platform::kIdCancel;
        });
        ASSERT_TRUE(Start(app, mode + " " + m_site));
        ASSERT_NE(app.GetCurrentDocument(), nullptr);

        // A label total station: it sends its records when its operator measures.
        fs::create_directories(GetPilotePath());
        std::ofstream(fs::path(GetPilotePath()) / "Station.sta") << "0 0\r\n";
        WriteKeyString(".\\Initialisation\\Ports\\COM7", m_pty->Near());
    }

    // Connected, point 12 chosen with the stake-out command: the target's
    // coordinates stand in the ribbon's edits.
    void ConnectAndChoose12(CMainFrame& frame, CKestDoc& doc, CFieldWork& work) {
        using namespace std::chrono_literals;
        ASSERT_TRUE(Click(frame, 6183));
        ASSERT_TRUE(doc.m_pThreadInstrument);
        // The set-up comes first, as the user sees it, before stake-out is chosen.
        ASSERT_TRUE(kst::test::PumpUntil([&] { return m_setups > 0; }, 30s)) << "no set-up was offered";
        ASSERT_TRUE(Click(frame, 6257));
        ASSERT_TRUE(kst::test::PumpUntil([&] { return !m_chosen.empty(); }, 30s)) << "no point was chosen";
        EXPECT_EQ(m_chosen, "12");
        ASSERT_EQ(work.m_nMode, CFieldWork::kModeStakeOut);
        const std::pair<const char*, const char*> edits[] = {
            {"34145", "1003.000"}, {"34147", "5024.000"}, {"34149", "101.500"}};
        for (const auto& [id, text] : edits) {
            const auto* edit = frame.Ribbon()->findChild<QLineEdit*>(QString::fromLatin1(id));
            ASSERT_NE(edit, nullptr) << id;
            EXPECT_EQ(edit->text().toStdString(), text) << id;
        }
    }

    // The instrument's measurement, shown only until it is recorded.
    void Measure(CKestDoc& doc, CFieldWork& work) {
        using namespace std::chrono_literals;
        m_instrument->Send("7=25.0000\r\n8=100.0000\r\n9=24.250\r\n");
        ASSERT_TRUE(
            kst::test::PumpUntil([&] { return std::fabs(work.m_lastMesure.m_dDsp - 24.25) < 1e-9; }, 30s))
            << "the measurement never reached the view";
        EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    }

    // "Enregistrer", Yes to "Implantation du point suivant?": the target
    // and "12I" filed, the result dialog's offsets and the report's lines;
    // the staked point, or none.
    const CVisee* RecordAndCheck(CMainFrame& frame, CKestDoc& doc, CFieldWork& work) {
        using namespace std::chrono_literals;
        m_answer = platform::kIdYes;
        EXPECT_TRUE(Click(frame, 2268));
        if (!kst::test::PumpUntil([&] { return FindPoint(doc, "12I") != nullptr; }, 30s)) {
            ADD_FAILURE() << "the staked point was not filed";
            return nullptr;
        }
        const CVisee* target = FindPoint(doc, "12");
        const CVisee* staked = FindPoint(doc, "12I");
        EXPECT_NE(target, nullptr);
        EXPECT_EQ(doc.m_arrVisees.GetCount(), 3);
        EXPECT_TRUE(staked->m_nFlags & CVisee::kStakeOut);
        EXPECT_EQ(staked->m_strStation, "S1");
        EXPECT_NEAR(staked->m_dEcartXY, std::hypot(staked->m_dXpt - 1003, staked->m_dYpt - 5024), 1e-9);
        EXPECT_NEAR(staked->m_dEcartZ, staked->m_dZpt - 101.5, 1e-9);
        const double expected[3] = {1003 - staked->m_dXpt, 5024 - staked->m_dYpt, 101.5 - staked->m_dZpt};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m_offsets[i], platform::text::Format("%.3lf", expected[i])) << i;
        EXPECT_TRUE(Shown("Implantation du point suivant?"));
        EXPECT_EQ(work.m_nMode, CFieldWork::kModeStakeOut);
        EXPECT_GE(m_choices, 1);

        const std::string report = ReadFile(doc.m_szReportFile);
        EXPECT_NE(
            report.find("Point à implanter\tX\tY\tZ\tPoint implanté\tX\tY\tZ\técart plani\técart alti\r\n"),
            std::string::npos)
            << report;
        const std::string line = platform::text::Format(
            "12\t1003.000\t5024.000\t101.500\t12I\t%.3lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf\r\n", staked->m_dXpt,
            staked->m_dYpt, staked->m_dZpt, staked->m_dEcartXY, staked->m_dEcartZ);
        EXPECT_NE(report.find(line), std::string::npos) << report;
        return staked;
    }

    std::optional<kst::test::PtyPair> m_pty;
    std::unique_ptr<kst::test::InstrumentEmulator> m_instrument;
    std::string m_chosen;
    std::string m_offsets[3];
    int m_choices = 0;
    int m_setups = 0;
};

} // namespace stake_out_test
