// The drawing view's window selection with the field book's observations,
// its delete, its clipboard between two sites, the layer switch of the
// selection and the network selector.
#include "building/CReseau.h"
#include "document/CKestDoc.h"
#include "document/XEntityClipboard.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/document/FakeAppServices.h"
#include "settings/XCommandRegistry.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CDrawTool.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using kst::test::PlanView;

// Answers the view's questions without a user and keeps their texts, so a test can count them as
// well as choose the reply.
struct AnsweringWindow : kst::test::PlanWindow {
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return yes;
    }
    bool yes = true;
    std::vector<std::string> questions;
};

// Registered with the document as one more view, it records the hint of each update in order of
// arrival.
struct Hints : XDocumentView {
    void OnUpdate(const void*, int hint, const void*) override { seen.push_back(hint); }
    int Count(int hint) const { return static_cast<int>(std::count(seen.begin(), seen.end(), hint)); }
    std::vector<int> seen;
};

// A site on a plan view of 0.01 m a pixel, device (100, 50) at world (0, 0).
struct Site {
    // The new document must exist before its layer "0" can be looked up, and the view gets its
    // window before the extents are stored.
    Site() {
        doc.OnNewDocument();
        doc.m_pCurLayer = doc.FindLayer("0");
        view.SetWindow(&window);
        view.StoreExtents();
        doc.AddView(&hints);
    }
    // The hints view is a member destroyed before the document, so it has to leave the document's
    // list first. The plan view likewise lets go of its window.
    ~Site() {
        doc.RemoveView(&hints);
        view.SetWindow(nullptr);
    }
    CVisee* Visee(const char* name, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y;
        // The searches work on boxes, so the box is recomputed after the coordinates have been
        // set.
        v->UpdateExtents();
        return doc.m_arrVisees.Add(std::move(v));
    }
    // The end points are written to the line's own fields besides the box given to the
    // constructor. The document owns the line; the returned pointer, taken before the move, is
    // borrowed.
    XLine* Line(double x1, double y1, double x2, double y2, const char* layer = "0") {
        auto l = std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 1);
        l->m_x1 = x1, l->m_y1 = y1, l->m_x2 = x2, l->m_y2 = y2;
        l->UpdateExtents();
        XLine* kept = l.get();
        EXPECT_TRUE(doc.AddEntityToLayer(layer, std::move(l)));
        return kept;
    }
    std::vector<XEntity*> Selection() const { return doc.GetSelection().Items(); }

    // The view is declared last and so destroyed first, while the document and the window it
    // refers to still exist.
    CKestDoc doc;
    AnsweringWindow window;
    Hints hints;
    PlanView view{&doc};
};

// Holds only the application services. The tests build their own sites, since some need two and
// one needs a fresh site per round.
struct CadViewSelection : ::testing::Test {
    FakeAppServices app;
};

// Device x is 100 + 100 × world x and y is 50 - 100 × world y. A therefore lies at pixel (110, 40)
// and B at (120, 35), while the line runs from x 50 to 60 on row 80, outside the rectangle.
TEST_F(CadViewSelection, AWindowOfObservationsOnlySelectsThemAndTellsTheViewsTwice) {
    Site s;
    CVisee* a = s.Visee("A", 0.10, 0.10);
    CVisee* b = s.Visee("B", 0.20, 0.15);
    s.Line(-0.5, -0.3, -0.4, -0.3);
    // Device x 105..125 and y 20..45 hold both points and nothing else.
    s.view.SelectInRect({105, 20, 125, 45}, true);
    EXPECT_EQ(s.Selection(), (std::vector<XEntity*>{a, b}));
    EXPECT_EQ(s.hints.Count(11), 2);
}

TEST_F(CadViewSelection, AnEmptyRectangleTakesTheObservationsWithinAPixel) {
    Site s;
    CVisee* near = s.Visee("N", 0.005, 0.005);
    s.Visee("F", 0.03, 0.0);
    // A rectangle without size at pixel (100, 50) is the world origin. N is half a pixel away on
    // each axis and is taken; F is three pixels away and is not.
    s.view.SelectInRect({100, 50, 100, 50}, true);
    EXPECT_EQ(s.Selection(), std::vector<XEntity*>{near});
}

// The click and the window search the drawing's index of boxes: each edit
// that tells of itself is found where it went, newest first.
TEST_F(CadViewSelection, TheSearchesFollowTheDrawingAsItChanges) {
    Site s;
    // The two lines coincide, so distance cannot separate them and only their order in the drawing
    // decides which comes first.
    XLine* older = s.Line(0, 0, 0.2, 0);
    XLine* newer = s.Line(0, 0, 0.2, 0);
    const double at[3] = {0.1, 0, 0};
    double hit[3];
    std::vector<XEntity*> found;
    // The tolerance of 0.01 m is one pixel of this view. The nearest answer is returned, and the
    // vector receives all the entities found.
    EXPECT_EQ(s.doc.FindEntitiesAt(at, hit, 0.01, &found, &s.view.Transform(), false), newer);
    EXPECT_EQ(found, (std::vector<XEntity*>{newer, older}));

    // One way of telling the document that an entity has changed. Each is tried on the same line,
    // so each has to refresh the index by itself.
    struct Edit {
        const char* name;
        std::function<void()> tell;
    };
    const Edit edits[] = {
        {"modified flag", [&] { s.doc.SetModifiedFlag(true); }},
        {"hint 1", [&] { s.doc.UpdateAllViews(nullptr, 1, older); }},
        {"explicit", [&] { s.doc.InvalidateEntityIndex(); }},
    };
    // Falls from 0.3 to 0.2 to 0.1, giving the line a new place in each round. An index left over
    // from the round before would look for it in the wrong one.
    double y = 0.3;
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // Moved away, then told.
        older->m_x1 = 0.5, older->m_y1 = y, older->m_x2 = 0.7, older->m_y2 = y;
        // Updates the line's own box only; the document learns of the move from the call that
        // follows.
        older->UpdateExtents();
        e.tell();
        const double moved[3] = {0.6, y, 0};
        found.clear();
        EXPECT_EQ(s.doc.FindEntitiesAt(moved, hit, 0.01, &found, &s.view.Transform(), false), older);
        EXPECT_EQ(found, std::vector<XEntity*>{older});
        found.clear();
        // The place the line left must be checked too, as an index that only added the new box
        // would still report it here.
        s.doc.FindEntitiesAt(at, hit, 0.01, &found, &s.view.Transform(), false);
        EXPECT_EQ(found, std::vector<XEntity*>{newer});
        // Device rows run down: world y 0.3 is row 20.
        const int row = static_cast<int>(std::lround(50 - y * 100));
        // Columns 145 to 175 enclose the moved line, which runs from 150 to 170, and two rows on
        // either side of it allow for its height.
        s.view.SelectInRect({145, row - 2, 175, row + 2}, false);
        EXPECT_EQ(s.Selection(), std::vector<XEntity*>{older});
        y -= 0.1;
    }

    // A line added at the end, and one taken out, tell by the list itself.
    XLine* added = s.Line(0, 0, 0.2, 0);
    found.clear();
    s.doc.FindEntitiesAt(at, hit, 0.01, &found, &s.view.Transform(), false);
    EXPECT_EQ(found, (std::vector<XEntity*>{added, newer}));
    s.doc.ClearSelection();
    // The removed line stays alive in this pointer until the test ends, so its absence from the
    // next search comes from leaving the list and not from being destroyed.
    std::unique_ptr<XEntity> gone = s.doc.RemoveEntity(added);
    found.clear();
    s.doc.FindEntitiesAt(at, hit, 0.01, &found, &s.view.Transform(), false);
    EXPECT_EQ(found, std::vector<XEntity*>{newer});
}

// The buttons of a tool's ribbon category reach, while the selection tool
// is current, the tool of the selection's kind: that of the one selected
// entity, or of the first of two when that is a polyline with vertices.
TEST_F(CadViewSelection, TheToolsRibbonCommandsReachTheToolOfTheSelectedKind) {
    // Accepts index 7 alone and notes the indexes it receives, which shows both whether a command
    // arrived and how often.
    struct Recorder : CDrawTool {
        explicit Recorder(int shape) : CDrawTool(shape) {}
        void OnCommand(int index, int) override { indexes.push_back(index); }
        bool AnswersIndex(int index) const override { return index == 7; }
        std::vector<int> indexes;
    };
    Site s;
    CDrawTool::ClearRegistry();
    CDrawTool::Register(std::make_unique<CDrawTool>(CDrawTool::kSelection));
    auto points = std::make_unique<Recorder>(XPoint::kKind);
    auto polylines = std::make_unique<Recorder>(XPolyline::kKind);
    // The registry takes ownership below, so plain pointers are kept first to read the recordings
    // later.
    Recorder* pointTool = points.get();
    Recorder* polylineTool = polylines.get();
    CDrawTool::Register(std::move(points));
    CDrawTool::Register(std::move(polylines));
    CDrawTool::SetCurrentView(&s.view);
    CDrawTool::SelectTool(CDrawTool::kSelection);
    auto add = [&](std::unique_ptr<XEntity> e) {
        XEntity* kept = e.get();
        s.doc.AddEntityToLayer("0", std::move(e));
        return kept;
    };
    XEntity* a = add(std::make_unique<XPoint>(XEntityExtents{1, 1, 1, 1, 0, 0}));
    XEntity* b = add(std::make_unique<XPoint>(XEntityExtents{2, 2, 2, 2, 0, 0}));
    // This polyline has a vertex and the bare one has none; the pair shows that the rule for two
    // selected entities depends on it.
    auto vertices = std::make_unique<XPolyline>();
    vertices->AddVertex(std::make_unique<XVertex>(0, 0, 0));
    XEntity* polyline = add(std::move(vertices));
    XEntity* bare = add(std::make_unique<XPolyline>());
    const int command = CDrawTool::kRibbonCommandBase + 7;
    // The counts say how many times each tool must receive the command, 0 meaning that it must not
    // be reached.
    struct Case {
        std::vector<XEntity*> selected;
        int toPoints, toPolylines;
    };
    // One point reaches the point tool. Two points reach none, a polyline with a vertex followed
    // by a point reaches the polyline tool, and the bare polyline or an empty selection reaches
    // none.
    for (const Case& c : {Case{{a}, 1, 0}, Case{{a, b}, 0, 0}, Case{{polyline, a}, 0, 1},
                          Case{{bare, a}, 0, 0}, Case{{}, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.selected.size() << " selected");
        pointTool->indexes.clear();
        polylineTool->indexes.clear();
        s.doc.ClearSelection();
        for (XEntity* e : c.selected)
            s.doc.Select(e);
        s.view.OnCommand(command);
        // Round brackets matter here: they build as many copies of 7 as the count says, and an
        // empty vector for 0. Braces would make a list of the two numbers.
        EXPECT_EQ(pointTool->indexes, std::vector<int>(c.toPoints, 7));
        EXPECT_EQ(polylineTool->indexes, std::vector<int>(c.toPolylines, 7));
    }
    // Another tool current gets its own buttons whatever is selected.
    s.doc.ClearSelection();
    s.doc.Select(a);
    // The current tool and the selected entity are now of different kinds, so the result shows
    // which of them decides.
    CDrawTool::SelectTool(XPolyline::kKind);
    polylineTool->indexes.clear();
    EXPECT_TRUE(s.view.OnCommand(command));
    EXPECT_TRUE(pointTool->indexes.empty());
    EXPECT_EQ(polylineTool->indexes, std::vector<int>{7});
    // The registry and the current view are static and would otherwise outlast this site and its
    // recorders.
    CDrawTool::ClearRegistry();
    CDrawTool::SetCurrentView(nullptr);
}

// The observations belong to the field book's array and the line to the entity list. Yes removes
// the line and empties the selection, while both observations stay in the book; No leaves all
// three selected.
TEST_F(CadViewSelection, DeleteAsksOnceAndSparesTheFieldBook) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Site s;
        CVisee* a = s.Visee("A", 0.1, 0.1);
        CVisee* b = s.Visee("B", 0.2, 0.1);
        XLine* l = s.Line(0, 0, 0.3, 0.3);
        for (XEntity* e : std::vector<XEntity*>{a, b, l})
            s.doc.Select(e);
        s.window.yes = yes;
        s.view.OnCommand(CCadView::kCmdDelete);
        // Three entities are selected but one question is asked, before anything is removed.
        ASSERT_EQ(s.window.questions.size(), 1u);
        EXPECT_EQ(s.window.questions[0], ::GetString(54197));
        EXPECT_EQ(s.doc.m_arrVisees.GetCount(), 2);
        EXPECT_EQ(s.doc.GetEntityList().GetCount(), yes ? 0 : 1);
        EXPECT_EQ(s.Selection().size(), yes ? 0u : 3u);
    }
}

TEST_F(CadViewSelection, TheGisLoadButtonNeverDeletesTheSelection) {
    // 34828 is the ribbon's "Charger données SIG".
    constexpr int kLoadGisData = 34828;
    Site s;
    XLine* l = s.Line(0, 0, 0.3, 0.3);
    s.doc.Select(l);
    // With a window that would agree, a delete started by mistake would go through and show in the
    // counts.
    s.window.yes = true;
    // No table of the view holds it: the button is greyed.
    for (const XCommandTable* table : XCommandRegistry::TablesOf(CCadView::kCommandScope))
        EXPECT_FALSE(table->Holds(kLoadGisData));
    // Sent directly although no table holds it, so the view's own handling of an unlisted command
    // is covered as well.
    s.view.OnCommand(kLoadGisData);
    EXPECT_TRUE(s.window.questions.empty());
    EXPECT_EQ(s.doc.GetEntityList().GetCount(), 1);
    EXPECT_EQ(s.Selection().size(), 1u);
}

TEST_F(CadViewSelection, EntitiesCopiedToAnotherSiteKeepGeometryAndLayers) {
    Site from, to;
    // The layer is added to the source site only, so finding its name on the pasted entities shows
    // that it travelled with them.
    from.doc.AddLayer("TOPO");
    XLine* line = from.Line(1, 2, 3, 4, "TOPO");
    auto point = std::make_unique<XPoint>(XEntityExtents{5, 6, 5, 6, 7, 7}, 7.0);
    XPoint* p = point.get();
    from.doc.AddEntityToLayer("TOPO", std::move(point));
    // An insert refers to its block by name, so both sites are given a block ARBRE.
    for (Site* s : {&from, &to}) {
        auto block = std::make_unique<XBlock>();
        block->m_name = "ARBRE";
        s->doc.AddBlock(std::move(block));
    }
    auto tree = std::make_unique<XInsert>();
    tree->m_blockName = "ARBRE";
    tree->m_insertion[0] = 10;
    tree->m_insertion[1] = 20;
    from.doc.AddEntityToLayer("0", std::move(tree));
    for (XEntity* e : from.doc.GetEntityList().Items())
        from.doc.Select(e);

    QMimeData data;
    ASSERT_TRUE(from.view.CopySelection(data));
    // Plain text is put beside the native data to check that the paste still takes the entities.
    data.setText("du texte");
    // The same data can be pasted repeatedly: the count goes from 3 to 6, while the selection
    // holds only the three entities just pasted.
    for (int paste = 1; paste <= 2; ++paste) {
        to.view.Paste(&data);
        ASSERT_EQ(to.doc.GetEntityList().GetCount(), 3 * paste);
        EXPECT_EQ(to.Selection().size(), 3u);
    }
    // The first paste occupies positions 0 to 2 in the order of the source: line, point, insert.
    const auto& pasted = to.doc.GetEntityList().Items();
    auto* l = dynamic_cast<XLine*>(pasted[0]);
    auto* q = dynamic_cast<XPoint*>(pasted[1]);
    auto* i = dynamic_cast<XInsert*>(pasted[2]);
    ASSERT_TRUE(l && q && i);
    EXPECT_EQ(l->m_x1, line->m_x1);
    EXPECT_EQ(l->m_y2, line->m_y2);
    EXPECT_EQ(q->GetExtents().xmin, p->GetExtents().xmin);
    EXPECT_EQ(i->m_insertion[1], 20);
    EXPECT_EQ(i->m_blockName, "ARBRE");
    EXPECT_EQ(l->m_pLayer->GetLayerName(), "TOPO");
    EXPECT_EQ(q->m_pLayer->GetLayerName(), "TOPO");
    EXPECT_EQ(i->m_pLayer->GetLayerName(), "0");
    EXPECT_GE(to.hints.Count(2), 2);
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(CadViewSelection, DamagedNativeDataPastesNothingAndSaysSo) {
    Site from, to;
    from.Line(1, 2, 3, 4);
    from.doc.Select(from.doc.GetEntityList().GetAt(0));
    QMimeData whole;
    ASSERT_TRUE(from.view.CopySelection(whole));
    const QByteArray bytes = whole.data(XEntityClipboard::kFormatName);
    // The damage takes three forms: the end cut off, only the first 7 bytes left, and bytes that
    // were never a copy. The last needs its length of 5 spelled out, because a zero byte inside it
    // would otherwise end the string.
    for (const QByteArray& damaged :
         {bytes.left(bytes.size() - 3), bytes.left(7), QByteArray("\x05\x00\xff\xff\x12", 5)}) {
        // Emptied for each sample, so that exactly one message must come from each paste.
        app.messages.clear();
        QMimeData data;
        data.setData(XEntityClipboard::kFormatName, damaged);
        to.view.Paste(&data);
        EXPECT_EQ(to.doc.GetEntityList().GetCount(), 0);
        EXPECT_TRUE(to.Selection().empty());
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], ::GetString(61851));
    }
    // Data of another kind only is an embedded object, which cannot be made here.
    app.messages.clear();
    QMimeData other;
    other.setText("x");
    to.view.Paste(&other);
    EXPECT_EQ(to.doc.GetEntityList().GetCount(), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], ::GetString(1346));
}

// The command goes from the selected entity to its layer, so the line is put on TOPO and not on
// the current layer "0". The views are told once, with hint 8.
TEST_F(CadViewSelection, TheLayerOfTheOneSelectedEntityIsTurnedOff) {
    Site s;
    s.doc.AddLayer("TOPO");
    XLine* l = s.Line(0, 0, 1, 1, "TOPO");
    s.doc.Select(l);
    s.view.OnCommand(CCadView::kCmdLayerOff);
    EXPECT_FALSE(s.doc.FindLayer("TOPO")->IsOn());
    EXPECT_EQ(s.hints.Count(8), 1);
}

TEST_F(CadViewSelection, TheNetworkSelectorListsTheSketchNetworks) {
    // Values the view would not produce, so the empty list and the 0 checked first can only come
    // from a call of the callback.
    std::vector<std::string> names{"stale"};
    int current = -1;
    CCadView::s_fillNetworkCombo = [&](const std::vector<std::string>& n, int c) {
        names = n;
        current = c;
    };
    Site s;
    // A new site comes with a network of its own: none is left here.
    s.doc.SetCurReseau(nullptr);
    // The current network was unset beforehand, so the document does not keep pointing at one that
    // is removed here.
    while (s.doc.m_arrReseaux.GetCount() > 0)
        s.doc.m_arrReseaux.RemoveAt(0);
    s.view.FillNetworkCombo();
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(current, 0);
    s.doc.m_arrReseaux.Add(std::make_unique<CReseau>("Rez"));
    CReseau* etage = s.doc.m_arrReseaux.Add(std::make_unique<CReseau>("Etage"));
    s.doc.SetCurReseau(etage);
    // The list follows the order of the document's array, and the second number is the current
    // network's position in it: Etage is at 1.
    s.view.FillNetworkCombo();
    EXPECT_EQ(names, (std::vector<std::string>{"Rez", "Etage"}));
    EXPECT_EQ(current, 1);
    // The callback is static and refers to two locals of this test, so it must not remain after
    // them.
    CCadView::s_fillNetworkCombo = nullptr;
}

} // namespace
