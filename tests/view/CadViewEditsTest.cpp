// The drawing view's edit commands: the selection checks before the command
// tool takes over, the flattening of the whole drawing, the selected
// polylines turned into coded objects, the closing of the open alignments
// and Escape.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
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

// The cancel count is static, so it can be read without holding the tool, which belongs to the
// registry. It carries over between tests and has to be reset before use.
struct Stub : CDrawTool {
    explicit Stub(int shape) : CDrawTool(shape) {}
    void OnCancel() override { ++cancels; }
    static inline int cancels = 0;
};

// The fixture registers stub tools for selection, zoom and command, starts on the selection tool
// and gives a new document the one alignment code "BORD". The helpers add entities and return
// plain pointers to them, which stay usable only while the document keeps the entity.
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

    // A level polyline of two vertices, at x 0 and x 10, sharing the given y and z.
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
    // Builds a "BORD" alignment whose nodes lie 10 apart in x. All nodes carry link 1 except the
    // last, which gets lastLink, the value the closing command looks at.
    XAlignement* Alignment(int nodes, std::int32_t lastLink) {
        auto* object = new XAlignement();
        object->m_strCodeName = "BORD";
        object->m_pDoc = &doc;
        doc.AppendEntity(object);
        for (int i = 0; i < nodes; ++i) {
            auto node = std::make_unique<CCodeVertex>();
            // The object is already in the list when the count is read, and the list grows with
            // each one added, so successive alignments get different y values and do not lie on
            // top of each other.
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
    // Each row pairs a command with the option it hands to the command tool and the message shown
    // when nothing is selected; 6794 is the one with a message of its own.
    for (Case c : {Case{6790, 2, 58703},
                   {6791, 3, 58703},
                   {6792, 1, 58703},
                   {6793, 7, 58703},
                   {6794, 5, 58704},
                   {6796, 9, 58703},
                   {6797, 4, 58703}}) {
        // The round before left a selected polyline and the command tool active, so both are reset
        // first.
        doc.ClearSelection();
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        app.messages.clear();
        EXPECT_TRUE(view.OnCommand(c.command));
        ASSERT_EQ(app.messages.size(), 1u) << c.command;
        EXPECT_EQ(app.messages[0], GetString(c.message)) << c.command;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection) << c.command;
        // The same command is sent again with something selected, and now it must reach the
        // command tool with its option.
        doc.Select(Polyline(0, 0));
        EXPECT_TRUE(view.OnCommand(c.command));
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand) << c.command;
        EXPECT_EQ(CDrawTool::State().option, c.option) << c.command;
    }
    doc.ClearSelection();
    app.messages.clear();
    CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
    // 6795 is the exception: with an empty selection it shows no message and goes straight to the
    // command tool with option 6.
    EXPECT_TRUE(view.OnCommand(6795));
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand);
    EXPECT_EQ(CDrawTool::State().option, 6);
}

TEST_F(ViewEdits, FlatteningTakesTheWholeDrawing) {
    // The two heights, 12.5 and 3, must both become 0, though only the second polyline is
    // selected.
    XPolyline* unselected = Polyline(0, 12.5);
    XPolyline* selected = Polyline(5, 3);
    doc.Select(selected);
    // Starting on the command tool lets the last check show that the command returns to the
    // selection tool.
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
    // Replaces only the choice of a code and leaves the other dialogs as they were. The lambda
    // refers to the local asked, so the saved dialogs are put back before the test ends.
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
    // A plain line is selected between the two polylines: it must be skipped without stopping the
    // conversion of the second.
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
    // Three cases: a last link of 1 counts as open, a last link of 3 is already ended, and an
    // alignment of one node has nothing to close even though its link is 1.
    XAlignement* open = Alignment(3, 1);
    XAlignement* closed = Alignment(3, 3);
    XAlignement* single = Alignment(1, 1);
    app.answer = 7;
    EXPECT_TRUE(view.OnCommand(34810));
    EXPECT_EQ(open->GetVertexAt(3)->m_nLiaison, 1) << "No changes nothing";
    app.answer = 6;
    EXPECT_TRUE(view.OnCommand(34810));
    EXPECT_EQ(app.messages.back(), GetString(25353));
    // Closing changes the link of the last node from 1 to 0; the other two alignments keep 3 and
    // 1.
    EXPECT_EQ(open->GetVertexAt(3)->m_nLiaison, 0);
    EXPECT_EQ(closed->GetVertexAt(3)->m_nLiaison, 3);
    EXPECT_EQ(single->GetVertexAt(1)->m_nLiaison, 1);
}

TEST_F(ViewEdits, EscapeCancelsTheToolAndEndsOnTheZoomTool) {
    Stub::cancels = 0;
    CDrawTool::SelectTool(CDrawTool::kCommand, 3, false, false);
    EXPECT_TRUE(view.OnCommand(1344));
    // At least one cancel is required; the exact number is left open.
    EXPECT_GE(Stub::cancels, 1);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom);
    // The current tool gone: the zoom tool all the same.
    CDrawTool::SelectTool(CDrawTool::kCommand, 0, false, false);
    // With only the zoom tool registered again, the selected command tool has no object behind it
    // and Current() is null. Escape must cope with that.
    CDrawTool::ClearRegistry();
    CDrawTool::Register(std::make_unique<Stub>(CDrawTool::kZoom));
    ASSERT_EQ(CDrawTool::Current(), nullptr);
    EXPECT_TRUE(view.OnCommand(1344));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom);
}

// The numeric entry answers with a height, or is cancelled.
struct NumberApp : FakeAppServices {
    // Notes the prompt together with the value offered, then overwrites the value even when the
    // entry is refused. A command that ignored the return value would thus be caught moving the
    // polyline.
    bool AskNumber(const std::string& prompt, double& value) override {
        prompts.push_back(prompt);
        prompts.back() += "=" + std::to_string(value);
        value = given;
        return accept;
    }
    std::vector<std::string> prompts;
    double given = 0;
    bool accept = true;
};

TEST_F(ViewEdits, ZOffsetRaisesOnlyTheSelectionByTheHeightGiven) {
    XPolyline* selected = Polyline(0, 1);
    XPolyline* other = Polyline(5, 1);
    // Created after the fixture's app, and the one that receives the prompts from here on.
    NumberApp numbers;
    EXPECT_TRUE(view.OnCommand(6980));
    EXPECT_TRUE(numbers.prompts.empty()) << "nothing is asked without a selection";
    doc.Select(selected);
    numbers.given = 2.5;
    numbers.accept = false;
    EXPECT_TRUE(view.OnCommand(6980));
    EXPECT_EQ(selected->FirstVertex()->m_z, 1.0) << "a cancelled entry changes nothing";
    numbers.accept = true;
    EXPECT_TRUE(view.OnCommand(6980));
    // One prompt comes from the cancelled entry and one from the accepted entry; the call without
    // a selection added none.
    ASSERT_EQ(numbers.prompts.size(), 2u);
    // The height offered at the start is 0, even after an earlier entry was given 2.5.
    EXPECT_EQ(numbers.prompts[1], GetString(52130) + "=" + std::to_string(0.0));
    for (const auto& v : selected->GetVertexList())
        EXPECT_EQ(v->m_z, 3.5);
    EXPECT_EQ(other->FirstVertex()->m_z, 1.0);
}

TEST_F(ViewEdits, SelectAllTakesEveryEntityInListOrder) {
    XPolyline* a = Polyline(0, 0);
    XLine* b = Line();
    XPolyline* c = Polyline(5, 0);
    // Selecting all from within the command tool must also bring back the selection tool.
    CDrawTool::SelectTool(CDrawTool::kCommand, 0, false, false);
    EXPECT_TRUE(view.OnCommand(57642));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    ASSERT_EQ(doc.GetSelection().GetCount(), 3);
    EXPECT_EQ(doc.GetSelection().GetAt(0), a);
    EXPECT_EQ(doc.GetSelection().GetAt(1), b);
    EXPECT_EQ(doc.GetSelection().GetAt(2), c);
}

TEST_F(ViewEdits, PolylinesAreExplodedAfterTwoQuestions) {
    XPolyline* square = Polyline(0, 4);
    // The third vertex makes the path (0,0), (10,0), (10,10), so exploding it yields two segments.
    square->AddVertex(std::make_unique<XVertex>(10, 10, 4));
    XLine* line = Line();
    XAlignement* object = Alignment(3, 0);
    object->Regenerate(1);
    const std::ptrdiff_t before = doc.GetEntityList().GetCount();
    app.answer = 7;
    EXPECT_TRUE(view.OnCommand(6127));
    EXPECT_EQ(app.messages.back(), GetString(54212));
    EXPECT_TRUE(doc.IsInEntityList(square)) << "No to the first question ends the command";
    EXPECT_EQ(doc.GetEntityList().GetCount(), before);

    // Yes, then No for the coded objects: the plain polyline goes into its
    // two segments, the coded object stays.
    struct Answers : FakeAppServices {
        // The text is stored before the size is tested, so the first question sees size 1 and gets
        // Yes, and each later one gets No.
        int ShowMessage(const std::string& text, unsigned int) override {
            messages.push_back(text);
            return messages.size() == 1 ? 6 : 7;
        }
    } answers;
    EXPECT_TRUE(view.OnCommand(6127));
    ASSERT_EQ(answers.messages.size(), 2u);
    EXPECT_EQ(answers.messages[1], GetString(54213));
    EXPECT_FALSE(doc.IsInEntityList(square));
    EXPECT_TRUE(doc.IsInEntityList(line));
    EXPECT_TRUE(doc.IsInEntityList(object));
    int lines = 0;
    // The line that was there from the start is left out, so only the two new segments are
    // counted.
    for (XEntity* e : doc.GetEntityList().Items())
        if (auto* l = dynamic_cast<XLine*>(e); l && l != line) ++lines;
    EXPECT_EQ(lines, 2);
}

TEST_F(ViewEdits, TheSelectedEntitysLayerBecomesCurrent) {
    XLayer* other = doc.AddLayer("MURS");
    ASSERT_TRUE(other);
    XPolyline* line = Polyline(0, 0);
    line->m_pLayer = other;
    doc.m_pCurLayer = doc.FindLayer("0");
    // The command needs exactly one selected entity: with none, and with two below, the current
    // layer stays "0".
    EXPECT_TRUE(view.OnCommand(34459));
    EXPECT_EQ(doc.GetCurrentLayer(), doc.FindLayer("0")) << "nothing selected";
    doc.Select(line);
    doc.Select(Polyline(5, 0));
    EXPECT_TRUE(view.OnCommand(34459));
    EXPECT_EQ(doc.GetCurrentLayer(), doc.FindLayer("0")) << "two selected";
    doc.ClearSelection();
    doc.Select(line);
    EXPECT_TRUE(view.OnCommand(34459));
    EXPECT_EQ(doc.GetCurrentLayer(), other);
}

TEST_F(ViewEdits, ZoomPreviousCommandGoesBackOneRecord) {
    view.PushZoom({0, 0, 10, 10, 0, 0});
    view.PushZoom({0, 0, 40, 40, 0, 0});
    EXPECT_TRUE(view.OnCommand(6443)); // "Zoom précédent"
    ASSERT_EQ(view.ZoomHistory().size(), 1u);
    // Index 2 is the third value of the record, so 10 shows that the first of the two records is
    // in force again, not the one ending at 40.
    EXPECT_DOUBLE_EQ(view.Transform().m_extents[2], 10);
    // A lone record stays where it is.
    EXPECT_TRUE(view.OnCommand(6443));
    EXPECT_EQ(view.ZoomHistory().size(), 1u);
}

} // namespace
