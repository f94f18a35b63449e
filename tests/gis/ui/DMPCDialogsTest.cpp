// The parcel and attachment-point editors of a cadastral modification
// document: the areas of the chosen contours and their difference, the
// checks of OK, and the points that must resolve.
#include "document/CKestDoc.h"
#include "document/VertexNumberDialog.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/ui/CPolyContourDialog.h"
#include "gis/ui/XDMPCDialogs.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <array>
#include <deque>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

// Fixture for the parcel, attachment point and document dialogs: a new document whose message
// boxes are all answered OK and their texts kept. A test that needs another reply sets its own
// responder, which TearDown clears in the same way.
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

    // Adds a closed w by h contour made straight from coordinates, with no field book points
    // behind it. Four vertices are enough, as SetClosed supplies the last side. The document owns
    // the contour; the pointer returned is only for use in the test.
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
    // The sizes are chosen to show the rounding: 40 × 25.01 is 1000.4 and is kept as 1000, while
    // 40 × 24.5 is 980. The difference is then 20, which is 2.0 percent of 1000.
    CContour* cadastre = Rectangle("CAD", 40, 25.01);
    CContour* terrain = Rectangle("TER", 40, 24.5);
    XParcelle parcel;
    parcel.m_pContourCadastre = cadastre;
    parcel.m_pContourTerrain = terrain;
    XDMPCParcelleMereDialog d(doc, parcel);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Combo(XDMPCParcelleMereDialog::kContourCadastre)->itemText(0), QString("Aucun"));
    EXPECT_EQ(d.Combo(XDMPCParcelleMereDialog::kContourCadastre)->currentText(), QString("CAD"));
    // The dialog holds the parcel by reference, and building it is enough to store the areas
    // there: no OK has been pressed yet.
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
    // The 980 stored earlier must not survive the contour it came from; the area goes back to 0
    // and the text of the difference is emptied.
    EXPECT_EQ(parcel.m_dSurfaceArpentee, 0);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(XDMPCParcelleMereDialog::kEcart)), QString(""));
}

// Each refused case has a single fault, so its message can only come from that check. The last
// case has no fault, and shows that a parcel may go without a cadastral contour.
TEST_F(DMPCDialogsTest, TheParcelsOkWantsKnownContoursANumberASectionAndOwners) {
    Rectangle("CAD", 10, 10);
    struct Case {
        const char* contour;
        const char* number;
        const char* section;
        const char* owners;
        // Null marks the case in which OK must be accepted.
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
        // One callback serves both outcomes: it fills the fields and presses OK, then Cancel if
        // the dialog is still there. Without that second click a refused OK would leave DoModal
        // waiting for ever.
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
            // Cancel as the result proves that the OK before it was refused.
            EXPECT_EQ(result, platform::kIdCancel) << c.message;
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(result, platform::kIdOk);
            EXPECT_TRUE(shown.empty());
            // "Aucun" is the entry for no contour: it passes the check of the name and is stored
            // as a null pointer.
            EXPECT_EQ(parcel.m_pContourCadastre, nullptr);
            EXPECT_EQ(parcel.m_strProprietaires, "Dupont");
        }
    }
}

// A point can be given as the number of a field book point or as a coordinate pair. OK is pressed
// twice in the same dialog: once with an unknown number, which must keep it open, and once with a
// pair that needs no field book entry.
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
    // The row shows what was typed on each side, so the pair is kept as text and not replaced by a
    // point number.
    EXPECT_EQ(point.GetRow(), "101 <=> (3.5, 4.5)");
}

TEST_F(DMPCDialogsTest, RenamingPrefixesTheFieldNameAndRefusesANameTheFieldBookHas) {
    // The order counts: C1 is at index 1, which is where the test later looks for R10. R12 and R13
    // are there beforehand to meet the renaming.
    for (const char* name : {"10", "C1", "11", "C2", "R12", "12", "C3", "R13", "13"}) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        doc.AddVisee(v, doc.m_arrVisees.GetCount());
    }
    XDMPC dmpc;
    // One pair for each outcome. C1 and C2 become R10 and R11; C3 would become R12, which is
    // taken; R13 already has the name it would get and passes without a message; C9 is not in the
    // field book.
    const std::pair<const char*, const char*> ties[] = {
        {"C1", "10"}, {"C2", "11"}, {"C3", "12"}, {"R13", "13"}, {"C9", "10"}};
    for (const auto& tie : ties) {
        auto point = std::make_unique<XPointCalage>();
        point->m_strPointCadastre = tie.first;
        point->m_strPointTerrain = tie.second;
        dmpc.m_arrPointsCalage.push_back(std::move(point));
    }
    XDMPCDialog d(doc, dmpc);
    ASSERT_TRUE(d.Create());
    app.messages.clear();
    shown.clear();
    // The question about renaming needs Yes, which the fixture's fixed OK does not give.
    SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
        shown.push_back(box.Text());
        return platform::kIdYes;
    });
    kst::test::Click(d, XDMPCDialog::kRenommer);
    EXPECT_EQ(
        shown,
        (std::vector<std::string>{
            "Voulez-vous renommer les points cadastres en préfixant les points terrains avec la lettre R?",
            "Impossible de renommer le point C3, le point R12 existe déjà dans le carnet",
            "Le point C9 n'existe pas dans le carnet"}));
    std::vector<std::string> rows;
    for (const auto& point : dmpc.m_arrPointsCalage)
        rows.push_back(point->GetRow());
    // A refused pair keeps its old name and does not stop the ones after it: R13 and C9 are still
    // dealt with after C3.
    EXPECT_EQ(rows, (std::vector<std::string>{"R10 <=> 10", "R11 <=> 11", "C3 <=> 12", "R13 <=> 13",
                                              "C9 <=> 10"}));
    // The field book point itself is renamed, not just the pair, so the two still agree.
    EXPECT_EQ(doc.m_arrVisees[1]->m_strPoint, "R10");
    EXPECT_EQ(d.List(XDMPCDialog::kPoints)->item(0)->text(), QString("R10 <=> 10"));
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/dmpc-422.png"));
}

TEST_F(DMPCDialogsTest, TheListDeletesTheDocumentClickedOfTwoEqualRows) {
    XDMPC* rows[3] = {};
    // The first two documents give the same row text and the third differs, so deleting row 1
    // tells a choice by place from a choice by text.
    for (int i = 0; i < 3; ++i) {
        auto dmpc = std::make_unique<XDMPC>();
        dmpc->m_strSection = i == 2 ? "AC" : "AB";
        dmpc->m_strDescription = "Division";
        rows[i] = dmpc.get();
        doc.AddDMPC(std::move(dmpc));
    }
    XDMPCListeDialog d(doc);
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(d.List()->count(), 3);
    EXPECT_EQ(d.Selected(), std::vector<XDMPC*>{rows[0]});
    for (int id : {XDMPCListeDialog::kCalculerSuperficies, XDMPCListeDialog::kGenererDMPC,
                   XDMPCListeDialog::kGenererDA, XDMPCListeDialog::kImprimer})
        EXPECT_TRUE(d.GetDlgItem(id)->isEnabled()) << id;
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/dmpc-list-423.png"));

    // The list opens with its first row selected; without clearing it, both equal rows would be
    // deleted.
    d.List()->clearSelection();
    d.List()->item(1)->setSelected(true);
    kst::test::Click(d, XDMPCListeDialog::kSupprimer);
    EXPECT_EQ(shown, std::vector<std::string>{"Voulez-vous supprimer les dmpc sélectionnés"});
    EXPECT_EQ(doc.GetDMPCs(), (std::vector<XDMPC*>{rows[0], rows[2]}));
    EXPECT_EQ(d.List()->count(), 2);

    shown.clear();
    d.List()->clearSelection();
    // With nothing selected the method itself tells the user and returns null, so its caller has
    // to expect null.
    EXPECT_EQ(d.GetSelectedDMPC(), nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"Vous devez sélectionner un DMPC dans la liste"});

    // The choice of one document gives the row's place.
    int chosen = -1;
    // The dialog writes the place of the row into chosen. Since the deletion two documents are
    // left, and place 1 is the one of section AC.
    XDMPCSelectionDialog choice(doc, chosen);
    OnNextModal([](platform::Dialog& e) {
        qobject_cast<QListWidget*>(e.GetDlgItem(XDMPCSelectionDialog::kList))->setCurrentRow(1);
        Click(e, 1);
    });
    EXPECT_EQ(choice.DoModal(), platform::kIdOk);
    EXPECT_EQ(chosen, 1);
}

// The cut of a drawn document from its list: the face of the daughter with a
// field contour becomes its cadastral contour through dialog 472, the face
// left over is offered to the daughter without one.
class DaughterCutTest : public DMPCDialogsTest {
protected:
    // The base comes first, then its responder is replaced by one that takes its replies from a
    // queue. Once the queue is empty every box gets OK, so a test lists replies only as far as
    // they matter.
    void SetUp() override {
        DMPCDialogsTest::SetUp();
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            shown.push_back(box.Text());
            if (answers.empty()) return platform::kIdOk;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        InstallXMessageBox();
        // Accepts the proposed vertex number unchanged, so that no second window interrupts the
        // cut.
        SetVertexNumberDialog([](std::string&) { return true; });
    }
    void TearDown() override {
        SetVertexNumberDialog({});
        SetXMessageHandler({});
        DMPCDialogsTest::TearDown();
    }
    // Like Rectangle, but for any outline: the points are given in order round it, without
    // repeating the first.
    CContour* Polygon(const std::string& name, std::initializer_list<std::array<double, 2>> points) {
        auto contour = std::make_unique<CContour>();
        contour->m_strName = name;
        for (const auto& p : points)
            contour->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0));
        contour->SetClosed(true);
        CContour* kept = contour.get();
        doc.AddContour(std::move(contour));
        return kept;
    }
    // Adds a daughter parcel to the mother, which owns it. A null field contour is allowed and
    // means a daughter not surveyed. The pointer stays good when more daughters are added, because
    // the array moves only the owning pointers and not the parcels.
    XParcelle* Daughter(XParcelle& mother, const char* number, CContour* field) {
        auto daughter = std::make_unique<XParcelle>();
        daughter->m_strSection = "AB";
        daughter->m_strNumero = number;
        daughter->m_pContourTerrain = field;
        mother.m_arrFilles.push_back(std::move(daughter));
        return mother.m_arrFilles.back().get();
    }
    std::deque<int> answers;
};

TEST_F(DaughterCutTest, TheListCutsTheSelectedDocumentIntoTheDaughtersContours) {
    auto owned = std::make_unique<XDMPC>();
    XDMPC* dmpc = owned.get();
    doc.AddDMPC(std::move(owned));
    auto mother = std::make_unique<XParcelle>();
    mother->m_strSection = "AB";
    mother->m_strNumero = "12";
    mother->m_pContourCadastre = Rectangle("M", 10, 10);
    // The field contour lies 0.2 inside the face from x = 0 to 4, so it points to that face
    // without matching its edges. Its own area is 3.6 × 9.6 = 34.56, which cannot be confused with
    // the 40 of the face.
    XParcelle* left = Daughter(*mother, "13", Polygon("T13", {{0.2, 0.2}, {3.8, 0.2}, {3.8, 9.8}, {0.2, 9.8}}));
    XParcelle* right = Daughter(*mother, "14", nullptr);
    dmpc->m_arrParcellesMeres.push_back(std::move(mother));

    XDMPCListeDialog d(doc);
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(d.GetDlgItem(XDMPCListeDialog::kCalculerSuperficies)->isEnabled());
    // Not drawn yet: no division line to cut along.
    Click(d, XDMPCListeDialog::kCalculerSuperficies);
    EXPECT_EQ(shown, std::vector<std::string>{
                         "Le DMPC doit être générer pour créer les contours des parcelles cadastrales filles"});
    EXPECT_EQ(left->m_dSurfaceGraphique, 0);

    // The line x = 4 cuts the 10 by 10 mother into faces of 40 and 60.
    XPolyline division;
    division.AddVertex(std::make_unique<XVertex>(4, 0, 0));
    division.AddVertex(std::make_unique<XVertex>(4, 10, 0));
    ASSERT_TRUE(dmpc->AddMember(&division));
    shown.clear();
    // Yes starts the creation; No then turns down the contour offered to daughter 14 for the face
    // left over.
    answers = {platform::kIdYes, platform::kIdNo};
    std::string proposed;
    OnNextModal([&](platform::Dialog& e) {
        EXPECT_EQ(e.TemplateId(), CPolyContourDialog::kTemplateId);
        EXPECT_EQ(e.windowTitle(), QString("Création de contour"));
        // The name is read before OK closes the dialog and checked afterwards: section, number and
        // the ending "-cad".
        proposed = platform::ControlText(e.GetDlgItem(CPolyContourDialog::kName)).toStdString();
        Set(e, CPolyContourDialog::kColor, "3");
        Click(e, 1);
    });
    Click(d, XDMPCListeDialog::kCalculerSuperficies);
    EXPECT_EQ(shown,
              (std::vector<std::string>{
                  "Voulez-vous créer les contours cadastres correspondant aux contours terrains",
                  "Voulez-vous créer le contour cadastre pour la parcelle fille AB 14 avec une superficie "
                  "graphique de 60 m²"}));
    EXPECT_EQ(proposed, "AB13-cad");
    ASSERT_NE(left->m_pContourCadastre, nullptr);
    EXPECT_EQ(left->m_pContourCadastre, doc.FindContour("AB13-cad"));
    EXPECT_EQ(left->m_pContourCadastre->m_nColor, 3);
    EXPECT_EQ(left->m_pContourCadastre->Links().size(), 4u);
    // The daughter gets the area of the face, 4 × 10, and not that of her field contour.
    EXPECT_EQ(left->m_dSurfaceGraphique, 40);
    // The sign is dropped because the test does not fix the direction in which the contour runs.
    EXPECT_DOUBLE_EQ(std::fabs(left->m_pContourCadastre->ComputeSurface()), 40);
    EXPECT_EQ(right->m_pContourCadastre, nullptr);
    EXPECT_EQ(dmpc->m_arrParcellesMeres.front()->m_dSurfaceGraphique, 100);
    // The line is a local variable and the document outlives it, so it has to be taken out before
    // the test ends.
    dmpc->RemoveMember(&division);
}

} // namespace
