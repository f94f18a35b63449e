// The KESTFIELD export over the site's own coded objects: an alignment's
// drawn line gives its vertices between two nodes and its arc middles, a
// symbol's points go out moved along its direction.
#include "fielddata/FieldBookExchange.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

// One record of the file: its point name and the lines after it.
struct Record {
    std::string name;
    std::map<std::string, std::string> words;
};

std::vector<Record> Records(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Record> out;
    for (std::string line; std::getline(in, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "5") out.push_back({value, {}});
        else if (!out.empty() && key != "2" && key != "3") out.back().words[key] = value;
    }
    return out;
}

class KestfieldDrawnLineTest : public ::testing::Test {
protected:
    KestfieldDrawnLineTest() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = 0;
        doc.m_appendToPad = [](const std::string&) { return true; };
        Add("BORD", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S1";
        station->m_dYst = -10;
        station->m_dHt = 1.5;
        doc.AddStation(station, -1, false);
    }
    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    CVisee& Shoot(const std::string& point, const std::string& code, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = 100;
        v->m_dAz = 10, v->m_dDz = 100, v->m_dDsp = 12;
        v->m_nFlags = CVisee::kWithDistance;
        doc.AddVisee(v, -1);
        CVisee& added = *doc.m_arrVisees.GetLast();
        doc.ApplyObservationCodes(&added, nullptr, false);
        return added;
    }
    static CCodeVertex* NodeOf(const CVisee& v) {
        return v.GetCodeVertices().empty() ? nullptr : dynamic_cast<CCodeVertex*>(v.GetCodeVertices()[0]);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(KestfieldDrawnLineTest, AnAlignmentGivesTheVerticesOfItsLineAndItsArcMiddle) {
    CVisee& a = Shoot("A", "BORD.1", 0, 0);
    CVisee& b = Shoot("B", "BORD.1", 10, 0);
    Shoot("C", "BORD.1", 20, 0);
    CCodeVertex* nodeA = NodeOf(a);
    CCodeVertex* nodeB = NodeOf(b);
    ASSERT_TRUE(nodeA && nodeB);
    auto* wall = dynamic_cast<XAlignement*>(nodeB->m_pObject);
    ASSERT_TRUE(wall);
    ASSERT_FALSE(wall->GetGraphics().empty());
    auto* line = dynamic_cast<XPolyline*>(wall->GetGraphics().front());
    ASSERT_TRUE(line);
    // A bend of the drawn line between A and B that no observation holds,
    // and an arc from B to C bulging towards the station.
    const XVertex* atA = nullptr;
    XVertex* atB = nullptr;
    for (const auto& v : line->GetVertexList()) {
        if (v->m_codeNode == nodeA->GetLinkId()) atA = v.get();
        if (v->m_codeNode == nodeB->GetLinkId()) atB = v.get();
    }
    ASSERT_TRUE(atA && atB);
    auto bend = std::make_unique<XVertex>();
    bend->m_x = 5, bend->m_y = 1, bend->m_z = 100;
    line->InsertVertexAfter(std::move(bend), atA);
    atB->m_bulge = 1; // a half circle
    nodeB->m_nLiaison = 4; // ends with an arc point

    const std::string path = (dir / "k.aga").string();
    ASSERT_EQ(ExportCarnetKestfield(doc, path), 1);
    std::vector<Record> records = Records(path);
    ASSERT_GE(records.size(), 5u);
    EXPECT_EQ(records[0].name, "A");
    // For B the bend goes out first, under B's name, measured as B's sight
    // with its offsets from B; B's own vertex follows as a join point.
    EXPECT_EQ(records[1].name, "B");
    EXPECT_EQ(records[1].words["4"], "ER.-302;ET.-530;2.1");
    EXPECT_EQ(records[2].name.rfind("J.", 0), 0u) << records[2].name;
    EXPECT_EQ(records[2].words["4"], "2.1");
    // The arc's middle, (15, 5): the line ends there, with its object (the
    // code of an alignment marked "-").
    EXPECT_EQ(records[3].name.rfind("J.", 0), 0u) << records[3].name;
    EXPECT_EQ(records[3].words["4"], "ER.-1000;ET.-1414;3.1;LF;-BORD");
    EXPECT_EQ(records[4].name, "C");
}

TEST_F(KestfieldDrawnLineTest, ASymbolPointMovesAlongItsDirectionAndAnAlignmentKindCodeIsMarked) {
    // Symbol codes placing a block, one of the alignment kind.
    auto block = std::make_unique<XBlock>();
    block->m_name = "ARBRE";
    XEntityExtents ends{0, 0, 2, 1, 0, 0};
    block->AddEntity(new XLine(ends, 0), doc.FindLayerByName("0"));
    if (XBlock* kept = doc.AdoptBlock(std::move(block))) kept->UpdateExtents();
    CCode& code = Add("ARB", CCode::kSymbol);
    CDeport& main = *code.GetDeport(0);
    main.m_strPlan = "0";
    main.m_strBlock = "ARBRE";
    main.m_ptRef[1] = {2, 0, 0};
    main.m_ptRef[2] = {0, 1, 0};

    CVisee& first = Shoot("T1", "ARB", 0, 0);
    CVisee& second = Shoot("T2", "ARB.1", 0, 5);
    CCodeVertex* n1 = NodeOf(first);
    CCodeVertex* n2 = NodeOf(second);
    ASSERT_TRUE(n1 && n2);
    ASSERT_TRUE(dynamic_cast<XSymbole*>(n2->m_pObject));
    ASSERT_EQ(n2->m_nLiaison, 1);
    n1->m_dEchelleX = 2;
    main.m_dDeports = {0.5, 0.25};

    const std::string path = (dir / "s.aga").string();
    ASSERT_EQ(ExportCarnetKestfield(doc, path), 1);
    std::vector<Record> records = Records(path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].name, "T2");
    // Turned a quarter turn: the point moves 0.25 × 2 along Y, and the
    // offset words say so from the station.
    EXPECT_EQ(records[1].words["4"], "ER.50;ARB");

    code.m_nType = CCode::kAlignment;
    ASSERT_EQ(ExportCarnetKestfield(doc, (dir / "s2.aga").string()), 1);
    records = Records((dir / "s2.aga").string());
    ASSERT_EQ(records.size(), 2u);
    const std::string marked = records[1].words["4"];
    EXPECT_EQ(marked.substr(marked.size() - 4), "-ARB") << marked;
}

} // namespace
