// Parcel boundaries: the point list built from their links, and a vertex
// inserted on them asking for its known point.
#include "gis/cadastre/CContour.h"

#include "FakeAppServices.h"
#include "building/sketch/XSommetReseau.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ContourTest : public ::testing::Test {
protected:
    void SetUp() override {
        CContour::SetKnownPointDialog([this](std::string& point, std::string& code, int& update) {
            offered.push_back(point);
            if (answer.empty()) return false;
            point = answer;
            code = "BORNE";
            return update == 1;
        });
    }
    void TearDown() override { CContour::SetKnownPointDialog(nullptr); }

    CVisee* Known(const std::string& name, double x, double y, bool known = true) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y;
        if (known) v->m_nFlags |= CVisee::kKnownXY;
        CVisee* raw = v.get();
        doc.AddVisee(v, doc.m_arrVisees.GetCount());
        return raw;
    }

    // The 10 m square on points 1 to 4, each vertex linked to its point.
    std::unique_ptr<CContour> Square() {
        auto contour = std::make_unique<CContour>();
        contour->m_pDoc = static_cast<XEntityDocument*>(&doc);
        const double corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int i = 0; i < 4; ++i) {
            contour->AddVertex(std::make_unique<XVertex>(corners[i][0], corners[i][1], 0));
            CVisee* point = Known(std::to_string(i + 1), corners[i][0], corners[i][1]);
            contour->AddLink(contour->VertexAt(static_cast<std::size_t>(i)), point);
        }
        contour->SetClosed(true);
        contour->UpdateExtents();
        return contour;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::string answer;
    std::vector<std::string> offered;
};

} // namespace

TEST_F(ContourTest, ThePointListComesFromTheLinks) {
    auto contour = Square();
    std::string text;
    ASSERT_TRUE(contour->GetPointsDescription(text));
    EXPECT_EQ(text, " 1 2 3 4 1");
    // An arc side names its signed radius; a NaN bulge is straight.
    const double from[3] = {10, 0, 0}, to[3] = {10, 10, 0};
    XVertex::SetArcFromCentre(*contour->VertexAt(1), 10, 5, 5, from, to, 0);
    contour->VertexAt(2)->m_bulge = std::nan("");
    ASSERT_TRUE(contour->GetPointsDescription(text));
    EXPECT_EQ(text, contour->VertexAt(1)->m_bulge > 0 ? " 1 R(2, 5.000) 3 4 1" : " 1 R(2, -5.000) 3 4 1");
    // A link without its observation stops the text there, without a beep.
    contour->FindLink(contour->VertexAt(2))->m_pVisee = nullptr;
    EXPECT_FALSE(contour->GetPointsDescription(text));
    EXPECT_EQ(text.substr(0, 3), " 1 ");
}

TEST_F(ContourTest, AnInsertedVertexStandsOnTheKnownPointTheDialogNames) {
    auto contour = Square();
    contour->UpdatePointsDescription();
    const double nearBottom[3] = {4, 0.00005, 0};

    // Cancel: nothing changes, no point is made.
    EXPECT_EQ(contour->InsertVertexAt(nearBottom, 0.0001), nullptr);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], "5"); // the next free point name
    EXPECT_EQ(contour->GetVertexList().size(), 4u);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 4);

    // A new name: a known point at the foot, linked after the segment's start.
    answer = "B7";
    EXPECT_EQ(contour->InsertVertexAt(nearBottom, 0.0001), contour->VertexAt(0));
    ASSERT_EQ(contour->GetVertexList().size(), 5u);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 5);
    const CVisee* made = doc.m_arrVisees[4];
    EXPECT_EQ(made->m_strPoint, "B7");
    EXPECT_EQ(made->m_strCode, "BORNE");
    EXPECT_TRUE(made->IsKnownXY());
    EXPECT_NEAR(made->m_dXpt, 4, 1e-9);
    EXPECT_NEAR(made->m_dYpt, 0, 1e-9);
    EXPECT_EQ(contour->FindLink(contour->VertexAt(1))->m_pVisee, made);
    EXPECT_EQ(contour->m_strPointsDescription, " 1 B7 2 3 4 1");

    // The name of an observation the field book has: it becomes known and
    // the vertex stands on it rather than on the foot.
    CVisee* existing = Known("P20", 10.00004, 6, false);
    answer = "P20";
    const double nearRight[3] = {10, 6, 0};
    EXPECT_NE(contour->InsertVertexAt(nearRight, 0.0001), nullptr);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 6);
    EXPECT_TRUE(existing->IsKnownXY());
    const XVertex* onIt = contour->VertexAt(3);
    EXPECT_DOUBLE_EQ(onIt->m_x, 10.00004);
    EXPECT_EQ(contour->FindLink(onIt)->m_pVisee, existing);
    EXPECT_EQ(contour->m_strPointsDescription, " 1 B7 2 P20 3 4 1");

    // A vertex that leaves takes its link with it.
    contour->RemoveVertex(onIt);
    EXPECT_EQ(contour->Links().size(), 5u);
    EXPECT_EQ(contour->m_strPointsDescription, " 1 B7 2 3 4 1");
}

TEST_F(ContourTest, WithoutALinkAfterTheSegmentStartOrADialogNoLinkIsMade) {
    auto contour = Square();
    answer = "B8";
    contour->DeleteVertexEntry(contour->VertexAt(0));
    const double nearBottom[3] = {4, 0, 0};
    EXPECT_NE(contour->InsertVertexAt(nearBottom, 0.0001), nullptr);
    EXPECT_EQ(contour->Links().size(), 3u); // the point is made, its vertex has no link
    CContour::SetKnownPointDialog(nullptr);
    const double nearTop[3] = {5, 10, 0};
    EXPECT_EQ(contour->InsertVertexAt(nearTop, 0.0001), nullptr);
}

// The site's boundaries keep their points from deletion; a point they let
// go of still frees the sketch vertex it held.
TEST_F(ContourTest, APointUnderABoundaryIsNotDeletedAndItsSketchVertexIsFreedOnceItMayGo) {
    app.currentDoc = &doc;
    CViseeDocument::SetCurrent(&doc); // the document clears it as it goes
    std::unique_ptr<CContour> square = Square();
    CContour* contour = square.get();
    doc.AddContour(std::move(square));
    CVisee* corner = doc.m_arrVisees[0];
    XSommetReseau vertex(0, 0);
    vertex.LinkVisee(corner);
    vertex.m_bFixed = 1;

    EXPECT_FALSE(corner->ConfirmDelete());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0],
              "La visée est référencée par un contour supprimez cette référence avant de supprimer la visée");
    EXPECT_EQ(vertex.m_pVisee, corner);
    EXPECT_TRUE(Known("9", 50, 50)->ConfirmDelete()) << "a point of no boundary";

    contour->DeleteVertexEntry(contour->VertexAt(0));
    EXPECT_TRUE(corner->ConfirmDelete());
    EXPECT_EQ(vertex.m_pVisee, nullptr);
    EXPECT_EQ(corner->m_pSommetReseau, nullptr);
    EXPECT_EQ(vertex.m_bFixed, 0) << "held where the known point stood, free now";
    EXPECT_EQ(app.messages.size(), 1u);
}
