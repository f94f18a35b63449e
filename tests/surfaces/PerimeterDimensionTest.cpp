// The dimensioned perimeter: the sides of a point list or of stored
// contours get their length texts and arrow blocks, a side two contours
// share once; the dialogs check their names, load, update and create
// contours, and take the points the CAD program beside them identifies.
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "settings/DimensionedDrawingSections.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/DimensionSides.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CPolyligneCoteeDialog.h"
#include "surfaces/ui/PolyligneCoteeCommand.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/surfaces/FakeAutocadPeer.h"
#include "tests/ui/UiTestApp.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;
using B = XPolyCoteDialogBase;
using P = CPolyligneCoteeDialog;

// Shared stage for the tests: a document with four layers, one style, two arrow blocks and six
// known points, plus a message handler that records the texts and replies with a preset answer.
// Tests drive a dialog through a callback registered beforehand, then read the results back from
// the layers.
class PerimeterDimensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_nCodificationState = 1;
        // The arrow scale comes from these two: 500 / 200 = 2.5, which the square's test expects
        // on the arrows.
        doc.m_nEchelle = 500;
        doc.m_nEchelleReference = 200;
        // The layers come before the blocks, because AddBlock looks up layer "0" for the line it
        // puts in the block.
        for (const char* name : {"0", "POLY", "FLECHES", "COTES"})
            doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        XStyle* style = doc.m_arrStyles.Add(std::make_unique<XStyle>("COTE"));
        style->m_dHauteur = 2.0;
        for (const char* name : {"FG", "FD"})
            AddBlock(name);
        // Points 1 to 4 are a square with side 10, and 2, 5, 6, 3 a second one to its right. The
        // side from 2 to 3 belongs to both, which the shared side test relies on.
        const double corners[6][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {20, 10}};
        for (int k = 0; k < 6; ++k)
            AddVisee(std::to_string(k + 1), corners[k][0], corners[k][1]);
        // The handler captures this fixture and replaces a global one, so the former handler is
        // kept for TearDown. Its return value stands for the button the user would press.
        previous = SetXMessageHandler([this](unsigned int style, const std::string& text) {
            shown.push_back(text);
            return answer;
        });
    }
    // Without this the handler would still point to a destroyed fixture when the next message
    // comes.
    void TearDown() override { SetXMessageHandler(previous); }

    void AddBlock(const std::string& name) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        auto* line = new XLine(XEntityExtents{0, 0, 1, 0, 0, 0}, 0);
        line->SetOwnerBlock(block.get());
        line->m_pLayer = doc.FindLayer("0");
        block->GetEntities().push_back(line);
        doc.AddBlock(std::move(block));
    }
    // Known points, which a polyline's vertices can be described by.
    void AddVisee(const std::string& point, double x, double y) {
        doc.AddViseeFromCoord(x, y, 100, "", point, "", false, true);
    }
    CContour* AddContour(const std::string& name, const std::string& points) {
        auto contour = std::make_unique<CContour>();
        // The document is set before the rebuild, since the description holds point names that
        // belong to this document.
        contour->m_pDoc = &doc;
        contour->m_strName = name;
        contour->m_strPointsDescription = points;
        contour->RebuildFromPoints();
        // The raw pointer is taken before the move empties the unique_ptr. Tests use it later to
        // see what a dialog did to the stored contour.
        CContour* kept = contour.get();
        doc.AddContour(std::move(contour));
        return kept;
    }
    // Picks entities by dynamic type and layer pointer and keeps the order of the document's list.
    // Tests that use the first or last element depend on that order.
    template <class T> std::vector<T*> OnLayer(const char* layer) const {
        std::vector<T*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* t = dynamic_cast<T*>(e); t && e->m_pLayer == doc.FindLayer(layer)) found.push_back(t);
        return found;
    }
    // The texts come back in list order and from layer COTES only, so a test that draws in several
    // steps sees the sum of the steps so far.
    std::vector<std::string> Lengths() const {
        std::vector<std::string> texts;
        for (const XText* t : OnLayer<XText>("COTES"))
            texts.push_back(t->m_text);
        return texts;
    }
    // The names of the tests typed into either dialog.
    static void Choose(platform::Dialog& d) {
        // Fills in six valid names at once. A test that wants a wrong name or another value for
        // one of these fields has to set it after this call.
        Set(d, B::kPlanPolyligne, "POLY");
        Set(d, B::kPlanFleches, "FLECHES");
        Set(d, B::kPlanDistance, "COTES");
        Set(d, B::kFlecheDroite, "FD");
        Set(d, B::kFlecheGauche, "FG");
        Set(d, B::kStyle, "COTE");
    }

    // Members are built in this order and destroyed in reverse, so the application exists before
    // any widget is created and outlives the document.
    QApplication& app = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices services;
    CKestDoc doc;
    std::vector<std::string> shown;
    // OK by default, so questions asked by a dialog are accepted unless a test changes this before
    // opening it.
    int answer = kIdOk;
    XMessageHandler previous;
};

TEST_F(PerimeterDimensionTest, AClosedSquareGetsFourLengthsAndEightArrowsScaledAlike) {
    // The callback is registered before the command runs, because the command opens a modal dialog
    // and returns only once that is closed. Button 1 confirms and button 2 cancels.
    OnNextModal([](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Générer une polyligne cotée"));
        Set(d, P::kPoints, "1 2 3 4 1");
        Choose(d);
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(OnLayer<XPolyline>("POLY").size(), 1u);
    EXPECT_TRUE(OnLayer<XPolyline>("POLY")[0]->IsClosed());
    // Four copies of one text: the sides of the square are equally long, and the point 1 repeated
    // at the end closes the outline without giving a fifth side.
    EXPECT_EQ(Lengths(), (std::vector<std::string>(4, "10.00")));
    const std::vector<XInsert*> arrows = OnLayer<XInsert>("FLECHES");
    ASSERT_EQ(arrows.size(), 8u);
    int starts = 0;
    for (const XInsert* arrow : arrows) {
        EXPECT_DOUBLE_EQ(arrow->m_scaleX, 2.5) << "drawing scale over reference scale";
        EXPECT_DOUBLE_EQ(arrow->m_scaleY, 2.5);
        EXPECT_DOUBLE_EQ(arrow->m_scaleZ, 2.5) << "a zero Z scale is refused by other programs";
        // Adds one for each arrow that uses the right block. With two arrows to a side, four of
        // the eight must be of this kind.
        starts += arrow->m_blockName == "FD";
    }
    EXPECT_EQ(starts, 4);
    // The first side, from 1 to 2: its start arrow along it, its end arrow facing back.
    EXPECT_EQ(arrows[0]->m_blockName, "FD");
    EXPECT_NEAR(arrows[0]->m_rotation, 0, 1e-9);
    EXPECT_EQ(arrows[1]->m_blockName, "FG");
    // The side runs along the x axis, so its bearing is 0 and the arrow at its far end, x = 10, is
    // turned by half a circle.
    EXPECT_NEAR(arrows[1]->m_rotation, M_PI, 1e-9);
    EXPECT_NEAR(arrows[1]->m_insertion[0], 10, 1e-9);
}

TEST_F(PerimeterDimensionTest, TwoAdjacentContoursShareTheirCommonSideOnce) {
    std::vector<CContour*> contours = {AddContour("A", "1 2 3 4 1"), AddContour("B", "2 5 6 3 2")};
    // Counted after the contours are stored and before the command runs, so the later check sees
    // just what the command adds.
    const std::size_t before = OnLayer<XPolyline>("POLY").size();
    OnNextModal([](platform::Dialog& d) {
        // Passing a contour list selects the other dialog. It has no point field, since the
        // contours bring their own points.
        EXPECT_EQ(d.TemplateId(), CCotationContourDialog::kTemplateId);
        EXPECT_EQ(d.GetDlgItem(P::kPoints), nullptr);
        Choose(d);
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, &contours, nullptr);
    EXPECT_EQ(OnLayer<XPolyline>("POLY").size(), before + 2);
    // Four sides each make eight, less the one from 2 to 3 that both contours have: seven texts
    // and, at two arrows a side, fourteen arrows. The two outlines themselves are still drawn
    // whole.
    EXPECT_EQ(Lengths().size(), 7u);
    EXPECT_EQ(OnLayer<XInsert>("FLECHES").size(), 14u);
    // Counts the arrows standing on the line x = 10. If the common side were drawn for both
    // contours there would be eight of them.
    int onShared = 0;
    for (const XInsert* arrow : OnLayer<XInsert>("FLECHES"))
        onShared += std::fabs(arrow->m_insertion[0] - 10) < 1e-9;
    // Corners 2 and 3 end two sides each of the square and one of its
    // neighbour: six arrows, two of them for the shared side.
    EXPECT_EQ(onShared, 6);
}

TEST_F(PerimeterDimensionTest, SidesAreOneWhenTheirEndsAreEqualInEitherOrder) {
    XPolyline a, b;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}})
        a.AddVertex(std::make_unique<XVertex>(x, y, 0));
    // Closing adds the side from 10,10 back to 0,0, so three vertices give three sides. The second
    // polyline stays open and offers two.
    a.SetClosed(true);
    for (auto [x, y] : {std::pair{10.0, 10.0}, {10.0, 0.0}, {10.0 + 1e-9, 10.0}})
        b.AddVertex(std::make_unique<XVertex>(x, y, 0));
    // Set before the sides are collected, so that the check further down can tell whether the
    // bulge is carried over to the two-vertex side made from this vertex.
    a.FirstVertex()->m_bulge = 0.5;
    XDimensionSides sides;
    sides.Add(a);
    EXPECT_EQ(sides.size(), 3u);
    sides.Add(b);
    // 10,10-10,0 is known reversed; 10,0 to 10+1e-9,10 is not 10,0-10,10.
    EXPECT_EQ(sides.size(), 4u);
    const XPolyline& first = *sides.Sides()[0];
    ASSERT_EQ(first.GetVertexList().size(), 2u);
    EXPECT_DOUBLE_EQ(first.FirstVertex()->m_bulge, 0.5) << "the side keeps the arc it starts";
    EXPECT_DOUBLE_EQ(first.LastVertex()->m_bulge, 0);
    // The sides already held are recognised on a later call as well, so the order and number of
    // calls do not change the result.
    sides.Add(a);
    EXPECT_EQ(sides.size(), 4u) << "a contour given twice adds nothing";
}

TEST_F(PerimeterDimensionTest, LengthTextsReadUprightAgainstTheTextAngle) {
    XStyle* style = doc.FindStyle("COTE");
    // The text angle is left as the document has it, and the texts are turned for bearings
    // strictly between a quarter and three quarters of a circle. Both limits count as upright:
    // pi/2 is not turned, pi/2 + 0.01 is.
    struct Case {
        double bearing;
        bool turned;
    } cases[] = {{0, false},          {M_PI / 2, false},     {M_PI / 2 + 0.01, true},
                 {M_PI, true},        {3 * M_PI / 2, false}, {7 * M_PI / 4, false},
                 {3 * M_PI / 4, true}};
    for (const Case& c : cases) {
        // The texts of earlier cases stay in the document, so each case is checked by the increase
        // of one and by the last text in the list.
        const std::size_t before = Lengths().size();
        XPolyline side;
        side.m_pDoc = &doc;
        // The end lies on a circle of radius 10 round the origin, which keeps the length text at
        // 10.00 whatever the bearing.
        const double ex = 10 * std::cos(c.bearing), ey = 10 * std::sin(c.bearing);
        side.AddVertex(std::make_unique<XVertex>(0, 0, 0));
        side.AddVertex(std::make_unique<XVertex>(ex, ey, 0));
        // Called directly, without a dialog. The height 1.5 and the offset 1.0 are drawing units
        // here, and the two flags switch the texts on and the arrows off.
        side.DrawDimensions(doc.FindLayer("COTES"), doc.FindLayer("FLECHES"), style, 1.5, "FG", "FD", 1.0,
                            true, false, 0);
        ASSERT_EQ(Lengths().size(), before + 1) << c.bearing;
        const XText& text = *OnLayer<XText>("COTES").back();
        EXPECT_EQ(text.m_text, "10.00");
        EXPECT_DOUBLE_EQ(text.m_height, 1.5);
        const double expected = c.turned ? c.bearing + M_PI : c.bearing;
        // The remainder drops full turns, so a rotation of 0 passes for an expected 2 pi, as with
        // a side of bearing pi that is turned by another pi.
        EXPECT_NEAR(std::remainder(text.m_rotation - expected, 2 * M_PI), 0, 1e-9) << c.bearing;
        // Left of the side by the offset, one style height more when turned.
        const double away = c.turned ? 1.0 + style->GetScaledHeight() : 1.0;
        // The left normal of a side is (-sin, cos). At bearing 0 the side ends at (10, 0) and the
        // text stands at (5, 1). At bearing pi it stands at x = -5, below the side, by 1 plus the
        // scaled style height.
        EXPECT_NEAR(text.m_alignmentPoint[0], ex / 2 - away * std::sin(c.bearing), 1e-9) << c.bearing;
        EXPECT_NEAR(text.m_alignmentPoint[1], ey / 2 + away * std::cos(c.bearing), 1e-9) << c.bearing;
    }
    EXPECT_TRUE(OnLayer<XInsert>("FLECHES").empty()) << "arrows off";
}

TEST_F(PerimeterDimensionTest, AnArcSideReadsItsChordAndRadiusAndACoincidentPointMakesNoSide) {
    XPolyline side;
    side.m_pDoc = &doc;
    const double chord = 12.35, radius = 25;
    // From chord = 2 r sin(sweep / 2). The bulge of an arc is the tangent of a quarter of its
    // sweep, here about 0.125, and it is held by the vertex where the arc starts.
    const double sweep = 2 * std::asin(chord / (2 * radius));
    side.AddVertex(std::make_unique<XVertex>(0, 0, 0));
    side.FirstVertex()->m_bulge = std::tan(sweep / 4);
    side.AddVertex(std::make_unique<XVertex>(chord, 0, 0));
    // A null style is accepted: the text is still drawn, with the height given in the call.
    side.DrawDimensions(doc.FindLayer("COTES"), doc.FindLayer("FLECHES"), nullptr, 1, "FG", "FD", 1, true,
                        true, 0);
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"12.35 R=25.00"}));
    EXPECT_EQ(OnLayer<XInsert>("FLECHES").size(), 2u);

    XPolyline nothing;
    nothing.m_pDoc = &doc;
    nothing.AddVertex(std::make_unique<XVertex>(5, 5, 0));
    // The two points are 1e-6 apart, which already counts as no side. This is a wider tolerance
    // than the one for comparing sides, where 1e-9 makes a difference.
    nothing.AddVertex(std::make_unique<XVertex>(5, 5 + 1e-6, 0));
    nothing.DrawDimensions(doc.FindLayer("COTES"), doc.FindLayer("FLECHES"), nullptr, 1, "FG", "FD", 1, true,
                           true, 0);
    // Still the one text and the two arrows of the arc above, so the second polyline added
    // neither.
    EXPECT_EQ(Lengths().size(), 1u);
    EXPECT_EQ(OnLayer<XInsert>("FLECHES").size(), 2u);
}

TEST_F(PerimeterDimensionTest, OnePointIsRefusedAndAnUntickedPolylineIsNotKept) {
    OnNextModal([](platform::Dialog& d) {
        Set(d, P::kPoints, "1");
        Choose(d);
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    // The refusal comes through the message handler, not through the parser's messages, as a
    // single point is a valid formula. Nothing is drawn before the check, which leaves the
    // document empty for the second half.
    EXPECT_EQ(shown, (std::vector<std::string>{"La polyligne doit au moins comporter 2 sommets"}));
    EXPECT_TRUE(Lengths().empty());
    EXPECT_TRUE(OnLayer<XInsert>("FLECHES").empty());
    EXPECT_TRUE(OnLayer<XPolyline>("POLY").empty());

    OnNextModal([](platform::Dialog& d) {
        Set(d, P::kPoints, "1 2 3");
        Choose(d);
        // Unticking the polyline drops only the outline. The sides are still worked out from the
        // points: 1 to 2 and 2 to 3, so two texts and four arrows.
        qobject_cast<QCheckBox*>(d.GetDlgItem(B::kPolyline))->setChecked(false);
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    EXPECT_TRUE(OnLayer<XPolyline>("POLY").empty());
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"10.00", "10.00"}));
    EXPECT_EQ(OnLayer<XInsert>("FLECHES").size(), 4u);
}

TEST_F(PerimeterDimensionTest, TheDialogNamesWhatIsMissingInOrderAndStaysOpen) {
    bool stillOpen = false;
    OnNextModal([&](platform::Dialog& d) {
        // The open bracket makes the formula unreadable. That message goes to the application
        // services, which is why it is counted apart from the recorded ones.
        Set(d, P::kPoints, "1 2 (");
        Choose(d);
        Click(d, 1); // the parser's own message
        Set(d, P::kPoints, "1 2 3");
        // One field at a time gets an unknown name while the other five are valid, so each click
        // yields one message. Choose then restores the names before the next round.
        const int fields[] = {B::kPlanPolyligne, B::kPlanDistance, B::kPlanFleches,
                              B::kStyle,         B::kFlecheGauche, B::kFlecheDroite};
        for (int id : fields) {
            Set(d, id, "AUCUN");
            Click(d, 1);
            Choose(d);
        }
        // Read before the cancel closes the dialog. It shows that none of the refused clicks ended
        // it.
        stillOpen = d.isVisible();
        Click(d, 2);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(services.messages.size(), 1u) << "the parser's";
    EXPECT_EQ(shown, (std::vector<std::string>{"Le plan AUCUN n'existe pas", "Le plan AUCUN n'existe pas",
                                               "Le plan AUCUN n'existe pas", "Le style AUCUN n'existe pas",
                                               "Le bloc AUCUN n'existe pas", "Le bloc AUCUN n'existe pas"}));
    EXPECT_TRUE(Lengths().empty());
}

TEST_F(PerimeterDimensionTest, TheSwitchesEnableTheirFields) {
    XPolyCoteChoice choice;
    CPolyligneCoteeDialog dialog(doc, choice);
    // Created without being run as a modal dialog, so the controls can be examined from the test
    // itself.
    dialog.Create();
    struct Case {
        int box;
        std::vector<int> fields;
    } cases[] = {{B::kPolyline, {B::kEpaisseur, B::kPlanPolyligne}},
                 {B::kDistance, {B::kStyle, B::kPlanDistance, B::kDeport, B::kTaille}},
                 {B::kArrows, {B::kPlanFleches, B::kFlecheDroite, B::kFlecheGauche}}};
    // The cases share one dialog and the boxes cleared earlier stay cleared. That the next group
    // is still enabled shows that a box touches its own fields alone.
    for (const Case& c : cases) {
        for (int id : c.fields)
            EXPECT_TRUE(dialog.GetDlgItem(id)->isEnabled()) << id;
        // The state is changed first and the box's command sent after it, as the fields must
        // follow the new state.
        qobject_cast<QCheckBox*>(dialog.GetDlgItem(c.box))->setChecked(false);
        Click(dialog, c.box);
        for (int id : c.fields)
            EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
    }
}

TEST_F(PerimeterDimensionTest, AStoredContourIsLoadedUpdatedOrAddedOnConfirmation) {
    CContour* parcel = AddContour("A", "1 2 3 4 1");
    OnNextModal([&](platform::Dialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(P::kContour));
        ASSERT_EQ(combo->count(), 1);
        combo->setCurrentIndex(0);
        // The selection is made from code, so the dialog's reaction to it is called by hand. It
        // copies the contour's point list into the field.
        dynamic_cast<CPolyligneCoteeDialog&>(d).OnContourSelected();
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(P::kPoints)), QString("1 2 3 4 1"));
        Set(d, P::kPoints, "1 2 3 1");
        Choose(d);
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Voulez-vous mettre à jour le contour A?"}));
    EXPECT_EQ(parcel->m_strPointsDescription, "1 2 3 1");
    // Four names give three vertices: the repeated first point closes the contour and is not
    // stored as a vertex of its own.
    EXPECT_EQ(parcel->GetVertexList().size(), 3u) << "the boundary follows its new list";
    EXPECT_EQ(Lengths().size(), 3u);

    shown.clear();
    // Cancel refuses only the storing of the contour. The command goes on drawing.
    answer = kIdCancel;
    OnNextModal([&](platform::Dialog& d) {
        // The spaces round the name are removed before it is looked up and stored, as the question
        // and the contour's name below show.
        Set(d, P::kContour, "  B  ");
        Set(d, P::kPoints, "2 5 6 3 2");
        Choose(d);
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Voulez-vous créer le contour B"}));
    EXPECT_EQ(doc.GetContours().size(), 1u) << "Cancel adds nothing, the sides are drawn all the same";
    // Three sides from the triangle of the first run and four from this one.
    EXPECT_EQ(Lengths().size(), 7u);

    answer = kIdOk;
    OnNextModal([&](platform::Dialog& d) {
        Set(d, P::kContour, "  B  ");
        Set(d, P::kPoints, "2 5 6 3 2");
        Choose(d);
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    ASSERT_EQ(doc.GetContours().size(), 2u);
    EXPECT_EQ(doc.GetContours()[1]->m_strName, "B");
    EXPECT_EQ(doc.GetContours()[1]->m_strPointsDescription, "2 5 6 3 2");
}

TEST_F(PerimeterDimensionTest, TheSelectedPolylineGivesTheFirstPointList) {
    auto* line = new XPolyline();
    line->m_pDoc = &doc;
    CKestDoc::XPointList list;
    ASSERT_EQ(doc.ParsePointFormula("1 2 3", list, line), 1);
    // Parsing may leave helper entities in the list that belong to no layer. They are released
    // here, while the polyline itself is handed to layer "0" on the next line.
    CKestDoc::DeleteUnattachedEntities(list);
    doc.FindLayer("0")->AddEntity(line, false, true);
    // Kept outside the callback, because the controls can be read only while the dialog is open.
    QString first;
    OnNextModal([&](platform::Dialog& d) {
        first = platform::ControlText(d.GetDlgItem(P::kPoints));
        Click(d, 2);
    });
    // The polyline is passed as the selected one. Its corners are known points, so the field shows
    // their names and not coordinates.
    GeneratePolyligneCotee(doc, nullptr, line);
    EXPECT_EQ(first.trimmed(), QString("1 2 3"));
}

TEST_F(PerimeterDimensionTest, PointsIdentifiedInTheProgramBesideAreAppendedToTheList) {
    kst::test::FakeAutocadPeer peer;
    peer.history = "Commande: ID\r\n";
    XPolyCoteChoice choice;
    choice.points = "1 2";
    CPolyligneCoteeDialog dialog(doc, choice, nullptr, &peer);
    dialog.Create();
    ASSERT_EQ(dialog.Reception().TimerId(), CPointListReception::kTimerId);
    Set(dialog, B::kDeport, "4");
    // One point comes with a Z and one without. The list takes X and Y of both with three decimals
    // and drops the Z.
    peer.history += "X = 10.5  Y = 20.25  Z = 3\r\nX = 11  Y = 21\r\n";
    // Called directly in place of waiting for the timer.
    dialog.ReceivePoints();
    EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(P::kPoints)),
              QString("1 2 (10.500, 20.250) (11.000, 21.000)"));
    EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(B::kDeport)), QString("4.00"))
        << "what was typed stays";

    // Without a program beside it the dialog starts no timer, so its identifier stays 0.
    XPolyCoteChoice alone;
    CPolyligneCoteeDialog plain(doc, alone);
    plain.Create();
    EXPECT_EQ(plain.Reception().TimerId(), 0);
}

} // namespace

namespace {

TEST_F(PerimeterDimensionTest, TheChoicesAreKeptAndTheTextAngleGoesToTheDocument) {
    OnNextModal([](platform::Dialog& d) {
        Set(d, P::kPoints, "1 2");
        Choose(d);
        // Set after Choose, together with the two sizes below. The angle ends up in the document's
        // header, whereas the names and sizes are read back from the settings.
        Set(d, B::kAngle, "0.5");
        Set(d, B::kTaille, "3");
        Set(d, B::kDeport, "0");
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(doc.m_header.m_dAngleDessin, 0.5);
    std::string style, polyline, arrows, distance, left, right;
    double offset = 0, thickness = 0, size = 0;
    // The six names are all strings, so a swapped pair would still compile. Their order is style,
    // outline, arrows, distances, left block, right block.
    ReadKeyPolyCote(style, polyline, arrows, distance, left, right, offset, thickness, size);
    EXPECT_EQ((std::vector<std::string>{style, polyline, arrows, distance, left, right}),
              (std::vector<std::string>{"COTE", "POLY", "FLECHES", "COTES", "FG", "FD"}));
    EXPECT_DOUBLE_EQ(size, 3);
    EXPECT_DOUBLE_EQ(offset, 2.5) << "0 or less reads as 2.5";
    // 3 paper mm at 1/500.
    ASSERT_EQ(Lengths().size(), 1u);
    EXPECT_DOUBLE_EQ(OnLayer<XText>("COTES")[0]->m_height, 1.5);
    QString shownOffset;
    // The second opening shows the corrected 2.50 and not the typed 0, so the correction has
    // reached what the dialog starts from. Button 2 leaves without drawing.
    OnNextModal([&](platform::Dialog& d) {
        shownOffset = platform::ControlText(d.GetDlgItem(B::kDeport));
        Click(d, 2);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    EXPECT_EQ(shownOffset, QString("2.50"));
}

} // namespace
