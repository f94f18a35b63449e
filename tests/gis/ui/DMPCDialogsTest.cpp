// The parcel and attachment-point editors of a cadastral modification
// document: the areas of the chosen contours and their difference, the
// checks of OK, and the points that must resolve.
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/ui/XDMPCDialogs.h"
#include "platform/gui/Controls.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

class DMPCDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        if (!doc.FindLayer("0")) doc.AddLayer("0");
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            shown.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    void TearDown() override { SetXMessageBoxResponder(nullptr); }

    CContour* Rectangle(const std::string& name, double w, double h) {
        auto contour = std::make_unique<CContour>();
        contour->m_strName = name;
        const double xy[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (const auto& p : xy)
            contour->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0));
        contour->SetClosed(true);
        CContour* kept = contour.get();
        doc.AddContour(std::move(contour));
        return kept;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> shown;
};

TEST_F(DMPCDialogsTest, TheParcelShowsItsContoursAreasAndTheirDifference) {
    CContour* cadastre = Rectangle("CAD", 40, 25.01);
    CContour* terrain = Rectangle("TER", 40, 24.5);
    XParcelle parcel;
    parcel.m_pContourCadastre = cadastre;
    parcel.m_pContourTerrain = terrain;
    XDMPCParcelleMereDialog d(doc, parcel);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Combo(XDMPCParcelleMereDialog::kContourCadastre)->itemText(0), QString("Aucun"));
    EXPECT_EQ(d.Combo(XDMPCParcelleMereDialog::kContourCadastre)->currentText(), QString("CAD"));
    EXPECT_EQ(parcel.m_dSurfaceGraphique, 1000);
    EXPECT_DOUBLE_EQ(parcel.m_dSurfaceArpentee, 980);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(XDMPCParcelleMereDialog::kEcart)),
              QString("20 m   2.0 pourcent"));
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(XDMPCParcelleMereDialog::kSurfaceGraphique)).toDouble(), 1000);
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/parcelle-424.png"));

    // No field contour: no surveyed area, no difference.
    d.Combo(XDMPCParcelleMereDialog::kContourTerrain)->setCurrentIndex(0);
    d.RefreshAreas();
    EXPECT_EQ(parcel.m_dSurfaceArpentee, 0);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(XDMPCParcelleMereDialog::kEcart)), QString(""));
}

TEST_F(DMPCDialogsTest, TheParcelsOkWantsKnownContoursANumberASectionAndOwners) {
    Rectangle("CAD", 10, 10);
    struct Case {
        const char* contour;
        const char* number;
        const char* section;
        const char* owners;
        const char* message;
    };
    const Case cases[] = {
        {"XYZ", "12", "AB", "Dupont", "Le contour XYZ n'existe pas"},
        {"CAD", "", "AB", "Dupont", "Vous devez renseigner un numéro de parcelle"},
        {"CAD", "12", "", "Dupont", "Vous devez renseigner une section"},
        {"CAD", "12", "AB", "", "Vous devez renseigner un propriétaire"},
        {"Aucun", "12", "AB", "Dupont", nullptr},
    };
    for (const Case& c : cases) {
        XParcelle parcel;
        shown.clear();
        XDMPCParcelleMereDialog d(doc, parcel);
        OnNextModal([&](platform::Dialog& e) {
            Set(e, XDMPCParcelleMereDialog::kContourCadastre, c.contour);
            Set(e, XDMPCParcelleMereDialog::kNumero, c.number);
            Set(e, XDMPCParcelleMereDialog::kSection, c.section);
            Set(e, XDMPCParcelleMereDialog::kProprietaires, c.owners);
            Click(e, 1);
            // A refused OK leaves it open: Cancel closes it.
            if (e.isVisible()) Click(e, 2);
        });
        const int result = d.DoModal();
        if (c.message) {
            EXPECT_EQ(result, platform::kIdCancel) << c.message;
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(result, platform::kIdOk);
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(parcel.m_pContourCadastre, nullptr);
            EXPECT_EQ(parcel.m_strProprietaires, "Dupont");
        }
    }
}

TEST_F(DMPCDialogsTest, AnAttachmentPointNeedsBothPointsToResolve) {
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = "101";
    v->m_nFlags |= CVisee::kKnownXY;
    doc.AddVisee(v, 0);
    XPointCalage point;
    XDMPCPointCalageDialog d(doc, point);
    OnNextModal([&](platform::Dialog& e) {
        EXPECT_EQ(qobject_cast<QComboBox*>(e.GetDlgItem(XDMPCPointCalageDialog::kPointCadastre))->itemText(0),
                  QString("101"));
        Set(e, XDMPCPointCalageDialog::kPointCadastre, "101");
        Set(e, XDMPCPointCalageDialog::kPointTerrain, "999");
        Click(e, 1);
        EXPECT_TRUE(e.isVisible());
        Set(e, XDMPCPointCalageDialog::kPointTerrain, "(3.5, 4.5)");
        Click(e, 1);
    });
    EXPECT_EQ(d.DoModal(), platform::kIdOk);
    // The document tells of the point it does not know.
    EXPECT_EQ(app.messages, std::vector<std::string>{"Il n'existe pas de visée sur 999"});
    EXPECT_EQ(point.GetRow(), "101 <=> (3.5, 4.5)");
}

} // namespace
