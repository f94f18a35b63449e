// The GNSS dialogs off screen: the base's refusals that keep it open and its
// receiver values, the recording's refusals, the averaging's list and
// options, the tracing's options, the pivot's height; a picture of each
// under the build folder.
#include "fieldwork/ui/GnssDialogs.h"
#include "fieldwork/ui/CGPSBaseDialog.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/ui/DialogItemText.h"
#include "fieldwork/CFieldWork.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>

namespace {

class GnssReceiverDialogsTest : public ::testing::Test {
protected:
    // Makes the fixture's document the current one, for code that reaches it through the
    // application services rather than by argument.
    void SetUp() override { app.currentDoc = &doc; }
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
    // Works on a local copy of the messages and returns the last one by value. With no message it
    // gives an empty string, so a comparison fails cleanly instead of reading the back of an empty
    // list.
    std::string LastMessage() const {
        const auto messages = host.Messages();
        return messages.empty() ? std::string() : messages.back();
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(GnssReceiverDialogsTest, TheBaseStaysOpenUntilItsPointConvertsAndTakesTheReceiversValues) {
    CFieldWork work(doc);
    std::uint64_t clock = 50000;
    // A fixed clock, so nothing in this test depends on real time.
    work.ticks = [&] { return clock; };
    work.m_lastMesure.m_dXpt = 652010.0, work.m_lastMesure.m_dYpt = 6862020.0,
    work.m_lastMesure.m_dZpt = 101.5;
    work.m_dHauteurPrisme = 2.0;
    doc.m_dCsteAntenne = 0.1;
    doc.m_fPDOP = 1.25f;
    CStationVavo base;
    // Passed to the dialog as the height of the base, and separate from the 2.0 of the pole used
    // for the last measurement.
    double ht = 1.5;
    CGPSBaseDialog d(doc, work, base, ht);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(DialogItemText(&d, CGPSBaseDialog::kNom), "ST1");
    EXPECT_EQ(DialogItemText(&d, CGPSBaseDialog::kPdop), "1.25");
    EXPECT_EQ(DialogItemText(&d, CGPSBaseDialog::kRecepteurX), "652010.000");
    Click(d, CGPSBaseDialog::kValeursGps);
    // The measured height is carried up the pole and down to the base: 101.5 + 2.0 + 0.1 - 1.5 =
    // 102.1.
    EXPECT_EQ(DialogItemText(&d, CGPSBaseDialog::kZ), "102.100");
    Save(d, "642-base.png");

    // No coordinate system: the dialog stays.
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), -1);
    EXPECT_EQ(LastMessage(), "Vous devez choisir un système de coordonnées dans les préférences");
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    SetDialogItemText(&d, CGPSBaseDialog::kX, "652000");
    SetDialogItemText(&d, CGPSBaseDialog::kY, "6862000");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    // Acceptance writes the station passed by reference and also records it as the instrument's
    // last station in the document.
    EXPECT_DOUBLE_EQ(base.m_dXst, 652000.0);
    EXPECT_EQ(doc.m_linkInstrument.LastStation.m_strNumSt, "ST1");

    CGPSBaseDialog pick(doc, work, base, ht);
    ASSERT_TRUE(pick.Create());
    // Ends the dialog with an id of its own, so the caller can tell a request to pick in the
    // drawing from OK and Cancel.
    Click(pick, CGPSBaseDialog::kSaisieDessin);
    EXPECT_EQ(pick.Result(), CGPSBaseDialog::kIdSaisieDessin);
}

TEST_F(GnssReceiverDialogsTest, TheRecordingStartsFromItsDefaultsAndRefusesWhatTheReceiverCannotTake) {
    // Neither this name nor the period below is what the dialog shows: it opens on its own
    // defaults, SIT1 and 1.00.
    std::string site = "X";
    double period = 5.0;
    CDialogEnregistrerPosition d(site, period);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(DialogItemText(&d, CDialogEnregistrerPosition::kSite), "SIT1");
    EXPECT_EQ(DialogItemText(&d, CDialogEnregistrerPosition::kPeriode), "1.00");
    Save(d, "640-enregistrements.png");
    // Five characters are refused, while the two of "AB" are accepted further down.
    SetDialogItemText(&d, CDialogEnregistrerPosition::kSite, "ABCDE");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), -1);
    EXPECT_EQ(LastMessage(), "Le nom du site doit avoir 4 caractères");
    SetDialogItemText(&d, CDialogEnregistrerPosition::kSite, "AB");
    // The name now passes, so the message moves on to the period. 0.05 is refused and 0.1
    // accepted, so the lower limit lies between the two.
    SetDialogItemText(&d, CDialogEnregistrerPosition::kPeriode, "0.05");
    d.Press(platform::kIdOk);
    EXPECT_EQ(LastMessage(), "La période d'enregistrement doit être positive");
    SetDialogItemText(&d, CDialogEnregistrerPosition::kPeriode, "0.1");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    // Both results come back through the references given to the constructor.
    EXPECT_EQ(site, "AB");
    EXPECT_DOUBLE_EQ(period, 0.1);
}

TEST_F(GnssReceiverDialogsTest, AveragingTracingAndPivotShowAndKeepTheirValues) {
    XGeneralOptions options;
    options.m_wMoyennageNbPoints = 15;
    CDialogMoyennageGPS averaging(options);
    ASSERT_TRUE(averaging.Create());
    // qobject_cast gives null for a missing control or one of another type, so the assertion stops
    // the test before the pointer is used.
    auto* counts =
        qobject_cast<QComboBox*>(platform::FindControl(&averaging, CDialogMoyennageGPS::kNbPoints));
    ASSERT_TRUE(counts);
    // Eleven choices run from 3 to 30, and the one shown is picked by matching the option's value,
    // 15.
    ASSERT_EQ(counts->count(), 11);
    EXPECT_EQ(counts->itemText(0), "3");
    EXPECT_EQ(counts->itemText(10), "30");
    EXPECT_EQ(counts->currentText(), "15");
    // Each radio pair keeps its own choice.
    auto checked = [&](int id) {
        return qobject_cast<QAbstractButton*>(platform::FindControl(&averaging, id))->isChecked();
    };
    // Both buttons are checked at once, which a single exclusive group would not allow.
    EXPECT_TRUE(checked(CDialogMoyennageGPS::kApresDeclenchement));
    EXPECT_TRUE(checked(CDialogMoyennageGPS::kSurDeclenchement));
    Save(averaging, "699-moyenne-gps.png");
    // Changes one pair and leaves the other alone. After OK the two options differ, 1 and 0, so
    // each pair is stored on its own.
    qobject_cast<QAbstractButton*>(platform::FindControl(&averaging, CDialogMoyennageGPS::kAuto))
        ->setChecked(true);
    SetDialogItemText(&averaging, CDialogMoyennageGPS::kEcartXY, "0.2");
    averaging.Press(platform::kIdOk);
    EXPECT_EQ(options.m_bMoyennageAuto, 1);
    EXPECT_EQ(options.m_bMoyennageDeclencheAuto, 0);
    EXPECT_DOUBLE_EQ(options.m_dMoyennageEcartXY, 0.2);
    // The list was not touched, so writing the dialog back must give the same count.
    EXPECT_EQ(options.m_wMoyennageNbPoints, 15);

    CDialogTracageGPS tracing(options);
    ASSERT_TRUE(tracing.Create());
    EXPECT_EQ(DialogItemText(&tracing, CDialogTracageGPS::kSecondes), "10");
    Save(tracing, "716-mode-tracage.png");
    // Choosing the distance button is what sets m_bTracageTemps to 0; the metres are typed
    // separately.
    qobject_cast<QAbstractButton*>(platform::FindControl(&tracing, CDialogTracageGPS::kDistance))
        ->setChecked(true);
    SetDialogItemText(&tracing, CDialogTracageGPS::kMetres, "2.5");
    tracing.Press(platform::kIdOk);
    EXPECT_EQ(options.m_bTracageTemps, 0);
    EXPECT_DOUBLE_EQ(options.m_dTracageEcartMetres, 2.5);

    // Held by reference in the dialog: the typed 1.8 replaces 2.0 here once OK is pressed.
    double pole = 2.0;
    const std::string quality = "FIXE HPOS=0.010 VPOS=0.020 Nb sat=12 PDOP=1.200";
    CDialogCreationPivotGPS pivot(pole, quality);
    ASSERT_TRUE(pivot.Create());
    // The quality text is displayed exactly as given, with no reformatting.
    EXPECT_EQ(DialogItemText(&pivot, CDialogCreationPivotGPS::kQualite), quality);
    Save(pivot, "8589-pivot-gps.png");
    SetDialogItemText(&pivot, CDialogCreationPivotGPS::kHauteur, "1.8");
    pivot.Press(platform::kIdOk);
    EXPECT_EQ(pivot.Result(), platform::kIdOk);
    EXPECT_DOUBLE_EQ(pole, 1.8);
}

} // namespace
