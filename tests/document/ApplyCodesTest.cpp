// Coded observations becoming drawing: the code text cut into tokens, the
// open codes, the nodes of point objects with their texts and attribute
// block, the alignments with their links and operators, and the counters
// and choice lists of the attribute texts.
#include "FakeAppServices.h"
#include "codification/CVariableGlobale.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "settings/XValueType.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::uint32_t kFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;

class ApplyCodesTest : public ::testing::Test {
protected:
    ApplyCodesTest() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = kFlags;
        doc.m_nLabelPrecision = 3;
        doc.m_labelOffsets = {-1.5, 2.0, 0, 0.5, -0.5, 0};
        auto& pt = Add("PT", CCode::kPoint);
        for (int bit : {CCode::kDrawPoint, CCode::kDrawNumber, CCode::kDrawAltitude})
            pt.SetOption(bit, true);
        Add("A", CCode::kPoint);
        Add("B", CCode::kPoint);
        Add("BORD", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        Add("MUR", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
    }

    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }

    // An observation at (x, y, z) with the code text, applied.
    CVisee& Shoot(const std::string& code, double x, double y, double z = 10.5, int* result = nullptr) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = std::to_string(visees.size() + 100);
        visee->m_strCode = code;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = z;
        visees.push_back(std::move(visee));
        const int r = doc.ApplyObservationCodes(visees.back().get(), nullptr, false);
        if (result) *result = r;
        return *visees.back();
    }

    static CCodeVertex* Node(const CVisee& visee, std::size_t n = 0) {
        const auto& nodes = visee.GetCodeVertices();
        return n < nodes.size() ? dynamic_cast<CCodeVertex*>(nodes[n]) : nullptr;
    }

    static XPolyline* Axis(const CVisee& visee) {
        CCodeVertex* node = Node(visee);
        if (!node || !node->m_pObject || node->m_pObject->GetGraphics().empty()) return nullptr;
        return dynamic_cast<XPolyline*>(node->m_pObject->GetGraphics()[0]);
    }

    static std::string TextOf(const XEntity* entity) {
        auto* text = dynamic_cast<const XText*>(entity);
        return text ? text->m_text : std::string("<none>");
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    // Before the document, so that they outlive its nodes.
    std::vector<std::unique_ptr<CVisee>> visees;
    CKestDoc doc;
};

TEST_F(ApplyCodesTest, TokensPivotOnBlankAndEqualsButNotOnSlash) {
    struct Case {
        const char* text;
        bool pivoted;
    };
    for (Case c : {Case{"A B", true}, {"A=B", true}, {"A/B", false}, {"AWB", false}}) {
        CVisee& visee = Shoot(c.text, 1, 2);
        ASSERT_EQ(visee.GetCodeVertices().size(), 2u) << c.text;
        CCodeVertex* a = Node(visee, 0);
        CCodeVertex* b = Node(visee, 1);
        EXPECT_EQ(a->m_pObject->m_strCodeName, "A") << c.text;
        EXPECT_EQ(b->m_pObject->m_strCodeName, "B") << c.text;
        EXPECT_EQ(b->GetPivot(), c.pivoted ? a : nullptr) << c.text;
    }
    // The texts between '!' keep their blank: one token.
    EXPECT_EQ(Shoot("A!x y!", 0, 0).GetCodeVertices().size(), 1u);
    // A double quote starts the comment; two blanks start it at the second.
    CVisee& quoted = Shoot("A\"B C", 0, 0);
    ASSERT_EQ(quoted.GetCodeVertices().size(), 1u);
    EXPECT_EQ(Node(quoted)->m_strCommentaire, "B C");
    CVisee& blanks = Shoot("A  B", 0, 0);
    ASSERT_EQ(blanks.GetCodeVertices().size(), 1u);
    EXPECT_EQ(Node(blanks)->m_strCommentaire, " B");
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(ApplyCodesTest, NothingIsCreatedWhenInterpretationIsOffOrOnAStation) {
    Add("0", CCode::kPoint);
    // An empty text is the code "0".
    EXPECT_EQ(Shoot("", 0, 0).GetCodeVertices().size(), 1u);
    // A text ending with a separator ends with an empty token, also "0".
    EXPECT_EQ(Shoot("A ", 0, 0).GetCodeVertices().size(), 2u);
    // A sight on a station is not coded.
    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "102";
    doc.AddStation(station, -1, false);
    EXPECT_TRUE(Shoot("PT", 0, 0).GetCodeVertices().empty());
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    app.options.m_bInterpretGeocodif = 0;
    int result = 0;
    EXPECT_TRUE(Shoot("PT", 0, 0, 1, &result).GetCodeVertices().empty());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
}

TEST_F(ApplyCodesTest, OpenCodesAreSelectedOrClosed) {
    Shoot("BORD.1", 0, 0);
    Shoot("MUR.1", 0, 5);
    ASSERT_EQ(doc.GetOpenCodeCount(), 2u);
    EXPECT_EQ(doc.GetCurrentOpenCode()->m_strCode, "MUR");
    // Naming an open code again selects it: BORD comes back on top and
    // takes the node.
    int result = 0;
    CVisee& again = Shoot("BORD.1", 1, 0, 0, &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(doc.GetOpenCodeCount(), 2u);
    EXPECT_EQ(doc.GetCurrentOpenCode()->m_strCode, "BORD");
    ASSERT_TRUE(Node(again));
    EXPECT_EQ(Node(again)->m_pObject->GetNodeCount(), 2);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();

    // A link beyond 9 on an open alignment closes it.
    app.messages.clear();
    Shoot(".A", 2, 0, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(doc.GetOpenCodeCount(), 1u);
    EXPECT_EQ(doc.GetCurrentOpenCode(), nullptr);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Erreur sur visée de S1 vers 103");
}

TEST_F(ApplyCodesTest, AnOldSiteSelectsOpenCodesByNumber) {
    // Sites of file version below 20 wrote "S<n>" to select the n-th open
    // code counted back from the most recent.
    doc.m_header.m_nLoadedVersion = 19;
    Shoot("BORD.1", 0, 0);
    Shoot("MUR.1", 0, 5);
    ASSERT_EQ(doc.GetOpenCodeCount(), 2u);
    int result = -1;
    Shoot("S1", 1, 0, 0, &result);
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(doc.GetCurrentOpenCode());
    EXPECT_EQ(doc.GetCurrentOpenCode()->m_strCode, "BORD");

    app.messages.clear();
    Shoot("S2", 2, 0, 0, &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0], "Impossible de sélectionner le 3 ème code ouvert: nombre de codes actuellement ouverts 2");
    EXPECT_EQ(app.messages[1], "Erreur sur visée de S1 vers 103");
}

TEST_F(ApplyCodesTest, ConfirmingANewObjectAsksOnlyForAnObjectOfTheCode) {
    doc.AddOpenCode(doc.FindCode("BORD")->Clone());
    doc.GetCurrentOpenCode()->m_strCode = "BORDAB";
    std::string suffix = "x";
    EXPECT_FALSE(doc.ConfirmNewOpenObject("BORD", suffix));
    doc.GetCurrentOpenCode()->m_strCode = "BORDA";
    app.answer = 7;
    EXPECT_TRUE(doc.ConfirmNewOpenObject("BORD", suffix));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Un objet BORDA est déjà ouvert, voulez vous en ouvrir un nouveau?");
}

TEST_F(ApplyCodesTest, PointCodesDrawPointNumberAndAltitude) {
    CVisee& visee = Shoot("PT", 100, 200, 10.5);
    CCodeVertex* node = Node(visee);
    ASSERT_TRUE(node);
    ASSERT_TRUE(dynamic_cast<XCodePoint*>(node->m_pObject));
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u) << "a point code closes at once";
    auto* point = dynamic_cast<XPoint*>(node->GetPointMarker());
    ASSERT_TRUE(point);
    EXPECT_DOUBLE_EQ(point->m_x, 100);
    EXPECT_DOUBLE_EQ(point->m_z, 10.5);
    auto* number = dynamic_cast<XText*>(node->GetLabelText(1));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->m_text, visee.m_strPoint);
    EXPECT_DOUBLE_EQ(number->m_position[0], 101.5);
    EXPECT_DOUBLE_EQ(number->m_position[1], 202.0);
    auto* altitude = dynamic_cast<XText*>(node->GetLabelText(2));
    ASSERT_TRUE(altitude);
    EXPECT_EQ(altitude->m_text, "10.500");
    EXPECT_DOUBLE_EQ(altitude->m_position[1], 199.5);

    // Offset points get no altitude unless asked.
    doc.m_nGenererFlags = kFlags & ~0x200;
    CVisee& offset = Shoot("PTX50", 0, 0, 3);
    ASSERT_TRUE(Node(offset));
    EXPECT_EQ(Node(offset)->GetLabelText(2), nullptr);
    EXPECT_NE(Node(offset)->GetLabelText(1), nullptr);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(ApplyCodesTest, AMissingSummitBlockIsMadeOnceAndShowsTheNumber) {
    CCode& code = *doc.FindCode("PT");
    code.SetOption(CCode::kAttribut, true);
    code.m_strSymbAttribut = "SOMMET";
    code.m_strPlanAttribut = "0";
    CVisee& first = Shoot("PT", 5, 5, 1);
    CVisee& second = Shoot("PT", 6, 6, 1);
    XBlock* block = doc.FindBlock("SOMMET");
    ASSERT_TRUE(block);
    int definitions = 0;
    for (XEntity* e : block->GetEntities())
        if (auto* d = dynamic_cast<XAttDef*>(e)) {
            ++definitions;
            EXPECT_EQ(d->m_tag, "NUMERO");
            EXPECT_EQ(d->m_text, "=VISEE.POINT");
        }
    EXPECT_EQ(definitions, 1);
    for (CVisee* v : {&first, &second}) {
        CCodeVertex* node = Node(*v);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetLabelText(1), nullptr) << "the attribute shows the number";
        auto* insert = dynamic_cast<XInsert*>(node->GetSymbolInsert());
        ASSERT_TRUE(insert);
        EXPECT_EQ(insert->m_blockName, "SOMMET");
    }

    // Another missing block is named, and the rest is drawn.
    code.m_strSymbAttribut = "BORNE";
    CVisee& third = Shoot("PT", 7, 7, 1);
    ASSERT_TRUE(Node(third));
    EXPECT_EQ(Node(third)->GetSymbolInsert(), nullptr);
    EXPECT_NE(Node(third)->GetLabelText(1), nullptr);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "Le block attribut BORNE n'existe pas");
}

TEST_F(ApplyCodesTest, AnOpenPointCodeNamedAfterALibraryCodeTakesTheLetterAsSuffix) {
    CVisee& visee = Shoot("PTC", 0, 0);
    ASSERT_TRUE(Node(visee));
    XCode* object = Node(visee)->m_pObject;
    EXPECT_EQ(object->m_strCodeName, "PT");
    EXPECT_EQ(object->m_strObjectName, "C");
}

TEST_F(ApplyCodesTest, ABadLibraryCreatesNothingAndLeavesTheFieldBook) {
    struct Case {
        const char* what;
        const char* message;
    };
    for (Case c : {Case{"layer", "Le plan NUMEROS n'est pas défini en bibliothèque"},
                   {"style", "Le style TITRES n'est pas défini en bibliothèque"}}) {
        CCode& code = *doc.FindCode("PT");
        code.m_strPlanNumero = std::string(c.what) == "layer" ? "NUMEROS" : "0";
        code.m_strStyleNumero = std::string(c.what) == "style" ? "TITRES" : "STANDARD";
        doc.CloseAllOpenCodes(); // a failed node leaves its code open
        app.messages.clear();
        const std::size_t entities = doc.GetEntityList().GetCount();
        int result = 1;
        CVisee& visee = Shoot("PT", 0, 0, 1, &result);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(visee.m_strCode, "PT");
        EXPECT_TRUE(visee.GetCodeVertices().empty()) << "the failed node is discarded";
        EXPECT_EQ(doc.GetEntityList().GetCount(), entities);
        ASSERT_FALSE(app.messages.empty());
        EXPECT_EQ(app.messages[0], c.message);
    }
}

TEST_F(ApplyCodesTest, AlignmentLinksDrawSegmentsArcsAndClosures) {
    // Links 1 then 0: one straight segment, and the code is closed.
    Shoot("BORD.1", 0, 0);
    CVisee& end = Shoot("BORD.0", 10, 0);
    XPolyline* line = Axis(end);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetVertexList().size(), 2u);
    EXPECT_FALSE(line->IsClosed());
    EXPECT_EQ(line->FirstVertex()->m_bulge, 0.0);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);

    // Links 2, 2, 0 on a circle of radius 5 around (0, 0).
    Shoot("BORD.2", 5, 0);
    Shoot("BORD.2", 0, 5);
    CVisee& arcEnd = Shoot("BORD.0", -5, 0);
    XPolyline* arc = Axis(arcEnd);
    ASSERT_TRUE(arc);
    ASSERT_EQ(arc->GetVertexList().size(), 3u);
    for (int i = 0; i < 2; ++i) {
        XVertex* v = arc->VertexAt(static_cast<std::size_t>(i));
        EXPECT_NEAR(v->m_radius, 5.0, 1e-9);
        EXPECT_NEAR(v->m_arcCentre[0], 0.0, 1e-9);
        // A quarter circle each, counter-clockwise.
        EXPECT_NEAR(v->m_bulge, std::tan(M_PI / 8), 1e-9);
    }

    // 9 closes the square on the left, -9 on the right.
    for (auto [link, side] : {std::pair{"BORD.9", 1.0}, {"BORD.-9", -1.0}}) {
        Shoot("BORD.1", 0, 0);
        CVisee& b = Shoot(link, 4, 0);
        XPolyline* square = Axis(b);
        ASSERT_TRUE(square) << link;
        ASSERT_EQ(square->GetVertexList().size(), 4u) << link;
        EXPECT_TRUE(square->IsClosed());
        EXPECT_NEAR(square->VertexAt(2)->m_x, 4.0, 1e-9);
        EXPECT_NEAR(square->VertexAt(2)->m_y, 4.0 * side, 1e-9);
        EXPECT_NEAR(square->VertexAt(3)->m_x, 0.0, 1e-9);
        EXPECT_NEAR(square->VertexAt(3)->m_y, 4.0 * side, 1e-9);
    }

    // 3 on the third node closes the triangle; on the first it fails.
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.1", 4, 0);
    CVisee& third = Shoot("BORD.3", 0, 3);
    ASSERT_TRUE(Axis(third));
    EXPECT_EQ(Axis(third)->GetVertexList().size(), 3u);
    EXPECT_TRUE(Axis(third)->IsClosed());
    app.messages.clear();
    int result = 1;
    Shoot("BORD.3", 0, 0, 0, &result);
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages[0], "On ne peut pas clore un alignement avec moins de 2 points");
}

TEST_F(ApplyCodesTest, AlignmentOperatorsMoveTheLine) {
    // EXCLIGNE 0.2 on every node shifts the line 0.2 to its left.
    Shoot("BORD.1X20", 0, 0);
    Shoot("BORD.1X20", 5, 0);
    CVisee& shifted = Shoot("BORD.0X20", 10, 0);
    XPolyline* line = Axis(shifted);
    ASSERT_TRUE(line);
    for (const auto& v : line->GetVertexList())
        EXPECT_NEAR(v->m_y, 0.2, 1e-9);
    EXPECT_NEAR(Node(shifted)->m_dY, 0.2, 1e-9);

    // PROLONGEMENT 1.0 on the last node carries it 1.0 further.
    Shoot("BORD.1", 0, 0);
    CVisee& longer = Shoot("BORD.0P100", 10, 0);
    ASSERT_TRUE(Axis(longer));
    EXPECT_NEAR(Axis(longer)->LastVertex()->m_x, 11.0, 1e-9);
    EXPECT_NEAR(Node(longer)->m_dX, 11.0, 1e-9);

    // PERPENDICULAIRE on a curve link is refused with a message.
    app.messages.clear();
    Shoot("BORD.1", 0, 0);
    Shoot("BORD.2L100", 5, 0);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(
        app.messages[0],
        "Point 106: Seules les liaisons droites sont autorisées avec les cheminements perpendiculaires");
    doc.CloseAllOpenCodes();

    // The same place twice: 53282, then the code goes with 53273.
    app.messages.clear();
    Shoot("BORD.1", 0, 0);
    int result = 1;
    Shoot("BORD.1", 0, 0, 0, &result);
    EXPECT_EQ(result, 0);
    ASSERT_GE(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0],
              "Point 108 dupliqué dans l'alignement BORD: vérifiez que ce point a bien été calculé");
    EXPECT_EQ(app.messages[1], "Erreur sur le point: 108\nCode supprimé");
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
}

TEST_F(ApplyCodesTest, AttributeTextsFromCountersAndChoiceLists) {
    struct Case {
        int type;
        const char* written;
        const char* stored;
    };
    for (Case c : {Case{kVtLong, "12", "13"}, {kVtString, "12", "13"}}) {
        doc.m_arrVariablesGlobales.clear();
        auto counter = std::make_unique<CVariableGlobale>();
        counter->m_strName = "NUM";
        counter->m_nType = c.type;
        counter->m_nLong = 12;
        counter->m_strValue = "12";
        CVariableGlobale* raw = counter.get();
        doc.m_arrVariablesGlobales.push_back(std::move(counter));
        EXPECT_EQ(doc.NextCounterValue("#NUM"), c.written);
        EXPECT_EQ(c.type == kVtLong ? std::to_string(raw->m_nLong) : raw->m_strValue, c.stored);
    }
    app.messages.clear();
    EXPECT_EQ(doc.NextCounterValue("#AUTRE[F3]"), "");
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0],
              "Le compteur AUTRE doit être créé dans les variables globales de la codification");

    // A choice list fills an empty attribute with its default.
    auto block = std::make_unique<XBlock>();
    block->m_name = "BORNE";
    auto* counted = new XAttDef();
    counted->m_tag = "N";
    counted->m_text = "#NUM";
    auto* choice = new XAttDef();
    choice->m_tag = "NATURE";
    choice->m_text = "[a|b]{b}";
    block->AddEntity(counted, doc.FindLayerByName("0"));
    block->AddEntity(choice, doc.FindLayerByName("0"));
    doc.AdoptBlock(std::move(block));
    CCode& code = *doc.FindCode("PT");
    code.SetOption(CCode::kAttribut, true);
    code.m_strSymbAttribut = "BORNE";
    code.m_strPlanAttribut = "0";
    CVisee& visee = Shoot("PT", 1, 1, 1);
    ASSERT_TRUE(Node(visee));
    auto* insert = dynamic_cast<XInsert*>(Node(visee)->GetSymbolInsert());
    ASSERT_TRUE(insert);
    std::string value;
    EXPECT_TRUE(insert->GetAttributeValue(value, "N"));
    EXPECT_EQ(value, "13");
    EXPECT_TRUE(insert->GetAttributeValue(value, "NATURE"));
    EXPECT_EQ(value, "b");
}

} // namespace

#include "platform/drawing/DxfWriter.h"
#include "tests/platform/DrawingTestSupport.h"

#include <sstream>

namespace {

TEST_F(ApplyCodesTest, ACodedFieldBookWrittenToDxfOpensInEzdxf) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    doc.m_nGenererFlags |= XCode::kOptionGraphicsToDatabase;
    XEntityDocument::SetCurrent(&doc);
    CCode& pt = *doc.FindCode("PT");
    pt.SetOption(CCode::kAttribut, true);
    pt.m_strSymbAttribut = "SOMMET";
    pt.m_strPlanAttribut = "0";
    Shoot("PT", 1, 1, 2);
    Shoot("BORD.2", 5, 0);
    Shoot("BORD.2", 0, 5);
    Shoot("BORD.0", -5, 0);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    kst::test::TempDir dir;
    const auto file = dir / "coded.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    const std::string script = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
msp = doc.modelspace()
p = msp.query('LWPOLYLINE')[0]
print('BULGES %d' % sum(1 for b in p.get_points('b') if abs(b[0]) > 1e-6))
i = msp.query('INSERT[name=="SOMMET"]')[0]
print('ATTRIB ' + ' '.join(a.dxf.tag + '=' + a.dxf.text for a in i.attribs))
print('TEXT ' + ' '.join(sorted(t.dxf.layer for t in msp.query('TEXT'))))
)";
    const auto result = kst::test::RunPython(dir.Path(), script, "'" + file.string() + "'");
    std::istringstream lines(result.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "0") << result.output;
    std::getline(lines, line);
    EXPECT_EQ(line, "BULGES 2") << result.output;
    std::getline(lines, line);
    EXPECT_EQ(line, "ATTRIB NUMERO=100") << result.output;
    std::getline(lines, line);
    EXPECT_EQ(line, "TEXT 0") << result.output;
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace
