// The station dialogs off screen: the set-up's refusals that keep it open,
// the angles-only choice on Escape, the back sight's prism height, the
// station coordinates of a GNSS sight, the computation's empty selection;
// and a picture of each under the build folder.
#include "fieldwork/ui/CAnglesSeulsDialog.h"
#include "fieldwork/ui/CDialogCalculStation.h"
#include "fieldwork/ui/CDialogCoordonneesStation.h"
#include "fieldwork/ui/CDialogMiseEnStation.h"
#include "fieldwork/ui/CDialogOrientationVisee.h"
#include "fieldwork/ui/CDialogViseeArriere.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/ui/DialogItemText.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>

namespace {

class StationDialogsTest : public ::testing::Test {
protected:
    void Click(GDialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    void Save(QWidget& dialog, const char* name) {
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        dialog.show();
        QCoreApplication::processEvents();
        const QString path = QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name);
        EXPECT_TRUE(dialog.grab().toImage().save(path)) << name;
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(StationDialogsTest, TheSetUpStaysOpenOnAnEmptyNameAZeroHeightAndAPivot) {
    CStationVavo station(&doc);
    station.m_strNumSt = "ST1";
    CDialogMiseEnStation d(doc, station, nullptr, nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_NE(DialogItemText(&d, CDialogMiseEnStation::kGuidage).find("STATION INDEPENDANTE"),
              std::string::npos);
    Save(d, "458-mise-en-station.png");

    std::vector<std::string> messages;
    host.answer = [&](unsigned, const std::string& text) {
        messages.push_back(text);
        return kIdYes;
    };
    SetDialogItemText(&d, CDialogMiseEnStation::kNom, "");
    Click(d, CDialogMiseEnStation::kValider);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez renseigner le nom de la nouvelle station");
    EXPECT_EQ(d.Result(), -1);
    SetDialogItemText(&d, CDialogMiseEnStation::kNom, "ST1");
    SetDialogItemText(&d, CDialogMiseEnStation::kHt, "0");
    Click(d, CDialogMiseEnStation::kReleve);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "La hauteur tourillon est à Zéro, voulez vous la saisir?");
    EXPECT_EQ(d.Result(), -1);
    SetDialogItemText(&d, CDialogMiseEnStation::kHt, "1.55");
    Click(d, CDialogMiseEnStation::kReleve);
    EXPECT_EQ(d.Result(), 3951);
    EXPECT_DOUBLE_EQ(station.m_dHt, 1.55);

    // The current station is a GNSS pivot: ANNULER is refused.
    auto pivot = std::make_unique<CStationVavo>(&doc);
    pivot->m_strNumSt = "GPS1";
    doc.AddStation(pivot, -1, false);
    auto fix = std::make_unique<CVisee>();
    fix->m_strStation = "GPS1";
    fix->m_strPoint = "P";
    doc.m_arrVisees.Add(std::move(fix));
    CDialogMiseEnStation again(doc, station, nullptr, doc.FindStationByName("GPS1"));
    ASSERT_TRUE(again.Create());
    Click(again, CDialogMiseEnStation::kAnnuler);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2],
              "La dernière station est un pivot GPS, vous devez obligatoirement créer une nouvelle station");
    EXPECT_EQ(again.Result(), -1);
}

TEST_F(StationDialogsTest, AnglesOnlyClosedWithEscapeKeepsTheAngles) {
    int choice = 0;
    CAnglesSeulsDialog d(choice);
    ASSERT_TRUE(d.Create());
    Save(d, "381-angles-seuls.png");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&d, &escape);
    EXPECT_EQ(choice, 1);

    struct Case {
        int button, choice;
    } cases[] = {{CAnglesSeulsDialog::kRabattement, 2}, {CAnglesSeulsDialog::kElevation, 3}};
    for (const Case& k : cases) {
        int c = 0;
        CAnglesSeulsDialog b(c);
        ASSERT_TRUE(b.Create());
        Click(b, k.button);
        EXPECT_EQ(c, k.choice);
    }
}

TEST_F(StationDialogsTest, TheBackSightShowsItsDifferencesAndTakesThePrismHeight) {
    CFieldWork::BackSight sight{"S1", 0.012, -0.004, 1.6};
    CDialogViseeArriere d(sight);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(DialogItemText(&d, CDialogViseeArriere::kEcartDistance), "0.012");
    Save(d, "717-visee-arriere.png");
    SetDialogItemText(&d, CDialogViseeArriere::kHauteurPrisme, "1.75");
    Click(d, 1);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_DOUBLE_EQ(sight.hp, 1.75);
}

TEST_F(StationDialogsTest, StationCoordinatesEnableTheirFieldsByTheirChecks) {
    CStationVavo station(&doc);
    CDialogCoordonneesStation d(doc, station);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.GetDlgItem(CDialogCoordonneesStation::kX)->isEnabled());
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogCoordonneesStation::kConnuXY))->setChecked(true);
    Click(d, CDialogCoordonneesStation::kConnuXY);
    EXPECT_TRUE(d.GetDlgItem(CDialogCoordonneesStation::kX)->isEnabled());
    EXPECT_TRUE(station.m_nFlags & CStationVavo::kKnownXY);
    Save(d, "742-coordonnees-station.png");
}

TEST_F(StationDialogsTest, TheSightDialogAndTheComputationWithoutSelection) {
    CVisee sight;
    sight.m_strPoint = "A";
    sight.m_dDsp = 25.0;
    CDialogOrientationVisee d(doc, sight, nullptr, false);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Picture(), 907);
    Save(d, "8522-point-vise.png");
    std::vector<std::string> messages;
    host.answer = [&](unsigned, const std::string& text) {
        messages.push_back(text);
        return kIdOk;
    };
    Click(d, 1);
    ASSERT_EQ(messages.size(), 1u) << "a point with no position of its own is refused";
    EXPECT_EQ(d.Result(), -1);
    sight.m_nFlags |= CVisee::kKnownXY;
    SetDialogItemText(&d, CDialogOrientationVisee::kAvant, "10");
    Click(d, 1);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_NEAR(sight.m_dDsp, 25.1, 1e-9);

    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S";
    doc.AddStation(station, -1, false);
    XResectionList list;
    CStationComputation c(doc, *doc.FindStationByName("S"), list);
    CDialogCalculStation calcul(c);
    messages.clear();
    ASSERT_TRUE(calcul.Create());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Vous devez au moins sélectionner deux visées");
    Save(calcul, "395-calcul-station.png");
    Click(calcul, CDialogCalculStation::kNouvelleVisee);
    EXPECT_EQ(calcul.Result(), 2251);
}

} // namespace
