// The folding planes: observations folded into the plan and back, the plane
// list's choices, and the field book's fold command through the list.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/PlaneFolding.h"
#include "geodesy/CProjectionPlane.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/GModalDialog.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaBitmap.h"
#include "view/ui/CDialogRabattement.h"
#include "view/ui/CDialogRabattementSelection.h"
#include "view/ui/CFoldingPlanePart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Drives folding against a CKestDoc, first by calling FoldPlaneVisees and UnfoldPlaneVisees
// directly, then through the plane list, the plane dialog and the commands that open them. Dialogs
// opened modally are answered by the responder set in the constructor, which logs the template id
// in opened and looks it up in answers, so a test must fill answers before the call that opens the
// dialog. Dialogs built inside a test are driven with Create and Press instead. Planes are
// numbered by their index in m_arrPlanes, one less than their row in the list, where row 0 is
// "Aucune".
class FoldingPlanes : public ::testing::Test {
protected:
    FoldingPlanes() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        // Takes the place of the user for modal dialogs. The lambda holds this, so it may only
        // stay installed while the fixture lives.
        GModalDialog::SetResponder([this](GModalDialog& d) {
            opened.push_back(d.TemplateId());
            auto it = answers.find(d.TemplateId());
            // A dialog without a prepared answer counts as cancelled, which is how the tests get
            // their Cancel case without writing one.
            if (it == answers.end()) return platform::kIdCancel;
            it->second(d);
            // Result() is still negative when the answer did not close the dialog, for instance
            // because OK was refused. That too is reported as Cancel, so a modal call gets a
            // definite button id.
            return d.Result() < 0 ? platform::kIdCancel : d.Result();
        });
        // Message boxes have a single answer for all texts. A test that needs No sets boxAnswer
        // before pressing, and checks the wording afterwards in boxes.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return boxAnswer;
        });
    }
    // The responders and the plane list hook outlive a fixture. Without these resets a later test
    // would call lambdas whose this is gone, or find a list already installed where it expects
    // none.
    ~FoldingPlanes() override {
        GModalDialog::SetResponder(nullptr);
        SetXMessageBoxResponder(nullptr);
        PlaneListDialogHook() = nullptr;
    }
    // Plane -1 leaves the observation on no plane; 0 or more is an index in m_arrPlanes. The index
    // is not checked here, so the plane may be added before or after the point.
    CVisee* Point(const std::string& name, double x, double y, double z, int plane = -1) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        v->m_nNumScu = plane;
        // The raw pointer is read first because AddVisee takes the unique_ptr by reference and may
        // empty it. Tests use it to watch the coordinates change in place.
        CVisee* raw = v.get();
        doc.AddVisee(v, -1);
        return raw;
    }
    // The plane passes through (x, 0, 0) and (x + 10, 0, 0) with no third point, which gives a
    // vertical plane along X. World Y is then the distance from the plane and world Z the height
    // on it. dx is the X offset of the folded drawing, and the Y offset is 0.
    CProjectionPlane* Plane(const std::string& name, double x, double dx = 0) {
        const double p1[3] = {x, 0, 0}, p2[3] = {x + 10, 0, 0};
        doc.m_arrPlanes.push_back(std::make_unique<CProjectionPlane>(p1, p2, nullptr, dx, 0));
        doc.m_arrPlanes.back()->SetName(name);
        // The vector holds unique_ptrs, so this pointer stays valid when more planes are added,
        // until this plane itself is removed or replaced.
        return doc.m_arrPlanes.back().get();
    }
    // The id must belong to a QLineEdit, since the result of the cast is used at once.
    static void SetText(GDialog& d, int id, const char* text) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(id))->setText(QString::fromUtf8(text));
    }
    static QComboBox* List(GDialog& d) {
        return qobject_cast<QComboBox*>(d.GetDlgItem(CDialogRabattementSelection::kList));
    }
    // Reads the rows afresh at each call, so comparing before and after a button press shows
    // whether the list was filled again.
    static std::vector<std::string> Items(GDialog& d) {
        std::vector<std::string> items;
        for (int i = 0; i < List(d)->count(); ++i)
            items.push_back(List(d)->itemText(i).toStdString());
        return items;
    }
    // The plane dialog answered with a name typed and OK.
    void NamePlane(const char* name) {
        // Only the name is typed. The points and offsets stay those the dialog opened with, so a
        // test can check the values proposed for a new plane.
        answers[CDialogRabattement::kTemplatePlan] = [name](GModalDialog& d) {
            SetText(d, 1167, name);
            d.Press(platform::kIdOk);
        };
    }

    // Declared before doc, so it is constructed first and destroyed last, and is there for the
    // whole life of the document.
    FakeAppServices app;
    CKestDoc doc;
    std::map<unsigned, std::function<void(GModalDialog&)>> answers;
    std::vector<unsigned> opened;
    std::vector<std::string> boxes;
    // Yes by default: a test that says nothing lets the action go ahead, and one checking a
    // refusal must set kIdNo.
    int boxAnswer = platform::kIdYes;
};

using V = std::vector<std::string>;

// Folds two points of plane 0 while a point of plane 1 and a free one look on, then unfolds them.
// The round trip must be exact to 1e-9, because the measured position is rebuilt from the folded
// coordinates and m_dDistPlan.
TEST_F(FoldingPlanes, FoldingAndUnfoldingGiveTheMeasuredPointsBack) {
    // The vertical plane y = 0 along X, its folded drawing 50 m right.
    Plane("Façade nord", 0, 50);
    Plane("Pignon", 100);
    CVisee* a = Point("A", 2, 1.5, 3, 0);
    CVisee* b = Point("B", 5, -2, 1.5, 0);
    CVisee* other = Point("C", 7, 1, 2, 1);
    CVisee* free = Point("D", 8, 1, 2);

    // The result is the number of points moved: A and B belong to plane 0, while C and D are
    // passed over.
    EXPECT_EQ(FoldPlaneVisees(doc, 0, false), 2);
    // Along the plane and up it, beside the plan; the depth kept apart.
    EXPECT_NEAR(a->m_dXpt, 52, 1e-9);
    EXPECT_NEAR(a->m_dYpt, 3, 1e-9);
    // The sign of the depth depends on which side the plane faces, so only its size is checked.
    // The unfolding below shows that the sign is kept, as B comes back at Y = -2.
    EXPECT_NEAR(std::abs(a->m_dDistPlan), 1.5, 1e-9);
    EXPECT_EQ(a->m_dZpt, 3) << "the measured Z stays";
    EXPECT_NEAR(b->m_dXpt, 55, 1e-9);
    EXPECT_NEAR(std::abs(b->m_dDistPlan), 2, 1e-9);
    // Folding again must move nothing. A second pass would take 52 as a measured X and add the
    // offset again, giving 102.
    EXPECT_EQ(FoldPlaneVisees(doc, 0, false), 0) << "folded points are not folded twice";
    EXPECT_NEAR(a->m_dXpt, 52, 1e-9);
    EXPECT_EQ(other->m_dXpt, 7) << "another plane's point stays";
    EXPECT_EQ(free->m_dXpt, 8);

    EXPECT_EQ(UnfoldPlaneVisees(doc, 0, false), 2);
    struct Back {
        CVisee* v;
        double x, y, z;
    };
    for (const Back& back : {Back{a, 2, 1.5, 3}, Back{b, 5, -2, 1.5}}) {
        EXPECT_NEAR(back.v->m_dXpt, back.x, 1e-9) << back.v->m_strPoint;
        EXPECT_NEAR(back.v->m_dYpt, back.y, 1e-9) << back.v->m_strPoint;
        EXPECT_NEAR(back.v->m_dZpt, back.z, 1e-9) << back.v->m_strPoint;
        // The depth returns to exactly 0 once the point is back, so no trace of the folding stays
        // on it.
        EXPECT_EQ(back.v->m_dDistPlan, 0) << back.v->m_strPoint;
    }
    // Nothing is folded any more, so a second unfolding moves no point either.
    EXPECT_EQ(UnfoldPlaneVisees(doc, 0, false), 0);
    // The document has planes 0 and 1, so -1 and 2 lie just outside the range at each end. Both
    // give 0 rather than reading past the list.
    for (int outside : {-1, 2})
        EXPECT_EQ(FoldPlaneVisees(doc, outside, false), 0);
}

// NewFoldingPlane needs two observations to propose points. The first half has one, the second
// half three, of which the last two count.
TEST_F(FoldingPlanes, ANewPlaneStartsFromTheLastTwoObservations) {
    Point("A", 10, 20, 1);
    CProjectionPlane one = NewFoldingPlane(doc);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(one.m_P1[c], 0);
        EXPECT_EQ(one.m_P2[c], 0);
        EXPECT_EQ(one.m_P3[c], 0);
    }
    // The observation at X = 10 does not enter the maximum, which stays 0 as long as nothing is
    // drawn. With P1.x also 0 the offset is 0 - 0 + 100 = 100.
    EXPECT_EQ(one.m_dOffsetX, 100) << "max X (an empty drawing: 0) + 100";
    EXPECT_EQ(one.m_dOffsetY, 0);

    Point("B", 13, 24, 2);
    Point("C", 16, 28, 5);
    CProjectionPlane two = NewFoldingPlane(doc);
    // P1 is B and P2 is C; A, the oldest, is left out. P3 repeats P2 with Z raised from 5 to 6,
    // which makes the proposed plane vertical.
    EXPECT_EQ(two.m_P1[0], 13);
    EXPECT_EQ(two.m_P1[2], 2);
    EXPECT_EQ(two.m_P2[1], 28);
    EXPECT_EQ(two.m_P3[0], 16);
    EXPECT_EQ(two.m_P3[2], 6) << "one metre above the second point";
    // With the maximum still 0 and P1.x = 13, the offset is 0 - 13 + 100 = 87.
    EXPECT_EQ(two.m_dOffsetX, 87) << "max X - P1.x + 100";
}

TEST_F(FoldingPlanes, TheListOpensOnTheCurrentPlaneAndOkMakesTheChosenOneCurrent) {
    Plane("Façade nord", 0);
    Plane("Pignon", 100);
    Point("A", 1, 1, 1);
    doc.SelectPlane(1);
    int turned = 0;
    {
        // The callback stands for the view's turn back upright. Counting its calls shows which
        // choices trigger it.
        CDialogRabattementSelection d(doc, [&] { ++turned; });
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Items(d), (V{"Aucune", "Façade nord", "Pignon"}));
        // Plane 1 is current and "Aucune" takes row 0, so row 2 is selected. In the other
        // direction, choosing row 1 below makes plane 0 current.
        EXPECT_EQ(List(d)->currentIndex(), 2);
        List(d)->setCurrentIndex(1);
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
    }
    EXPECT_EQ(turned, 1) << "the view turns back before the plane is current";
    EXPECT_EQ(doc.GetCurrentPlaneIndex(), 0);
    // The document held one observation when the plane became current, and the session starts
    // after it.
    EXPECT_EQ(doc.m_arrPlanes[0]->m_nFirstVisee, 1);

    // "Aucune" ends the session; with no current plane it changes nothing.
    for (int round = 0; round < 2; ++round) {
        CDialogRabattementSelection d(doc, [&] { ++turned; });
        ASSERT_TRUE(d.Create());
        // The first round opens on row 1, as plane 0 is still current, and ends that session. The
        // second opens on row 0 and confirms that choosing "Aucune" again is harmless.
        EXPECT_EQ(List(d)->currentIndex(), round == 0 ? 1 : 0);
        List(d)->setCurrentIndex(0);
        d.Press(platform::kIdOk);
        EXPECT_EQ(doc.m_pCurPlane, nullptr);
    }
    // Still 1 from the first dialog: choosing "Aucune" does not call the view back in either
    // round.
    EXPECT_EQ(turned, 1);
    EXPECT_TRUE(doc.m_arrCalculs.IsEmpty()) << "no sights with angles were taken on the plane";
}

TEST_F(FoldingPlanes, CreatingAppendsTheEditedPlaneOrDiscardsItOnCancel) {
    Plane("Façade nord", 0);
    Point("A", 10, 0, 0);
    Point("B", 13, 4, 0);
    CDialogRabattementSelection d(doc);
    ASSERT_TRUE(d.Create());
    // The dialog opens on a proposed plane, but that plane only joins the document once OK is
    // given. After Cancel, both the document and the list are as before.
    d.Press(kIdCreer); // no answer: cancelled
    EXPECT_EQ(doc.m_arrPlanes.size(), 1u);
    EXPECT_EQ(Items(d), (V{"Aucune", "Façade nord"}));

    NamePlane("Pignon");
    d.Press(kIdCreer);
    ASSERT_EQ(doc.m_arrPlanes.size(), 2u);
    const CProjectionPlane& made = *doc.m_arrPlanes[1];
    EXPECT_EQ(made.GetName(), "Pignon");
    EXPECT_EQ(made.m_P1[0], 10);
    EXPECT_EQ(made.m_P2[1], 4);
    // P1 is the observation at X = 10 and the drawing is empty, so the proposed offset is 0 - 10 +
    // 100 = 90.
    EXPECT_EQ(made.m_dOffsetX, 90);
    EXPECT_EQ(Items(d), (V{"Aucune", "Façade nord", "Pignon"}));
    // The new plane is selected at once, so the next button acts on it without another click.
    EXPECT_EQ(List(d)->currentIndex(), 2);
    EXPECT_TRUE(doc.IsModified());
}

// Editing a plane with folded points needs an order: unfold through the old definition, then fold
// through the new one. Folding with the new offset alone would leave points that no longer unfold
// to their measured place.
TEST_F(FoldingPlanes, SeeingAPlaneFoldsItsPointsAgainThroughTheEditedPlane) {
    Plane("Façade nord", 0);
    CVisee* a = Point("A", 2, 1.5, 3, 0);
    FoldPlaneVisees(doc, 0, false);
    const double before = a->m_dXpt;
    // Makes the plane current so that the list opens on it, and so that the edit happens during a
    // session, which has to survive it.
    doc.SelectPlane(0);

    CDialogRabattementSelection d(doc);
    ASSERT_TRUE(d.Create());
    d.Press(CDialogRabattementSelection::kVoir); // cancelled: nothing moves
    EXPECT_EQ(a->m_dXpt, before);

    answers[CDialogRabattement::kTemplatePlan] = [](GModalDialog& e) {
        SetText(e, 1167, "Façade sud");
        // Control 4385 holds the X offset. Changing it from 0 to 25 moves the folded point from 2
        // to 27.
        SetText(e, 4385, "25");
        e.Press(platform::kIdOk);
    };
    d.Press(CDialogRabattementSelection::kVoir);
    const CProjectionPlane& plane = *doc.m_arrPlanes[0];
    EXPECT_EQ(plane.GetName(), "Façade sud");
    EXPECT_EQ(plane.m_dOffsetX, 25);
    EXPECT_EQ(plane.m_nFirstVisee, 1) << "the open session stays with the plane";
    // The current plane must be the object now held in the list. A pointer left on the plane from
    // before the edit would dangle if that one had been replaced.
    EXPECT_EQ(doc.m_pCurPlane, &plane);
    EXPECT_NEAR(a->m_dXpt, before + 25, 1e-9) << "folded again with the new offset";
    EXPECT_NEAR(std::abs(a->m_dDistPlan), 1.5, 1e-9);
    EXPECT_EQ(Items(d), (V{"Aucune", "Façade sud"}));

    // Unfolded through the edited plane, the measured point comes back.
    UnfoldPlaneVisees(doc, 0, false);
    EXPECT_NEAR(a->m_dXpt, 2, 1e-9);
    EXPECT_NEAR(a->m_dYpt, 1.5, 1e-9);
    EXPECT_NEAR(a->m_dZpt, 3, 1e-9);
}

TEST_F(FoldingPlanes, DeletingAsksFirstAndNeverTouchesAucune) {
    Plane("Façade nord", 0);
    Plane("Pignon", 100);
    CDialogRabattementSelection d(doc);
    ASSERT_TRUE(d.Create());
    // With no current plane the list opens on "Aucune", which stands for no object. The button
    // then does nothing, not even ask.
    d.Press(kIdSup); // "Aucune"
    EXPECT_TRUE(boxes.empty());

    List(d)->setCurrentIndex(2);
    boxAnswer = platform::kIdNo;
    d.Press(kIdSup);
    EXPECT_EQ(boxes, (V{"Voulez-vous supprimer le projection plane Pignon?"}));
    EXPECT_EQ(doc.m_arrPlanes.size(), 2u);

    boxAnswer = platform::kIdYes;
    d.Press(kIdSup);
    ASSERT_EQ(doc.m_arrPlanes.size(), 1u);
    EXPECT_EQ(Items(d), (V{"Aucune", "Façade nord"}));

    // A plane the document no longer holds leaves the list as it is.
    List(d)->setCurrentIndex(1);
    // Empties the document behind the dialog's back, so the selected row 1 points at a plane index
    // that no longer exists.
    doc.m_arrPlanes.clear();
    d.Press(kIdSup);
    EXPECT_EQ(Items(d), (V{"Aucune", "Façade nord"}));
}

TEST_F(FoldingPlanes, ComputingProjectsThePlanesPointsAndCancellingGivesThemBackAfterAQuestion) {
    Plane("Façade nord", 0, 50);
    Plane("Pignon", 100);
    CVisee* a = Point("A", 2, 1.5, 3, 0);
    CVisee* other = Point("C", 107, 1, 2, 1);
    CDialogRabattementSelection d(doc);
    ASSERT_TRUE(d.Create());
    // Row 0 is chosen explicitly, and both buttons must return before their question, as there is
    // no plane whose points they could move.
    List(d)->setCurrentIndex(0);
    for (int button :
         {CDialogRabattementSelection::kCalculer, CDialogRabattementSelection::kAnnulerProjection})
        d.Press(button);
    EXPECT_TRUE(boxes.empty()) << "\"Aucune\" is no projection";

    List(d)->setCurrentIndex(1);
    boxAnswer = platform::kIdNo;
    d.Press(CDialogRabattementSelection::kCalculer);
    EXPECT_EQ(boxes, (V{"Voulez-vous projeter tous les points associés à le projection plane Façade nord?"}));
    EXPECT_EQ(a->m_dXpt, 2) << "No changes nothing";

    boxAnswer = platform::kIdYes;
    // Same folding as FoldPlaneVisees: 2 + 50 = 52 for A, while C, on plane 1, keeps X = 107.
    d.Press(CDialogRabattementSelection::kCalculer);
    EXPECT_NEAR(a->m_dXpt, 52, 1e-9);
    EXPECT_NEAR(std::abs(a->m_dDistPlan), 1.5, 1e-9);
    EXPECT_EQ(other->m_dXpt, 107) << "another plane's point stays";

    boxes.clear();
    d.Press(CDialogRabattementSelection::kAnnulerProjection);
    EXPECT_EQ(
        boxes,
        (V{"Voulez-vous annuler la projection tous les points associés à le projection plane Façade nord?"}));
    EXPECT_NEAR(a->m_dXpt, 2, 1e-9);
    EXPECT_NEAR(a->m_dYpt, 1.5, 1e-9);
    // -1 means no button has closed the dialog yet, so several planes can be computed in one
    // visit.
    EXPECT_EQ(d.Result(), -1) << "the list stays open";
}

TEST_F(FoldingPlanes, TheFoldCommandFoldsTheCurrentPlaneAfterTheList) {
    Plane("Façade nord", 0);
    CVisee* a = Point("A", 2, 1.5, 3, 0);
    // The command reaches the list through a hook, which is empty until InstallFoldingPlaneDialogs
    // fills it. Without it the command reports false and folds nothing.
    EXPECT_FALSE(FoldPlaneFromDialog(doc)) << "no list installed";

    InstallFoldingPlaneDialogs();
    EXPECT_FALSE(FoldPlaneFromDialog(doc)) << "the list cancelled";
    EXPECT_EQ(a->m_dDistPlan, 0);
    // One entry only: the first call, made before the installation, opened nothing.
    EXPECT_EQ(opened, (std::vector<unsigned>{CDialogRabattementSelection::kTemplateId}));

    // Row 1 is plane 0. The command then folds the plane the list made current, so the choice and
    // the folding are checked together.
    answers[CDialogRabattementSelection::kTemplateId] = [](GModalDialog& d) {
        List(d)->setCurrentIndex(1);
        d.Press(platform::kIdOk);
    };
    EXPECT_TRUE(FoldPlaneFromDialog(doc));
    EXPECT_EQ(doc.GetCurrentPlaneIndex(), 0);
    EXPECT_NEAR(std::abs(a->m_dDistPlan), 1.5, 1e-9);
    EXPECT_NEAR(a->m_dYpt, 3, 1e-9) << "up the facade";
}

// The drawing view's "Façade" command: the list on the view's site, the view
// upright again only when a plane is chosen.
TEST_F(FoldingPlanes, TheFacadeCommandTurnsTheViewUprightWhenAPlaneIsChosen) {
    kst::test::PlanWindow window;
    // Declared after the window, so the view is destroyed first and never keeps a pointer to a
    // window that is gone.
    kst::test::PlanView view{&doc};
    view.SetWindow(&window);
    view.StoreExtents();
    auto owned = std::make_unique<CFoldingPlanePart>(doc, view, nullptr);
    // Kept because the view takes over the part below; it is valid as long as the view holds it.
    CFoldingPlanePart* part = owned.get();
    view.AttachPart(std::move(owned));
    Plane("Façade nord", 0);

    for (int item : {0, 1}) {
        // Turned again at each round, since choosing a plane straightens the view. At 0.5 rad the
        // Y component of the axis is about 0.48 in size, well above the 0.1 asked for.
        view.Transform().SetRotation(0.5);
        const auto turned = view.Transform().m_xAxis;
        ASSERT_GT(std::abs(turned[1]), 0.1);
        answers[CDialogRabattementSelection::kTemplateId] = [item](GModalDialog& d) {
            List(d)->setCurrentIndex(item);
            d.Press(platform::kIdOk);
        };
        ASSERT_TRUE(view.OnCommand(CFoldingPlanePart::kCmdFacade));
        const auto axis = view.Transform().m_xAxis;
        if (item == 0) {
            EXPECT_EQ(axis, turned) << "\"Aucune\" leaves the view as it is";
            EXPECT_EQ(doc.m_pCurPlane, nullptr);
        } else {
            EXPECT_NEAR(axis[0], 1, 1e-9);
            EXPECT_NEAR(axis[1], 0, 1e-9);
            EXPECT_EQ(doc.GetCurrentPlaneIndex(), 0);
        }
    }
    EXPECT_EQ(opened.size(), 2u);
    // False hands the command back, so the view can offer it elsewhere.
    EXPECT_FALSE(part->OnViewCommand(6183)) << "not the part's command";
}

// One plane's definition: the checks of OK and the floor survey.
TEST_F(FoldingPlanes, ThePlaneDialogRefusesCoincidentPointsUnlessItIsAFloorSurvey) {
    const double p1[3] = {0, 0, 0}, p2[3] = {3, 4, 7}, p3[3] = {1, 1, 9};
    CProjectionPlane plane(p1, p2, p3, 10, 2);
    plane.SetName("Façade nord");
    // setChecked does not emit clicked, so Press follows to give the dialog the button's command
    // and let it update its controls.
    auto tick = [](CDialogRabattement& d, int id, bool on) {
        qobject_cast<QCheckBox*>(d.GetDlgItem(id))->setChecked(on);
        d.Press(id);
    };
    {
        // The third point equal to the second.
        CDialogRabattement d(doc, plane);
        ASSERT_TRUE(d.Create());
        EXPECT_TRUE(qobject_cast<QCheckBox*>(d.GetDlgItem(3993))->isChecked()) << "P3 differs from P1 in X";
        // 4826, 4825 and 4827 are X, Y and Z of the third point. They now repeat P2, (3, 4, 7),
        // and three points of which two coincide define no plane.
        SetText(d, 4826, "3");
        SetText(d, 4825, "4");
        SetText(d, 4827, "7");
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        EXPECT_EQ(boxes, (V{"Les points doivent être distincts"}));
        // Unticked, P3 is not asked: the vertical plane through P1 and P2.
        tick(d, 3993, false);
        EXPECT_FALSE(d.GetDlgItem(4826)->isEnabled());
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
        // The stored P3 is worked out rather than read from the greyed fields, which still hold 3,
        // 4, 7.
        EXPECT_EQ(plane.m_P3[0], 0);
        EXPECT_EQ(plane.m_P3[2], 5);
    }
    boxes.clear();
    CDialogRabattement d(doc, plane);
    ASSERT_TRUE(d.Create());
    // The labels of the points, without ids, go and come back with them;
    // the picture shows the floor survey.
    auto labels = [&d](bool hidden) {
        // Counts by text because these labels have no id to look up. isHidden tells what the
        // dialog hid itself, whether or not its parent is on screen.
        int n = 0;
        for (QWidget* w : d.findChildren<QWidget*>())
            if (platform::ControlId(w) == -1 && w->isHidden() == hidden &&
                QStringList{"Point 1", "Point 2", "X", "Y", "Z"}.contains(platform::ControlText(w)))
                ++n;
        return n;
    };
    kst::test::TempDir cache;
    BitmapRegistry::setCacheFolder((cache / "bitmaps").string());
    d.show();
    // Lets the pending show and paint events run before the picture is looked at.
    QApplication::processEvents();
    // Looks the control up at each call, so the test does not rely on it being the same object
    // after a change of picture.
    auto picture = [&d] { return dynamic_cast<VexaBitmap*>(d.GetDlgItem(34286)); };
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->PictureId(), 34286);
    EXPECT_TRUE(picture()->HasPicture());
    EXPECT_EQ(labels(false), 5);
    tick(d, 11145, true);
    for (int id : {1142, 1155, 4864, 3993, 1401, 2796, 4827})
        EXPECT_TRUE(d.GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(labels(true), 5);
    EXPECT_EQ(picture()->PictureId(), 2900);
    EXPECT_TRUE(picture()->HasPicture());
    tick(d, 11145, false);
    EXPECT_FALSE(d.GetDlgItem(1401)->isHidden());
    EXPECT_EQ(labels(false), 5);
    EXPECT_EQ(picture()->PictureId(), 34286);
    tick(d, 11145, true);
    // Brings the second point to (0, 0, 0), the same as the first. The earlier check would refuse
    // this, but a floor survey takes no direction from its points.
    for (int id : {2293, 1471, 2796})
        SetText(d, id, "0");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk) << "coincident points are accepted";
    EXPECT_TRUE(boxes.empty());
    // The identity: only the origin and the offsets move a point.
    double x = 5, y = 6, z = 7;
    // With P1 at the origin and offsets 10 and 2, (5, 6, 7) becomes (5 + 10, 6 + 2, 7) = (15, 8,
    // 7).
    plane.WorldToPlane(&x, &y, &z);
    EXPECT_NEAR(x, 15, 1e-12);
    EXPECT_NEAR(y, 8, 1e-12);
    EXPECT_NEAR(z, 7, 1e-12);
}

TEST_F(FoldingPlanes, ThePlaneDialogAsksForAName) {
    const double p1[3] = {0, 0, 0}, p2[3] = {3, 4, 7};
    CProjectionPlane plane(p1, p2, nullptr, 0, 0);
    plane.SetName("Façade nord");
    CDialogRabattement d(doc, plane);
    ASSERT_TRUE(d.Create());
    // Blanks alone count as no name. The refusal must come before anything is written, so the
    // plane keeps its old name.
    SetText(d, 1167, "   ");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), -1);
    EXPECT_EQ(boxes, (V{"Vous devez donner un nom à la projection"}));
    EXPECT_EQ(plane.GetName(), "Façade nord");
    SetText(d, 1167, "  Pignon ");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    // The name is stored without the blanks around it.
    EXPECT_EQ(plane.GetName(), "Pignon");
}

TEST_F(FoldingPlanes, ThePlaneDialogStartsOnTheObservationsThePlaneLiesOn) {
    Point("A", 1, 1, 1);
    Point("B", 5, 5, 5);
    Point("C", 9, 9, 9);
    auto text = [](CDialogRabattement& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id))->text().toStdString();
    };
    auto picked = [](CDialogRabattement& d, int id) {
        return qobject_cast<QComboBox*>(d.GetDlgItem(id))->currentText().toStdString();
    };
    {
        // On measured points (within 2 mm): the names shown, the coordinates kept.
        const double p1[3] = {1.001, 0.999, 1.0015}, p2[3] = {9, 9, 9};
        CProjectionPlane plane(p1, p2, nullptr, 0, 0);
        CDialogRabattement d(doc, plane);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(picked(d, 1142), "A");
        EXPECT_EQ(picked(d, 1155), "C");
        // The plane's own value, not A's 1.000: opening the dialog must not shift a plane that
        // already fits.
        EXPECT_EQ(text(d, 1401), "1.001");
    }
    // Elsewhere: the last two observations, their coordinates taken.
    const double p1[3] = {0, 0, 0}, p2[3] = {3, 4, 7};
    CProjectionPlane plane(p1, p2, nullptr, 0, 0);
    CDialogRabattement d(doc, plane);
    ASSERT_TRUE(d.Create());
    // Neither (0, 0, 0) nor (3, 4, 7) is near an observation, so the fields take over B and C,
    // 5.000 and 9.000, in place of the plane's coordinates.
    EXPECT_EQ(picked(d, 1142), "B");
    EXPECT_EQ(picked(d, 1155), "C");
    EXPECT_EQ(text(d, 1401), "5.000");
    EXPECT_EQ(text(d, 2796), "9.000");
}

TEST_F(FoldingPlanes, AttachingTheSelectionMovesItOntoTheChosenPlaneOrBackOffIt) {
    Plane("Façade nord", 0, 50);
    CVisee* a = Point("A", 2, 1.5, 3);
    EXPECT_FALSE(AttachSelectionToPlane(doc, {a})) << "no list installed";
    InstallFoldingPlaneDialogs();
    int item = 1;
    // item is captured by reference, so the same answer picks another row when the test changes it
    // further down.
    answers[CDialogRabattementSelection::kTemplateId] = [&item](GModalDialog& d) {
        List(d)->setCurrentIndex(item);
        d.Press(platform::kIdOk);
    };
    EXPECT_TRUE(AttachSelectionToPlane(doc, {a}));
    // The selection gets the plane's index first, then folds with it: 2 + 50 = 52.
    EXPECT_EQ(a->m_nNumScu, 0);
    EXPECT_NEAR(a->m_dXpt, 52, 1e-9) << "folded beside the plan as the fold command does";
    EXPECT_NEAR(std::abs(a->m_dDistPlan), 1.5, 1e-9);

    item = 0; // "Aucune": off the plane, back where it was measured
    EXPECT_TRUE(AttachSelectionToPlane(doc, {a}));
    // Detaching has to unfold while the old plane index is still known, as that plane's offset and
    // the stored depth are needed to find (2, 1.5, 3) again.
    EXPECT_EQ(a->m_nNumScu, -1);
    EXPECT_NEAR(a->m_dXpt, 2, 1e-9);
    EXPECT_NEAR(a->m_dYpt, 1.5, 1e-9);
    EXPECT_EQ(a->m_dDistPlan, 0);
}

} // namespace
