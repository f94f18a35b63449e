// Symbol codes becoming block references: inserted on the first node, then
// turned, fitted, made parallel to or projected onto the last surveyed line
// by the later nodes' links; label codes becoming leaders.
#include "FakeAppServices.h"
#include "codification/CGenerationRun.h"
#include "codification/CSurveyedLine.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XMLeader.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Each test feeds observations through Shoot(), which has the document turn their codes into
// graphics, then reads the result back through SymbolOf() and InsertOf(). The fixtures further
// down derive from this one, so the block ARBRE and the alignment code BORD made here are at hand
// in them too.
class SymbolCodesTest : public ::testing::Test {
protected:
    // OnNewDocument() comes first, since the steps after it look up the style STANDARD and the
    // layer "0" in the document. The generation flags are then zeroed, so a test that needs an
    // option sets its bit itself.
    SymbolCodesTest() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = 0;
        // The last surveyed line is reached through a static call and so outlives the document.
        // Without this a line left by another test could serve as reference here, and the case of
        // link 7 with no line surveyed would not give its message.
        CSurveyedLine::Last().Clear();
        // A block two units long from its origin.
        auto block = std::make_unique<XBlock>();
        block->m_name = "ARBRE";
        XEntityExtents ends{0, 0, 2, 1, 0, 0};
        block->AddEntity(new XLine(ends, 0), doc.FindLayerByName("0"));
        // The block is handed over by move, so its extents are updated through the pointer
        // AdoptBlock() returns, and not at all when that pointer is null.
        if (XBlock* kept = doc.AdoptBlock(std::move(block))) kept->UpdateExtents();
        Add("BORD", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
    }
    ~SymbolCodesTest() override { CSurveyedLine::Last().Clear(); }

    // A symbol code placing ARBRE, with reference points (0, 0) and (2, 0).
    CCode& Symbol(const char* name, bool ponctuel) {
        CCode& code = Add(name, CCode::kSymbol);
        code.SetOption(CCode::kPonctuel, ponctuel);
        CDeport& main = *code.GetDeport(0);
        main.m_strPlan = "0";
        main.m_strBlock = "ARBRE";
        // These two points set the scales the tests expect. The first lies 2 units along X, so a
        // node 5 away gives an X scale of 5 / 2 = 2.5; the second lies 1 unit along Y, so a node 4
        // off the axis gives a Y scale of 4.
        main.m_ptRef[1] = {2, 0, 0};
        main.m_ptRef[2] = {0, 1, 0};
        return code;
    }

    CCode& Add(const char* name, std::int16_t kind) {
        // The document takes the code over, so the reference returned is read back from the end of
        // its list, where the new code was just added. Changes made through it afterwards reach
        // the definition the document uses.
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }

    // Codes one observation and applies it at once, so the order of the calls is the order of the
    // survey. A code left open by one shot can be continued by the next.
    CVisee& Shoot(const std::string& code, double x, double y, double z = 10) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        // The number is taken before the observation is added, so the first shot of a test is
        // point 100. The messages expected in the error test quote that number.
        visee->m_strPoint = std::to_string(visees.size() + 100);
        visee->m_strCode = code;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = z;
        // The fixture keeps the observation before the document gets a raw pointer to it. As the
        // vector holds unique_ptr, growing it moves the pointers and not the observations, so
        // references returned by earlier calls stay good.
        visees.push_back(std::move(visee));
        doc.ApplyObservationCodes(visees.back().get(), nullptr, false);
        return *visees.back();
    }

    // Looks at the first node of the observation and gives null when there is none or when its
    // object is not a symbol. InsertOf() accepts that null, so the two can be chained and a single
    // ASSERT_TRUE covers both steps.
    static XSymbole* SymbolOf(const CVisee& visee) {
        const auto& nodes = visee.GetCodeVertices();
        auto* node = nodes.empty() ? nullptr : dynamic_cast<CCodeVertex*>(nodes[0]);
        return node ? dynamic_cast<XSymbole*>(node->m_pObject) : nullptr;
    }
    // Gives the first block reference among the symbol's graphics. A later shot on the same symbol
    // can rebuild them, so the pointer has to be fetched again after it.
    static XInsert* InsertOf(const XSymbole* symbol) {
        if (!symbol) return nullptr;
        for (XEntity* g : symbol->GetGraphics())
            if (auto* insert = dynamic_cast<XInsert*>(g)) return insert;
        return nullptr;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // document goes while the observations it was given, the application services and the user
    // folders still exist.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    std::vector<std::unique_ptr<CVisee>> visees;
    CKestDoc doc;
};

// One shot is enough for a punctual symbol: with no second node to give a bearing or a distance,
// the scales come from the texts "2" and "3" of the main offset and the rotation from the
// drawing's text angle. The insertion height 10 is the default of Shoot().
TEST_F(SymbolCodesTest, APunctualSymbolTakesTheMainScalesAndTheTextAngleAndCloses) {
    CCode& code = Symbol("ARB", true);
    code.GetDeport(0)->m_strEchelleX = "2";
    code.GetDeport(0)->m_strEchelleY = "3";
    doc.m_header.m_dAngleDessin = 0.25;
    CVisee& visee = Shoot("ARB", 10, 20);
    XInsert* insert = InsertOf(SymbolOf(visee));
    ASSERT_TRUE(insert);
    EXPECT_EQ(insert->m_blockName, "ARBRE");
    EXPECT_DOUBLE_EQ(insert->m_insertion[0], 10);
    EXPECT_DOUBLE_EQ(insert->m_insertion[1], 20);
    EXPECT_DOUBLE_EQ(insert->m_insertion[2], 10);
    EXPECT_DOUBLE_EQ(insert->m_scaleX, 2);
    EXPECT_DOUBLE_EQ(insert->m_scaleY, 3);
    EXPECT_DOUBLE_EQ(insert->m_rotation, 0.25);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    // Reading front() is sound although the list is expected to be empty: gtest evaluates what is
    // streamed after an expectation when it fails, and then there is a message to read.
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(SymbolCodesTest, LinksTurnAndScaleTheBlock) {
    Symbol("ARB", false);
    // Link 1: turned towards the second node; both nodes take the bearing.
    CVisee& first = Shoot("ARB", 0, 0);
    EXPECT_EQ(doc.GetOpenCodeCount(), 1u);
    // The second node lies straight above the first, from (0, 0) to (0, 5), so the bearing is a
    // quarter turn. Link 1 also completes the symbol, which is why no code is left open below.
    Shoot("ARB.1", 0, 5);
    XSymbole* turned = SymbolOf(first);
    ASSERT_TRUE(InsertOf(turned));
    EXPECT_NEAR(InsertOf(turned)->m_rotation, kPi / 2, 1e-9);
    // Nodes are counted from 1 here, so this is the second node, the one that gave the bearing.
    EXPECT_NEAR(turned->GetVertexAt(2)->GetAngleXY(), kPi / 2, 1e-9);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);

    // Link 2 with nodes 5 m apart, references (0, 0) and (2, 0): X scale 2.5.
    CVisee& scaled = Shoot("ARB", 0, 0);
    Shoot("ARB.2", 3, 4);
    // From (0, 0) to (3, 4) the distance is 5, and the reference point is 2 from the origin, hence
    // 2.5. The Y scale keeps its 1 because this link says nothing across the axis.
    XInsert* insert = InsertOf(SymbolOf(scaled));
    ASSERT_TRUE(insert);
    EXPECT_NEAR(insert->m_scaleX, 2.5, 1e-9);
    EXPECT_NEAR(insert->m_scaleY, 1.0, 1e-9);
    EXPECT_NEAR(insert->m_rotation, std::atan2(4, 3), 1e-9);
    EXPECT_EQ(doc.GetOpenCodeCount(), 1u) << "link 2 leaves the symbol open";
    // Then link 3: the Y scale from the third node, one unit per reference unit.
    // The symbol is rebuilt by the code: its insert is a new one.
    Shoot("ARB.3", 3 - 4 * 0.8, 4 + 3 * 0.8);
    // The third node is the second moved by 0.8 * (-4, 3), which is 4 units at right angles to the
    // axis. The reference across the axis is 1 unit out, so the Y scale becomes 4 / 1 while the X
    // scale of 2.5 found before must survive.
    insert = InsertOf(SymbolOf(scaled));
    ASSERT_TRUE(insert);
    EXPECT_NEAR(insert->m_scaleX, 2.5, 1e-6);
    EXPECT_NEAR(insert->m_scaleY, 4.0, 1e-6);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);

    // Link 4: both scales from the second node.
    CVisee& both = Shoot("ARB", 0, 0);
    // The node is 4 away and the reference 2, so the factor is 2. Unlike link 2, this link gives
    // that factor to Y as well.
    Shoot("ARB.4", 4, 0);
    ASSERT_TRUE(InsertOf(SymbolOf(both)));
    EXPECT_NEAR(InsertOf(SymbolOf(both))->m_scaleX, 2.0, 1e-9);
    EXPECT_NEAR(InsertOf(SymbolOf(both))->m_scaleY, 2.0, 1e-9);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(SymbolCodesTest, AFitThatCannotConvergeMovesNothing) {
    CCode& code = Symbol("ARB", false);
    // The second reference three units across the axis, the node one unit
    // away: no rotation brings it there at Y scale 1.
    code.GetDeport(0)->m_ptRef[1] = {0, 3, 0};
    // Link 2 has the X scale and the rotation to play with. The reference has no X part, so
    // scaling X leaves it 3 units from the insertion whatever the factor, and the node to be met
    // is 1 unit away.
    CVisee& first = Shoot("ARB", 1, 1);
    XInsert* insert = InsertOf(SymbolOf(first));
    ASSERT_TRUE(insert);
    // The code carries operators after its link, so that the checks below can tell a fit that was
    // given up whole from one that still moved the nodes. The first node is at X 1 and this one at
    // X 2, and both must stay there.
    CVisee& second = Shoot("ARB.2P50X20", 2, 1);
    insert = InsertOf(SymbolOf(first)); // rebuilt by the code
    ASSERT_TRUE(insert);
    EXPECT_DOUBLE_EQ(insert->m_scaleX, 1.0);
    EXPECT_DOUBLE_EQ(insert->m_rotation, 0.0);
    EXPECT_DOUBLE_EQ(insert->m_insertion[0], 1.0);
    // Neither node moved by its operators, nor turned, nor scaled.
    XSymbole* symbol = SymbolOf(first);
    ASSERT_EQ(symbol->GetNodeCount(), 2);
    for (int n : {1, 2}) {
        const CCodeVertex* node = symbol->GetVertexAt(n);
        EXPECT_DOUBLE_EQ(node->m_dX, n == 1 ? 1.0 : second.m_dXpt) << n;
        EXPECT_DOUBLE_EQ(node->m_dY, 1.0) << n;
        EXPECT_DOUBLE_EQ(node->GetAngleXY(), 0.0) << n;
        EXPECT_DOUBLE_EQ(node->m_dEchelleX, 1.0) << n;
    }
}

// Four cases run one after the other in the same document. Open codes are closed and messages
// cleared between them where needed, since the checks read the messages by position and count the
// codes left open.
TEST_F(SymbolCodesTest, FirstNodeAndLinkErrorsAreSaid) {
    Symbol("ARB", false);
    // A first node on link 4 is taken as the insertion.
    CVisee& first = Shoot("ARB.4", 7, 8);
    // Two messages are due: the first reports the error with the observation it came from, the
    // second says that the code was opened as an insertion all the same. The symbol is therefore
    // drawn and still open.
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0],
              "Code liaison invalide sur le premier point pris sur un symbole! Erreur visée de S1 vers 100");
    EXPECT_EQ(app.messages[1], "Code liaison invalide sur le premier point pris sur un symbole! visée de S1 vers "
                               "100, ouverture du code en point d'insertion");
    ASSERT_TRUE(InsertOf(SymbolOf(first)));
    EXPECT_DOUBLE_EQ(InsertOf(SymbolOf(first))->m_insertion[0], 7);
    EXPECT_EQ(doc.GetOpenCodeCount(), 1u);
    // The symbol of the first case is still open. Left so, the next shot on ARB would continue it
    // instead of starting a symbol of its own.
    doc.CloseAllOpenCodes();

    // Link 7 with no line surveyed.
    app.messages.clear();
    Shoot("ARB.7", 0, 0);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "Projection sur la dernière ligne levée impossible!");
    doc.CloseAllOpenCodes();

    // Link 12 is no link of a block (the parser lets none through, so the
    // node is handed to the open code directly): the code goes.
    app.messages.clear();
    // A valid first shot is needed to have an open code to hand the bad node to. The node is tied
    // to the same observation and given its link by hand.
    CVisee& start = Shoot("ARB", 0, 0);
    CCode* open = doc.GetCurrentOpenCode();
    ASSERT_TRUE(open);
    auto* node = new CCodeVertex();
    node->SetVisee(&start);
    node->m_nLiaison = 12;
    // The null result means that no code is left to go on with. The count below confirms that the
    // code is no longer among the open ones, so the test does not use its pointer after this call.
    EXPECT_EQ(open->ProcessVertex(node, 0, nullptr, false, nullptr), nullptr);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "Code liaison invalide pour un bloc: 12");
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);

    // A missing block.
    app.messages.clear();
    CCode& missing = Symbol("NUL", true);
    missing.GetDeport(0)->m_strBlock = "ABSENT";
    Shoot("NUL", 0, 0);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "Insertion de block: le block ABSENT n'existe pas");
}

// The line surveyed first stays the reference for the symbols that follow, as none of their codes
// names a line.
TEST_F(SymbolCodesTest, ParallelAndProjectedSymbolsFollowTheLastSurveyedLine) {
    Symbol("ARB", false);
    // The last segment of the alignment goes from (0, 0) to (10, 10).
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.1", 10, 10);
    doc.GetLastSurveyedLine().referenceCode.clear();
    struct Case {
        const char* text;
        double rotation;
    };
    // The segment's bearing is a quarter of pi. Link 5 lies along it and link 9 a quarter turn
    // clockwise from it; the minus sign adds half a turn to either, which makes -9 a quarter turn
    // the other way.
    for (Case c : {Case{"ARB.5", kPi / 4}, {"ARB.-9", kPi / 4 + kPi / 2}, {"ARB.9", kPi / 4 - kPi / 2},
                   {"ARB.-5", kPi / 4 + kPi}}) {
        app.messages.clear();
        CVisee& visee = Shoot(c.text, 3, 1);
        XInsert* insert = InsertOf(SymbolOf(visee));
        ASSERT_TRUE(insert) << c.text;
        // Angles are compared modulo a full turn. For link -5 the expected value is 5/4 pi, and a
        // rotation stored as -3/4 pi differs from it by exactly one turn, so the remainder is 0.
        EXPECT_NEAR(std::remainder(insert->m_rotation - c.rotation, 2 * kPi), 0, 1e-9) << c.text;
        EXPECT_TRUE(app.messages.empty()) << c.text << ": " << app.messages.front();
    }
    // Projection: the block lands on the line, along it.
    CVisee& projected = Shoot("ARB.7", 4, 0);
    // The foot of (4, 0) on the line y = x is (2, 2), half the sum of the coordinates on either
    // axis.
    XInsert* insert = InsertOf(SymbolOf(projected));
    ASSERT_TRUE(insert);
    EXPECT_NEAR(insert->m_insertion[0], 2, 1e-9);
    EXPECT_NEAR(insert->m_insertion[1], 2, 1e-9);
    EXPECT_NEAR(insert->m_rotation, kPi / 4, 1e-9);
}

// A symbol naming its reference line waits for the line's next node, then
// lies along the segment that node ends.
TEST_F(SymbolCodesTest, ASymbolNamingItsLineWaitsForTheLinesNextNode) {
    Symbol("ARB", false);
    Shoot("BORD.1", 0, 0);
    // The name of the line follows the link number in the code text. BORD has a single node at
    // this moment, hence no segment to take a bearing from, yet the symbol is already drawn.
    CVisee& tree = Shoot("ARB.5BORD", 3, 1);
    ASSERT_TRUE(InsertOf(SymbolOf(tree)));
    Shoot("BORD.1", 10, 10);
    // Fetched again, because the line's second node is what settles the symbol and may have
    // replaced its insert. The segment now runs from (0, 0) to (10, 10), so the angle is a quarter
    // of pi.
    XInsert* insert = InsertOf(SymbolOf(tree));
    ASSERT_TRUE(insert);
    EXPECT_NEAR(std::remainder(insert->m_rotation - kPi / 4, 2 * kPi), 0, 1e-9);
}

// The label option on the code replaces the block reference with a leader, whose text comes from
// the code's attribute defaults. The block name is emptied, and the test checks that no insert is
// drawn.
TEST_F(SymbolCodesTest, ALabelCodeDrawsALeader) {
    CCode& code = Symbol("ETQ", true);
    code.SetOption(CCode::kEtiquette, true);
    code.GetDeport(0)->m_strBlock.clear();
    auto line = std::make_unique<CAttributDefaultValue>();
    line->m_nEtiquette = 1;
    line->m_strValeur = "Chêne";
    code.m_arrAttributDefaults.push_back(std::move(line));
    doc.m_header.m_dAngleDessin = 0.25;
    CVisee& visee = Shoot("ETQ", 5, 6);
    XSymbole* symbol = SymbolOf(visee);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(InsertOf(symbol), nullptr);
    XMLeader* leader = nullptr;
    for (XEntity* g : symbol->GetGraphics())
        if (auto* l = dynamic_cast<XMLeader*>(g)) leader = l;
    ASSERT_TRUE(leader);
    ASSERT_EQ(leader->m_lines.size(), 1u);
    EXPECT_EQ(leader->m_lines[0]->m_strText, "Chêne");
    EXPECT_DOUBLE_EQ(leader->m_referencePoint[0], 5);
    EXPECT_DOUBLE_EQ(leader->m_referencePoint[1], 6);
    // Its text turns as the symbol's insert would: along the text angle.
    EXPECT_DOUBLE_EQ(leader->m_dTextRotation, 0.25);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
}

TEST_F(SymbolCodesTest, AttributeEntryIsShownOnlyForAttributesToEnterAndAlwaysMirrors) {
    int shown = 0;
    // This takes the place of the entry dialog and counts how often it is asked for. It answers as
    // if cancelled, so the counts below do not depend on any value being entered.
    doc.m_insertAttributesDialog = [&](XInsert&, std::vector<std::string>*, CKestDoc&) {
        ++shown;
        return 2; // cancelled
    };
    XInsert insert;
    auto counter = std::make_unique<XAttrib>();
    // An attribute with this default is not one for the user to enter, so the dialog stays closed.
    // The blank attribute added next is, and the same call then opens it once.
    counter->m_defaultText = "#NUM";
    insert.AddAttribute(std::move(counter));
    std::vector<std::string> values;
    doc.EditInsertAttributs(&insert, &values);
    EXPECT_EQ(shown, 0);
    insert.AddAttribute(std::make_unique<XAttrib>());
    doc.EditInsertAttributs(&insert, &values);
    EXPECT_EQ(shown, 1);
    // A symbol whose block has an attribute to enter asks for it when the
    // generation says so.
    auto block = std::make_unique<XBlock>();
    block->m_name = "BORNE";
    block->m_blockFlags |= 2;
    auto* definition = new XAttDef(XEntityExtents{});
    definition->m_tag = "NATURE";
    block->AddEntity(definition, doc.FindLayerByName("0"));
    doc.AdoptBlock(std::move(block));
    Symbol("BRN", true).GetDeport(0)->m_strBlock = "BORNE";
    Shoot("BRN", 0, 0);
    EXPECT_EQ(shown, 1) << "not without the option";
    // The same shot was made just before without this bit and left the count at 1. With the bit
    // set it goes to 2, so the flag alone decides whether the generation asks for the attributes.
    doc.m_nGenererFlags |= 0x8000;
    Shoot("BRN", 0, 0);
    EXPECT_EQ(shown, 2);
    auto named = std::make_unique<CAttributDefaultItem>("ARBRE");
    doc.m_arrAttributDefaults.Add(std::move(named));
    // The names are compared with their case, as the second lookup shows.
    EXPECT_TRUE(doc.FindNamedValue("ARBRE"));
    EXPECT_FALSE(doc.FindNamedValue("arbre"));
}

// Associated codes: a punctual symbol beside each node of a parent code.
class AssociatedCodesTest : public SymbolCodesTest {
protected:
    // The base fixture is complete by now, so ARBRE can be used. The symbol is punctual because
    // other symbol codes are not placed as associated ones, and PT refers to it by name rather
    // than by pointer.
    AssociatedCodesTest() {
        Symbol("ARB", true);
        CCode& parent = Add("PT", CCode::kPoint);
        auto desc = std::make_unique<CCodeAssocieDesc>();
        desc->m_strCode = "ARB";
        // The entry at position i names the parent's parameter, counted from 1, that fills the
        // symbol's parameter i, and 0 leaves it at zero. With PT.0.7.9 the parent has 7 and 9, so
        // the symbol gets 9, 0, 7.
        desc->m_nParamMap = {2, 0, 1, 0, 0, 0};
        parent.m_arrCodesAssocies.push_back(std::move(desc));
    }
    // The named code must exist and have at least one associated code, as neither is checked here.
    CCodeAssocieDesc& Desc(const char* code = "PT") { return *doc.FindCode(code)->m_arrCodesAssocies[0]; }
    // The associated symbol's node hung on the observation's first node.
    static CCodeVertex* Associated(const CVisee& visee) {
        const auto& nodes = visee.GetCodeVertices();
        auto* parent = nodes.empty() ? nullptr : dynamic_cast<CCodeVertex*>(nodes[0]);
        if (!parent) return nullptr;
        // A dependant may have no object yet, so that is tested before its code name is read. Null
        // stands for no symbol placed, which lets the tests use the result directly as a
        // condition.
        for (CCodeVertex* d : parent->GetDependants())
            if (d->m_pObject && d->m_pObject->m_strCodeName == "ARB") return d;
        return nullptr;
    }
};

TEST_F(AssociatedCodesTest, TheParentsParametersAreMappedOntoTheSymbol) {
    CVisee& visee = Shoot("PT.0.7.9", 3, 4);
    CCodeVertex* node = Associated(visee);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->m_nParam[0], 9);
    EXPECT_EQ(node->m_nParam[1], 0);
    EXPECT_EQ(node->m_nParam[2], 7);
    // The count is 2 although the third place is filled: it does not tell how far the mapped
    // values reach.
    EXPECT_EQ(node->m_nNbParam, 2);
    EXPECT_TRUE(node->m_bGeneratedByAssociated);
    auto* symbol = dynamic_cast<XSymbole*>(node->m_pObject);
    ASSERT_TRUE(symbol);
    // The symbol remembers the very descriptor that made it, so addresses are compared. The
    // descriptor is held by a unique_ptr and keeps its address when others are added to the code.
    EXPECT_EQ(symbol->m_pCreatingAssociated, &Desc());
    ASSERT_TRUE(InsertOf(symbol));
    EXPECT_DOUBLE_EQ(InsertOf(symbol)->m_insertion[0], 3);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
}

TEST_F(AssociatedCodesTest, TheConditionTheFirstPointRuleAndTheKindDecide) {
    // With this map the symbol's parameters equal the parent's, so $1 has the same value on either
    // side. PT.0.3 passes as 3 > 2 and PT.0.1 fails as 1 is not.
    Desc().m_nParamMap = {1, 2, 3, 4, 5, 6};
    Desc().m_strValidite = "$1>2";
    EXPECT_TRUE(Associated(Shoot("PT.0.3", 0, 0)));
    EXPECT_FALSE(Associated(Shoot("PT.0.1", 0, 0)));
    Desc().m_strValidite.clear();

    // Only punctual symbol codes are placed.
    doc.FindCode("ARB")->SetOption(CCode::kPonctuel, false);
    EXPECT_FALSE(Associated(Shoot("PT", 0, 0)));
    doc.FindCode("ARB")->SetOption(CCode::kPonctuel, true);

    // "Uniquement sur premier point": the alignment's first node only.
    CCode& bord = *doc.FindCode("BORD");
    // The option is set on the parent code BORD and not on the symbol or its descriptor. Both
    // shots belong to one line, so the second node differs from the first by its place alone.
    bord.SetOption(20, true);
    auto desc = std::make_unique<CCodeAssocieDesc>();
    desc->m_strCode = "ARB";
    bord.m_arrCodesAssocies.push_back(std::move(desc));
    CVisee& first = Shoot("BORD.1", 0, 0);
    CVisee& second = Shoot("BORD.1", 10, 0);
    EXPECT_TRUE(Associated(first));
    EXPECT_FALSE(Associated(second));
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

// Centred on the parent: the symbol stands on the middle of the segment its
// node starts (the arc's middle on a curve), turned along it when also
// parallel; at the line's end it stays on its node, along the last segment.
TEST_F(AssociatedCodesTest, ACentredAssociatedCodeStandsOnTheMiddleOfItsSegment) {
    CCode& bord = *doc.FindCode("BORD");
    auto desc = std::make_unique<CCodeAssocieDesc>();
    desc->m_strCode = "ARB";
    desc->m_nFlags = CCodeAssocieDesc::kCentre | CCodeAssocieDesc::kParallele;
    bord.m_arrCodesAssocies.push_back(std::move(desc));
    CVisee& a = Shoot("BORD.1", 0, 0);
    CVisee& b = Shoot("BORD.2", 10, 0);
    CVisee& c = Shoot("BORD.2", 15, 5);
    CVisee& d = Shoot("BORD.0", 15, 15);
    struct Case {
        const char* what;
        CVisee* visee;
        double x, y, angle;
    };
    // The arc runs from (10, 0) to (15, 5), a quarter turn from -pi/2 to 0 about its centre. Its
    // middle is at -pi/4, about (13.54, 1.46), where the line heads at pi/4, which is m.
    const double r = 5, m = kPi / 4; // the quarter arc about (10, 5)
    // The straight cases are plain midpoints: (0, 0) to (10, 0) gives (5, 0), and (15, 5) to (15,
    // 15) gives (15, 10) heading up. The last node starts no segment, so it keeps its own place
    // and takes the bearing of the segment that ends there.
    const std::vector<Case> cases = {
        {"straight", &a, 5, 0, 0},
        {"arc", &b, 10 + r * std::cos(-kPi / 2 + m), 5 + r * std::sin(-kPi / 2 + m), m},
        {"after the arc", &c, 15, 10, kPi / 2},
        {"end", &d, 15, 15, kPi / 2},
    };
    // As the codes leave them, and as a regeneration of everything does.
    for (bool regenerated : {false, true}) {
        if (regenerated) {
            EXPECT_EQ(doc.RegenerateCodeObjects(1), 0);
        }
        for (const Case& k : cases) {
            // Looked up anew in both rounds, since a regeneration may replace the symbols and
            // their nodes.
            CCodeVertex* node = Associated(*k.visee);
            ASSERT_TRUE(node) << k.what;
            EXPECT_NEAR(node->m_dX, k.x, 1e-9) << k.what << regenerated;
            EXPECT_NEAR(node->m_dY, k.y, 1e-9) << k.what << regenerated;
            EXPECT_NEAR(node->m_dAngleXY, k.angle, 1e-9) << k.what << regenerated;
        }
    }
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(AssociatedCodesTest, ACodeUntickedForANodeLosesItsSymbolAtTheNextRegeneration) {
    CVisee& visee = Shoot("PT", 1, 2);
    ASSERT_TRUE(Associated(visee));
    auto* parent = dynamic_cast<CCodeVertex*>(visee.GetCodeVertices()[0]);
    // Still ticked: the regeneration keeps it.
    std::unique_ptr<CCode> open = doc.FindCode("PT")->Clone();
    // The cloned code plays the part of an open one: it is pointed at the object already built for
    // the node and told that it has one node. The object is marked as regenerating for the two
    // calls that follow.
    open->m_pCode = parent->m_pObject;
    open->m_nNodeCount = 1;
    parent->m_pObject->m_bRegenerating = 1;
    parent->GenerateAssociatedCodes(*open, parent->m_nParam, &parent->m_nNbParam, 0, nullptr, true);
    EXPECT_TRUE(Associated(visee));
    // The exclusion is kept on the node by code name, and the code's own list of associated codes
    // is unchanged. The call after it is the same as the one before, so this entry alone makes the
    // symbol go.
    parent->m_arrExcludedAssociated.push_back("ARB");
    parent->GenerateAssociatedCodes(*open, parent->m_nParam, &parent->m_nNbParam, 0, nullptr, true);
    EXPECT_FALSE(Associated(visee));
    parent->m_pObject->m_bRegenerating = 0;
    // The object was lent to the clone for these calls and still belongs to the node it came from,
    // so the link is cut before the clone is destroyed at the end of the test.
    open->m_pCode = nullptr;
}

// Offsets: what an alignment code draws beside its line.
class OffsetCodesTest : public SymbolCodesTest {
protected:
    OffsetCodesTest() {
        CCode& code = Add("ROUTE", CCode::kAlignment);
        code.GetDeport(0)->m_strPlan = "0";
    }
    // Adds an offset to ROUTE and returns it for further settings. Offsets are numbered from 1 in
    // the order they are added, 0 being the main one, and that number is what Lines() looks for in
    // the graphics. A line takes them up when surveyed, so they must be added before Survey().
    CDeport& Offset(const char* formula, int kindBit, const char* layer = "0") {
        auto offset = std::make_unique<CDeport>();
        // The kinds are bit positions, while the type holds a mask, hence the shift.
        offset->m_nType = 1u << kindBit;
        offset->m_strPlan = layer;
        offset->m_strDeport = formula;
        CCode& code = *doc.FindCode("ROUTE");
        code.m_lstDeports.push_back(std::move(offset));
        return *code.m_lstDeports.back();
    }
    // Surveys the road through the points and ends it.
    XAlignement* Survey(std::initializer_list<std::array<double, 3>> points) {
        CVisee* first = nullptr;
        std::size_t n = 0;
        for (const auto& p : points) {
            // The counter is raised before the comparison, so of three points the first two get
            // link 1 and the third gets link 0, which ends the line. The next call then starts a
            // new road. At least one point is needed, because the first observation is read after
            // the loop.
            CVisee& v = Shoot(++n == points.size() ? "ROUTE.0" : "ROUTE.1", p[0], p[1], p[2]);
            if (!first) first = &v;
        }
        auto* node = dynamic_cast<CCodeVertex*>(first->GetCodeVertices()[0]);
        return dynamic_cast<XAlignement*>(node->m_pObject);
    }
    // Picks the polylines drawn for one offset by the number they carry. The road's axis, which
    // comes first in the graphics, and its start and end lines are polylines too, so they are left
    // out by identity whatever number they have.
    static std::vector<XPolyline*> Lines(const XAlignement& road, int offset) {
        std::vector<XPolyline*> out;
        for (XEntity* g : road.GetGraphics())
            if (auto* p = dynamic_cast<XPolyline*>(g); p && p->m_nSpare == offset && g != road.GetGraphics()[0] &&
                                                      g != road.m_pStartGraphic && g != road.m_pEndGraphic)
                out.push_back(p);
        return out;
    }
};

TEST_F(OffsetCodesTest, ALineOffsetGetsStartAndEndLinesUnlessTheMainOffsetLeavesThemOpen) {
    Offset("2", CDeport::kLigne);
    XAlignement* road = Survey({{{0, 0, 0}}, {{10, 0, 0}}, {{20, 0, 0}}});
    ASSERT_TRUE(road);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    const auto lines = Lines(*road, 1);
    ASSERT_EQ(lines.size(), 1u);
    // The road heads along +X, and a positive offset lies on its left, at Y 2. The start line
    // joins the road to it, from (0, 0) to (0, 2), and the end line does the same at X 20.
    EXPECT_NEAR(lines[0]->FirstVertex()->m_y, 2, 1e-9);
    EXPECT_NEAR(lines[0]->LastVertex()->m_x, 20, 1e-9);
    EXPECT_EQ(road->m_nSens, 1);
    auto* start = dynamic_cast<XPolyline*>(road->m_pStartGraphic);
    auto* end = dynamic_cast<XPolyline*>(road->m_pEndGraphic);
    ASSERT_TRUE(start && end);
    ASSERT_EQ(start->GetVertexList().size(), 2u);
    EXPECT_NEAR(start->FirstVertex()->m_x, 0, 1e-9);
    EXPECT_NEAR(start->FirstVertex()->m_y, 0, 1e-9);
    EXPECT_NEAR(start->LastVertex()->m_y, 2, 1e-9);
    EXPECT_NEAR(end->FirstVertex()->m_x, 20, 1e-9);

    // The option goes on the main offset, and the offset line itself is still drawn. The second
    // road is surveyed after the change because the first has already been built.
    doc.FindCode("ROUTE")->GetDeport(0)->SetOption(13, true);
    XAlignement* open = Survey({{{0, 10, 0}}, {{10, 10, 0}}});
    ASSERT_TRUE(open);
    EXPECT_EQ(open->m_pStartGraphic, nullptr);
    EXPECT_EQ(open->m_pEndGraphic, nullptr);
    EXPECT_EQ(Lines(*open, 1).size(), 1u);
}

TEST_F(OffsetCodesTest, OffsetsOnBothSidesGiveSensZero) {
    Offset("2", CDeport::kLigne);
    Offset("-2", CDeport::kLigne);
    XAlignement* road = Survey({{{0, 0, 0}}, {{10, 0, 0}}});
    ASSERT_TRUE(road);
    // A single positive offset gave 1 in the test before; with one on either side neither
    // direction wins.
    EXPECT_EQ(road->m_nSens, 0);
    ASSERT_EQ(Lines(*road, 2).size(), 1u);
    EXPECT_NEAR(Lines(*road, 2)[0]->FirstVertex()->m_y, -2, 1e-9);
    // The start line runs across all three, in order.
    auto* start = dynamic_cast<XPolyline*>(road->m_pStartGraphic);
    ASSERT_TRUE(start);
    ASSERT_EQ(start->GetVertexList().size(), 3u);
    EXPECT_NEAR(start->FirstVertex()->m_y, -2, 1e-9);
    EXPECT_NEAR(start->LastVertex()->m_y, 2, 1e-9);
}

TEST_F(OffsetCodesTest, RisingHeightsCutALineThatRisesThenFalls) {
    Offset("2", CDeport::kLigne).SetOption(17, true);
    // The heights go 0, 5, 0, so one part climbs with the road and the other descends. Both must
    // start at their lower end, which the descending part can do by running against the road.
    XAlignement* road = Survey({{{0, 0, 0}}, {{10, 0, 5}}, {{20, 0, 0}}});
    ASSERT_TRUE(road);
    const auto parts = Lines(*road, 1);
    ASSERT_EQ(parts.size(), 2u);
    for (XPolyline* p : parts) EXPECT_LT(p->FirstVertex()->m_z, p->LastVertex()->m_z);
}

TEST_F(OffsetCodesTest, AMissingLayerOrLineTypeEndsThatOffsetOnly) {
    Offset("1", CDeport::kLigne, "ABSENT");
    Offset("3", CDeport::kLigne).m_strTypeDeLigne = "TIRETS_ABSENTS";
    Offset("2", CDeport::kLigne);
    XAlignement* road = Survey({{{0, 0, 0}}, {{10, 0, 0}}});
    ASSERT_TRUE(road);
    // The messages come in the order of the offsets, the missing layer of the first and then the
    // missing line type of the second. The third keeps its number 3 even though nothing was drawn
    // for the two before it.
    ASSERT_GE(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0], "Le plan ABSENT n'existe pas");
    EXPECT_EQ(app.messages[1], "Le type de ligne TIRETS_ABSENTS n'existe pas");
    EXPECT_TRUE(Lines(*road, 1).empty());
    EXPECT_TRUE(Lines(*road, 2).empty());
    EXPECT_EQ(Lines(*road, 3).size(), 1u);
}

TEST_F(OffsetCodesTest, BlocksFollowTheSpacingUpToTheLengthBound) {
    // The formula "0" puts the blocks on the road itself. The reference is kept because the later
    // surveys in this test change the same definition and are built with its new values.
    CDeport& blocks = Offset("0", CDeport::kBloc);
    blocks.m_strBlock = "ARBRE";
    blocks.m_strEspacement = "10";
    blocks.m_strMarge = "0";
    auto positions = [](const XAlignement& road) {
        std::vector<double> xs;
        for (XEntity* g : road.GetGraphics())
            if (auto* insert = dynamic_cast<XInsert*>(g); insert && insert->m_nSpare == 1)
                xs.push_back(insert->m_insertion[0]);
        return xs;
    };
    XAlignement* road = Survey({{{0, 0, 0}}, {{25, 0, 0}}});
    ASSERT_TRUE(road);
    const std::vector<double> shortRow = positions(*road);
    // With no margin and a step of 10 the blocks fall at 0, 10 and 20; the next would be at 30,
    // past the end at 25.
    ASSERT_EQ(shortRow.size(), 3u);
    EXPECT_NEAR(shortRow[0], 0, 1e-9);
    EXPECT_NEAR(shortRow[1], 10, 1e-9);
    EXPECT_NEAR(shortRow[2], 20, 1e-9);
    XAlignement* longRoad = Survey({{{0, 10, 0}}, {{5000, 10, 0}}});
    ASSERT_TRUE(longRoad);
    const std::vector<double> longRow = positions(*longRoad);
    ASSERT_FALSE(longRow.empty());
    // A road of 5000 would take 501 blocks at this step. The row is cut short instead, its last
    // block at 1010, which makes 1010 / 10 + 1 = 102.
    EXPECT_NEAR(longRow.back(), 1010, 1e-9);
    EXPECT_EQ(longRow.size(), 102u);

    // Spacing 0 is refused; juxtaposed, one block and the row ends.
    blocks.m_strEspacement = "0";
    app.messages.clear();
    XAlignement* refused = Survey({{{0, 20, 0}}, {{25, 20, 0}}});
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "L'espacement des blocs doit être >0");
    EXPECT_TRUE(positions(*refused).empty());
    blocks.SetOption(11, true);
    EXPECT_EQ(positions(*Survey({{{0, 30, 0}}, {{25, 30, 0}}})).size(), 1u);
}

TEST_F(OffsetCodesTest, TicksCycleThroughTheirLengthsAndNeedAnAngle) {
    // The lengths are separated by an exclamation mark and used in turn, so the even ticks measure
    // 1 and the odd ones 0.5.
    CDeport& ticks = Offset("1!0.5", CDeport::kAmorces);
    ticks.m_strEspacement = "1";
    ticks.m_strMarge = "0";
    ticks.m_dAngle = kPi / 2;
    XAlignement* road = Survey({{{0, 0, 0}}, {{10, 0, 0}}});
    ASSERT_TRUE(road);
    std::vector<double> lengths;
    for (XEntity* g : road->GetGraphics())
        if (auto* tick = dynamic_cast<XLine*>(g); tick && tick->m_nSpare == 1)
            lengths.push_back(std::hypot(tick->m_x2 - tick->m_x1, tick->m_y2 - tick->m_y1));
    ASSERT_GE(lengths.size(), 4u);
    // Ticks stand at 0, 1, 2 and so on up to 10, both ends included, which makes 11 for 10 units.
    EXPECT_EQ(lengths.size(), 11u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(lengths[i], i % 2 ? 0.5 : 1.0, 1e-9) << i;

    ticks.m_dAngle = 0;
    app.messages.clear();
    XAlignement* none = Survey({{{0, 5, 0}}, {{10, 5, 0}}});
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "L'angle des hachures doit être supérieur à 5 degrés");
    for (XEntity* g : none->GetGraphics()) EXPECT_EQ(dynamic_cast<XLine*>(g), nullptr);
}

TEST_F(OffsetCodesTest, AZeroSpacingWithAnUnknownPatternHatchesAtOneTenth) {
    // The width of the hatched strip is 2 and its lines stand at a right angle to the road, so
    // each line must be 2 high.
    CDeport& hatch = Offset("2", CDeport::kHachures);
    hatch.m_strMotif = "INCONNU";
    hatch.m_strEspacement = "0";
    hatch.m_dAngle = kPi / 2;
    XAlignement* road = Survey({{{0, 0, 0}}, {{10, 0, 0}}});
    ASSERT_TRUE(road);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "Code ROUTE: l'espacement des hachures ne doit pas être nul; valeur attribuée 0,1");
    int lines = 0;
    for (XEntity* g : road->GetGraphics())
        if (auto* line = dynamic_cast<XLine*>(g); line && line->m_nSpare == 1) {
            ++lines;
            EXPECT_NEAR(std::fabs(line->m_y2 - line->m_y1), 2, 1e-6);
        }
    // At the spacing of 0.1 given in place of zero, 10 units hold 100 lines. The tolerance of 2
    // leaves open whether lines are drawn at the very ends.
    EXPECT_NEAR(lines, 100, 2);
}

TEST(StripSurfaceTest, AShorterParallelIsClosedByAFan) {
    XPolyline a(XEntityExtents{}), b(XEntityExtents{});
    for (double x : {0.0, 1.0, 2.0, 3.0}) a.AddVertex(std::make_unique<XVertex>(x, 0, 0));
    for (double x : {0.0, 0.5}) b.AddVertex(std::make_unique<XVertex>(x, 1, 0));
    // Taken before the call, because the faces and the vertices end up in B, and its last vertex
    // may then be another one.
    XVertex* lastB = b.LastVertex();
    CDeport::BuildStripFaces(a, b);
    // Three segments on A and one on B give a triangle each, hence 4. The 4 + 2 vertices are
    // gathered in B, and A is left empty.
    EXPECT_EQ(b.GetFaceList().size(), 4u);
    EXPECT_EQ(b.GetVertexList().size(), 6u);
    EXPECT_TRUE(a.GetVertexList().empty());
    // After B's last vertex is reached, every face meets it.
    int meetingLast = 0;
    for (const auto& face : b.GetFaceList())
        if (face->UsesVertex(lastB)) ++meetingLast;
    // The triangle on B's one segment meets this vertex, and so does each one made after it. If
    // the strip steps along A once before that, three faces meet it, and if it starts with B, all
    // four do.
    EXPECT_GE(meetingLast, 3);
}

} // namespace

#include "codification/objects/XCode.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/platform/DrawingTestSupport.h"

#include <sstream>

namespace {

// A coded field book with punctual, oriented and label symbols and a road
// with a line, a hatched contour, a strip surface, blocks and ticks,
// written to DXF and read by the peer.
TEST_F(OffsetCodesTest, ACodedFieldBookWrittenToDxfPassesThePeersAudit) {
    // The test needs the Python library ezdxf as an independent reader, so it is skipped before
    // any shared state is changed.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // The drawing database and the option to write graphics into it must be in place before the
    // first shot. The block ARBRE was adopted by the fixture before the database existed, so it is
    // written by hand here for the inserts to refer to.
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    doc.m_nGenererFlags |= XCode::kOptionGraphicsToDatabase;
    XEntityDocument::SetCurrent(&doc);
    if (XBlock* block = doc.FindBlock("ARBRE")) block->WriteDwg();
    // The road's offsets get a layer of their own, so that what was drawn there can be counted
    // apart from the symbols.
    doc.AddLayer("ROUTE");
    CCode& punctual = Symbol("ARB", true);
    punctual.GetDeport(0)->m_strEchelleX = "2";
    Symbol("ORI", false);
    CCode& label = Symbol("ETQ", true);
    label.SetOption(CCode::kEtiquette, true);
    label.m_nTypeRepere = XMLeader::kMLeaderLine;
    auto line = std::make_unique<CAttributDefaultValue>();
    line->m_nEtiquette = 1;
    line->m_strValeur = "Chêne";
    label.m_arrAttributDefaults.push_back(std::move(line));
    Offset("2", CDeport::kLigne, "ROUTE");
    CDeport& contour = Offset("-3", CDeport::kContour, "ROUTE");
    contour.SetOption(20, true);
    contour.m_strMotif = "ANSI31";
    CDeport& surface = Offset("4", CDeport::kSurface, "ROUTE");
    surface.m_nCouleur = 3;
    CDeport& blocks = Offset("1", CDeport::kBloc, "ROUTE");
    blocks.m_strBlock = "ARBRE";
    blocks.m_strEspacement = "10";
    CDeport& ticks = Offset("0.5", CDeport::kAmorces, "ROUTE");
    ticks.m_strEspacement = "2";
    ticks.m_dAngle = kPi / 2;

    Shoot("ARB", 1, 1);
    Shoot("ORI", 5, 5);
    // The second node is straight above the first, which turns the block by a quarter turn, the
    // 1.5708 expected below.
    Shoot("ORI.1", 5, 10);
    Shoot("ETQ", 8, 8);
    Survey({{{0, 20, 1}}, {{30, 20, 2}}, {{30, 50, 3}}});
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    // Counts by layer the graphics that received an identifier in the drawing database. The figure
    // for ROUTE is compared at the end with what the other reader finds in the file.
    std::map<std::string, int> counts;
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* object = dynamic_cast<XCode*>(e))
            for (XEntity* g : object->GetGraphics())
                if (g->m_pLayer && g->m_idDwg.IsNull() == false) ++counts[g->m_pLayer->GetLayerName()];

    kst::test::TempDir dir;
    const auto file = dir / "coded.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    // The output is read by line position, so its order is fixed: the number of audit errors, up
    // to three inserts, then one line each for hatches, meshes, leaders and layers. Sorting the
    // inserts by Y then X puts the two symbols at (1, 1) and (5, 5) before the blocks along the
    // road, which starts at Y 20.
    const std::string script = R"(import ezdxf, sys, math
from collections import Counter
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print(len(auditor.errors))
msp = doc.modelspace()
for i in sorted(msp.query('INSERT[name=="ARBRE"]'), key=lambda i: (round(i.dxf.insert.y, 3), round(i.dxf.insert.x, 3)))[:3]:
    print('INSERT %.3f %.3f %.4f %.3f' % (i.dxf.insert.x, i.dxf.insert.y, math.radians(i.dxf.rotation), i.dxf.xscale))
print('HATCH %d' % len(msp.query('HATCH')))
print('MESH %d' % sum(1 for p in msp.query('POLYLINE') if p.is_poly_face_mesh))
print('MLEADER %d' % len(msp.query('MULTILEADER')))
c = Counter(e.dxf.layer for e in msp)
print('LAYERS ' + ' '.join('%s=%d' % (k, c[k]) for k in sorted(c)))
)";
    const auto result = kst::test::RunPython(dir.Path(), script, "'" + file.string() + "'");
    std::istringstream lines(result.output);
    std::string text;
    std::getline(lines, text);
    EXPECT_EQ(text, "0") << result.output;
    std::vector<std::string> rest;
    while (std::getline(lines, text)) rest.push_back(text);
    // Three inserts and four summary lines make seven. With fewer, the fixed positions used below
    // would read the wrong lines or none.
    ASSERT_GE(rest.size(), 7u) << result.output;
    // The punctual symbol at scale 2, the oriented one a quarter turn.
    EXPECT_EQ(rest[0], "INSERT 1.000 1.000 0.0000 2.000") << result.output;
    EXPECT_EQ(rest[1], "INSERT 5.000 5.000 1.5708 1.000") << result.output;
    EXPECT_EQ(rest[3], "HATCH 1") << result.output;
    EXPECT_EQ(rest[4], "MESH 1") << result.output;
    EXPECT_EQ(rest[5], "MLEADER 1") << result.output;
    // The road's layer holds what the program drew there.
    EXPECT_EQ(rest[6].substr(rest[6].find("ROUTE=")), "ROUTE=" + std::to_string(counts["ROUTE"])) << result.output;
    // The current document is held outside the fixture, so it is reset before the fixture's
    // document is destroyed.
    XEntityDocument::SetCurrent(nullptr);
}

// --- lines filed node by node and in runs ------------------------------------

struct NodeMeasures {
    // The comparison is exact, with no tolerance, so the measures kept up node by node must come
    // out bit for bit as those of a whole pass.
    double length, slopeLength, slope, angle;
    bool operator==(const NodeMeasures&) const = default;
};

// Copies the values out of the nodes, so that a later pass over the same nodes cannot change what
// is compared.
std::vector<NodeMeasures> MeasuresOf(const XAlignement& road) {
    std::vector<NodeMeasures> out;
    for (const auto& n : road.m_vertices)
        out.push_back({n->m_dLongueur, n->m_dLongueurSP, n->m_dPente, n->m_dAngleXY});
    return out;
}

TEST_F(OffsetCodesTest, AGrowingLineIsMeasuredAndBoxedAfterEveryNodeAsAWholePassWould) {
    // Straight runs, arcs (2), an arc after a kink (6), a line without
    // tangent (5), heights that rise and fall.
    const std::vector<std::pair<const char*, std::array<double, 3>>> shots = {
        {"ROUTE.1", {0, 0, 0}},   {"ROUTE.1", {10, 0, 1}},  {"ROUTE.2", {20, 2, 3}},
        {"ROUTE.1", {25, 8, 2}},  {"ROUTE.1", {30, 15, 2}}, {"ROUTE.6", {35, 15, 4}},
        {"ROUTE.1", {40, 18, 0}}, {"ROUTE.1", {44, 25, 1}}, {"ROUTE.5", {50, 25, 1}},
        {"ROUTE.1", {60, 20, 3}}, {"ROUTE.2", {70, 22, 2}}, {"ROUTE.1", {75, 30, 2}},
        {"ROUTE.1", {80, 31, 5}}, {"ROUTE.1", {90, 31, 5}}};
    XAlignement* road = nullptr;
    // Three rounds, so that the line outgrows what is made again after a node.
    for (int round = 0; round < 3; ++round)
        for (const auto& [code, p] : shots) {
            // No shot ends the line, so all three rounds extend one road; each round is moved 100
            // along X to carry on where the last one stopped. The road is taken from the first
            // shot and kept.
            CVisee& v = Shoot(code, p[0] + 100 * round, p[1], p[2]);
            if (!road)
                road = dynamic_cast<XAlignement*>(dynamic_cast<CCodeVertex*>(v.GetCodeVertices()[0])->m_pObject);
            ASSERT_TRUE(road);
            const std::vector<NodeMeasures> kept = MeasuresOf(*road);
            // This measures the whole line again in place, which is why the values were copied
            // just before. The next node is then added to a line already measured whole, so each
            // check covers the work of a single node.
            road->UpdateNodeMeasures();
            EXPECT_EQ(kept, MeasuresOf(*road)) << "after " << road->GetNodeCount() << " nodes";
            auto* axis = dynamic_cast<XPolyline*>(road->GetGraphics().front());
            ASSERT_TRUE(axis);
            // Boxed whole on a copy, so that the line itself is left as built.
            const XEntityExtents box = axis->GetExtents();
            std::unique_ptr<XPolyline> copy(dynamic_cast<XPolyline*>(axis->Clone()));
            if (!copy) continue; // a single vertex is no line yet
            copy->UpdateExtents();
            const XEntityExtents& whole = copy->GetExtents();
            EXPECT_TRUE(box.xmin == whole.xmin && box.ymin == whole.ymin && box.xmax == whole.xmax &&
                        box.ymax == whole.ymax && box.zmin == whole.zmin && box.zmax == whole.zmax)
                << "the axis's box after " << road->GetNodeCount() << " nodes";
        }
    EXPECT_EQ(road->GetNodeCount(), static_cast<int>(3 * shots.size()));
}

TEST_F(OffsetCodesTest, ARunBuildsTheOffsetsOnceAsNodeByNodeFilingWould) {
    Offset("2", CDeport::kLigne);
    const std::vector<std::array<double, 2>> points = {{0, 0}, {10, 0}, {20, 5}, {30, 5}, {40, 0}};
    // Each line under a code of its own, the same offsets, so that an open
    // line is not continued by the next.
    for (const char* name : {"ROUTEB", "ROUTEC"}) {
        // The clones carry the offset added to ROUTE above, so it has to be there before they are
        // made.
        std::unique_ptr<CCode> copy = doc.FindCode("ROUTE")->Clone();
        copy->m_strCode = name;
        doc.m_arrCodes.Add(std::move(copy));
    }
    // Surveys the same shape moved up by dy. When end is set the last point gets link 0 and closes
    // the line; otherwise the line stays open under its code.
    auto survey = [&](const std::string& code, double dy, bool end) {
        XAlignement* road = nullptr;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const bool last = end && i + 1 == points.size();
            CVisee& v = Shoot(code + (last ? ".0" : ".1"), points[i][0], points[i][1] + dy, 0);
            if (!road)
                road =
                    dynamic_cast<XAlignement*>(dynamic_cast<CCodeVertex*>(v.GetCodeVertices()[0])->m_pObject);
        }
        return road;
    };
    // Takes dy off again so that lines surveyed at different heights on the sheet compare
    // directly. It gives an empty list unless exactly one offset line was drawn.
    auto offsetLine = [](const XAlignement& road, double dy) {
        std::vector<std::array<double, 2>> out;
        const auto lines = Lines(road, 1);
        if (lines.size() == 1)
            for (const auto& v : lines[0]->GetVertexList())
                out.push_back({v->m_x, v->m_y - dy});
        return out;
    };
    auto same = [](const std::vector<std::array<double, 2>>& got,
                   const std::vector<std::array<double, 2>>& want) {
        if (got.size() != want.size()) return false;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::fabs(got[i][0] - want[i][0]) > 1e-9 || std::fabs(got[i][1] - want[i][1]) > 1e-9)
                return false;
        return true;
    };
    // An open line: node by node, then the same line in a run.
    XAlignement* alone = survey("ROUTE", 0, false);
    ASSERT_TRUE(alone);
    const auto expected = offsetLine(*alone, 0);
    // This also guards the comparisons that follow: were the reference list empty, a line without
    // offsets would match it.
    ASSERT_EQ(expected.size(), points.size());
    // Declared outside the block because the line is checked again once the run is over.
    XAlignement* inRun = nullptr;
    {
        // The run lasts as long as this object. The offsets held back meanwhile are built when it
        // goes out of scope at the closing brace, so the check after the block finds them.
        CGenerationRun run;
        inRun = survey("ROUTEB", 100, false);
        ASSERT_TRUE(inRun);
        EXPECT_TRUE(Lines(*inRun, 1).empty()) << "the offsets wait while the run lasts";
    }
    EXPECT_TRUE(same(offsetLine(*inRun, 100), expected));
    // A line that ends within the run has its offsets at its end.
    {
        CGenerationRun run;
        XAlignement* ended = survey("ROUTEC", 200, true);
        ASSERT_TRUE(ended);
        // Checked while the run is still alive: the end of the line builds its offsets, with the
        // start and end lines, and does not wait for the run to finish.
        EXPECT_TRUE(same(offsetLine(*ended, 200), expected));
        EXPECT_TRUE(ended->m_pStartGraphic && ended->m_pEndGraphic);
    }
}

} // namespace
