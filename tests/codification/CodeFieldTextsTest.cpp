// The texts of coded objects that formulas make: label lines and the
// attributes of the blocks placed for nodes, evaluated over the node, its
// observation, its station and its code through the program's dictionary.
#include "app/CDataDictionary.h"
#include "codification/CAttributDefaultValue.h"
#include "codification/CStyleAttribut.h"
#include "codification/objects/CCodeVertex.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "entities/XInsert.h"
#include "entities/XMLeader.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

namespace {

// A real document with one point code and one station, so that formulas run through the same path
// as in the program. Tests add label lines or options to the code first, then call Shoot, which
// makes the nodes.
class CodeFieldTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildDataDictionary(); // the records the formulas name
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;
        doc.m_arrCodes.Add(std::make_unique<CCode>("PT", CCode::kPoint, &doc));
        // Borrowed from the document's array, which owns the code, so it is valid only while the
        // array keeps it.
        code = doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        auto station = std::make_unique<CStationVavo>(&doc);
        // Shoot's observations name this station, and the station formulas read the same text
        // back.
        station->m_strNumSt = "ST12";
        doc.AddStation(station, -1, false);
    }
    // An observation from ST12 coded PT, applied; its first node.
    CCodeVertex* Shoot(const std::string& point) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "ST12";
        visee->m_strPoint = point;
        visee->m_strCode = "PT";
        visee->m_dXpt = 5, visee->m_dYpt = 6, visee->m_dZpt = 7;
        doc.AddVisee(visee, -1);
        // The observation must be in the document before its codes are applied; from here on it is
        // reached through the document and not through the local pointer.
        doc.ApplyObservationCodes(doc.m_arrVisees.GetLast(), nullptr, false);
        const auto& nodes = doc.m_arrVisees.GetLast()->GetCodeVertices();
        // Null when the code made no node or a node of another class, so callers assert on it
        // before use.
        return nodes.empty() ? nullptr : dynamic_cast<CCodeVertex*>(nodes[0]);
    }
    // Lines are kept in the order of the calls, which is also the order expected in the label.
    void Line(std::uint16_t label, const char* condition, const char* text, const char* style = "") {
        auto line = std::make_unique<CAttributDefaultValue>();
        line->m_nEtiquette = label;
        line->m_strValidite = condition;
        line->m_strValeur = text;
        line->m_strStyle = style;
        code->m_arrAttributDefaults.push_back(std::move(line));
    }

    // Members are destroyed in reverse order: the document goes first, while the application
    // services and the isolated folders it was built with still exist.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCode* code = nullptr;
};

} // namespace

TEST_F(CodeFieldTextsTest, LabelLinesAreEvaluatedOverTheNodeItsObservationAndItsStation) {
    auto style = std::make_unique<CStyleAttribut>();
    style->m_strName = "GRAS";
    // Kept before the move, since style is null afterwards; the document owns the object from then
    // on.
    const CStyleAttribut* gras = style.get();
    doc.m_arrStylesAttribut.Add(std::move(style));
    // Of these eight lines six reach the label: "1>2" is false, and the line numbered 0 is not
    // part of label 1. An empty condition always holds.
    Line(1, "1>2", "faux");
    Line(1, "", "toujours");
    Line(0, "", "attribut");
    Line(1, "2>1", "=VISEE.POINT", "GRAS");
    Line(1, "", "?PARAMA*2");
    // With the parameter at 15 this gives 15 / 10 x 2 = 3. Integer division would give 2.
    Line(1, "", "?PARAMA/10*2");
    Line(1, "", "=STATION.NUMST");
    // Quoted texts and field names are chained with equals signs, giving "St " + "ST12" + " pt " +
    // "P42".
    Line(1, "", "=\"St \"=STATION.NUMST=\" pt \"=VISEE.POINT");
    CCodeVertex* node = Shoot("P42");
    ASSERT_TRUE(node);
    // Formulas are evaluated when the texts are built, so setting the parameter after the node was
    // made is early enough.
    node->m_nParam[0] = 15;
    node->m_nNbParam = 1;
    XMLeader leader;
    code->BuildLeaderTexts(node, nullptr, &leader);
    std::vector<std::string> texts;
    for (const auto& l : leader.m_lines)
        texts.push_back(l->m_strText);
    EXPECT_EQ(texts, (std::vector<std::string>{"toujours", "P42", "30", "3", "ST12", "St ST12 pt P42"}));
    ASSERT_EQ(leader.m_lines.size(), 6u);
    EXPECT_EQ(leader.m_lines[0]->m_pStyle, nullptr);
    // The line's style name is resolved to the document's own object, not to a copy.
    EXPECT_EQ(leader.m_lines[1]->m_pStyle, gras);
}

TEST_F(CodeFieldTextsTest, ABlockAttributeShowsTheValueOfItsFormula) {
    ASSERT_NE(doc.GetDictionary(), nullptr) << "the document's dictionary";
    // Option, block and plan must be set before Shoot, because the insert is placed while the
    // observation's codes are applied.
    code->SetOption(CCode::kAttribut, true);
    code->m_strSymbAttribut = "SOMMET"; // made with NUMERO "=VISEE.POINT"
    code->m_strPlanAttribut = "0";
    // Two points, so that a value left over from the first evaluation would show in the second
    // insert.
    for (const char* point : {"P7", "P8"}) {
        CCodeVertex* node = Shoot(point);
        ASSERT_TRUE(node);
        auto* insert = dynamic_cast<XInsert*>(node->GetSymbolInsert());
        ASSERT_TRUE(insert);
        std::string value;
        ASSERT_TRUE(insert->GetAttributeValue(value, "NUMERO"));
        EXPECT_EQ(value, point);
    }
    // The records of the generation are not left bound once it is over.
    EXPECT_EQ(doc.GetDictionary()->GetBoundCategory(0), nullptr);
}
