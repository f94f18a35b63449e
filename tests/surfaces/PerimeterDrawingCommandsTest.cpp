// The tint, grid and interpolation commands over a document: their dialogs'
// checks and what they put on the layers.
#include "surfaces/ui/PerimeterDrawingCommands.h"

#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "document/XUndoRecording.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "gis/cadastre/CContour.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/SurfaceSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/surfaces/FakeAutocadPeer.h"
#include "tests/ui/UiTestApp.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

// One recorded message. The style is kept with the text because the tests tell an error icon from
// an information icon.
struct Shown {
    unsigned style;
    std::string text;
};

// Runs the commands on a small document in two ways: through the real dialog, driven by a
// callback, or through a function that fills in the choice and takes the dialog's place. The
// results are read from the layers, the recorded messages and the settings.
class PerimeterDrawingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_nCodificationState = 1;
        // At 1/1000 a paper millimetre is one drawing unit, so widths and steps in the tests can
        // be read as drawing units unless a test sets another scale.
        doc.m_nEchelle = 1000;
        doc.m_nEchelleReference = 1000;
        services.currentDoc = &doc;
        // These are the layers the dialogs can accept. Tests use NULLE where they need a name that
        // is refused.
        for (const char* name : {"0", "TEINTE", "GRILLE", "POINTS", "ALTI"})
            doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        doc.m_arrStyles.Add(std::make_unique<XStyle>("COORD"))->m_dHauteur = 2.5;
        // The handler refers to this fixture, so the one it replaces must be put back when the
        // test ends.
        previous = SetXMessageHandler([this](unsigned int style, const std::string& text) {
            shown.push_back({style, text});
            return answer;
        });
    }
    void TearDown() override { SetXMessageHandler(previous); }

    // Keeps the order of the document's list, which is also the drawing order. Tints are sent to
    // the back, so the newest band is the first element and the oldest the last.
    template <class T> std::vector<T*> On(const char* layer) const {
        std::vector<T*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* t = dynamic_cast<T*>(e); t && e->m_pLayer == doc.FindLayer(layer)) found.push_back(t);
        return found;
    }
    // An entity already drawn, which a tint must go under.
    XLine* AddLine() {
        auto line = std::make_unique<XLine>(XEntityExtents{-5, -5, 105, 105, 0, 0}, 0);
        line->m_pDoc = &doc;
        // Taken before release() empties the unique_ptr. From then on the document's side holds
        // the line.
        XLine* raw = line.get();
        doc.FindLayer("0")->AddEntity(line.release(), false, true);
        return raw;
    }
    // A dialog that is still visible after a click on OK has refused its input.
    bool Open(platform::Dialog& d) const { return d.isVisible(); }

    // Declared first so that the application exists before the services, the document and any
    // dialog, and is destroyed after them.
    QApplication& app = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices services;
    CKestDoc doc;
    std::vector<Shown> shown;
    int answer = kIdOk;
    XMessageHandler previous;
};

// ---- the tint ----

TEST_F(PerimeterDrawingCommandsTest, TheTintDialogRefusesAMissingLayerAndColoursOutsideTheIndex) {
    using D = CTeintePerimetreDialog;
    // One entry per refused click, read inside the callback since the dialog is gone once the
    // command returns.
    std::vector<bool> open;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kScale)), QString("1000")) << "the reference scale";
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kColour)), QString("-1"));
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(d.GetDlgItem(D::kPolylines))->isChecked());
        // The second point is cut off, so the parser refuses the list and reports through the
        // services. The layer and the colour are not reported at this stage.
        Set(d, D::kPoints, "(0,0) (10");
        Click(d, 1);
        open.push_back(Open(d));
        Set(d, D::kPoints, "(0,0) (10,0) (10,10) (0,0)");
        Set(d, D::kLayer, "NULLE");
        Click(d, 1);
        open.push_back(Open(d));
        Set(d, D::kLayer, "TEINTE");
        // The accepted range is -1 to 255. These are the nearest values outside it, and 255 below
        // is the upper limit itself.
        for (const char* colour : {"256", "-2"}) {
            Set(d, D::kColour, colour);
            Click(d, 1);
            open.push_back(Open(d));
        }
        Set(d, D::kColour, "255");
        // The entered scale decides the width: 2.5 mm * 500 / 1000 = 1.25, although the document
        // stays at 1/1000.
        Set(d, D::kScale, "500");
        Click(d, 1);
    });
    EXPECT_EQ(GenerateTeintePerimetre(doc, nullptr, nullptr), 1);
    EXPECT_EQ(open, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(services.messages.size(), 1u) << "the parser's message";
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, FillMessage(GetString(53240), {"NULLE"}));
    EXPECT_EQ(shown[0].style, kMbIconError);
    // The first message is the layer's error. The two colours that follow share one text, shown as
    // information.
    for (int k : {1, 2}) {
        EXPECT_EQ(shown[k].text, GetString(53323));
        EXPECT_EQ(shown[k].style, kMbIconInformation);
    }
    const auto bands = On<XPolyline>("TEINTE");
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0]->m_nColor, 255);
    // 1/500 entered, whatever the drawing's scale: 2.5 mm make 1.25.
    EXPECT_DOUBLE_EQ(bands[0]->m_startWidth, 1.25);
    std::string layer;
    double width = 0, altitude = 0;
    // The settings keep the width in paper millimetres, 2.5, and not the 1.25 drawn.
    ReadKeyTeinte(layer, width, altitude);
    EXPECT_EQ(layer, "TEINTE");
    EXPECT_DOUBLE_EQ(width, 2.5);
}

TEST_F(PerimeterDrawingCommandsTest, MinusOneAndZeroAreColoursToo) {
    // The lower limit of the range, and zero, which must not be taken for a colour left out.
    for (int colour : {-1, 0}) {
        shown.clear();
        OnNextModal([&](platform::Dialog& d) {
            Set(d, CTeintePerimetreDialog::kPoints, "(0,0) (10,0) (10,10)");
            Set(d, CTeintePerimetreDialog::kLayer, "TEINTE");
            Set(d, CTeintePerimetreDialog::kColour, std::to_string(colour).c_str());
            Click(d, 1);
            // If the colour were refused, the dialog would stay open and the command never return.
            // Cancelling lets the checks below fail instead of leaving the test hanging.
            if (Open(d)) Click(d, 2);
        });
        EXPECT_EQ(GenerateTeintePerimetre(doc, nullptr, nullptr), 1) << colour;
        EXPECT_TRUE(shown.empty()) << colour;
    }
}

// Points listed counter-clockwise get their band inside, clockwise outside;
// the band is a wide polyline at half the width from the outline.
TEST_F(PerimeterDrawingCommandsTest, TheBandLiesInsideACounterClockwiseSquareAndOutsideAClockwiseOne) {
    // The band lies to the left of the direction in which the points run. Its width is 1, so its
    // centre line is 0.5 from the outline: x = 0.5 when the left is inside the square, x = -0.5
    // when it is outside.
    const struct {
        const char* points;
        double expectedMin; // the band's smallest x
    } cases[] = {
        {"(0,0) (100,0) (100,100) (0,100) (0,0)", 0.5},
        {"(0,0) (0,100) (100,100) (100,0) (0,0)", -0.5},
    };
    for (const auto& c : cases) {
        const std::size_t before = On<XPolyline>("TEINTE").size();
        // The last argument takes the place of the dialog. It receives the choice with its
        // starting values, changes what it needs and returns true to go on.
        GenerateTeintePerimetre(doc, nullptr, nullptr, [&](XTeinteChoice& t) {
            t.points = c.points;
            t.layer = "TEINTE";
            t.scale = 1000;
            t.width = 1.0;
            return true;
        });
        const auto bands = On<XPolyline>("TEINTE");
        ASSERT_EQ(bands.size(), before + 1) << c.points;
        const XPolyline* band = bands.front(); // the newest, sent to the back
        // Starts above any coordinate in the test, so the first vertex replaces it.
        double xmin = 1e9;
        for (const auto& v : band->GetVertexList())
            xmin = std::min(xmin, v->m_x);
        EXPECT_NEAR(xmin, c.expectedMin, 1e-9) << c.points;
        EXPECT_DOUBLE_EQ(band->m_startWidth, 1.0);
    }
}

TEST_F(PerimeterDrawingCommandsTest, SolidsFollowEachSideAtTheirAltitudeUnderEverythingElse) {
    AddLine();
    // One solid for each side. The three points of the first case stay open and give two sides,
    // while repeating the first point in the second case adds the closing one.
    const struct {
        const char* points;
        std::size_t solids;
    } cases[] = {{"(0,0) (100,0) (100,100)", 2}, {"(0,0) (100,0) (100,100) (0,0)", 3}};
    for (const auto& c : cases) {
        // The solids of the first case remain in the document, so the second is measured by the
        // difference.
        const std::size_t before = On<XSolid>("TEINTE").size();
        EXPECT_EQ(GenerateTeintePerimetre(doc, nullptr, nullptr,
                                          [&](XTeinteChoice& t) {
                                              t.points = c.points;
                                              t.layer = "TEINTE";
                                              t.scale = 1000;
                                              t.width = 2.0;
                                              // Goes into the Z of all four corners of a solid. A
                                              // negative value is used as given.
                                              t.altitude = -2.0;
                                              t.colour = 3;
                                              t.solids = true;
                                              return true;
                                          }),
                  1);
        const auto solids = On<XSolid>("TEINTE");
        ASSERT_EQ(solids.size() - before, c.solids) << c.points;
        // Runs over the solids of earlier cases too, which is right as both cases use the same
        // colour and altitude.
        for (const XSolid* s : solids) {
            EXPECT_EQ(s->m_nColor, 3);
            for (const auto& corner : s->m_corners)
                EXPECT_DOUBLE_EQ(corner[2], -2.0);
        }
    }
    // Every solid comes before the line that was there first.
    const auto items = doc.GetEntityList().Items();
    // Two solids, three solids and the line.
    ASSERT_EQ(items.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NE(dynamic_cast<XSolid*>(items[i]), nullptr) << i;
    EXPECT_NE(dynamic_cast<XLine*>(items[5]), nullptr);
    // The first side of the open outline runs from (0,0) to (100,0): its
    // corners are A, B and their parallels 2 above (inside, to the left).
    const XSolid* first = On<XSolid>("TEINTE").back();
    // back() is the oldest solid, because each later one was put in front of it in the list.
    // Corners 0 and 1 lie on the outline, corners 2 and 3 on the parallel.
    EXPECT_DOUBLE_EQ(first->m_corners[0][0], 0);
    EXPECT_DOUBLE_EQ(first->m_corners[1][0], 100);
    // The side runs towards +x, so its left is +y. A width of 2 mm at 1/1000 puts the parallel at
    // y = 2.
    EXPECT_NEAR(first->m_corners[2][1], 2, 1e-9);
    EXPECT_NEAR(first->m_corners[3][1], 2, 1e-9);
}

TEST_F(PerimeterDrawingCommandsTest, APolylineBandGoesUnderWhatWasDrawnBefore) {
    AddLine();
    GenerateTeintePerimetre(doc, nullptr, nullptr, [](XTeinteChoice& t) {
        // The width is not set here, since just the order in the list matters to this test.
        t.points = "(0,0) (100,0) (100,100) (0,0)";
        t.layer = "TEINTE";
        t.scale = 1000;
        return true;
    });
    const auto items = doc.GetEntityList().Items();
    // The line was added first but must end up second, so that it is drawn over the band.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->m_pLayer, doc.FindLayer("TEINTE"));
}

TEST_F(PerimeterDrawingCommandsTest, OnePointIsNoPerimeter) {
    // The return value counts what was tinted. A single point gives 0 and an information message,
    // and no entity is left behind.
    EXPECT_EQ(GenerateTeintePerimetre(doc, nullptr, nullptr,
                                      [](XTeinteChoice& t) {
                                          t.points = "(5,5)";
                                          t.layer = "TEINTE";
                                          return true;
                                      }),
              0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, GetString(53324));
    EXPECT_EQ(shown[0].style, kMbIconInformation);
    EXPECT_TRUE(doc.GetEntityList().Items().empty());
}

// From the contour list each contour keeps its colour; one whose parallel
// cannot be built is named and the others are still tinted.
TEST_F(PerimeterDrawingCommandsTest, ContoursKeepTheirColoursAndOneThatCannotBeTintedIsNamed) {
    // These contours are not stored in the document. The vector owns them for the length of the
    // test, and the command gets plain pointers.
    std::vector<std::unique_ptr<CContour>> owned;
    std::vector<CContour*> contours;
    // The three points of PLAT coincide, so none of its sides has a direction and no parallel can
    // be built. It stands between two good contours to show that the loop goes on after it.
    const struct {
        const char* name;
        const char* points;
        int colour;
    } rows[] = {{"C1", "(0,0) (10,0) (10,10) (0,10) (0,0)", 1},
                {"PLAT", "(0,0) (0,0) (0,0)", 2},
                {"C3", "(20,0) (30,0) (30,10) (20,0)", 5}};
    for (const auto& r : rows) {
        owned.push_back(std::make_unique<CContour>());
        owned.back()->m_strName = r.name;
        owned.back()->m_strPointsDescription = r.points;
        owned.back()->m_nColor = r.colour;
        contours.push_back(owned.back().get());
    }
    // A copy made before the function changes anything, so the starting values of the choice can
    // be checked afterwards.
    XTeinteChoice seen;
    const int tinted = GenerateTeintePerimetre(doc, &contours, nullptr, [&](XTeinteChoice& t) {
        seen = t;
        t.layer = "TEINTE";
        t.colour = 9;    // not the contours'
        t.solids = true; // the list always draws wide polylines
        return true;
    });
    EXPECT_DOUBLE_EQ(seen.width, 2.5) << "the stored default";
    EXPECT_EQ(seen.scale, 1000);
    // PLAT is left out of the count, which therefore gives the contours tinted and not those
    // passed in.
    EXPECT_EQ(tinted, 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, FillMessage(GetString(54393), {"PLAT"}));
    // Compared as a multiset: the order of the bands does not matter, but a colour used twice
    // would show.
    std::multiset<int> colours;
    for (const XPolyline* band : On<XPolyline>("TEINTE"))
        colours.insert(band->m_nColor);
    EXPECT_EQ(colours, (std::multiset<int>{1, 5}));
    EXPECT_TRUE(On<XSolid>("TEINTE").empty());
}

TEST_F(PerimeterDrawingCommandsTest, TheContourDialogChecksItsLayerAndStartsAtTheReferenceScale) {
    // Changed before the dialog opens, as it takes its scale from here. The document's own scale
    // stays at 1000, so 250 can come only from the reference scale.
    doc.m_nEchelleReference = 250;
    CContour contour;
    contour.m_strName = "C1";
    contour.m_strPointsDescription = "(0,0) (10,0) (10,10) (0,0)";
    contour.m_nColor = 4;
    // Passing a list, even of one contour, opens the contour dialog, which has its own template.
    std::vector<CContour*> contours{&contour};
    bool stayed = false;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.TemplateId(), CTeinteContourDialog::kTemplateId);
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CTeinteContourDialog::kScale)), QString("250"));
        Set(d, CTeinteContourDialog::kLayer, "NULLE");
        Click(d, 1);
        stayed = Open(d);
        Set(d, CTeinteContourDialog::kLayer, "TEINTE");
        Click(d, 1);
    });
    EXPECT_EQ(GenerateTeintePerimetre(doc, &contours, nullptr), 1);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, FillMessage(GetString(53240), {"NULLE"}));
    // 2.5 mm at 1/250.
    EXPECT_DOUBLE_EQ(On<XPolyline>("TEINTE")[0]->m_startWidth, 0.625);
}

// Choosing a stored contour brings its points and colour; a changed text
// updates it once the user agrees, and a new name creates one.
TEST_F(PerimeterDrawingCommandsTest, TheTintDialogUpdatesOrCreatesTheNamedContour) {
    using D = CTeintePerimetreDialog;
    // Stored in the document, so the dialog finds it by name in its list. The raw pointer kept
    // below shows later whether this same object was updated.
    auto stored = std::make_unique<CContour>();
    stored->m_pDoc = &doc;
    stored->m_strName = "C1";
    stored->m_strPointsDescription = "(0,0) (10,0) (10,10) (0,0)";
    stored->m_nColor = 6;
    CContour* c1 = stored.get();
    doc.AddContour(std::move(stored));
    OnNextModal([&](platform::Dialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(D::kContour));
        ASSERT_EQ(combo->count(), 1);
        combo->setCurrentIndex(0);
        // Setting the index from code does not count as the user's choice here, so the selection
        // message is sent by hand. The points and the colour are filled in from it.
        d.OnCommand(platform::MakeCommand(D::kContour, platform::kNotifySelChange), nullptr);
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kPoints)), QString("(0,0) (10,0) (10,10) (0,0)"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kColour)), QString("6"));
        Set(d, D::kLayer, "TEINTE");
        Set(d, D::kPoints, "(0,0) (20,0) (20,20) (0,0)");
        Set(d, D::kColour, "2");
        Click(d, 1);
    });
    GenerateTeintePerimetre(doc, nullptr, nullptr);
    // Both the points and the colour were changed, yet the user is asked once. The default answer
    // of the fixture is OK, so both changes are stored.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, FillMessage(GetString(53321), {"C1"}));
    EXPECT_EQ(c1->m_strPointsDescription, "(0,0) (20,0) (20,20) (0,0)");
    EXPECT_EQ(c1->m_nColor, 2);

    shown.clear();
    OnNextModal([&](platform::Dialog& d) {
        // A name typed in and not chosen from the list. The spaces round it are dropped, as the
        // question and the stored name show.
        qobject_cast<QComboBox*>(d.GetDlgItem(D::kContour))->setEditText("  NOUVEAU ");
        Set(d, D::kLayer, "TEINTE");
        Set(d, D::kPoints, "(0,0) (5,0) (5,5) (0,0)");
        Click(d, 1);
    });
    GenerateTeintePerimetre(doc, nullptr, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, FillMessage(GetString(53322), {"NOUVEAU"}));
    // The new contour is added after the first one, which remains.
    ASSERT_EQ(doc.GetContours().size(), 2u);
    EXPECT_EQ(doc.GetContours()[1]->m_strName, "NOUVEAU");
    EXPECT_EQ(doc.GetContours()[1]->m_strPointsDescription, "(0,0) (5,0) (5,5) (0,0)");
}

// ---- the grid ----

TEST_F(PerimeterDrawingCommandsTest, TheGridDialogChecksInItsOrderAndWritesTheSettingsBack) {
    using D = CCarroyageDialog;
    auto square = std::make_unique<XPolyline>();
    square->m_pDoc = &doc;
    // Four corners and the closed flag. The dialog writes the outline as five points, repeating
    // the first one at the end.
    for (auto [x, y] : {std::array<double, 2>{0, 0}, {100, 0}, {100, 100}, {0, 100}})
        square->AddVertex(std::make_unique<XVertex>(x, y, 0));
    square->SetClosed(true);
    XPolyline* raw = square.get();
    doc.FindLayer("0")->AddEntity(square.release(), false, true);
    // The dialog takes its points from the selection, so the polyline must be selected before the
    // command runs.
    doc.AddToSelection(raw, nullptr, false, 0);
    std::vector<std::string> messages;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kPoints)).toStdString(),
                  " (0.000,0.000) (100.000,0.000) (100.000,100.000) (0.000,100.000) (0.000,0.000)");
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kScale)), QString("1000"));
        // Pairs of a refused and an accepted value for the same field, in the order in which the
        // dialog checks them: layer, style, cross width, step.
        const std::pair<int, const char*> steps[] = {
            {D::kLayer, "NULLE"}, {D::kLayer, "GRILLE"}, {D::kStyle, "NUL"}, {D::kStyle, "COORD"},
            {D::kCross, "0"},     {D::kCross, "1"},      {D::kStep, "0"},    {D::kStep, "10"}};
        // Each round enters the bad value, clicks, and then puts the good one in, so the next
        // click gets past this field and stops at the following one. Four rounds give four
        // messages.
        for (std::size_t i = 0; i + 1 < std::size(steps); i += 2) {
            Set(d, steps[i].first, steps[i].second);
            Click(d, 1);
            EXPECT_TRUE(Open(d)) << steps[i].second;
            Set(d, steps[i + 1].first, steps[i + 1].second);
        }
        Set(d, D::kAngle, "0.5");
        // Unticked so that the stored flag must become 0, which differs from the value the
        // variable starts with below.
        qobject_cast<QAbstractButton*>(d.GetDlgItem(D::kInside))->setChecked(false);
        Click(d, 1);
    });
    EXPECT_EQ(GenerateCarroyage(doc, nullptr), 1);
    for (const Shown& s : shown)
        messages.push_back(s.text);
    EXPECT_EQ(messages, (std::vector<std::string>{FillMessage(GetString(53240), {"NULLE"}),
                                                  FillMessage(GetString(53315), {"NUL"}), GetString(53333),
                                                  GetString(53333)}));
    EXPECT_DOUBLE_EQ(doc.m_header.m_dAngleDessin, 0.5) << "the fake application's unit is the radian";
    // The starting values differ from the expected ones, so a setting that was not read back would
    // be noticed: the size starts at -1 and must become 0, the flag at 1 and must become 0.
    double step = 0, cross = 0, size = -1;
    std::string style, layer;
    std::int32_t inside = 1;
    ReadKeyCarroyage(step, cross, style, size, layer, inside);
    EXPECT_EQ(std::make_tuple(step, cross, style, size, layer, inside),
              std::make_tuple(10.0, 1.0, std::string("COORD"), 0.0, std::string("GRILLE"), 0));
}

// The closed form: a 100 square at 1/1000, step 10 mm, crosses 1 mm, a style
// 2.5 high (h = 2, L = 6, m = 15).
TEST_F(PerimeterDrawingCommandsTest, TheGridOfASquareFrameHasItsCrossesTicksAndLabels) {
    EXPECT_EQ(GenerateCarroyage(doc, nullptr,
                                [](XCarroyageChoice& c) {
                                    c.points = "(0,0) (100,0) (100,100) (0,100)";
                                    c.layer = "GRILLE";
                                    c.style = "COORD";
                                    c.scale = 1000;
                                    // 10 mm at 1/1000 put a grid line at every 10 units.
                                    c.step = 10;
                                    c.crossWidth = 1;
                                    c.inside = 1;
                                    return true;
                                }),
              1);
    // A set, so strokes with the same centre count as one cross. Their centres are computed from
    // the end points and have to agree exactly for this to work.
    std::set<std::pair<double, double>> centres;
    int ticks = 0;
    for (const XLine* line : On<XLine>("GRILLE")) {
        const double length = std::hypot(line->m_x2 - line->m_x1, line->m_y2 - line->m_y1);
        // The length tells the lines apart: 1.0 is the stroke of a cross, 0.5 a tick on the frame.
        if (std::fabs(length - 1.0) < 1e-9)
            centres.insert({(line->m_x1 + line->m_x2) / 2, (line->m_y1 + line->m_y2) / 2});
        else if (std::fabs(length - 0.5) < 1e-9)
            ++ticks;
    }
    // Seven by seven crosses, at 20, 30 and so on up to 80. Those at 10 and 90 fall within the
    // margin of 15 and are left out.
    ASSERT_EQ(centres.size(), 49u);
    EXPECT_EQ(centres.begin()->first, 20);
    EXPECT_EQ(centres.rbegin()->first, 80);
    // Nine on each of the four sides, at 10 to 90. The margin applies to the crosses and not to
    // the ticks.
    EXPECT_EQ(ticks, 36);
    const auto labels = On<XText>("GRILLE");
    ASSERT_EQ(labels.size(), 36u);
    std::multiset<std::string> texts;
    for (const XText* t : labels) {
        texts.insert(t->m_text);
        EXPECT_EQ(t->m_style, doc.FindStyle("COORD"));
        EXPECT_DOUBLE_EQ(t->m_height, 2.5);
    }
    // Once on each side of the frame: x = 50 at the bottom and the top, y = 50 at the left and the
    // right.
    EXPECT_EQ(texts.count("50.00"), 4u);
    EXPECT_EQ(texts.count("0.00") + texts.count("100.00"), 0u) << "no label at a corner";
}

TEST_F(PerimeterDrawingCommandsTest, AFrameOfTwoPointsDrawsNothing) {
    EXPECT_EQ(GenerateCarroyage(doc, nullptr,
                                [](XCarroyageChoice& c) {
                                    // Two points enclose no area, so the command returns 0 before
                                    // it draws anything.
                                    c.points = "(0,0) (100,0)";
                                    c.layer = "GRILLE";
                                    c.style = "COORD";
                                    c.scale = 1000;
                                    return true;
                                }),
              0);
    EXPECT_TRUE(doc.GetEntityList().Items().empty());
}

// ---- the interpolation ----

TEST_F(PerimeterDrawingCommandsTest, TheInterpolationDialogChecksLayersStyleAndCount) {
    using D = CInterpolationDialog;
    // Written before the dialog opens, so it starts from these values. The last one is the step,
    // shown as 2.50, and the count of 0 is what the fourth click is refused for.
    WriteKeyInterpolation("", "", "", 0, 1, 3.5, 0, 0, 2.5);
    std::vector<bool> open;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(D::kStep)), QString("2.50"));
        Set(d, D::kPoints, "(0,0,10) (10,0,20)");
        const std::pair<int, const char*> steps[] = {
            {D::kPointLayer, "POINTS"}, {D::kAltitudeLayer, "ALTI"}, {D::kStyle, "COORD"}};
        // The click comes before the field is filled in, so each round is stopped by the next
        // field in line: point layer, altitude layer, style.
        for (const auto& [id, name] : steps) {
            Click(d, 1);
            open.push_back(Open(d));
            Set(d, id, name);
        }
        Click(d, 1);
        open.push_back(Open(d)); // "Nombre" 0
        // The count is never corrected, so the dialog has to be cancelled, and the command returns
        // 0.
        Click(d, 2);
    });
    EXPECT_EQ(InterpolatePoints(doc, nullptr), 0);
    EXPECT_EQ(open, (std::vector<bool>{true, true, true, true}));
    std::vector<std::string> texts;
    for (const Shown& s : shown)
        texts.push_back(s.text);
    EXPECT_EQ(texts, (std::vector<std::string>{FillMessage(GetString(53240), {""}),
                                               FillMessage(GetString(53240), {""}),
                                               FillMessage(GetString(53315), {""}), GetString(53325)}));
}

TEST_F(PerimeterDrawingCommandsTest, PointsAndAltitudeTextsComeAtEveryLevelBetweenTwoPoints) {
    // Base 0 and step 2.5 give the levels 10, 12.5, 15, 17.5 and 20 between the two points, both
    // ends included. The count is set to 2 and does not limit the five points made.
    WriteKeyInterpolation("COORD", "POINTS", "ALTI", 0, 1, 3.5, 2, 0, 2.5);
    // These two entries are the X and Y shift of an altitude text from its point, as the positions
    // below show.
    doc.m_labelOffsets[3] = 1.5;
    doc.m_labelOffsets[4] = -0.5;
    OnNextModal([&](platform::Dialog& d) {
        Set(d, CInterpolationDialog::kPoints, "(0,0,10) (10,0,20)");
        Click(d, 1);
    });
    EXPECT_EQ(InterpolatePoints(doc, nullptr), 5);
    const auto points = On<XPoint>("POINTS");
    const auto texts = On<XText>("ALTI");
    ASSERT_EQ(points.size(), 5u);
    ASSERT_EQ(texts.size(), 5u);
    // The levels run from the highest down, so the list starts at the second point. Ten units of
    // length rise by ten, hence x = level - 10: 17.5 lies at 7.5.
    const double xs[] = {10, 7.5, 5, 2.5, 0};
    const char* labels[] = {"20.00", "17.50", "15.00", "12.50", "10.00"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(points[i]->m_x, xs[i], 1e-12);
        EXPECT_EQ(points[i]->m_z, 0) << "\"Point3d\" off";
        EXPECT_EQ(texts[i]->m_text, labels[i]);
        EXPECT_NEAR(texts[i]->m_position[0], xs[i] + 1.5, 1e-12);
        EXPECT_NEAR(texts[i]->m_position[1], -0.5, 1e-12);
        // The style is 2.5 high and the scale 1/1000, so the height comes out unchanged.
        EXPECT_DOUBLE_EQ(texts[i]->m_height, 2.5);
    }
    // Kept as they were, though nothing uses them.
    std::string style, pl, al;
    // The base starts at -1 and the count at 0, values other than those stored.
    std::int32_t p3d = 0, polyline = 0, count = 0;
    double criterion = 0, base = -1, step = 0;
    ReadKeyInterpolation(style, pl, al, p3d, polyline, criterion, count, base, step);
    EXPECT_EQ(polyline, 1);
    EXPECT_DOUBLE_EQ(criterion, 3.5);
    EXPECT_EQ(count, 2);
}

TEST_F(PerimeterDrawingCommandsTest, EqualAltitudesLeaveTheLaterPairsAndPoint3dGivesTheLevel) {
    const int made = InterpolatePoints(doc, nullptr, [](XInterpolationChoice& c) {
        // The first pair rises from 10.5 to 12.5, the second is level and the third rises from
        // 12.5 to 14.5. The level pair gives no point, and the work must go on to the third.
        c.points = "(0,0,10.5) (10,0,12.5) (20,0,12.5) (30,0,14.5)";
        c.pointLayer = "POINTS";
        c.altitudeLayer = "ALTI";
        c.altitudeStyle = "COORD";
        c.base = 0;
        c.step = 1;
        // Makes the points carry their level as Z. With 0, as in the test before, Z stays 0.
        c.points3d = 1;
        return true;
    });
    EXPECT_EQ(made, 4);
    std::vector<std::pair<double, double>> got;
    for (const XPoint* p : On<XPoint>("POINTS"))
        got.push_back({p->m_x, p->m_z});
    // The pairs come in the order of the list, and within a pair the higher level first. Level 12
    // in the first pair lies at 10 * (12 - 10.5) / 2 = 7.5, level 11 at 2.5.
    const std::vector<std::pair<double, double>> expected = {{7.5, 12}, {2.5, 11}, {27.5, 14}, {22.5, 13}};
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-12) << i;
        EXPECT_DOUBLE_EQ(got[i].second, expected[i].second) << i;
    }
}

TEST_F(PerimeterDrawingCommandsTest, OnePointIsNotEnoughToInterpolate) {
    EXPECT_EQ(InterpolatePoints(doc, nullptr,
                                [](XInterpolationChoice& c) {
                                    c.points = "(0,0,10)";
                                    c.pointLayer = "POINTS";
                                    c.altitudeLayer = "ALTI";
                                    return true;
                                }),
              0);
    // One readable point passes the parser, so the command itself reports that there are too few,
    // as information and not as an error.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, GetString(53326));
    EXPECT_EQ(shown[0].style, kMbIconInformation);
    EXPECT_TRUE(doc.GetEntityList().Items().empty());
}

// The points identified in the CAD program arrive after what was typed; the
// interpolation's 255 characters drop one that would not fit.
TEST_F(PerimeterDrawingCommandsTest, TheDialogsAppendReceivedPointsToTheirText) {
    kst::test::FakeAutocadPeer peer;
    peer.history = "Commande: ID\r\n";
    XInterpolationChoice choice;
    choice.points = "P1";
    CInterpolationDialog dialog(doc, choice, nullptr, &peer);
    dialog.Create();
    ASSERT_EQ(dialog.Reception().TimerId(), CPointListReception::kTimerId);
    // Typed after the dialog was created with "P1". The received point must follow what is in the
    // field now, not the text it started with.
    Set(dialog, CInterpolationDialog::kPoints, "P1 P2");
    peer.history += "X = 1  Y = 2  Z = 3\r\n";
    // Runs one round of the timer by hand, so the test does not have to wait for it.
    dialog.Reception().Tick();
    EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(CInterpolationDialog::kPoints)).toStdString(),
              "P1 P2 (1.000, 2.000, 3.000000)");
    // 240 characters and the 25 of " (4.000, 5.000, 6.000000)" make 265, over the limit of 255.
    // The point is dropped whole, since a cut one would leave an unreadable list.
    Set(dialog, CInterpolationDialog::kPoints, std::string(240, 'P').c_str());
    peer.history += "X = 4  Y = 5  Z = 6\r\n";
    dialog.Reception().Tick();
    EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(CInterpolationDialog::kPoints)).toStdString(),
              std::string(240, 'P'));

    // The history already holds two points when this dialog is created, and neither shows up in
    // its field: reception starts from the end of what is there. The grid also leaves out the Z,
    // which the interpolation keeps.
    XCarroyageChoice grid;
    CCarroyageDialog gridDialog(doc, grid, nullptr, &peer);
    gridDialog.Create();
    peer.history += "X = 7  Y = 8  Z = 9\r\n";
    gridDialog.Reception().Tick();
    EXPECT_EQ(platform::ControlText(gridDialog.GetDlgItem(CCarroyageDialog::kPoints)).toStdString(),
              " (7.000, 8.000)");
}

// Each command that draws opens one undo record first; one that draws
// nothing opens none.
TEST_F(PerimeterDrawingCommandsTest, EachDrawingOpensOneUndoRecord) {
    // Replaces the real recording and merely counts how often a record is started.
    struct Counter : XUndoRecording {
        void StartUndoRecord(CKestDoc&) override { ++count; }
        int count = 0;
    } counter;
    // The former recording is kept and put back at the end, because the counter lives on this
    // function's stack.
    XUndoRecording* before = SetUndoRecording(&counter);
    // Two points make no frame. The record must not be opened before this is known, or the user
    // would get an undo step that changes nothing.
    GenerateCarroyage(doc, nullptr, [](XCarroyageChoice& c) {
        c.points = "(0,0) (100,0)";
        c.layer = "GRILLE";
        return true;
    });
    EXPECT_EQ(counter.count, 0);
    GenerateCarroyage(doc, nullptr, [](XCarroyageChoice& c) {
        c.points = "(0,0) (100,0) (100,100)";
        c.layer = "GRILLE";
        c.style = "COORD";
        c.scale = 1000;
        return true;
    });
    // Together with the grid before it and the tint after it, this makes three drawings and so
    // three records, however many entities each one adds.
    InterpolatePoints(doc, nullptr, [](XInterpolationChoice& c) {
        c.points = "(0,0,10) (10,0,20)";
        c.pointLayer = "POINTS";
        c.altitudeLayer = "ALTI";
        return true;
    });
    GenerateTeintePerimetre(doc, nullptr, nullptr, [](XTeinteChoice& t) {
        t.points = "(0,0) (10,0) (10,10) (0,0)";
        t.layer = "TEINTE";
        t.scale = 1000;
        return true;
    });
    EXPECT_EQ(counter.count, 3);
    // The checks above are EXPECTs, which do not leave the function, so this line is reached even
    // when a count is wrong.
    SetUndoRecording(before);
}

} // namespace
