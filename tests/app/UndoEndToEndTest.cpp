// Undo and redo of the drawing edits through the program's own start-up, in
// DWG and DGN mode: each edit is made in the drawing view by typed input,
// Ctrl+Z in the view puts the drawing and the site back as they were before
// it, Ctrl+Y as the edit left them.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/ui/CDialogSelectCode.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/SelectionSet.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/CodeGenerationSections.h"
#include "settings/Texts.h"
#include "tests/app/StartupFixture.h"
#include "tools/CCmdTool.h"
#include "tools/CCodeTool.h"
#include "tools/CLineTool.h"
#include "ui/GModalDialog.h"
#include "view/CDrawTool.h"
#include "view/ui/CDialogModifierEntites.h"
#include "view/ui/XCadViewWidget.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// What a user could tell apart of the drawing and the site: every entity
// in list order (kind, layer, extents, whether it has its drawing mirror),
// the objects of the drawing database, and the field book.
std::vector<std::string> StateOf(const CKestDoc& doc) {
    std::vector<std::string> out;
    for (const XEntity* e : doc.GetEntityList().Items()) {
        const XEntityExtents& x = e->GetExtents();
        out.push_back(platform::text::Format(
            "entity %d %s %.6f %.6f %.6f %.6f mirror %d", e->m_nKind,
            e->m_pLayer ? e->m_pLayer->GetLayerName().c_str() : "-", x.xmin, x.ymin, x.xmax, x.ymax,
            int(!e->GetDbObjectId().IsNull() || !e->GetDgElementId().IsNull())));
    }
    if (const platform::drawing::Database* db = doc.GetDwgDatabase()) {
        auto space = db->ModelSpaceId().Open<platform::drawing::BlockTableRecord>();
        out.push_back("dwg objects " + std::to_string(space->Entities().size()));
    }
    if (const platform::drawing::DgnDatabase* db = doc.GetDgnDatabase())
        out.push_back("dgn elements " + std::to_string(db->ModelElements(db->DefaultModelId()).size()));
    for (const CVisee* v : doc.m_arrVisees.Items())
        out.push_back(platform::text::Format("visee %s %s %.6f %.6f %s", v->m_strStation.c_str(),
                                             v->m_strPoint.c_str(), v->m_dXpt, v->m_dYpt,
                                             v->m_strCode.c_str()));
    // Each coded object's nodes with their observation, link and operators,
    // the count of its graphics, and the open codes with their objects.
    std::vector<const XCode*> coded;
    for (const XEntity* e : doc.GetEntityList().Items())
        if (const auto* object = dynamic_cast<const XCode*>(e)) {
            coded.push_back(object);
            std::string line = platform::text::Format("objet %s graphics %d", object->m_strCodeName.c_str(),
                                                      int(object->GetGraphics().size()));
            for (const auto& node : object->m_vertices) {
                const CVisee* v = node->GetVisee();
                line += platform::text::Format(" [%s %d %.6f %.6f p%.6f x%.6f pivot %d]",
                                               v ? v->m_strPoint.c_str() : "-", node->m_nLiaison, node->m_dX,
                                               node->m_dY, node->m_distances.prolongement,
                                               node->m_distances.excLigne, int(node->GetPivot() != nullptr));
            }
            if (const auto* line3 = dynamic_cast<const XAlignement*>(object))
                line += platform::text::Format(" offsets %d carriers %d",
                                               int(line3->GetAssociatedOffsets().size()),
                                               int(line3->GetCarriers().size()));
            out.push_back(line);
        }
    for (std::size_t i = 0; i < doc.GetOpenCodeCount(); ++i) {
        const CCode* open = doc.GetOpenCodeAt(i);
        const auto at = std::find(coded.begin(), coded.end(), open->m_pCode);
        out.push_back(platform::text::Format("ouvert %s objet %d noeuds %d%s", open->m_strCode.c_str(),
                                             at == coded.end() ? -1 : int(at - coded.begin()),
                                             open->m_nNodeCount,
                                             open == doc.GetCurrentOpenCode() ? " courant" : ""));
    }
    for (const CReseau* network : doc.m_arrReseaux.Items()) {
        for (const XSommetReseau* v : network->m_lstSommets)
            out.push_back(platform::text::Format("sommet %.6f %.6f visee %s", v->m_x, v->m_y,
                                                 v->m_pVisee ? v->m_pVisee->m_strPoint.c_str() : "-"));
        for (const XContrainte* c : network->m_lstContraintes) {
            const XEntityExtents& x = c->GetExtents();
            out.push_back(
                platform::text::Format("contrainte %.6f %.6f %.6f %.6f", x.xmin, x.ymin, x.xmax, x.ymax));
        }
    }
    return out;
}

class UndoEndToEndTest : public StartupTest, public ::testing::WithParamInterface<bool> {
protected:
    // The drawing's regeneration question, and any other dialog, answered
    // Cancel; the message boxes (another copy?) No.
    UndoEndToEndTest() {
        GModalDialog::SetResponder([](GModalDialog&) { return platform::kIdCancel; });
        m_answer = 7;
    }
    ~UndoEndToEndTest() override { GModalDialog::SetResponder({}); }

    void SetUp() override {
        SaveSmallSite(m_site);
        dgn = GetParam();
        ASSERT_TRUE(Start(app, std::string(dgn ? "/dgn " : "/dwg ") + m_site));
        doc = app.GetCurrentDocument();
        ASSERT_NE(doc, nullptr);
        frame = app.m_pRuntime->MainFrame();
        ASSERT_TRUE(app.OpenViewOfClass(dgn ? CDgnViewer::kClassName : CDwgViewer::kClassName));
        QApplication::processEvents();
        for (QMdiSubWindow* child : frame->MdiArea()->subWindowList())
            if (auto* w = dynamic_cast<XCadViewWidget*>(child->widget())) {
                frame->MdiArea()->setActiveSubWindow(child);
                widget = w;
            }
        ASSERT_NE(widget, nullptr);
        frame->show();
        QApplication::setActiveWindow(frame);
        widget->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { app.ExitInstance(); }

    void Type(const std::string& text) {
        QTest::keyClicks(widget, QString::fromStdString(text));
        QTest::keyClick(widget, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The window active again, as a message box leaves it once closed.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(frame);
        QTest::keyClick(widget, key, modifiers);
        QApplication::processEvents();
    }
    // The command tool with its option on the selection.
    void Command(int option, std::initializer_list<XEntity*> selection) {
        doc->ClearSelection();
        for (XEntity* e : selection)
            doc->Select(e, nullptr);
        ASSERT_TRUE(CDrawTool::SelectTool(CDrawTool::kCommand, option, false, true));
    }
    void Done() {
        Key(Qt::Key_Escape);
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, true);
    }
    // A line drawn by the line tool, from typed points.
    XLine* DrawLine(const std::string& from, const std::string& to) {
        EXPECT_TRUE(CDrawTool::SelectTool(CLineTool::kShape, 0, false, true));
        Type(from);
        Type(to);
        Done();
        const auto& list = doc->GetEntityList();
        return list.GetCount() > 0 ? dynamic_cast<XLine*>(list.GetAt(list.GetCount() - 1)) : nullptr;
    }

    // A line code of the site's codification, drawn on the current layer
    // ("0" in DWG mode, level "1" in DGN mode).
    void AddLineCode(const char* name) {
        doc->m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kAlignment, doc));
        const XEntityLayer* layer = doc->GetCurrentEntityLayer();
        CCode* code = doc->m_arrCodes.GetAt(doc->m_arrCodes.GetCount() - 1);
        code->GetDeport(0)->m_strPlan = layer ? layer->GetLayerName() : "0";
        // A DGN site holds the levels of its library, none of the point
        // layers a new code names.
        if (dgn)
            code->m_strPlanPoint = code->m_strPlanNumero = code->m_strPlanAlti =
                code->GetDeport(0)->m_strPlan;
    }
    // The code tool drawing with the code.
    void CodeTool(const char* code) {
        ASSERT_TRUE(CDrawTool::SelectTool(CDrawTool::kCode, 0, false, true));
        auto* tool = dynamic_cast<CCodeTool*>(CDrawTool::FindTool(CDrawTool::kCode));
        ASSERT_NE(tool, nullptr);
        tool->m_strCode = code;
        tool->m_strCodeSuffix.clear();
    }
    // The coded objects of the site, in list order.
    std::vector<XAlignement*> CodedLines() const {
        std::vector<XAlignement*> out;
        for (XEntity* e : doc->GetEntityList().Items())
            if (auto* line = dynamic_cast<XAlignement*>(e)) out.push_back(line);
        return out;
    }
    // An offset of the coded line, answered as a new coded object of the
    // first line code.
    void CodedOffset(XEntity* line, const char* distance) {
        // The picker shows every theme, whatever one an earlier run chose.
        WriteKeyCodificationTheme("", 0);
        m_answer = 6;
        // The code picker runs its own loop: its first button is clicked
        // once it shows.
        bool chosen = false;
        QTimer picker;
        picker.setInterval(10);
        QObject::connect(&picker, &QTimer::timeout, widget, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* chooser = dynamic_cast<CDialogSelectCode*>(w); chooser && chooser->isVisible()) {
                    picker.stop();
                    chosen = true;
                    chooser->ClickButton(1, false);
                    return;
                }
        });
        picker.start();
        Command(CCmdTool::kOptOffset, {line});
        Type(distance);
        picker.stop();
        Done();
        m_answer = 7;
        EXPECT_TRUE(chosen);
    }

    // The widget's pixel of a point of the plan.
    QPoint Pixel(double x, double y) {
        const platform::drawing::GsView* view = widget->View()->GetGsView();
        EXPECT_NE(view, nullptr);
        if (!view) return {};
        const platform::drawing::Point3d at =
            platform::drawing::GsView::Transform(view->WorldToDeviceMatrix(), {x, y, 0});
        return {static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y()))};
    }
    void Click(QPoint at) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    CKestApp app;
    CKestDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    XCadViewWidget* widget = nullptr;
    bool dgn = false;
};

TEST_P(UndoEndToEndTest, EachEditIsUndoneByCtrlZAndRedoneByCtrlY) {
    XLine* line = nullptr;
    XLine* border = nullptr;
    XLine* boundary = nullptr;
    AddLineCode("MUR");
    // A wall of the site's sketch, away from the lines drawn below.
    CReseau* sketch = doc->GetCurReseau();
    ASSERT_NE(sketch, nullptr);
    double a[2] = {100, 100}, b[2] = {103, 104};
    XSommetReseau* corner = sketch->GetOrCreateSommet(a, false, true);
    std::vector<XSommetReseau*> ends{corner, sketch->GetOrCreateSommet(b, false, true)};
    auto* wall = new XContrainte(XContrainte::kDistance, &ends, sketch);
    wall->m_dValeur = 5;
    sketch->AddContrainte(wall);
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const std::vector<Case> cases = {
        {"line tool",
         [&] {
             line = DrawLine("0,0", "10,0");
             ASSERT_NE(line, nullptr);
             EXPECT_NEAR(line->m_x2, 10, 1e-9);
         }},
        {"line tool, polar", [&] { border = DrawLine("15,-5", "@10<100"); }},
        {"copy",
         [&] {
             Command(CCmdTool::kOptCopy, {line});
             Type("0,0");
             Type("0,5");
             Done();
         }},
        {"offset",
         [&] {
             Command(CCmdTool::kOptOffset, {line});
             Type("2");
             Done();
         }},
        {"move",
         [&] {
             Command(CCmdTool::kOptMove, {line});
             Type("0,0");
             Type("@1,1");
             Done();
         }},
        {"trim",
         [&] {
             Command(CCmdTool::kOptTrim, {border});
             Type("10,1");
             Done();
         }},
        {"cut",
         [&] {
             Command(CCmdTool::kOptCut, {line});
             Type("5,1");
             Done();
         }},
        // The sketch moves whole, its wall with its corner.
        {"sketch move",
         [&] {
             Command(CCmdTool::kOptMove, {corner});
             Type("100,100");
             Type("@2,3");
             Done();
             EXPECT_NEAR(corner->m_x, 102, 1e-9);
         }},
        // Its option "Quitter" typed ends the polyline.
        {"polyline tool",
         [&] {
             ASSERT_TRUE(CDrawTool::SelectTool(CDrawTool::kPoly, 0, false, true));
             Type("20,0");
             Type("30,0");
             Type("q");
             EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
             Done();
         }},
        // The clean-up with its defaults makes a line of the two-vertex
        // polyline.
        {"clean-up",
         [&] {
             GModalDialog::SetResponder([](GModalDialog& d) {
                 if (!dynamic_cast<CDialogModifierEntites*>(&d)) return int(platform::kIdCancel);
                 d.Press(platform::kIdOk);
                 return d.Result();
             });
             frame->OnCommand(platform::MakeCommand(6103, platform::kNotifyClicked), nullptr);
             QApplication::processEvents();
             GModalDialog::SetResponder([](GModalDialog&) { return platform::kIdCancel; });
         }},
    };
    // Coded objects: each point the code tool codes files its sighting and
    // adds its node, the first opening the line. (In DGN mode the code
    // tool's typed point makes no coded object yet.)
    const std::vector<Case> codedCases = {
        {"line tool, a boundary", [&] { boundary = DrawLine("35,-5", "35,15"); }},
        {"code tool, first point",
         [&] {
             CodeTool("MUR");
             Type("40,0");
             ASSERT_EQ(CodedLines().size(), 1u);
         }},
        {"code tool, second point", [&] { Type("50,0"); }},
        {"code tool, third point",
         [&] {
             Type("50,10");
             ASSERT_EQ(CodedLines().size(), 1u);
             EXPECT_EQ(CodedLines()[0]->GetNodeCount(), 3);
         }},
        {"trim of a coded line",
         [&] {
             Command(CCmdTool::kOptTrim, {boundary});
             Type("41,0");
             Done();
         }},
        {"offset of a coded line, made a coded line",
         [&] {
             CodedOffset(CodedLines().at(0), "2");
             EXPECT_EQ(CodedLines().size(), 2u);
         }},
        {"cut of a coded line",
         [&] {
             Command(CCmdTool::kOptCut, {CodedLines().at(0)});
             Type("50,5");
             Done();
             EXPECT_EQ(CodedLines().size(), 3u);
         }},
        // The part cut off first joined again by the one left: the second
        // goes, and comes back with its ties on undo.
        {"join of coded lines",
         [&] {
             const std::vector<XAlignement*> lines = CodedLines();
             ASSERT_EQ(lines.size(), 3u);
             Command(CCmdTool::kOptMerge, {lines.back()});
             Type("50,10");
             Done();
             EXPECT_EQ(CodedLines().size(), 2u);
         }},
        {"move of a coded line",
         [&] {
             Command(CCmdTool::kOptMove, {CodedLines().at(0)});
             Type("0,0");
             Type("@0,3");
             Done();
         }},
        // The copy is an entity of the site, its nodes on sightings it files.
        {"copy of a coded line",
         [&] {
             const std::ptrdiff_t visees = doc->m_arrVisees.GetCount();
             XAlignement* source = CodedLines().at(0);
             Command(CCmdTool::kOptCopy, {source});
             Type("0,0");
             Type("0,20");
             Done();
             ASSERT_EQ(CodedLines().size(), 3u);
             XAlignement* copy = CodedLines().back();
             EXPECT_EQ(copy->GetNodeCount(), source->GetNodeCount());
             EXPECT_EQ(doc->m_arrVisees.GetCount(), visees + copy->GetNodeCount());
             EXPECT_TRUE(doc->IsInEntityList(copy));
         }},
        // A copy of a coded line and a plain line together: one step.
        {"copy of a coded line with a line",
         [&] {
             Command(CCmdTool::kOptCopy, {CodedLines().at(0), line});
             Type("0,0");
             Type("0,-30");
             Done();
             EXPECT_EQ(CodedLines().size(), 4u);
         }},
        // The sketch copied into itself: its wall and its two corners again.
        {"copy of the sketch",
         [&] {
             const std::size_t vertices = sketch->m_lstSommets.size();
             Command(CCmdTool::kOptCopy, {corner});
             Type("100,100");
             Type("@0,20");
             Done();
             EXPECT_EQ(sketch->m_lstSommets.size(), vertices + 2);
         }},
        // The sketch's corner takes the sighting the point files, and lets
        // go of it on undo.
        {"code tool, a point on a vertex of the sketch",
         [&] {
             CodeTool("MUR");
             Type("102,103");
             EXPECT_NE(corner->m_pVisee, nullptr);
         }},
        // "Annuler dernier objet" takes that point's node back, the point
        // undone and redone before it.
        {"undo of the last coded object",
         [&] {
             auto nodes = [&] {
                 int n = 0;
                 for (const XAlignement* coded : CodedLines())
                     n += coded->GetNodeCount();
                 return n;
             };
             const int before = nodes();
             frame->OnCommand(platform::MakeCommand(6764, platform::kNotifyClicked), nullptr);
             QApplication::processEvents();
             EXPECT_EQ(nodes(), before - 1);
         }},
    };
    std::vector<const Case*> run;
    for (const Case& c : cases)
        run.push_back(&c);
    for (const Case& c : codedCases)
        run.push_back(&c);
    for (const Case* each : run) {
        const Case& c = *each;
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = StateOf(*doc);
        c.edit();
        const std::vector<std::string> after = StateOf(*doc);
        ASSERT_NE(after, before);
        frame->UpdateCommandStates();
        ASSERT_TRUE(frame->IsCommandAnswered(34159));
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(StateOf(*doc), before);
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(StateOf(*doc), after);
    }
}

// The history holds each edit in turn: an offset then a move, undone twice,
// give back the drawing of before the offset; redone twice, of after the
// move.
TEST_P(UndoEndToEndTest, AnOffsetThenAMoveUndoneTwiceRestoreTheDrawing) {
    XLine* line = DrawLine("0,0", "10,0");
    ASSERT_NE(line, nullptr);
    const std::vector<std::string> before = StateOf(*doc);
    Command(CCmdTool::kOptOffset, {line});
    Type("3");
    Done();
    const std::vector<std::string> offset = StateOf(*doc);
    ASSERT_NE(offset, before);
    Command(CCmdTool::kOptMove, {line});
    Type("0,0");
    Type("4,4");
    Done();
    const std::vector<std::string> moved = StateOf(*doc);
    ASSERT_NE(moved, offset);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), offset);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), before);
    frame->UpdateCommandStates();
    // The line drawn first is still there to undo.
    EXPECT_TRUE(frame->IsCommandAnswered(34159));
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), moved);
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->IsCommandAnswered(34160));
    // A key has no greyed look: with nothing left to redo or undo it says so.
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), moved);
    EXPECT_EQ(frame->PaneText(CMainFrame::kMessagePane), "Rien à rétablir");
    for (int i = 0; i < 10 && (frame->UpdateCommandStates(), frame->IsCommandAnswered(34159)); ++i)
        Key(Qt::Key_Z, Qt::ControlModifier);
    frame->UpdateCommandStates();
    ASSERT_FALSE(frame->IsCommandAnswered(34159));
    const std::vector<std::string> first = StateOf(*doc);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), first);
    EXPECT_EQ(frame->PaneText(CMainFrame::kMessagePane), "Rien à annuler");
}

// The same with coded objects: the code tool's line, a coded offset of it,
// then a move of the offset, undone twice and redone twice.
TEST_P(UndoEndToEndTest, ACodedOffsetThenAMoveUndoneTwiceRestoreTheDrawing) {
    AddLineCode("MUR");
    CodeTool("MUR");
    Type("0,0");
    Type("10,0");
    Type("10,10");
    ASSERT_EQ(CodedLines().size(), 1u);
    const std::vector<std::string> before = StateOf(*doc);
    CodedOffset(CodedLines()[0], "3");
    ASSERT_EQ(CodedLines().size(), 2u);
    const std::vector<std::string> offset = StateOf(*doc);
    Command(CCmdTool::kOptMove, {CodedLines()[1]});
    Type("0,0");
    Type("4,4");
    Done();
    const std::vector<std::string> moved = StateOf(*doc);
    ASSERT_NE(moved, offset);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), offset);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), before);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), offset);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), moved);
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->IsCommandAnswered(34160));
    // A point coded after two undos is the new edit: the moves undone go.
    Key(Qt::Key_Z, Qt::ControlModifier);
    CodeTool("MUR");
    Type("20,20");
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->IsCommandAnswered(34160));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), offset);
}

// A point coded on a vertex of the sketch gives the vertex its sighting:
// undone, the sighting leaves the field book and the vertex; the line drawn
// before is still there to undo.
TEST_P(UndoEndToEndTest, ACodedPointTheSketchTakesIsUndoneWithItsTie) {
    AddLineCode("MUR");
    CReseau* sketch = doc->GetCurReseau();
    ASSERT_NE(sketch, nullptr);
    double a[2] = {100, 100};
    XSommetReseau* vertex = sketch->GetOrCreateSommet(a, false, true);
    ASSERT_NE(vertex, nullptr);
    const std::vector<std::string> start = StateOf(*doc);
    ASSERT_NE(DrawLine("0,0", "10,0"), nullptr);
    const std::vector<std::string> drawn = StateOf(*doc);
    const std::size_t visees = static_cast<std::size_t>(doc->m_arrVisees.GetCount());
    CodeTool("MUR");
    Type("100,100");
    ASSERT_EQ(static_cast<std::size_t>(doc->m_arrVisees.GetCount()), visees + 1);
    CVisee* taken = doc->m_arrVisees.GetAt(doc->m_arrVisees.GetCount() - 1);
    ASSERT_EQ(vertex->m_pVisee, taken);
    EXPECT_EQ(taken->m_pSommetReseau, vertex);
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->IsCommandAnswered(34159));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), drawn);
    EXPECT_EQ(vertex->m_pVisee, nullptr);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(vertex->m_pVisee, taken);
    EXPECT_EQ(taken->m_pSommetReseau, vertex);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), start) << "the line undone too";
}

// "Annuler dernier objet" takes back the last coded point's node as one
// step of the history: Ctrl+Z gives it back, Ctrl+Y takes it back again,
// and the points coded before are still there to undo.
TEST_P(UndoEndToEndTest, UndoingTheLastCodedObjectIsOneStepOfTheHistory) {
    AddLineCode("MUR");
    CodeTool("MUR");
    Type("0,0");
    Type("10,0");
    const std::vector<std::string> two = StateOf(*doc);
    Type("10,10");
    ASSERT_EQ(CodedLines().size(), 1u);
    ASSERT_EQ(CodedLines()[0]->GetNodeCount(), 3);
    const std::vector<std::string> three = StateOf(*doc);
    // Its button of the code tool's ribbon.
    frame->OnCommand(platform::MakeCommand(6764, platform::kNotifyClicked), nullptr);
    QApplication::processEvents();
    ASSERT_EQ(CodedLines().size(), 1u);
    EXPECT_EQ(CodedLines()[0]->GetNodeCount(), 2);
    const std::vector<std::string> taken = StateOf(*doc);
    ASSERT_NE(taken, three);
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->IsCommandAnswered(34159));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), three);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), taken);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), two);
}

// A coded line's graphics are made again from its nodes: selected in the
// drawing view, they offer no grip, and a press on its last node neither
// drags anything nor ends the history, the last point still there to undo.
TEST_P(UndoEndToEndTest, ACodedLineOffersNoGripAndLeavesTheHistory) {
    const platform::drawing::Extents3d shown = widget->View()->GetGsView()->VisibleWorldBox();
    const double cx = (shown.MinPoint().x() + shown.MaxPoint().x()) / 2;
    const double cy = (shown.MinPoint().y() + shown.MaxPoint().y()) / 2;
    const double w = shown.MaxPoint().x() - shown.MinPoint().x();
    auto typed = [](double x, double y) { return platform::text::Format("%.3f,%.3f", x, y); };
    AddLineCode("MUR");
    CodeTool("MUR");
    Type(typed(cx - w / 4, cy));
    const std::vector<std::string> one = StateOf(*doc);
    Type(typed(cx + w / 4, cy));
    ASSERT_EQ(CodedLines().size(), 1u);
    const XAlignement* object = CodedLines()[0];
    ASSERT_FALSE(object->GetGraphics().empty());
    Done();
    const std::vector<std::string> two = StateOf(*doc);
    Click(Pixel(cx, cy));
    ASSERT_TRUE(doc->IsSelected(const_cast<XAlignement*>(object)));
    if (auto* viewer = dynamic_cast<CDgnViewer*>(widget->View()))
        EXPECT_TRUE(viewer->GripManager().Grips().empty());
    else if (auto* viewer = dynamic_cast<CDwgViewer*>(widget->View()))
        EXPECT_TRUE(viewer->GripManager().Grips().empty());
    else
        ADD_FAILURE() << "no drawing view";
    // Should a grip come, Escape answers its question.
    QTimer::singleShot(30000, widget, [&] {
        if (widget->View()->IsAwaitingPoint()) Key(Qt::Key_Escape);
    });
    Click(Pixel(cx + w / 4, cy));
    Click(Pixel(cx + w / 4, cy + w / 8));
    EXPECT_EQ(StateOf(*doc), two);
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->IsCommandAnswered(34159));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), one);
}

// An end of a line dragged by its grip in the drawing view, then (DWG) the
// line taken out by the drawing's own ERASE, then an end of a line of the
// drawing alone dragged by its grip: each is one step, undone and redone
// whole.
TEST_P(UndoEndToEndTest, AGripDraggedAndAnErasureAreEachOneStep) {
    // A line across the middle of the view, clear of its edges.
    const platform::drawing::Extents3d shown = widget->View()->GetGsView()->VisibleWorldBox();
    const double cx = (shown.MinPoint().x() + shown.MaxPoint().x()) / 2;
    const double cy = (shown.MinPoint().y() + shown.MaxPoint().y()) / 2;
    const double w = shown.MaxPoint().x() - shown.MinPoint().x();
    const double h = shown.MaxPoint().y() - shown.MinPoint().y();
    auto typed = [](double x, double y) { return platform::text::Format("%.3f,%.3f", x, y); };
    XLine* line = DrawLine(typed(cx - w / 4, cy), typed(cx + w / 4, cy));
    ASSERT_NE(line, nullptr);
    // An object of the drawing alone, which no entity of the site mirrors.
    platform::drawing::ObjectId own;
    if (platform::drawing::Database* db = doc->GetDwgDatabase()) {
        own = db->ModelSpaceId()
                  .Open<platform::drawing::BlockTableRecord>(platform::drawing::OpenMode::ForWrite)
                  ->AppendEntity(std::make_unique<platform::drawing::DbLine>(
                      platform::drawing::Point3d(cx, cy - h / 4, 0),
                      platform::drawing::Point3d(cx, cy - h / 3, 0)));
        ASSERT_EQ(XEntity::FromDbObject(own.Open<platform::drawing::DbEntity>().get()), nullptr);
    }
    platform::drawing::DgElementId ownElement;
    if (platform::drawing::DgnDatabase* db = doc->GetDgnDatabase()) {
        // On the level of the site's line, which the view shows.
        std::uint64_t level = 0;
        if (!line->GetDgElementId().IsNull())
            level =
                line->GetDgElementId().Open<platform::drawing::DgGraphicsElement>()->LevelId().GetNumber();
        std::unique_ptr<platform::drawing::DgLine> element;
        if (doc->Is3D())
            element = std::make_unique<platform::drawing::DgLine3d>();
        else
            element = std::make_unique<platform::drawing::DgLine2d>();
        element->SetHeaderRaw(level, 0, 0, 0, 0, 0);
        ownElement = db->AddElement(db->DefaultModelId(), std::move(element));
        auto opened = ownElement.Open<platform::drawing::DgLine>(platform::drawing::DgOpenMode::ForWrite);
        opened->SetStartPoint({cx, cy - h / 4, 0});
        opened->SetEndPoint({cx, cy - h / 3, 0});
    }
    // Its ends, as they stand in its drawing.
    auto OwnEnds = [&]() -> std::vector<double> {
        platform::drawing::Point3d from, to;
        if (!own.IsNull()) {
            auto o = own.Open<platform::drawing::DbLine>();
            from = o->StartPoint(), to = o->EndPoint();
        } else if (!ownElement.IsNull()) {
            auto o = ownElement.Open<platform::drawing::DgLine>();
            from = o->StartPoint(), to = o->EndPoint();
        } else {
            return {};
        }
        return {from.x(), from.y(), from.z(), to.x(), to.y(), to.z()};
    };
    Click(Pixel(line->m_x1 / 2 + line->m_x2 / 2, line->m_y1));
    ASSERT_TRUE(doc->IsSelected(line));

    const std::vector<std::string> before = StateOf(*doc);
    // The press on the grip asks where the end goes: a click answers it;
    // Escape ends the wait should no prompt come.
    const QPoint target = Pixel(line->m_x2 - w / 8, line->m_y2 + h / 4);
    bool answered = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, widget, [&] {
        if (!widget->View()->IsAwaitingPoint()) return;
        answer.stop();
        answered = true;
        Click(target);
    });
    QTimer::singleShot(30000, widget, [&] {
        if (widget->View()->IsAwaitingPoint()) Key(Qt::Key_Escape);
    });
    answer.start();
    Click(Pixel(line->m_x2, line->m_y2));
    answer.stop();
    ASSERT_TRUE(answered);
    const std::vector<std::string> dragged = StateOf(*doc);
    ASSERT_NE(dragged, before);
    const XEntityExtents moved =
        doc->GetEntityList().GetAt(doc->GetEntityList().GetCount() - 1)->GetExtents();
    EXPECT_NEAR(moved.ymax, cy + h / 4, h / 50);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), before);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), dragged);
    if (!dgn) {
        XEntity* last = doc->GetEntityList().GetAt(doc->GetEntityList().GetCount() - 1);
        ASSERT_FALSE(last->GetDbObjectId().IsNull());
        platform::drawing::SelectionSet set;
        set.Append({last->GetDbObjectId(), {last->GetDbObjectId()}});
        set.Append({own, {own}});
        doc->SetSelectionSet(set);
        doc->EraseSelection(false);
        QApplication::processEvents();
        const std::vector<std::string> erased = StateOf(*doc);
        ASSERT_NE(erased, dragged);
        ASSERT_TRUE(own.IsErased());
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(StateOf(*doc), dragged);
        EXPECT_FALSE(own.IsErased());
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(StateOf(*doc), erased);
        EXPECT_TRUE(own.IsErased());
        // The drag is still there to undo, under the erasure.
        Key(Qt::Key_Z, Qt::ControlModifier);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(StateOf(*doc), before);
    }

    // The drawing's own line dragged by its grip: one step too, over a line
    // drawn before it. Its ends come back exactly as they were, and go
    // exactly where the drag left them again.
    const std::vector<std::string> undrawn = StateOf(*doc);
    ASSERT_TRUE(DrawLine(typed(cx - w / 3, cy + h / 3), typed(cx - w / 4, cy + h / 3)));
    const std::vector<std::string> drawn = StateOf(*doc);
    Click(Pixel(cx, cy - h * 7 / 24));
    const std::vector<double> ownBefore = OwnEnds();
    const QPoint aside = Pixel(cx + w / 8, cy - h / 3);
    answered = false;
    QObject::disconnect(&answer, nullptr, nullptr, nullptr);
    QObject::connect(&answer, &QTimer::timeout, widget, [&] {
        if (!widget->View()->IsAwaitingPoint()) return;
        answer.stop();
        answered = true;
        Click(aside);
    });
    answer.start();
    Click(Pixel(cx, cy - h / 3));
    answer.stop();
    ASSERT_TRUE(answered);
    const std::vector<double> ownAfter = OwnEnds();
    ASSERT_EQ(ownAfter.size(), 6u);
    EXPECT_NEAR(ownAfter[3], cx + w / 8, w / 50);
    EXPECT_EQ(StateOf(*doc), drawn) << "nothing of the site moved";
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->IsCommandAnswered(34159));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(OwnEnds(), ownBefore);
    EXPECT_EQ(StateOf(*doc), drawn);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(OwnEnds(), ownAfter);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(OwnEnds(), ownBefore);
    EXPECT_EQ(StateOf(*doc), undrawn) << "the line drawn before, undone after the drag";
}

// A vertex of the sketch dragged by its grip: one step, the vertex with the
// wall that ties it and the free point it carries put back by Ctrl+Z and
// moved again by Ctrl+Y, each still tied to the other; the line drawn before
// is still there to undo.
TEST_P(UndoEndToEndTest, AGripDraggedOnASketchVertexIsOneStepWithItsTies) {
    const platform::drawing::Extents3d shown = widget->View()->GetGsView()->VisibleWorldBox();
    const double cx = (shown.MinPoint().x() + shown.MaxPoint().x()) / 2;
    const double cy = (shown.MinPoint().y() + shown.MaxPoint().y()) / 2;
    const double w = shown.MaxPoint().x() - shown.MinPoint().x();
    const double h = shown.MaxPoint().y() - shown.MinPoint().y();
    CReseau* sketch = doc->GetCurReseau();
    ASSERT_NE(sketch, nullptr);
    double a[2] = {cx - w / 8, cy}, b[2] = {cx + w / 8, cy + h / 8};
    auto point = std::make_unique<CVisee>();
    point->m_strPoint = "P1";
    point->m_dXpt = a[0];
    point->m_dYpt = a[1];
    CVisee* carried = point.get();
    doc->AddVisee(point, -1);
    ASSERT_GE(doc->GetViseeIndex(carried), 0);
    XSommetReseau* corner = sketch->GetOrCreateSommet(a, false, true);
    ASSERT_NE(corner, nullptr);
    corner->LinkVisee(carried);
    std::vector<XSommetReseau*> ends{corner, sketch->GetOrCreateSommet(b, false, true)};
    auto* wall = new XContrainte(XContrainte::kDistance, &ends, sketch);
    wall->m_dValeur = 5;
    sketch->AddContrainte(wall);
    auto typed = [](double x, double y) { return platform::text::Format("%.3f,%.3f", x, y); };
    const std::vector<std::string> start = StateOf(*doc);
    ASSERT_NE(DrawLine(typed(cx - w / 3, cy + h / 3), typed(cx - w / 4, cy + h / 3)), nullptr);
    const std::vector<std::string> before = StateOf(*doc);

    widget->View()->Select(corner, false, nullptr, true);
    ASSERT_TRUE(doc->IsSelected(corner));
    // A press on the selected vertex takes its grip, the next one drops it:
    // the presses the view hands the selection tool on its lone selection
    // (the wall lies under the cursor too, so a click would walk to it).
    CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection);
    ASSERT_NE(selection, nullptr);
    auto press = [&](double x, double y) {
        const QPoint at = Pixel(x, y);
        selection->OnLButtonDown(widget->View(), 0, XDevicePoint{at.x(), at.y()});
        QApplication::processEvents();
    };
    press(a[0], a[1]);
    press(cx - w / 8, cy - h / 8);
    EXPECT_NEAR(corner->m_x, cx - w / 8, w / 50);
    EXPECT_NEAR(corner->m_y, cy - h / 8, h / 50);
    EXPECT_EQ(carried->m_dXpt, corner->m_x) << "the free point follows its vertex";
    const std::vector<std::string> dragged = StateOf(*doc);
    ASSERT_NE(dragged, before);
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->IsCommandAnswered(34159));

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), before);
    EXPECT_EQ(corner->m_x, a[0]);
    EXPECT_EQ(corner->m_y, a[1]);
    EXPECT_EQ(carried->m_dXpt, a[0]);
    EXPECT_EQ(corner->m_pVisee, carried);
    EXPECT_EQ(carried->m_pSommetReseau, corner);
    EXPECT_TRUE(sketch->HoldsSommet(corner));
    EXPECT_TRUE(wall->Uses(corner));
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), dragged);
    EXPECT_EQ(carried->m_pSommetReseau, corner);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), start) << "the line drawn before, undone after the drag";
}

// The line tool's prompt offers its menu's options: typed text that names
// none and no point gets its message and the same prompt; "cl" closes the
// outline, as one step of the history.
TEST_P(UndoEndToEndTest, TheLineToolsOptionsArePickedByTheirLetters) {
    ASSERT_TRUE(CDrawTool::SelectTool(CLineTool::kShape, 0, false, true));
    Type("0,0");
    Type("10,0");
    Type("10,10");
    ASSERT_EQ(doc->GetEntityList().GetCount(), 2);
    const std::vector<std::string> open = StateOf(*doc);
    const std::string prompt = widget->View()->CommandLine().GetPrompt();
    m_messages.clear();
    Type("zz");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "« zz » : ce n'est ni des coordonnées ni un point du carnet.");
    EXPECT_EQ(widget->View()->CommandLine().GetPrompt(), prompt);
    EXPECT_EQ(StateOf(*doc), open);

    Type("cl");
    ASSERT_EQ(doc->GetEntityList().GetCount(), 3);
    const auto* closing = dynamic_cast<const XLine*>(doc->GetEntityList().GetAt(2));
    ASSERT_NE(closing, nullptr);
    EXPECT_NEAR(closing->m_x1, 10, 1e-9);
    EXPECT_NEAR(closing->m_y1, 10, 1e-9);
    EXPECT_NEAR(closing->m_x2, 0, 1e-9);
    EXPECT_NEAR(closing->m_y2, 0, 1e-9);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(StateOf(*doc), open);
}

INSTANTIATE_TEST_SUITE_P(BothModes, UndoEndToEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dgn" : "Dwg";
                         });

} // namespace
