// The sighted-point dialog: D before G, the GNSS validation's question, a
// known GNSS point renamed after the names already borne, and the point's
// name asked at OK.
#include "codification/ui/CDialogConnaissancesVisee.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The document holds station S1 and three observations from it, of P, PR1 and 10, in that order.
// The tests edit the last one, and the other two supply names already in use and receivers for
// spread coordinates.
class ConnaissancesViseeTest : public ::testing::Test {
protected:
    ConnaissancesViseeTest() {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S1";
        doc.AddStation(station, 0, false);
        for (const char* point : {"P", "PR1", "10"}) {
            // Inserting at the current count appends, so the indexes 0, 1 and 2 follow the order
            // of the names.
            CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
            v->m_strPoint = point;
            v->m_strStation = "S1";
        }
        visee = doc.GetViseeAt(2);
        visee->m_dAz = 100.0, visee->m_dDsp = 10.0, visee->m_dDz = 100.0;
    }
    ~ConnaissancesViseeTest() override { SetXMessageBoxResponder(nullptr); }
    static void Press(GDialog& d, int id) {
        // The result is reset before each command, so -1 afterwards means that this press did not
        // close the dialog.
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    static void Set(GDialog& d, int id, const char* text) {
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    CVisee* visee = nullptr;
    std::vector<std::string> messages;
    // Read when a box is answered, not when the responder is installed, so a test can change the
    // reply between two presses.
    int answer = 1;
};

TEST_F(ConnaissancesViseeTest, TheListLeavesOutTheCallersStation) {
    auto other = std::make_unique<CStationVavo>(&doc);
    other->m_strNumSt = "S2";
    doc.AddStation(other, 1, false);
    CDialogConnaissancesVisee d(&doc, visee, doc.FindStation("S1"));
    ASSERT_TRUE(d.Create());
    QStringList names;
    for (int i = 0; i < d.PointBox()->count(); ++i)
        names << d.PointBox()->itemText(i);
    // S2 is offered although nothing sights it, and S1 is left out as the station passed in. The
    // edited observation's own name, 10, is missing from the list but stands in the edit text.
    EXPECT_EQ(names, (QStringList{"P", "PR1", "S2"}));
    EXPECT_EQ(d.PointBox()->currentText(), "10");
}

TEST_F(ConnaissancesViseeTest, DBeatsG) {
    CDialogConnaissancesVisee d(&doc, visee, nullptr);
    ASSERT_TRUE(d.Create());
    Set(d, CDialogConnaissancesVisee::kD, "10");
    Set(d, CDialogConnaissancesVisee::kG, "30");
    Set(d, CDialogConnaissancesVisee::kA, "100");
    Press(d, platform::kIdOk);
    // The 100 typed adds one metre to the 10.0 of the fixture.
    EXPECT_DOUBLE_EQ(visee->m_dDsp, 11.0);
    // e = -0.10 m over 11 m, in grads.
    EXPECT_NEAR(visee->m_dAz, 100.0 - 0.10 / 11.0 * 200.0 / 3.14159265358979323846, 1e-9);
}

TEST_F(ConnaissancesViseeTest, AnEmptyPointIsAsked) {
    CDialogConnaissancesVisee d(&doc, visee, nullptr);
    ASSERT_TRUE(d.Create());
    d.PointBox()->setEditText("");
    Press(d, platform::kIdOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez renseigner le nom du point visé");
    EXPECT_EQ(d.result(), -1);
    // A refused OK writes nothing back: the distance is still the fixture's.
    EXPECT_DOUBLE_EQ(visee->m_dDsp, 10.0);
}

TEST_F(ConnaissancesViseeTest, TheGnssValidationAsksWithTheMode) {
    visee->m_nFlags |= CVisee::kLocalisee;
    visee->m_dGpsMode = 4;
    // Latitude and longitude are stored in radians, hence the conversion from degrees.
    visee->m_dLatitude = 48.85 * 3.14159265358979323846 / 180.0;
    visee->m_dLongitude = 2.35 * 3.14159265358979323846 / 180.0;
    visee->m_dHauteur = 100.0;
    CDialogConnaissancesVisee d(&doc, visee, nullptr);
    ASSERT_TRUE(d.Create());
    // Without a coordinate system the press ends with this message and the question is not
    // reached.
    Press(d, CDialogConnaissancesVisee::kValidateGps);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez choisir un système de coordonnées dans les préférences");
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    answer = platform::kIdNo;
    Press(d, CDialogConnaissancesVisee::kValidateGps);
    ASSERT_EQ(messages.size(), 2u);
    // Mode 4 set above is what the question words as FIXED.
    EXPECT_EQ(messages[1], "Voulez-vous valider les coordonnées géographiques du GPS: mode FIXED?");
    // After the answer No, neither of the known flags may be set.
    EXPECT_EQ(visee->m_nFlags & (CVisee::kKnownXY | CVisee::kKnownZ), 0u);
}

TEST_F(ConnaissancesViseeTest, AKnownGnssPointTakesTheFirstFreeName) {
    visee->m_strPoint = "P";
    // A position that is not zero makes this a GNSS point, which is what leads to the renaming at
    // OK.
    visee->m_dLatitude = 0.8, visee->m_dLongitude = 0.04;
    CDialogConnaissancesVisee d(&doc, visee, nullptr);
    ASSERT_TRUE(d.Create());
    // Chosen at opening, P gave its flags; the point is then said known.
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogConnaissancesVisee::kKnownXY))->setChecked(true);
    Press(d, CDialogConnaissancesVisee::kKnownXY);
    Set(d, CDialogConnaissancesVisee::kX, "5");
    Press(d, platform::kIdOk);
    // P and PR1 are both borne by other observations, so the first free name is PR2.
    EXPECT_EQ(visee->m_strPoint, "PR2");
    // No other observation bears that name: nothing spread.
    EXPECT_EQ(doc.GetViseeAt(0)->m_dXpt, 0.0);
}

TEST_F(ConnaissancesViseeTest, KnownCoordinatesGoToTheOtherSightings) {
    CDialogConnaissancesVisee d(&doc, visee, nullptr);
    ASSERT_TRUE(d.Create());
    // The same name as observation 1. This sighting has no GNSS position, so the name is kept and
    // the coordinates can spread.
    d.PointBox()->setEditText("PR1");
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogConnaissancesVisee::kKnownXY))->setChecked(true);
    Press(d, CDialogConnaissancesVisee::kKnownXY);
    // Ticking the box opens the coordinate fields for typing.
    EXPECT_TRUE(d.GetDlgItem(CDialogConnaissancesVisee::kX)->isEnabled());
    Set(d, CDialogConnaissancesVisee::kX, "12.5");
    Set(d, CDialogConnaissancesVisee::kY, "7");
    Press(d, platform::kIdOk);
    const CVisee* other = doc.GetViseeAt(1);
    EXPECT_EQ(visee->m_strPoint, "PR1");
    EXPECT_DOUBLE_EQ(other->m_dXpt, 12.5);
    EXPECT_DOUBLE_EQ(other->m_dYpt, 7.0);
    // The known flag travels with the coordinates, not the values alone.
    EXPECT_TRUE(other->m_nFlags & CVisee::kKnownXY);
}

} // namespace
