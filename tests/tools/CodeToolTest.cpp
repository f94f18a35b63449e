// Coding clicked points: the observation found or filed, the code text
// written for point, alignment and symbol codes, parameters, refusals, and
// continuing an object handed over by the selection tool.
#include "ToolFixture.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "fieldbook/CVisee.h"
#include "instruments/InstrumentDialogs.h"

namespace {

using kst::test::ToolFixture;

// Last() looks the document up again on each call, so it moves on as clicks file observations. A
// test that needs an earlier observation keeps its pointer in a local.
struct CodeTool : ToolFixture {
    CVisee* Last() { return doc.GetViseeCount() ? doc.GetViseeAt(doc.GetViseeCount() - 1) : nullptr; }
    // Gives null both when n is past the end and when the vertex is not a CCodeVertex, because the
    // cast is dynamic. A caller that dereferences the result at once relies on the click having
    // coded the observation.
    static CCodeVertex* Node(const CVisee& visee, std::size_t n = 0) {
        const auto& nodes = visee.GetCodeVertices();
        return n < nodes.size() ? dynamic_cast<CCodeVertex*>(nodes[n]) : nullptr;
    }
};

TEST_F(CodeTool, AClickOnAnObservationReusesItUnlessDuplicationIsOn) {
    Draw("PT");
    // The third argument is the height. The duplicate made later by a click without a height is
    // still expected at Z 2, so it has to come from this observation.
    Click(10, 10, 2);
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    CVisee* first = Last();
    EXPECT_EQ(first->m_strCode, "PT.0");
    EXPECT_EQ(first->GetCodeVertices().size(), 1u);
    // A point code is complete at once: the selection tool edits its object.
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_EQ(CDrawTool::Current()->m_pEntity, Node(*first)->m_pObject);

    Draw("PT");
    // The click is 0.00005 off on both axes, near enough to count as the same place. The
    // observation count stays at 1 while a second code node joins the first observation.
    Click(10.00005, 9.99995);
    EXPECT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_EQ(first->GetCodeVertices().size(), 2u);

    app.options.m_bDupliquerVisee = 1;
    Draw("PT");
    Click(10.00005, 9.99995);
    ASSERT_EQ(doc.GetViseeCount(), 2u);
    // The new observation stands exactly where the old one does.
    EXPECT_DOUBLE_EQ(Last()->m_dXpt, 10);
    // The coordinates come from the observation that was found, not from the click. The clicked
    // 9.99995 would fail this comparison, which allows only rounding error.
    EXPECT_DOUBLE_EQ(Last()->m_dYpt, 10);
    EXPECT_DOUBLE_EQ(Last()->m_dZpt, 2);
}

TEST_F(CodeTool, AlignmentPointsContinueTheObjectAndACurveWritesTwo) {
    Draw("BORD");
    Click(0, 0);
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_EQ(Last()->m_strCode, "BORD.1");
    // The open object goes on: the tool waits for the next point.
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    EXPECT_EQ(tool->GetStep(), 5);
    ASSERT_NE(tool->m_pCodeObject, nullptr);
    EXPECT_EQ(tool->GetCodeObject(), tool->m_pCodeObject);
    EXPECT_EQ(view.CommandLine().GetPrompt(), "Au point: ");
    EXPECT_DOUBLE_EQ(CDrawTool::State().last[0], 0);

    Click(10, 0);
    EXPECT_EQ(Last()->m_strCode, "BORD.1");
    XCode* object = tool->m_pCodeObject;
    ASSERT_EQ(object->GetNodeCount(), 2);
    // The link is set on the object's last node before the click, since that node decides how the
    // next point is coded. Vertices count from 1, so GetNodeCount() is itself the index of the
    // last one. Both values, 2 and 6, must write BORD.2 where an untouched link wrote BORD.1.
    for (int link : {2, 6}) {
        object->GetVertexAt(object->GetNodeCount())->m_nLiaison = link;
        Click(20 + link, 5);
        EXPECT_EQ(Last()->m_strCode, "BORD.2") << link;
    }
    // Typed points go the same way.
    tool->OnTypedInput("@0,10", &view);
    // The @ makes the text relative to the last point. The loop's final click was at (26, 5), so
    // "@0,10" gives 26 + 0 and 5 + 10.
    EXPECT_DOUBLE_EQ(Last()->m_dXpt, 26);
    EXPECT_DOUBLE_EQ(Last()->m_dYpt, 15);
}

TEST_F(CodeTool, CancelledParametersOfAFirstPointLeaveNoObservation) {
    doc.FindCode("BORD")->m_nNbParam = 1;
    // The third callback answers the parameter question, and false cancels it. The first click
    // must then leave nothing in the document and return to the selection tool.
    CCode::SetDialogs({{}, {}, [](CCode&) { return false; }});
    Draw("BORD");
    Click(0, 0);
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // An accepted answer fills both the values and their count before returning true. The value is
    // written after the link digit, so 7 turns BORD.1 into BORD.1.7.
    CCode::SetDialogs({{}, {}, [](CCode& code) {
                           code.m_nParam = {7};
                           code.m_nParamCount = 1;
                           return true;
                       }});
    // The code has to be started again, because the cancelled click left the selection tool
    // current.
    Draw("BORD");
    Click(0, 0);
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_EQ(Last()->m_strCode, "BORD.1.7");
}

// The digit after the dot follows from how many nodes the open object already has: 0 for the first
// point, 2 when one node exists and 3 when two do.
TEST_F(CodeTool, SymbolPointsTakeTheirRoleFromTheObjectsNodes) {
    CCode& symbol = Add("ARB", CCode::kSymbol);
    symbol.SetOption(CCode::kOriente, true);
    Draw("ARB");
    Click(0, 0);
    EXPECT_EQ(Last()->m_strCode, "ARB.0");
    ASSERT_NE(tool->m_pCodeObject, nullptr);
    Click(5, 0);
    EXPECT_EQ(Last()->m_strCode, "ARB.2");
    // Reads as 0 nodes if the object was closed too early, so the test fails here instead of
    // dereferencing null.
    ASSERT_EQ(tool->m_pCodeObject ? tool->m_pCodeObject->GetNodeCount() : 0, 2);
    Click(5, 5);
    EXPECT_EQ(Last()->m_strCode, "ARB.3");
    // The tool's own link code wins over the code's default.
    Draw("ARB");
    // The suffix joins the code name and the link code takes the place of the role digit, so ARB,
    // b and BORD give ARBb.BORD.
    tool->m_strLiaison1 = "BORD";
    tool->m_strCodeSuffix = "b";
    Click(50, 50);
    EXPECT_EQ(Last()->m_strCode, "ARBb.BORD");
}

TEST_F(CodeTool, ARefusedCodeTakesBackTheNodesOfTheClick) {
    Add("MAUVAIS", CCode::kPoint).m_strPlanPoint = "CALQUE_ABSENT";
    Draw("MAUVAIS");
    // The list of created vertices is shared and not tied to this document, so it is compared with
    // its size before the click instead of with zero.
    const std::size_t before = CCodeVertex::GetCreatedVertices().size();
    Click(3, 3);
    // Unlike cancelled parameters on a first point, a refused code leaves the observation in place
    // and only its nodes go.
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_TRUE(Last()->GetCodeVertices().empty());
    EXPECT_EQ(CCodeVertex::GetCreatedVertices().size(), before);
    EXPECT_FALSE(app.messages.empty());
}

TEST_F(CodeTool, EscapeAfterContinuingAnEditedObjectKeepsIt) {
    Draw("BORD");
    Click(0, 0);
    Click(10, 0);
    XCode* object = tool->m_pCodeObject;
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(doc.IsInEntityList(object));
    // The selection tool hands the object over.
    CDrawTool::SelectTool(CDrawTool::kCode);
    // The handover consists of setting m_pEntity. The tool is busy from then on, before any click,
    // and the next click adds a third node to this object instead of starting a new one.
    tool->m_pEntity = object;
    EXPECT_TRUE(tool->IsBusy());
    Click(20, 0);
    EXPECT_EQ(object->GetNodeCount(), 3);
    EXPECT_EQ(tool->GetStep(), 5);
    // The observation keeps its own code text.
    EXPECT_TRUE(Last()->m_strCode.empty());
    // Escape is followed by an explicit cancel, and the continued object must survive both with
    // its three nodes. Only the tool's hold on it is dropped.
    tool->OnKeyDown(&view, 27, 1, 0);
    tool->OnCancel();
    EXPECT_TRUE(doc.IsInEntityList(object));
    EXPECT_EQ(object->GetNodeCount(), 3);
    EXPECT_EQ(tool->m_pEntity, nullptr);
    EXPECT_FALSE(tool->IsBusy());
}

TEST_F(CodeTool, ContinuingAnObjectNoOpenCodeDrawsBeeps) {
    // A point code is complete after one click, so its object sits with the selection tool and no
    // open code is left to continue it.
    Draw("PT");
    Click(1, 1);
    XEntity* object = CDrawTool::Current()->m_pEntity;
    ASSERT_NE(object, nullptr);
    CDrawTool::SelectTool(CDrawTool::kCode);
    tool->m_pEntity = object;
    Click(4, 4);
    EXPECT_EQ(app.beeps, 1);
}

} // namespace

namespace {

TEST_F(CodeTool, TypedOnTheCommandLineAndEscape) {
    Draw("BORD");
    Click(1, 1);
    view.m_bActive = true;
    // The characters go through the view one by one, which covers the path that a direct
    // OnTypedInput call skips. They gather on the command line until character 13 (Enter) submits
    // them.
    for (char c : std::string("@3,4"))
        view.OnChar(static_cast<unsigned>(c), 1, 0);
    EXPECT_EQ(view.CommandLine().GetInput(), "@3,4");
    view.OnChar(13, 1, 0);
    ASSERT_EQ(doc.GetViseeCount(), 2u);
    // "@3,4" counts from the clicked point (1, 1), which gives (4, 5).
    EXPECT_DOUBLE_EQ(Last()->m_dXpt, 4);
    EXPECT_DOUBLE_EQ(Last()->m_dYpt, 5);
    EXPECT_TRUE(view.CommandLine().GetInput().empty());
    // A text of no known form leaves everything as it was.
    for (char c : std::string("1,,2"))
        view.OnChar(static_cast<unsigned>(c), 1, 0);
    view.OnChar(13, 1, 0);
    EXPECT_EQ(doc.GetViseeCount(), 2u);
    // Escape ends the drawing; the object stays.
    XCode* object = tool->m_pCodeObject;
    // The object's pointer is taken before this key, because Escape clears m_pCodeObject and the
    // last check still needs it.
    view.OnKeyDown(27, 1, 0);
    EXPECT_EQ(tool->m_pCodeObject, nullptr);
    EXPECT_TRUE(tool->m_strCode.empty());
    EXPECT_TRUE(doc.IsInEntityList(object));
}

} // namespace

namespace {

TEST_F(CodeTool, AMeasureAskedOfTheCompanionStartsFromTheDrawnObjectsFirstSighting) {
    EXPECT_EQ(CloudMeasureSight(nullptr), nullptr) << "the code tool is not current";
    Draw("BORD");
    Click(0, 0);
    Click(10, 0);
    ASSERT_NE(tool->m_pCodeObject, nullptr);
    // The expected sighting is that of the object's first point at (0, 0), not of the latest click
    // at (10, 0).
    const CVisee* first = doc.m_arrVisees[0];
    EXPECT_EQ(CloudMeasureSight(nullptr), first);
    // The suffix is emptied as well, so that the name searched for is AUTRE alone, which no object
    // here carries. An unknown name gives null, while an empty one falls back to the first coded
    // object.
    tool->m_strCode = "AUTRE";
    tool->m_strCodeSuffix.clear();
    EXPECT_EQ(CloudMeasureSight(nullptr), nullptr) << "no object of that name";
    tool->m_strCode.clear();
    EXPECT_EQ(CloudMeasureSight(nullptr), first) << "no name: the site's first coded object";
}

} // namespace
