// Observations from coded objects: the nodes that left their observations
// get new ones, and code texts come back from the objects.
#include "FakeAppServices.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A site whose field book has the points 12, 13 and 14 at x = 10, 20 and 30, with the alignment
// BORD drawn through them and kept as road.
class CodeNodeExtractionTest : public ::testing::Test {
protected:
    // The style and the code must be there before the drawing is generated from the observations.
    // If no alignment results, road stays null, so each test asserts it first.
    CodeNodeExtractionTest() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
        doc.m_arrCodes.GetLast()->GetDeport(0)->m_strPlan = "0";
        Add("12", "BORD.1", 10, 0);
        Add("13", "BORD.1", 20, 0);
        Add("14", "BORD.0", 30, 0);
        CKestDoc::XPointList points;
        bool assisted = false;
        const std::string all = "-";
        doc.GenerateDessinFromCodes(points, assisted, &all);
        CKestDoc::DeleteUnattachedEntities(points);
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* a = dynamic_cast<XAlignement*>(e)) road = a;
    }
    // Position -1 appends, so the rows 0, 1 and 2 are the points 12, 13 and 14.
    void Add(const std::string& point, const std::string& code, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = 100;
        v->m_dDsp = 10;
        v->m_dAz = 50;
        doc.AddVisee(v, -1);
    }
    // Null when no observation has the name, which the tests also use to prove that none was made.
    CVisee* Named(const std::string& name) const {
        for (CVisee* v : doc.m_arrVisees.Items())
            if (v->m_strPoint == name) return v;
        return nullptr;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    XAlignement* road = nullptr;
};

TEST_F(CodeNodeExtractionTest, OnlyANodeThatLeftItsObservationGetsOne) {
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(road->GetNodeCount(), 3);
    // An observation "13-1" is there already: the moved node of 13 takes 13-2.
    Add("13-1", "", 500, 500);
    road->GetVertexAt(1)->m_dX += 0.00005; // still within 0.0001 of 12
    // Vertices count from 1: the node of 13 moves from x = 20 to 21, and the next line takes the
    // node of 14 from y = 0 to 2.
    road->GetVertexAt(2)->m_dX += 1;
    road->GetVertexAt(3)->m_dY += 2;
    EXPECT_EQ(doc.ExtractCodeNodes(), 0) << "nothing selected";
    doc.AddToSelection(road, nullptr, false, 0);
    // Counted after 13-1 was added, so the difference of 2 comes from the extraction alone.
    const std::size_t before = doc.GetViseeCount();
    EXPECT_EQ(doc.ExtractCodeNodes(), 2);
    ASSERT_EQ(doc.GetViseeCount(), before + 2);
    EXPECT_EQ(Named("12-1"), nullptr);
    const CVisee* moved = Named("13-2");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->m_strCode, "0  visée extraite");
    EXPECT_EQ(moved->m_strStation, "S1");
    EXPECT_NEAR(moved->m_dXpt, 21, 1e-6);
    ASSERT_NE(Named("14-1"), nullptr);
    EXPECT_NEAR(Named("14-1")->m_dYpt, 2, 1e-6);
    // Run again: every node now has an observation under it.
    EXPECT_EQ(doc.ExtractCodeNodes(), 0);
}

TEST_F(CodeNodeExtractionTest, CodesComeBackFromTheObjectsOfTheRowsInTheFieldBook) {
    ASSERT_NE(road, nullptr);
    // Every text is overwritten, so a code found later can only have come from the objects.
    for (CVisee* v : doc.m_arrVisees.Items())
        v->m_strCode = "EFFACE";
    // Cleared so that the flag checked at the end is the extraction's own doing.
    doc.m_bDataModified = false;
    // There are three rows: -1, 3 and 99 lie outside and are ignored, leaving 0 and 2 to count.
    EXPECT_EQ(doc.ExtractLinkedCodes({-1, 0, 2, 3, 99}), 2);
    EXPECT_EQ(doc.m_arrVisees[0]->m_strCode, "BORD.1");
    EXPECT_EQ(doc.m_arrVisees[1]->m_strCode, "EFFACE") << "a row not asked for";
    EXPECT_EQ(doc.m_arrVisees[2]->m_strCode, "BORD.0");
    EXPECT_TRUE(doc.m_bDataModified);
}

} // namespace
