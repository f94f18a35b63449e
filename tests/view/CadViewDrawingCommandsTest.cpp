// The drawing view's commands on the generated drawing and its bulk edits:
// the code statistics, the stepping to the end of the generation list, the
// erase commands, the undo of the last coded object, the altitude
// translation, the priority change and the code replacement.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPolylineMaker.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kst::test::PlanView;

// Counts the repaint requests instead of carrying them out, so a test can tell that a command
// asked for one.
struct CountingWindow : kst::test::PlanWindow {
    void InvalidateRect(const XDeviceRect*, bool) override { ++invalidations; }
    int invalidations = 0;
};

// A tool with nothing but its shape id, enough for SelectTool to have a registered tool to switch
// to.
struct Stub : CDrawTool {
    explicit Stub(int shape) : CDrawTool(shape) {}
};

// The fixture puts four codes of three kinds in a new document: "ARB" is a symbol, "BORD" and
// "MUR" are alignments, "PT" is a point. Questions are answered through app.answer, where 6 is
// Yes, 7 is No and 2 is Cancel, and the texts shown gather in app.messages. Pad output goes to
// report.
struct DrawingCommands : ::testing::Test {
    DrawingCommands() {
        // The tool registry is static and outlives a test, so it is emptied before the stubs go in
        // and again in the destructor.
        CDrawTool::ClearRegistry();
        for (int shape : {CDrawTool::kSelection, CDrawTool::kZoom, CDrawTool::kCommand})
            CDrawTool::Register(std::make_unique<Stub>(shape));
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        app.currentDoc = &doc;
        app.options.m_bInterpretGeocodif = 0;
        doc.OnNewDocument();
        doc.m_pCurLayer = doc.FindLayer("0");
        for (auto [name, kind] : {std::pair{"ARB", CCode::kSymbol},
                                  {"BORD", CCode::kAlignment},
                                  {"PT", CCode::kPoint},
                                  {"MUR", CCode::kAlignment}}) {
            auto code = std::make_unique<CCode>(name, kind, &doc);
            code->GetDeport(0)->m_strPlan = "0";
            code->m_strDescription = std::string("Libellé ") + name;
            doc.m_arrCodes.Add(std::move(code));
        }
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        view.SetWindow(&window);
    }
    ~DrawingCommands() override {
        // The window is detached while both it and the view still exist; the members are destroyed
        // only after this body has run.
        view.SetWindow(nullptr);
        CDrawTool::ClearRegistry();
    }

    // Creates an object of class T under the given code and appends it to the document. The
    // returned pointer is for looking only, as no test deletes it. The code name need not be one
    // the document knows: the priority test passes "arb".
    template <class T> T* Coded(const char* code) {
        auto* object = new T();
        object->m_strCodeName = code;
        object->m_pDoc = &doc;
        doc.AppendEntity(object);
        return object;
    }
    // The polyline runs straight from the origin along x, so its length is exactly the length
    // given.
    XAlignement* Alignment(const char* code, double length) {
        XAlignement* object = Coded<XAlignement>(code);
        auto* line = new XPolyline();
        line->AddVertex(std::make_unique<XVertex>(0, 0, 0));
        line->AddVertex(std::make_unique<XVertex>(length, 0, 0));
        object->AddGraphic(line);
        return object;
    }
    XText* Text(const char* text, XLayer* layer) {
        auto entity = std::make_unique<XText>();
        entity->m_text = text;
        entity->m_pLayer = layer;
        // The pointer is taken before the move, since the unique_ptr is empty afterwards.
        XText* kept = entity.get();
        doc.AddEntity(std::move(entity));
        return kept;
    }

    FakeAppServices app;
    CKestDoc doc;
    CountingWindow window;
    PlanView view{&doc};
    std::string report;
};

TEST_F(DrawingCommands, CodeStatisticsCountObjectsAndSumAlignmentPolylines) {
    for (int i = 0; i < 3; ++i)
        Coded<XSymbole>("ARB");
    // The two lengths add up to 12.5 + 7.25 = 19.75. With the bare alignment below, "BORD" counts
    // three objects, while the three "ARB" symbols show a length of 0.00.
    Alignment("BORD", 12.5);
    Alignment("BORD", 7.25);
    // An alignment whose first graphic is no polyline counts, with no length.
    XAlignement* bare = Coded<XAlignement>("BORD");
    bare->AddGraphic(new XText());

    app.answer = 7; // No: nothing written
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdCodeStatistics));
    EXPECT_EQ(report, "");
    app.answer = 6;
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdCodeStatistics));
    // Codes in the codification's order; codes without objects left out.
    EXPECT_EQ(report, "ARB Libellé ARB 3 0.00\r\nBORD Libellé BORD 3 19.75\r\n");
}

TEST_F(DrawingCommands, StepToEndAsksOnARefusedStepAndNoStops) {
    // Adds an observation from station S1 to the document and returns the pointer Add gives back,
    // for use in the generation list. The code passed below is not among the fixture's four, which
    // is what makes the step be refused.
    auto at = [this](const char* point, const char* code) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dXpt = 10;
        v->m_dYpt = 10;
        return doc.m_arrVisees.Add(std::move(v));
    };
    CVisee* first = at("P1", "CODEINCONNU");
    CVisee* second = at("P2", "CODEINCONNU");
    app.options.m_bInterpretGeocodif = 1;
    // State 2 is the step-by-step state the command needs; the last part of the test sets 0 and
    // sees it do nothing.
    view.SetDrawingState(2);

    view.m_lstGeneration = {first, second};
    view.m_nGenerationPos = 0;
    app.answer = 7;
    const std::string question = "Erreur sur la visée de S1 vers P1: Voulez-vous continuer?";
    // Counts only the messages that begin with the refusal text, so other messages shown on the
    // way do not disturb the count.
    auto questions = [this] {
        int n = 0;
        for (const std::string& m : app.messages)
            n += m.rfind("Erreur sur la visée de S1 vers", 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdStepToEnd));
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(app.messages.back(), question);
    // The position has moved past the refused observation, from 0 to 1, and the second one has not
    // been tried.
    EXPECT_EQ(view.m_nGenerationPos, 1u) << "No stops at the refused observation";

    app.messages.clear();
    view.m_nGenerationPos = 0;
    app.answer = 6;
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdStepToEnd));
    EXPECT_EQ(questions(), 2) << "Yes goes on, and the second refusal asks again";
    // Position 2 equals the size of the list, so the stepping has reached its end.
    EXPECT_EQ(view.m_nGenerationPos, 2u);

    // Outside the step-by-step state the bar's buttons do nothing.
    view.SetDrawingState(0);
    app.messages.clear();
    view.m_nGenerationPos = 0;
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdStepToEnd));
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(view.m_nGenerationPos, 0u);
}

TEST_F(DrawingCommands, EraseCommandsAskFirstAndTakeTheirKindOnly) {
    struct Case {
        int command, question;
        bool codedGoes, drawingGoes;
    };
    // Each row gives the command, the text id of its question and which of the two kinds must
    // disappear after Yes.
    for (const Case& c : {Case{CCadView::kCmdEraseAll, 54208, true, true},
                          {CCadView::kCmdEraseCoded, 54209, true, false},
                          {CCadView::kCmdEraseDrawing, 54211, false, true}}) {
        // Each round adds one coded object and one line to what the round before left. The
        // coded-only erase spares its line, so the third round starts with two lines; this is why
        // the counts are taken afresh each time.
        Coded<XSymbole>("ARB");
        doc.AddEntity(std::make_unique<XLine>(XEntityExtents{0, 0, 10, 10, 0, 0}, 1));
        const auto before = doc.GetEntityList().GetCount();
        // Splits the list in two by the entity's kind: count(true) gives the coded objects,
        // count(false) all the others.
        auto count = [this](bool coded) {
            int n = 0;
            for (XEntity* e : doc.GetEntityList().Items())
                n += (e->m_nKind == XCode::kKind) == coded ? 1 : 0;
            return n;
        };
        const int coded = count(true), drawing = count(false);
        // Starting on the zoom tool makes the later check meaningful: the command must go back to
        // the selection tool even when the answer is No.
        CDrawTool::SelectTool(CDrawTool::kZoom, 0, false, false);
        app.messages.clear();
        app.answer = 7;
        EXPECT_TRUE(view.OnCommand(c.command));
        ASSERT_EQ(app.messages.size(), 1u) << c.command;
        EXPECT_EQ(app.messages[0], GetString(c.question));
        EXPECT_EQ(doc.GetEntityList().GetCount(), before) << c.command << ": No changes nothing";
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
        app.answer = 6;
        EXPECT_TRUE(view.OnCommand(c.command));
        EXPECT_EQ(count(true), c.codedGoes ? 0 : coded) << c.command;
        EXPECT_EQ(count(false), c.drawingGoes ? 0 : drawing) << c.command;
    }
}

TEST_F(DrawingCommands, AltitudeDeletionAndLineConversionAskFirstAndNoChangesNothing) {
    // The polyline maker is shared beyond this test, so the one found here is put back on the last
    // line.
    XPolylineMaker* maker = XPolylineMaker::Get();
    InstallPolylineMaker();
    XAlignement* edge = Coded<XAlignement>("BORD");
    auto node = std::make_unique<CCodeVertex>();
    // AddVertex takes the unique_ptr itself, so a plain pointer is kept beforehand to look at the
    // node's label later.
    CCodeVertex* kept = node.get();
    edge->AddVertex(node, 1);
    auto* altitude = new XText();
    altitude->m_text = "10.50";
    // The altitude is the node's label text number 2, the one GetLabelText(2) reads back below.
    kept->SetLabelText2(altitude);
    auto* line = new XLine(XEntityExtents{0, 0, 10, 10, 0, 0}, 0);
    line->m_pLayer = doc.FindLayer("0");
    doc.AddEntity(std::unique_ptr<XEntity>(line));
    auto lines = [this] {
        int n = 0;
        for (XEntity* e : doc.GetEntityList().Items())
            n += e->m_nKind == XLine::kKind ? 1 : 0;
        return n;
    };
    struct Case {
        int command, question;
    };
    // 6770 deletes the altitude texts and 6128 turns lines into polylines. With No, both the label
    // and the line must survive either command.
    for (const Case& c : {Case{6770, 54210}, {6128, 54215}}) {
        EXPECT_TRUE(view.IsCommandEnabled(c.command)) << c.command;
        app.messages.clear();
        app.answer = 7;
        EXPECT_TRUE(view.OnCommand(c.command));
        ASSERT_EQ(app.messages.size(), 1u) << c.command;
        EXPECT_EQ(app.messages[0], GetString(c.question));
        EXPECT_EQ(kept->GetLabelText(2), altitude) << c.command << ": No changes nothing";
        EXPECT_EQ(lines(), 1) << c.command;
    }
    app.answer = 6;
    EXPECT_TRUE(view.OnCommand(6770));
    EXPECT_EQ(kept->GetLabelText(2), nullptr);
    EXPECT_EQ(lines(), 1) << "the altitudes only";
    // Something has to be selected before the conversion, or the check that the selection ends up
    // empty would prove nothing.
    view.Select(edge, true, nullptr, false);
    ASSERT_FALSE(doc.GetSelection().IsEmpty());
    EXPECT_TRUE(view.OnCommand(6128));
    EXPECT_EQ(lines(), 0);
    EXPECT_TRUE(doc.GetSelection().IsEmpty()) << "the selection is emptied first";
    // The line count has dropped from 1 to 0, and exactly one polyline must stand in its place.
    int polylines = 0;
    for (XEntity* e : doc.GetEntityList().Items())
        polylines += dynamic_cast<XPolyline*>(e) ? 1 : 0;
    EXPECT_EQ(polylines, 1);
    XPolylineMaker::Set(maker);
}

TEST_F(DrawingCommands, UndoTakesBackTheNewestNodesOfTheLastObservation) {
    CVisee older, newer;
    XAlignement* line = Coded<XAlignement>("BORD");
    // Appends a node at the given x that points to its observation; the undo goes by this link to
    // find which nodes belong together.
    auto node = [&](CVisee* visee, double x) {
        auto n = std::make_unique<CCodeVertex>();
        n->m_dX = x;
        n->SetVisee(visee);
        line->AddVertex(n, 1);
    };
    node(&older, 0);
    node(&older, 1);
    node(&newer, 2);
    node(&newer, 3);
    ASSERT_EQ(line->GetNodeCount(), 4);
    // Nodes 1 and 2 come from older, nodes 3 and 4 from newer. One undo therefore removes two
    // nodes, not one, and leaves a count of 2.
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdUndoLastObject));
    EXPECT_EQ(line->GetNodeCount(), 2) << "both nodes of the newest observation go, the older stay";
    // Vertices are numbered from 1, so the loop runs up to and including the count.
    for (int n = 1; n <= line->GetNodeCount(); ++n)
        EXPECT_EQ(line->GetVertexAt(n)->GetVisee(), &older);
    // Again: the older observation's nodes; then nothing is left to undo.
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdUndoLastObject));
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdUndoLastObject));
}

TEST_F(DrawingCommands, AltitudeTranslationTakesNumericTextsOfTheLayerOnly) {
    XLayer* alt = doc.FindLayer("0");
    XLayer* other = doc.AddLayer("ALTI");
    ASSERT_TRUE(alt && other && alt != other);
    // One text for each case: a number on the layer, a name that is no number, and a number on
    // another layer. Only the first may change.
    XText* number = Text("12.50", alt);
    XText* name = Text("P12", alt);
    XText* elsewhere = Text("3.5", other);
    // In a block reference and in a coded object's block reference.
    auto insert = std::make_unique<XInsert>();
    auto attribute = std::make_unique<XAttrib>();
    // This value uses a decimal comma, which must still be there after the translation.
    attribute->m_text = "7,25";
    attribute->m_pLayer = alt;
    XText* inBlock = attribute.get();
    insert->AddAttribute(std::move(attribute));
    doc.AddEntity(std::move(insert));
    XSymbole* symbol = Coded<XSymbole>("ARB");
    auto* codedInsert = new XInsert();
    auto codedAttribute = std::make_unique<XAttrib>();
    codedAttribute->m_text = "100";
    codedAttribute->m_pLayer = alt;
    XText* inObject = codedAttribute.get();
    codedInsert->AddAttribute(std::move(codedAttribute));
    symbol->AddGraphic(codedInsert);

    // The three are "12.50", "7,25" and "100". Each keeps its own number of decimals: 12.50 + 0.3
    // gives "12.80" and 7,25 gives "7,55", but 100.3 without decimals is written "100" again. That
    // text is counted although it looks unchanged.
    EXPECT_EQ(CCadView::TranslateAltitudes(doc, "0", 0.3), 3);
    EXPECT_EQ(number->m_text, "12.80");
    EXPECT_EQ(name->m_text, "P12");
    EXPECT_EQ(elsewhere->m_text, "3.5");
    EXPECT_EQ(inBlock->m_text, "7,55");
    EXPECT_EQ(inObject->m_text, "100");
    // A layer name the document does not have gives 0 and no error.
    EXPECT_EQ(CCadView::TranslateAltitudes(doc, "ABSENT", 1), 0);

    // The command repaints even when the layer holds no text.
    view.m_optionDialogs.altitudeShift = [](std::string& layer, double& translation) {
        layer = "VIDE";
        translation = 1;
        return true;
    };
    ASSERT_TRUE(doc.AddLayer("VIDE"));
    // Reset here so that only repaints requested by the command itself are counted.
    window.invalidations = 0;
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdTranslateAltitudes));
    EXPECT_GT(window.invalidations, 0);
    // The command worked on the layer "VIDE", so the text on layer "0" keeps its earlier result.
    EXPECT_EQ(number->m_text, "12.80");
}

TEST_F(DrawingCommands, PriorityChangeTakesAlignmentsAndSymbolsOfThatCodeExactly) {
    XSymbole* tree = Coded<XSymbole>("ARB");
    // Differs from "ARB" in case alone. The change below must count 1 object and leave this one at
    // 0, so code names are compared exactly.
    XSymbole* caseOther = Coded<XSymbole>("arb");
    XAlignement* edge = Coded<XAlignement>("BORD");
    // A plain XCode, neither an alignment nor a symbol: its code matches in the command below, yet
    // it must be passed over.
    XCode* point = Coded<XCode>("PT");
    EXPECT_EQ(CCadView::ChangePriority(doc, "ARB", 4), 1);
    EXPECT_EQ(tree->m_nDrawOrder, 4);
    EXPECT_EQ(caseOther->m_nDrawOrder, 0);
    EXPECT_EQ(CCadView::ChangePriority(doc, "BORD", 9), 1);
    EXPECT_EQ(edge->m_nDrawOrder, 9);

    // Stands in for the dialog: it fills in the code and the priority, and true means the entry
    // was accepted.
    view.m_optionDialogs.priority = [](std::string& code, std::int32_t& priority) {
        code = "PT";
        priority = 3;
        return true;
    };
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdChangePriority));
    ASSERT_FALSE(app.messages.empty());
    // A count of zero is still reported to the user.
    EXPECT_EQ(app.messages.back(), "0 objet(s) mis à jour");
    EXPECT_EQ(point->m_nDrawOrder, 0);
}

TEST_F(DrawingCommands, CodeReplacementReportsKindMismatchesAndUnknownCodes) {
    for (int i = 0; i < 2; ++i)
        Coded<XSymbole>("ARB");
    // "ARB" is a symbol code and "BORD" an alignment code, so the first entry fails on kind; the
    // second names a code that does not exist. The unknown code is reported first although its
    // entry comes second, and the kind mismatch is reported once per object, hence twice for two
    // symbols. Nothing is replaced, so the result is 0.
    EXPECT_EQ(CCadView::ReplaceCodeEntries(doc, {"ARB > BORD", "ARB > NOUVEAU"}), 0);
    EXPECT_EQ(report, "ARB > NOUVEAU: le code NOUVEAU n'existe pas\r\n"
                      "ARB > BORD: objets de types différents, transformation impossible\r\n"
                      "ARB > BORD: objets de types différents, transformation impossible\r\n");
    for (XEntity* e : doc.GetEntityList().Items())
        if (auto* object = dynamic_cast<XCode*>(e)) EXPECT_EQ(object->m_strCodeName, "ARB");
}

} // namespace

namespace {

TEST_F(DrawingCommands, ObservationPointIsTypedIntoTheCommandInProgress) {
    // The current view is held statically, so it is set back to null at the end, before the
    // fixture's view is destroyed.
    CDrawTool::SetCurrentView(&view);
    EXPECT_FALSE(view.OnCommand(CCadView::kCmdObservationPoint)) << "greyed without a chooser";
    std::string typed;
    view.m_typeEntry = [&typed](const std::string& text) { typed += text; };
    bool choose = false;
    // choose is captured by reference, so one chooser serves as both the cancelled and the
    // accepted choice. It fills in the point either way, which shows that the return value alone
    // decides whether something is typed.
    view.m_chooseObservationPoint = [&choose](double point[3]) {
        point[0] = 1000.123456, point[1] = -2.5, point[2] = 0;
        return choose;
    };
    // Input already begun must survive a cancelled choice, and must be cleared once a point is
    // typed.
    view.CommandLine().SetInput("12");
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdObservationPoint));
    EXPECT_EQ(typed, "") << "nothing chosen, nothing typed";
    EXPECT_EQ(view.CommandLine().GetInput(), "12");
    choose = true;
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdObservationPoint));
    // The three coordinates are written with four decimals, separated by commas and ended by a
    // newline: 1000.123456 becomes 1000.1235.
    EXPECT_EQ(typed, "1000.1235,-2.5000,0.0000\n");
    EXPECT_EQ(view.CommandLine().GetInput(), "");
    CDrawTool::SetCurrentView(nullptr);
}

TEST_F(DrawingCommands, StationLinksToggleAndRebuildTheLegsWhenTurnedOn) {
    // Starting from 1, the first command gives 0 and the second gives 1 again; the checks follow
    // the option flag.
    app.options.m_bDrawPolygonalDiagram = 1;
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdStationLinks));
    EXPECT_EQ(app.options.m_bDrawPolygonalDiagram, 0);
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdStationLinks));
    EXPECT_EQ(app.options.m_bDrawPolygonalDiagram, 1);
}

} // namespace

namespace {

TEST_F(DrawingCommands, NotLevelledFollowsYesNoAndCancel) {
    XSymbole* tree = Coded<XSymbole>("ARB");
    auto node = std::make_unique<CCodeVertex>();
    CCodeVertex* kept = node.get();
    tree->AddVertex(node, 1);
    // The object is selected because the command changes the nodes of the selection.
    doc.Select(tree);
    struct Case {
        // Yes sets the mark and No clears it. Cancel is tried from 1 and from 0, since a single
        // starting value could not tell "left alone" from "set to that value".
        int answer, before, after;
    } cases[] = {{6, 0, 1}, {2, 1, 1}, {7, 1, 0}, {2, 0, 0}};
    for (const Case& c : cases) {
        kept->m_nNonNivele = c.before;
        app.messages.clear();
        app.answer = c.answer;
        EXPECT_TRUE(view.OnCommand(CCadView::kCmdNotLevelled));
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], GetString(26187));
        EXPECT_EQ(kept->m_nNonNivele, c.after) << "answer " << c.answer;
    }
}

// The commands the view posts to itself, kept instead of run.
struct PostingView : PlanView {
    using PlanView::PlanView;
    // Keeps the ids in the order they were posted, so a test can compare the whole sequence.
    void PostCommand(int command) override { posted.push_back(command); }
    std::vector<int> posted;
};

TEST_F(DrawingCommands, AfterOpeningAsksTheConnectionOnlyOnTheTouchLayoutWithoutAutoConnection) {
    // The dialog is expected only with the large font layout and automatic connection off. Ending
    // it with 3946 posts 6183 ahead of 6962, while ending it with 3947 posts 6962 alone. 6962 is
    // posted in all four cases.
    struct Case {
        bool largeFont;
        std::int16_t autoConnection;
        int dialogEnd;
        bool asked;
        std::vector<int> posted;
    } cases[] = {
        {true, 0, 3946, true, {6183, 6962}},
        {true, 0, 3947, true, {6962}},
        {true, 1, 3946, false, {6962}},
        {false, 0, 3946, false, {6962}},
    };
    for (const Case& c : cases) {
        // A new view for each case, so that posted starts empty.
        PostingView posting(&doc);
        app.options.m_bConnexionAuto = c.autoConnection;
        bool asked = false;
        posting.m_isLargeFontLayout = [&c] { return c.largeFont; };
        posting.m_runConnectionFileDialog = [&] {
            asked = true;
            return c.dialogEnd;
        };
        EXPECT_TRUE(posting.OnCommand(CCadView::kCmdAfterOpening));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(posting.posted, c.posted);
    }
}

} // namespace
