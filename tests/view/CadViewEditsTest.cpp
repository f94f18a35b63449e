// The drawing view's edit commands: the selection checks before the command
// tool takes over, the flattening of the whole drawing, the selected
// polylines turned into coded objects, the closing of the open alignments
// and Escape.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"
#include "document/XSaisieCode.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/document/FakeAppServices.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

namespace {

struct Stub : CDrawTool {
    explicit Stub(int shape) : CDrawTool(shape) {}
    void OnCancel() override { ++cancels; }
    static inline int cancels = 0;
};

struct ViewEdits : ::testing::Test {
    ViewEdits() {
        CDrawTool::ClearRegistry();
        for (int shape : {CDrawTool::kSelection, CDrawTool::kZoom, CDrawTool::kCommand})
            CDrawTool::Register(std::make_unique<Stub>(shape));
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        doc.OnNewDocument();
        doc.m_pCurLayer = doc.FindLayer("0");
        doc.m_nGenererFlags = 0x8 | 0x10 | 0x800;
        auto code = std::make_unique<CCode>("BORD", CCode::kAlignment, &doc);
        code->GetDeport(0)->m_strPlan = "0";
        doc.m_arrCodes.Add(std::move(code));
    }
    ~ViewEdits() override { CDrawTool::ClearRegistry(); }

    XPolyline* Polyline(double y, double z) {
        auto line = std::make_unique<XPolyline>();
        line->AddVertex(std::make_unique<XVertex>(0, y, z));
        line->AddVertex(std::make_unique<XVertex>(10, y, z));
        XPolyline* kept = line.get();
        doc.AddEntity(std::move(line));
        return kept;
    }
    XLine* Line() {
        auto line = std::make_unique<XLine>(XEntityExtents{0, 50, 10, 50, 3, 3}, 1);
        XLine* kept = line.get();
        doc.AddEntity(std::move(line));
        return kept;
    }
    XAlignement* Alignment(int nodes, std::int32_t lastLink) {
        auto* object = new XAlignement();
        object->m_strCodeName = "BORD";
        object->m_pDoc = &doc;
        doc.AppendEntity(object);
        for (int i = 0; i < nodes; ++i) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_dX = i * 10.0, node->m_dY = 100.0 + doc.GetEntityList().GetCount();
            node->m_nLiaison = i + 1 == nodes ? lastLink : 1;
            object->AddVertex(node, 1);
        }
        return object;
    }

    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
};

TEST_F(ViewEdits, ToolCommandsNeedASelectionButCut) {
    struct Case {
        int command, option, message;
    };
    for (Case c : {Case{6790, 2, 58703},
                   {6791, 3, 58703},
                   {6792, 1, 58703},
                   {6793, 7, 58703},
                   {6794, 5, 58704},
                   {6796, 9, 58703},
                   {6797, 4, 58703}}) {
        doc.ClearSelection();
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        app.messages.clear();
        EXPECT_TRUE(view.OnCommand(c.command));
        ASSERT_EQ(app.messages.size(), 1u) << c.command;
        EXPECT_EQ(app.messages[0], GetString(c.message)) << c.command;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection) << c.command;
        doc.Select(Polyline(0, 0));
        EXPECT_TRUE(view.OnCommand(c.command));
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand) << c.command;
        EXPECT_EQ(CDrawTool::State().option, c.option) << c.command;
    }
    doc.ClearSelection();
    app.messages.clear();
    CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
    EXPECT_TRUE(view.OnCommand(6795));
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand);
    EXPECT_EQ(CDrawTool::State().option, 6);
}

TEST_F(ViewEdits, FlatteningTakesTheWholeDrawing) {
    XPolyline* unselected = Polyline(0, 12.5);
    XPolyline* selected = Polyline(5, 3);
    doc.Select(selected);
    CDrawTool::SelectTool(CDrawTool::kCommand, 0, false, false);
    EXPECT_TRUE(view.OnCommand(6258));
    for (XPolyline* line : {unselected, selected})
        for (const auto& v : line->GetVertexList())
            EXPECT_EQ(v->m_z, 0.0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(ViewEdits, OnlySelectedPolylinesBecomeCodedObjectsUnderOneCode) {
    XCodeEntryDialogs dialogs = GetCodeEntryDialogs();
    int asked = 0;
    dialogs.chooseCode = [&asked](CKestDoc&, int, std::string& name) {
        ++asked;
        name = "BORD";
        return true;
    };
    XCodeEntryDialogs saved = SetCodeEntryDialogs(dialogs);
    XPolyline* first = Polyline(0, 0);
    XLine* line = Line();
    XPolyline* second = Polyline(20, 0);
    XPolyline* left = Polyline(40, 0);
    for (XEntity* e : std::initializer_list<XEntity*>{first, line, second})
        doc.Select(e);
    EXPECT_TRUE(view.OnCommand(1377));
    SetCodeEntryDialogs(std::move(saved));
    EXPECT_EQ(asked, 1) << "the first conversion's name serves the others";
    EXPECT_FALSE(doc.IsInEntityList(first));
    EXPECT_FALSE(doc.IsInEntityList(second));
    EXPECT_TRUE(doc.IsInEntityList(line));
    EXPECT_TRUE(doc.IsInEntityList(left));
    int alignments = 0;
    for (XEntity* e : doc.GetEntityList().Items())
        alignments += dynamic_cast<XAlignement*>(e) != nullptr;
    EXPECT_EQ(alignments, 2);
}

TEST_F(ViewEdits, ClosingOpenAlignmentsLeavesEndedAndShortOnesAlone) {
    XAlignement* open = Alignment(3, 1);
    XAlignement* closed = Alignment(3, 3);
    XAlignement* single = Alignment(1, 1);
    app.answer = 7;
    EXPECT_TRUE(view.OnCommand(34810));
    EXPECT_EQ(open->GetVertexAt(3)->m_nLiaison, 1) << "No changes nothing";
    app.answer = 6;
    EXPECT_TRUE(view.OnCommand(34810));
    EXPECT_EQ(app.messages.back(), GetString(25353));
    EXPECT_EQ(open->GetVertexAt(3)->m_nLiaison, 0);
    EXPECT_EQ(closed->GetVertexAt(3)->m_nLiaison, 3);
    EXPECT_EQ(single->GetVertexAt(1)->m_nLiaison, 1);
}

TEST_F(ViewEdits, EscapeCancelsTheToolAndEndsOnTheZoomTool) {
    Stub::cancels = 0;
    CDrawTool::SelectTool(CDrawTool::kCommand, 3, false, false);
    EXPECT_TRUE(view.OnCommand(1344));
    EXPECT_GE(Stub::cancels, 1);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom);
    // The current tool gone: the zoom tool all the same.
    CDrawTool::SelectTool(CDrawTool::kCommand, 0, false, false);
    CDrawTool::ClearRegistry();
    CDrawTool::Register(std::make_unique<Stub>(CDrawTool::kZoom));
    ASSERT_EQ(CDrawTool::Current(), nullptr);
    EXPECT_TRUE(view.OnCommand(1344));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom);
}

} // namespace
