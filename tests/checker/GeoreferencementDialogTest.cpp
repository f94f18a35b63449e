// "Géolocalisation": the observations it lists, the projection of the
// settings chosen, the messages on the selection, and the confirm button
// waiting for a computation.
#include "checker/ui/CGeoreferencementDialog.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "platform/gui/Commands.h"
#include "settings/InstrumentSections.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a document, stored projection settings and a list of the message texts shown.
// Message boxes are answered with OK at once, so no test waits for a user.
class GeoreferencementDialogTest : public ::testing::Test {
protected:
    // The Qt application has to exist before any widget is made, and the projection is written
    // before a dialog opens so that the dialog can show it as its choice.
    GeoreferencementDialogTest() {
        kst::test::EnsureApplication();
        WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            shown.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    // The responder holds a pointer to this fixture, so it is removed before the fixture goes
    // away. A later message box would otherwise call into a destroyed object.
    ~GeoreferencementDialogTest() override { SetXMessageBoxResponder(nullptr); }
    // A point known in the drawing at half the scale of its projected
    // position; measured by GNSS unless `gnss` is false.
    CVisee* File(const char* name, double e, double n, bool gnss = true) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_nFlags = CVisee::kKnownXY;
        if (gnss) {
            // Works backwards from the projected position to longitude and latitude, so that
            // projecting them again gives e and n. Without this step both angles stay unset and
            // the point does not qualify.
            CAssociationEllipseProjection system("RGF93 - Lambert 93");
            double h = 0;
            system.PlanaireToGeographiqueWGS84(e, n, 0, v->m_dLongitude, v->m_dLatitude, h);
        }
        // For example, e = 651080 gives x = 40. Every point follows this rule, which is why the
        // fit must find a scale of 0.5.
        v->m_dXpt = (e - 651000) / 2;
        v->m_dYpt = (n - 6861000) / 2;
        // The plain pointer is taken before the document is given the observation, and the tests
        // use it to compare identities.
        CVisee* held = v.get();
        doc.AddVisee(v, -1);
        return held;
    }
    // Calls the command handler directly with a click notification, so no real button or mouse
    // event takes part.
    void Click(GDialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> shown;
};

} // namespace

TEST_F(GeoreferencementDialogTest, ListsTheGnssPointsAndComputesOnTheSelection) {
    CHelmert helmert;
    std::string calage = "FSPIT", transforme = "LAMBERT";
    {
        // No common point to select: the fit waits.
        File("LOCAL0", 651500, 6861500, false);
        // This dialog is closed at the end of the block, before the larger set of points is added
        // and a second dialog lists them.
        CGeoreferencementDialog none(helmert, doc, calage, transforme);
        ASSERT_TRUE(none.Create());
        Click(none, CGeoreferencementDialog::kCalculer);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "Vous devez au moins sélectionner deux visées");
        EXPECT_FALSE(none.GetDlgItem(platform::kIdOk)->isEnabled());
        shown.clear();
    }
    std::vector<CVisee*> usable;
    for (int i = 0; i < 7; ++i) {
        // The northing grows with the square of i, so the points do not lie on one straight line:
        // i = 3 gives (651120, 6861135). The point without GNSS after P2 checks that such a point
        // in the middle is skipped.
        usable.push_back(File(("P" + std::to_string(i)).c_str(), 651000 + 40.0 * i, 6861000 + 15.0 * i * i));
        if (i == 2) File("LOCAL", 651500, 6861500, false);
    }
    CGeoreferencementDialog d(helmert, doc, calage, transforme);
    ASSERT_TRUE(d.Create());
    // A point without latitude or longitude is no common point.
    EXPECT_EQ(d.Candidates(), usable);
    EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(CGeoreferencementDialog::kProjection))->currentText().toStdString(),
              "RGF93 - Lambert 93");
    auto* grid = qobject_cast<QComboBox*>(d.GetDlgItem(CGeoreferencementDialog::kGrille));
    EXPECT_EQ(grid->currentIndex(), 0);
    EXPECT_EQ(grid->itemText(0).toStdString(), "Aucune");
    EXPECT_FALSE(d.GetDlgItem(platform::kIdOk)->isEnabled());

    // Three: told, and computed all the same.
    d.Grid()->SetSelectedRecords({0, 1, 2});
    Click(d, CGeoreferencementDialog::kCalculer);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Vous devez renseigner au moins 6 points homologues, vous en avez sélectionné que 3");
    // The warning does not stop the computation: the three points are in the fit and the confirm
    // button becomes available.
    EXPECT_EQ(helmert.GetCount(), 3u);
    EXPECT_TRUE(d.GetDlgItem(platform::kIdOk)->isEnabled());

    // Six or more: no message, and the fit starts again from them.
    shown.clear();
    d.Grid()->SetSelectedRecords({0, 1, 2, 3, 4, 5, 6});
    // The dialog was given calage itself, so the text typed here reaches the test's variable once
    // the computation has run.
    qobject_cast<QLineEdit*>(d.GetDlgItem(CGeoreferencementDialog::kCodeCalage))->setText("REPERE");
    Click(d, CGeoreferencementDialog::kCalculer);
    EXPECT_TRUE(shown.empty());
    // Seven, not ten: the three points of the earlier computation are not kept.
    EXPECT_EQ(helmert.GetCount(), 7u);
    EXPECT_LT(helmert.m_dEcartMax, 1e-3);
    EXPECT_NEAR(helmert.GetScale(), 0.5, 1e-6);
    EXPECT_EQ(calage, "REPERE");
    d.show();
    QCoreApplication::processEvents();
    d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/lorvex-georeferencing.png"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(CGeoreferencementDialog::kEcartMax))->text().toStdString(),
              "0.000");
}
