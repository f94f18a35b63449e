// The code tool's commands on a coded object's own data and the clicks that
// divide, copy, and tie a symbol to a reference object.
#include "ToolFixture.h"

#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "entities/XAttDef.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/CShapeAttributeDesc.h"
#include "settings/CShapeRecordDesc.h"
#include "tests/ui/UiTestApp.h"
#include "tools/XCodePalette.h"
#include "ui/CDialogClavier.h"
#include "ui/XPopupMenu.h"
#include "ui/controls/CustomControls.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <numbers>

namespace {

using kst::test::ToolFixture;
// Answers that app.answer gives to the yes/no questions the commands ask; they have the same
// values as Win32's IDYES and IDNO.
constexpr int kNo = 7, kYes = 6;

// The tests build their objects with real clicks, then hand one to the code tool with Edit and
// send a command by its number. A command that still needs a click from the user leaves its mode
// in CDrawTool::State().option, and the tests check that before clicking.
struct ObjectCommands : ToolFixture {
    // Draws one object through the clicks of a user and returns it. The object is read from the
    // tool before the selection tool takes over. The document's entity list holds the object, so
    // the caller must not delete it.
    XCode* Alignment(std::initializer_list<std::pair<double, double>> points, const char* code = "BORD") {
        doc.CloseAllOpenCodes();
        Draw(code);
        for (auto [x, y] : points)
            Click(x, y);
        XCode* object = tool->m_pCodeObject;
        CDrawTool::SelectTool(CDrawTool::kSelection);
        return object;
    }
    // The code ARB is created once, oriented, and reused by later calls in the same test. The
    // result is null if the click produced something other than a symbol, so callers check it
    // before use.
    XSymbole* Symbol(double x, double y) {
        if (!doc.FindCode("ARB")) Add("ARB", CCode::kSymbol).SetOption(CCode::kOriente, true);
        doc.CloseAllOpenCodes();
        Draw("ARB");
        Click(x, y);
        auto* symbol = dynamic_cast<XSymbole*>(tool->m_pCodeObject);
        CDrawTool::SelectTool(CDrawTool::kSelection);
        return symbol;
    }
    // Puts the code tool on an object as if the user had chosen it. SelectTool comes first because
    // a bare selection leaves the tool without an object, which the beep check on alignment ends
    // relies on. Vertices count from 1, as in GetVertexAt.
    void Edit(XCode* object, int vertex, int option = 0) {
        CDrawTool::SelectTool(CDrawTool::kCode, option);
        tool->m_pEntity = object;
        tool->m_nVertex = vertex;
    }
    // Sets the tracked position that a command such as 137 or 141 starts from, without sending a
    // mouse event to the tool.
    void PickAt(double x, double y) {
        CDrawTool::State().tracking[0] = x, CDrawTool::State().tracking[1] = y,
        CDrawTool::State().tracking[2] = 0;
    }
    // Scans the document anew at each call and in list order, so a count taken before a command
    // and one taken after show what the command created.
    std::vector<XAlignement*> Alignments() {
        std::vector<XAlignement*> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* a = dynamic_cast<XAlignement*>(e)) out.push_back(a);
        return out;
    }
};

TEST_F(ObjectCommands, DividingThenAClickOnTheSegmentCutsTheAlignmentThere) {
    XCode* object = Alignment({{0, 0}, {10, 0}, {20, 0}});
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(Alignments().size(), 1u);
    Edit(object, 1);
    PickAt(5, 0); // no node there: the user places the cut
    tool->OnCommand(137, 0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    EXPECT_EQ(CDrawTool::State().option, 23);
    // The click is half a unit off the line, yet the cut must land on the segment, at X = 5.
    Click(5, 0.5);
    const auto alignments = Alignments();
    // The original object keeps the tail of the line and a new alignment takes the head: nodes 0,
    // 10, 20 cut at 5 give a head of 0, 5 and a tail of 5, 10, 20. The list order is not relied
    // on, so the head is whichever alignment is not the original.
    ASSERT_EQ(alignments.size(), 2u);
    // Both halves hold the new node.
    XAlignement* head = alignments[0] == object ? alignments[1] : alignments[0];
    ASSERT_EQ(head->GetNodeCount(), 2);
    EXPECT_DOUBLE_EQ(head->GetVertexAt(1)->m_dX, 0);
    EXPECT_DOUBLE_EQ(head->GetVertexAt(2)->m_dX, 5);
    ASSERT_EQ(object->GetNodeCount(), 3);
    EXPECT_DOUBLE_EQ(object->GetVertexAt(1)->m_dX, 5);
    EXPECT_DOUBLE_EQ(object->GetVertexAt(3)->m_dX, 20);
    // The two halves share one observation at the cut, the same CVisee and not two with equal
    // values.
    EXPECT_EQ(head->GetVertexAt(2)->GetVisee(), object->GetVertexAt(1)->GetVisee());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_EQ(CDrawTool::State().option, 0);
}

TEST_F(ObjectCommands, CopyingRepeatsFromTheSameBaseUntilTheUserSaysNo) {
    XCode* object = Alignment({{0, 0}, {10, 0}});
    Edit(object, 1);
    // The pick is near node 1, not on it. The base must be the node itself at (0, 0): a base left
    // at 0.5 would start the first copy at 99.5 instead of 100.
    PickAt(0.5, 0);
    tool->OnCommand(141, 0); // "Copier..."
    ASSERT_EQ(CDrawTool::State().option, 27);
    app.answer = kYes;
    Click(100, 0);
    EXPECT_EQ(CDrawTool::State().option, 27);
    EXPECT_EQ(app.messages.back(), "Voulez-vous réaliser une nouvelle copie?");
    app.answer = kNo;
    // This second copy is also measured from (0, 0). Had the base moved to the first copy, the
    // shift would be (-100, 50) and the start (0, 50) expected below would not be found.
    Click(0, 50);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    const auto alignments = Alignments();
    // The original and its two copies; answering no ends the command but keeps the copy just made.
    ASSERT_EQ(alignments.size(), 3u);
    std::vector<std::pair<double, double>> starts;
    for (XAlignement* a : alignments)
        starts.emplace_back(a->GetVertexAt(1)->m_dX, a->GetVertexAt(1)->m_dY);
    EXPECT_NE(std::find(starts.begin(), starts.end(), std::make_pair(100.0, 0.0)), starts.end());
    EXPECT_NE(std::find(starts.begin(), starts.end(), std::make_pair(0.0, 50.0)), starts.end());
}

TEST_F(ObjectCommands, ASymbolTakesTheClickedObjectAsItsReference) {
    XCode* road = Alignment({{0, 0}, {40, 0}, {40, 40}});
    struct Case {
        int command, kind;
    };
    // Each command is paired with the link kind it must leave on the symbol's node. Commands 126
    // and 128 wait in option 2 and 127 in option 4, and a fresh symbol is drawn for each so no
    // link carries over.
    for (Case c : {Case{126, 7}, {127, 5}, {128, 7}}) {
        XSymbole* symbol = Symbol(20, 10);
        ASSERT_NE(symbol, nullptr);
        Edit(symbol, 1);
        tool->OnCommand(c.command, 0);
        ASSERT_EQ(CDrawTool::State().option, c.command == 127 ? 4 : 2) << c.command;
        // A click on nothing keeps the option.
        Click(-50, 60);
        EXPECT_EQ(app.messages.back(), "Vous devez cliquer sur un objet topographique");
        EXPECT_EQ(CDrawTool::State().option, c.command == 127 ? 4 : 2);
        Click(40, 20); // the second segment, which leaves node 2
        EXPECT_EQ(symbol->GetVertexAt(1)->GetReference(), road->GetVertexAt(2)) << c.command;
        EXPECT_EQ(symbol->GetVertexAt(1)->m_nLiaison, c.kind) << c.command;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    }
    // A second node that only gave the direction makes way for the reference.
    XSymbole* two = Symbol(60, 10);
    // The second node is built by hand and pushed straight into the symbol's vertices, so its
    // owner has to be set by hand too. After the move, second is empty and the node is reached
    // through back().
    auto second =
        std::make_unique<CCodeVertex>(nullptr, nullptr, 62, 10, 0, 1, 0, std::array<std::int32_t, 6>{},
                                      CCodeVertex::Distances{}, 0.0, std::string());
    two->m_vertices.push_back(std::move(second));
    two->m_vertices.back()->m_pObject = two;
    Edit(two, 1);
    tool->OnCommand(126, 0);
    // This click falls on the first segment, so the reference is its starting node, node 1, where
    // the click at (40, 20) gave node 2.
    Click(10, 0);
    ASSERT_EQ(two->GetNodeCount(), 1);
    EXPECT_EQ(two->GetVertexAt(1)->GetReference(), road->GetVertexAt(1));
}

TEST_F(ObjectCommands, SideEndsAndOffsetAssociationOfAnAlignment) {
    XCode* object = Alignment({{0, 0}, {10, 0}});
    auto* line = dynamic_cast<XAlignement*>(object);
    ASSERT_NE(line, nullptr);
    // The flags drawn with are kept so that the checks below name only the bits that change,
    // whatever the alignment started with.
    const std::uint16_t flags = line->m_nGenerationFlags;
    Edit(object, 1);
    tool->OnCommand(122, 0); // "Inverser déport(s) de l'objet"
    EXPECT_EQ(line->m_nGenerationFlags, flags ^ XAlignement::kOtherSide);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    Edit(object, 1);
    tool->OnCommand(123, 0); // "&Début perpendiculaire"
    // The side inverted by command 122 must survive: 123 adds its own bit and leaves the others
    // alone.
    EXPECT_EQ(line->m_nGenerationFlags, (flags ^ XAlignement::kOtherSide) | 1);
    // Two different values, neither of them a right angle, show that 155 touches the start alone
    // and 156 the end alone. Both commands run on the Edit made before 123, so the tool must still
    // hold the object.
    line->m_dStartTangent = 1, line->m_dEndTangent = 2;
    tool->OnCommand(155, 0);
    EXPECT_DOUBLE_EQ(line->m_dStartTangent, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(line->m_dEndTangent, 2);
    tool->OnCommand(156, 0);
    EXPECT_DOUBLE_EQ(line->m_dEndTangent, std::numbers::pi / 2);
    // The offset association waits for the click on the carrier, all of
    // them (164) or one (165 to 170).
    for (int command : {164, 165, 170}) {
        Edit(object, 1);
        tool->OnCommand(command, 0);
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
        // The option follows the command number: 164 gives 6, 165 gives 7 and 170 gives 12.
        EXPECT_EQ(CDrawTool::State().option, 6 + command - 164) << command;
        EXPECT_EQ(tool->m_pEntity, object);
    }
    // Without an alignment the ends beep.
    CDrawTool::SelectTool(CDrawTool::kCode);
    // Counted here so that only the six commands sent without an object are measured, one beep for
    // each.
    const int beeps = app.beeps;
    for (int command : {123, 155, 156, 157, 158, 163})
        tool->OnCommand(command, 0);
    EXPECT_EQ(app.beeps, beeps + 6);
    for (int id : {122, 123, 155, 156, 157, 158, 160, 161, 162, 163, 164, 170, 186, 187, 188, 191})
        EXPECT_TRUE(tool->AnswersIndex(id)) << id;
}

TEST_F(ObjectCommands, TheCodeTheParametersAndTheAssociatedCodesOfANode) {
    XCode* object = Alignment({{0, 0}, {10, 0}});
    CCode& mur = Add("MUR", CCode::kAlignment);
    mur.GetDeport(0)->m_strPlan = "0";
    // A code with an associated code and a table of shape data.
    mur.m_arrCodesAssocies.push_back(std::make_unique<CCodeAssocieDesc>());
    mur.m_arrCodesAssocies.back()->m_strCode = "PT";
    CShapeRecordDesc* table = doc.m_shapeDirectory.CreateTable("MURS");
    table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NATURE", kShapeString));
    mur.m_strTable = "MURS";
    mur.m_nGeometrie = 2;
    CCadView cad(&doc);
    // The current view is now a local of this test, so the fixture's view has to be put back
    // before the test ends.
    CDrawTool::SetCurrentView(&cad);
    int kind = 0;
    cad.m_runCodePicker = [&](bool symbols, int k, std::string& name) {
        EXPECT_FALSE(symbols);
        kind = k;
        // The spaces around the name check that it is trimmed before it is looked up and stored:
        // the object must end up with MUR.
        name = " MUR ";
        return true;
    };
    Edit(object, 2);
    tool->OnCommand(157, 0);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(object->m_strCodeName, "MUR");
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // The parameters go through the code and come back into the node.
    CCodeVertex* node = object->GetVertexAt(2);
    // A full round trip: the node's 4 must reach the dialog through the code, and the 7 and 8
    // typed there, with their count of 2, must come back into the node.
    node->m_nParam = {4, 0, 0, 0, 0, 0};
    node->m_nNbParam = 1;
    std::array<std::int32_t, 6> seen{};
    CCode::Dialogs dialogs;
    dialogs.enterParameters = [&](CCode& code) {
        seen = code.m_nParam;
        code.m_nParam = {7, 8, 0, 0, 0, 0};
        code.m_nParamCount = 2;
        return true;
    };
    CCode::SetDialogs(dialogs);
    Edit(object, 2);
    tool->OnCommand(158, 0);
    EXPECT_EQ(seen[0], 4);
    EXPECT_EQ(node->m_nNbParam, 2);
    EXPECT_EQ(node->m_nParam[1], 8);

    // The associated codes' validity, and the shape data's entry.
    int validity = 0, shapes = 0;
    // Both editors are shared by the whole class and capture this test's locals by reference, so
    // the previous ones are restored at the end.
    const auto previous = CCodeVertex::SetAssociatedCodesEditor([&](CCodeVertex& n) {
        EXPECT_EQ(&n, node);
        ++validity;
        return true;
    });
    const auto previousShape = XCode::SetShapeDataEditor([&](XShape&, const std::vector<std::string>&) {
        ++shapes;
        return true;
    });
    Edit(object, 2);
    tool->OnCommand(187, 0);
    Edit(object, 2);
    tool->OnCommand(162, 0);
    EXPECT_EQ(validity, 1);
    EXPECT_EQ(shapes, 1);
    CCodeVertex::SetAssociatedCodesEditor(previous);
    XCode::SetShapeDataEditor(previousShape);
    CDrawTool::SetCurrentView(&view);
}

// "Et/Egal/Union": the assistant's code joins the node's observation, which
// keeps the code it had; a cancel or a code that cannot be applied changes
// nothing.
TEST_F(ObjectCommands, AFurtherCodeOnANodesObservationJoinsItsCodes) {
    XSymbole* symbol = Symbol(4, 3);
    ASSERT_NE(symbol, nullptr);
    CVisee* visee = symbol->GetVertexAt(1)->GetVisee();
    ASSERT_NE(visee, nullptr);
    const std::string before = visee->m_strCode;
    ASSERT_FALSE(before.empty());
    Add("MUR", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
    // The assistant is a static hook. While it is null the tool does not answer command 189; the
    // saved hook is put back at the end because the one set below refers to a local.
    const auto saved = CCodeTool::s_addViseeCode;
    CCodeTool::s_addViseeCode = nullptr;
    EXPECT_FALSE(tool->AnswersIndex(189));

    // The script for the assistant and a record of its calls: typed and answer are what it
    // replies, the rest is what it was asked. unionKey starts true so that the false found later
    // must have come from the tool.
    struct Asked {
        std::string typed;
        int answer = 1;
        int joinOperator = 0, calls = 0;
        bool unionKey = true;
    } asked;
    CCodeTool::s_addViseeCode = [&asked](CKestDoc&, CVisee& v, CCodeVertex&, XCadView*, bool unionKey,
                                         int op) {
        ++asked.calls;
        asked.joinOperator = op;
        asked.unionKey = unionKey;
        // An accepted entry overwrites the observation's whole code. The tool itself must
        // therefore put the old code back when the new one is refused, and join the two with a
        // slash when it is taken.
        if (asked.answer) v.m_strCode = asked.typed;
        return asked.answer;
    };
    EXPECT_TRUE(tool->AnswersIndex(189));
    const auto count = [&] { return Alignments().size(); };
    const std::size_t alignments = count();

    // Cancelled: the observation keeps its code, nothing is drawn.
    asked.answer = 0;
    Edit(symbol, 1);
    tool->OnCommand(189, 0);
    EXPECT_EQ(asked.calls, 1);
    EXPECT_EQ(asked.joinOperator, 1); // the node is where its observation is
    EXPECT_FALSE(asked.unionKey);     // a symbol takes no union
    EXPECT_EQ(visee->m_strCode, before);
    EXPECT_EQ(count(), alignments);

    // A code the library does not know: refused, the code as it was.
    asked.answer = 1;
    asked.typed = "INCONNU";
    Edit(symbol, 1);
    tool->OnCommand(189, 0);
    EXPECT_EQ(visee->m_strCode, before);
    EXPECT_EQ(count(), alignments);

    // Accepted: a wall starts on the point, and the observation holds both codes.
    asked.typed = "MUR.1";
    Edit(symbol, 1);
    tool->OnCommand(189, 0);
    EXPECT_EQ(asked.calls, 3);
    EXPECT_EQ(visee->m_strCode, before + "/MUR.1");
    ASSERT_EQ(count(), alignments + 1);
    const XAlignement* wall = Alignments().back();
    EXPECT_EQ(wall->m_strCodeName.rfind("MUR", 0), 0u);
    ASSERT_GE(wall->GetNodeCount(), 1);
    EXPECT_EQ(wall->GetVertexAt(1)->GetVisee(), visee);
    EXPECT_FALSE(tool->HasDeclined(189));
    CCodeTool::s_addViseeCode = saved;
}

TEST_F(ObjectCommands, ASymbolsReferencePointsGoBackToTheLibraryOnYes) {
    XSymbole* symbol = Symbol(0, 0);
    ASSERT_NE(symbol, nullptr);
    CDeport& main = *doc.FindCode("ARB")->GetDeport(0);
    symbol->m_ref[0][0] = 0.5;
    symbol->m_ref[1][0] = 1.5;
    // The symbol and the library number their points differently: the symbol's point 3 goes to the
    // library's point 2, while 0 and 1 keep their place. The 0.75 set here is looked for in
    // m_ptRef[2][1].
    symbol->m_ref[3][1] = 0.75;
    Edit(symbol, 1);
    app.answer = kNo;
    tool->OnCommand(191, 0);
    EXPECT_EQ(app.messages.back(), "Voulez-vous mettre à jour les points terrain dans la bibliothèque?");
    EXPECT_DOUBLE_EQ(main.m_ptRef[0][0], 0);
    // Cleared so that the flag checked at the end can only come from the update the user accepted.
    doc.m_bCodificationModified = false;
    app.answer = kYes;
    Edit(symbol, 1);
    tool->OnCommand(191, 0);
    EXPECT_DOUBLE_EQ(main.m_ptRef[0][0], 0.5);
    EXPECT_DOUBLE_EQ(main.m_ptRef[1][0], 1.5);
    EXPECT_DOUBLE_EQ(main.m_ptRef[2][1], 0.75);
    EXPECT_TRUE(doc.m_bCodificationModified);
}

TEST_F(ObjectCommands, TheAttributesOfASymbolAreAskedAgainOnlyByTheCommand) {
    auto block = std::make_unique<XBlock>();
    block->m_name = "BORNE";
    block->m_blockFlags |= 2;
    auto* definition = new XAttDef(XEntityExtents{});
    definition->m_tag = "NATURE";
    block->AddEntity(definition, doc.FindLayerByName("0"));
    doc.AdoptBlock(std::move(block));
    Add("BRN", CCode::kSymbol).GetDeport(0)->m_strBlock = "BORNE";
    int asked = 0;
    // Counts the request, then returns 1 as the dialog's answer.
    doc.m_insertAttributesDialog = [&](XInsert&, std::vector<std::string>*, CKestDoc&) { return ++asked, 1; };
    Draw("BRN");
    Click(0, 0);
    auto* symbol = dynamic_cast<XSymbole*>(tool->m_pCodeObject);
    ASSERT_NE(symbol, nullptr);
    // The count after drawing is the starting point, so the checks hold however many times the
    // first insertion asked.
    const int first = asked;
    symbol->Regenerate(1);
    EXPECT_EQ(asked, first) << "a rebuild keeps the values";
    Edit(symbol, 1);
    tool->OnCommand(161, 0); // "Attributs"
    EXPECT_EQ(asked, first + 1);
    // The request for entry lasts for one rebuild: if it stayed set, the Regenerate below would
    // ask again.
    EXPECT_FALSE(symbol->m_bAttributeEntry);
    symbol->Regenerate(1);
    EXPECT_EQ(asked, first + 1);
}

TEST_F(ObjectCommands, AnAssociatedSymbolIsInvalidatedOnItsCarriersNode) {
    XCode* carrier = Alignment({{0, 0}, {10, 0}});
    doc.FindCode("BORD")->m_arrCodesAssocies.push_back(std::make_unique<CCodeAssocieDesc>());
    doc.FindCode("BORD")->m_arrCodesAssocies.back()->m_strCode = "ARB";
    XSymbole* symbol = Symbol(30, 30);
    ASSERT_NE(symbol, nullptr);
    CCodeVertex* pivot = carrier->GetVertexAt(2);
    // The pivot ties the symbol to its carrier. The command is given on the symbol, but the
    // exclusion is written on the carrier's node, under the symbol's code name.
    symbol->GetVertexAt(1)->SetPivot(pivot);
    Edit(symbol, 1);
    tool->OnCommand(188, 0); // "Invalider"
    ASSERT_EQ(pivot->m_arrExcludedAssociated.size(), 1u);
    EXPECT_EQ(pivot->m_arrExcludedAssociated[0], "ARB");
    EXPECT_TRUE(pivot->IsAssociatedCodeExcluded("ARB"));
}

TEST_F(ObjectCommands, TheAlignmentToJoinIsPickedUntilTheUserGivesUp) {
    XCode* open = nullptr;
    Draw("BORD");
    Click(0, 0);
    Click(10, 0);
    // Read while the alignment is still being drawn: command 186 is sent to the open object,
    // without going through Edit.
    open = tool->m_pCodeObject;
    ASSERT_NE(open, nullptr);
    tool->OnCommand(186, 0);
    EXPECT_EQ(app.messages.back(), "demande du code à unir");
    EXPECT_EQ(CDrawTool::State().option, 29);
    app.answer = kYes; // nothing there: pick again
    Click(50, 50);
    EXPECT_EQ(app.messages.back(), "Aucun alignement sélectionné, voulez-vous continuer?");
    EXPECT_EQ(CDrawTool::State().option, 29);
    // The number of messages shows that a click which finds an alignment asks nothing more.
    const std::size_t messages = app.messages.size();
    Click(5, 0); // an alignment: done, nothing changed
    EXPECT_EQ(app.messages.size(), messages);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_EQ(open->GetNodeCount(), 2);
}

TEST_F(ObjectCommands, TheCommentIsTypedOnTheKeypad) {
    kst::test::EnsureApplication();
    LoadUiResources();
    RegisterCustomControls();
    XCode* object = Alignment({{0, 0}, {10, 0}});
    CCodeVertex* node = object->GetVertexAt(2);
    node->m_strCommentaire = "ancien";
    std::string title;
    // Command 160 does not return until the modal keypad closes, so the typing has to come from a
    // timer that fires inside the dialog's own event loop.
    auto* poll = new QTimer;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* keypad = dynamic_cast<CDialogClavier*>(QApplication::activeModalWidget());
        // Each tick waits for the keypad to become the active modal window; after 30 seconds the
        // timer gives up and stops.
        if (!keypad && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) return;
        // Stopped before the keypad is touched, so that no later tick types into it again. The
        // timer is inside its own signal here, hence deleteLater and not delete.
        poll->stop();
        poll->deleteLater();
        if (!keypad) return;
        title = keypad->windowTitle().toStdString();
        // The accented letter checks that the text keeps its encoding from the Qt control to the
        // node's std::string.
        platform::SetControlText(keypad->GetDlgItem(CDialogClavier::kEditId), QStringLiteral("bordure é"));
        keypad->OnCommand(platform::MakeCommand(1u, platform::kNotifyClicked), nullptr);
    });
    poll->start(10);
    Edit(object, 2);
    tool->OnCommand(160, 0);
    EXPECT_EQ(title, "commentaire");
    EXPECT_EQ(node->m_strCommentaire, "bordure é");
}

TEST_F(ObjectCommands, TheObjectsCodeGoesToTheShownPalette) {
    struct Palette : XCodePalette {
        bool IsPaletteShown() const override { return shown; }
        void AddCodeItem(const std::string& code) override { added.push_back(code); }
        bool shown = false;
        std::vector<std::string> added;
    } palette;
    // The tool keeps a plain static pointer to this local palette, so it must be set to null
    // before the test ends.
    CCodeTool::s_pPalette = &palette;
    XCode* object = Alignment({{0, 0}, {10, 0}});
    // Builds the menu afresh at each call, since whether the entry is there depends on the palette
    // being shown at that moment.
    const auto offered = [&] {
        XPopupMenu menu;
        tool->BuildContextMenu(menu, Device(5, 0));
        for (const auto& item : menu.Items())
            if (item.command == 192) return true;
        return false;
    };
    Edit(object, 1);
    EXPECT_FALSE(tool->AnswersIndex(192));
    EXPECT_FALSE(offered());
    // The command can be sent even when the menu does not offer it; with the palette hidden it
    // must add nothing.
    tool->OnCommand(192, 0);
    EXPECT_TRUE(palette.added.empty());
    palette.shown = true;
    EXPECT_TRUE(tool->AnswersIndex(192));
    EXPECT_TRUE(offered());
    tool->OnCommand(192, 0); // "Ajout à la palette courante..."
    EXPECT_EQ(palette.added, std::vector<std::string>{"BORD"});
    CCodeTool::s_pPalette = nullptr;
}

} // namespace
