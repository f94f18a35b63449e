// The survey document as the cadastral model's site: its contour and
// document arrays beside the drawing that owns them, a contour leaving the
// drawing and its parcels, and the observations a boundary holds.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Checks how the survey document keeps its arrays of contours and cadastral documents in step with
// the drawing entities themselves. The fixture opens a new document with layer "0", and its
// helpers add points and closed contours whose links tie each vertex to an observation. One test
// takes entities out of the drawing and looks for pointers left behind in arrays and parcels; the
// other rebuilds a contour from its text and moves or renames its points. No archive is involved.
class CadastreDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        if (!doc.FindLayer("0")) doc.AddLayer("0");
    }

    CVisee* Point(const std::string& name, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y;
        v->m_nFlags |= CVisee::kKnownXY;
        CVisee* raw = v.get();
        doc.AddVisee(v, doc.m_arrVisees.GetCount());
        return raw;
    }

    // The contour is closed before its links are chained, so the last is followed by the first.
    // The points description is not filled in here, and an empty list of points gives a contour
    // without vertices, for the rebuilding test to fill.
    CContour* Contour(const std::string& name, std::vector<CVisee*> points) {
        auto contour = std::make_unique<CContour>();
        contour->m_strName = name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            contour->AddVertex(std::make_unique<XVertex>(points[i]->m_dXpt, points[i]->m_dYpt, 0));
            contour->AddLink(contour->VertexAt(i), points[i]);
        }
        contour->SetClosed(true);
        contour->ChainLinks();
        contour->UpdateExtents();
        CContour* kept = contour.get();
        doc.AddContour(std::move(contour));
        return kept;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(CadastreDocumentTest, ContoursAndDocumentsAreDrawingEntitiesListedInCreationOrder) {
    CVisee* a = Point("1", 0, 0);
    CVisee* b = Point("2", 10, 0);
    CVisee* c = Point("3", 10, 10);
    CContour* first = Contour("P1", {a, b, c});
    CContour* second = Contour("P1", {a, c, b});
    EXPECT_TRUE(doc.IsInEntityList(first));
    ASSERT_NE(first->m_pLayer, nullptr);
    EXPECT_EQ(first->m_pLayer->GetLayerName(), "0");
    EXPECT_EQ(doc.GetContours(), (std::vector<CContour*>{first, second}));
    // Two contours may share a name; the search then returns the one added first.
    EXPECT_EQ(doc.FindContour("P1"), first);
    EXPECT_EQ(doc.GetContoursUsingVisee(*b).size(), 2u);

    auto owned = std::make_unique<XDMPC>();
    XDMPC* document = owned.get();
    doc.AddDMPC(std::move(owned));
    EXPECT_TRUE(doc.IsInEntityList(document));
    auto mother = std::make_unique<XParcelle>();
    mother->m_pContourCadastre = first;
    mother->m_pContourTerrain = second;
    mother->AddFille(std::make_unique<XParcelle>())->m_pContourCadastre = first;
    document->m_arrParcellesMeres.push_back(std::move(mother));
    EXPECT_TRUE(doc.IsModified());

    // Out of the drawing: no parcel keeps it, the array lets it go.
    first->RemoveFromDatabase();
    // The contour is deleted by the test, as its removal from the drawing left it without an
    // owner.
    delete first;
    EXPECT_EQ(doc.GetContours(), (std::vector<CContour*>{second}));
    const XParcelle& kept = *document->m_arrParcellesMeres[0];
    EXPECT_EQ(kept.m_pContourCadastre, nullptr);
    EXPECT_EQ(kept.m_pContourTerrain, second);
    // The daughter held the same contour, so the clearing has to go down to the daughters and not
    // stop at the mothers.
    EXPECT_EQ(kept.m_arrFilles[0]->m_pContourCadastre, nullptr);
    EXPECT_EQ(doc.FindParcelUsing(second), &kept);

    document->RemoveFromDatabase();
    delete document;
    EXPECT_TRUE(doc.GetDMPCs().empty());
    doc.DeleteContents();
    EXPECT_TRUE(doc.GetContours().empty());
}

TEST_F(CadastreDocumentTest, ABoundaryRebuildsFromItsPointListAndFollowsItsPoints) {
    CVisee* a = Point("1", 0, 0);
    Point("2", 10, 0);
    CVisee* c = Point("3", 10, 10);
    CContour* contour = Contour("P1", {});
    contour->m_strPointsDescription = "1 2 3 1";
    // The rebuilding looks the points up by name in the document and returns the contour itself on
    // success, or null when it cannot make one.
    ASSERT_EQ(contour->RebuildFromPoints(), contour);
    ASSERT_EQ(contour->Links().size(), 3u);
    EXPECT_TRUE(contour->IsClosed());
    EXPECT_EQ(contour->Links()[0]->m_pVisee, a);
    EXPECT_EQ(contour->Links()[2]->m_pLinked, contour->Links()[0].get());
    EXPECT_EQ(doc.GetContoursUsingVisee(*c), (std::vector<CContour*>{contour}));

    c->m_strPoint = "30";
    // Changing a point's name does not touch the text of the contours using it; this call renews
    // it. The move below likewise needs SyncVertexWithVisee to reach the vertex.
    doc.UpdateContoursUsingVisee(*c);
    EXPECT_EQ(contour->m_strPointsDescription, " 1 2 30 1");
    c->m_dXpt = 12;
    EXPECT_TRUE(contour->SyncVertexWithVisee(*c));
    EXPECT_EQ(contour->VertexAt(2)->m_x, 12);

    // A text naming fewer than two points leaves an empty boundary.
    contour->m_strPointsDescription = "1";
    EXPECT_EQ(contour->RebuildFromPoints(), nullptr);
    EXPECT_TRUE(contour->Links().empty());
}

} // namespace
