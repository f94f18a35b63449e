/*
 * Checks XSolid by what it hands to others: the polyline it draws, its JSON, its object in the
 * drawing database, its archive record and its dictionary values. Draw runs against a small device
 * that keeps the polyline, and a helper turns the pixels back into world points. The database test
 * goes both ways, writing the entity to its mirror and reading it back, so a value the mirror
 * cannot hold shows up as lost or kept. The last test carries one solid through placement, archive
 * and dictionary in turn, so its later expectations rest on the earlier steps.
 */
#include "entities/XSolid.h"
#include "EntityFixture.h"
#include "entities/XInsertPlacement.h"
#include "entities/XPlanView.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbSolid.h"
#include "settings/XDico.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform::drawing;
using kst::test::FakeDocument;

namespace {

struct OutlineDevice : XDeviceContext {
    bool IsPrinting() const override { return false; }
    XPen SelectPen(const XPen& p) override { return p; }
    void SetTextColor(std::uint32_t) override {}
    void DrawLine(XDevicePoint, XDevicePoint) override {}
    // Assignment keeps the last polyline drawn, so a test sees one outline even after several
    // calls.
    void DrawPolyline(const std::vector<XDevicePoint>& p) override { outline = p; }
    void FillRect(const XDeviceRect&, std::uint32_t) override {}
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string&, int) override {}
    int TextWidth(const std::string&) const override { return 0; }
    std::vector<XDevicePoint> outline;
};

// The outline drawn, as world points at one pixel a metre.
std::vector<std::pair<int, int>> Outline(XSolid& solid) {
    // The view is 10 pixels high and device y grows downwards, so 10 - p.y undoes the flip: device
    // y 8 is world y 2.
    XPlanView view(0, 0, 1, 10, 10);
    OutlineDevice dc;
    solid.Draw(dc, view, false);
    std::vector<std::pair<int, int>> points;
    for (const auto& p : dc.outline)
        points.push_back({p.x, 10 - p.y});
    return points;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(XSolid, ASolidOutlinesItsRectangleAFaceItsStoredOrder) {
    XSolid solid(XEntityExtents{0, 0, 4, 2, 0, 0}, XSolid::kSolid);
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Outline(solid), (P{{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}}));
    XSolid face(XEntityExtents{0, 0, 4, 2, 0, 0}, XSolid::kFace);
    // The corners are stored in rows: (0,0), (4,0), (0,2), (4,2). A face joins them in that order,
    // while a solid swaps the last two and so runs round the rectangle.
    EXPECT_EQ(Outline(face), (P{{0, 0}, {4, 0}, {0, 2}, {4, 2}, {0, 0}}));
    XSolid other(XEntityExtents{0, 0, 4, 2, 0, 0}, 7); // drawn like a solid
    EXPECT_EQ(Outline(other), Outline(solid));
    EXPECT_EQ(solid.GetKindText(), "SOLIDE");
    EXPECT_EQ(face.GetKindText(), "FACE3D");
    EXPECT_EQ(XSolid(XEntityExtents{}, XSolid::kTrace).GetKindText(), "TRACE");
}

TEST(XSolid, JsonIsAClosedPolylineOfFiveVertices) {
    FakeDocument doc;
    doc.json = true;
    XEntityDocument::SetCurrent(&doc);
    XSolid solid(XEntityExtents{0, 0, 4, 2, 0, 0}, XSolid::kSolid);
    solid.m_pDoc = &doc;
    ASSERT_TRUE(solid.WriteJsonGeometry());
    EXPECT_EQ(Count(solid.GetJson(), "\"X\":"), 5);
    EXPECT_NE(solid.GetJson().find("XPolyline"), std::string::npos);
    EXPECT_EQ(solid.GetJson().find("XSolid"), std::string::npos);
    const std::string first = "{\n\"X\":0.000000,\n\"Y\":0.000000,\n\"Z\":0.000000\n}";
    // rfind gives the last vertex equal to the first. It must end five characters before the end
    // of the text, which proves that the ring is closed.
    EXPECT_EQ(solid.GetJson().rfind(first), solid.GetJson().size() - first.size() - 5); // last = first
    // The current document is a bare pointer to a local, so it is cleared before doc goes out of
    // scope.
    XEntityDocument::SetCurrent(nullptr);
}

TEST(XSolid, DwgMirrorKeepsKindsEdgesAndHeights) {
    FakeDocument doc(true);
    auto* face = new XSolid(XEntityExtents{0, 0, 4, 2, 0, 0}, XSolid::kFace);
    // One bit an edge: 5 is binary 0101, so edges 0 and 2 are visible and 1 and 3 are hidden.
    face->m_edgeFlags = 5;
    for (auto& c : face->m_corners)
        c[2] = 7;
    doc.Add(face);
    {
        auto object = face->m_idDwg.Open<DbFace>();
        EXPECT_TRUE(object->IsEdgeVisible(0));
        EXPECT_FALSE(object->IsEdgeVisible(1));
        EXPECT_TRUE(object->IsEdgeVisible(2));
        EXPECT_FALSE(object->IsEdgeVisible(3));
        // A face keeps its heights without the "3D" option too.
        EXPECT_EQ(object->PointAt(0).z(), 7);
    }
    face->ReadDwg(face->m_idDwg);
    EXPECT_EQ(face->m_edgeFlags, 5);
    EXPECT_EQ(face->m_corners[3][2], 7);

    auto* trace = doc.Add(new XSolid(XEntityExtents{0, 0, 1, 1, 0, 0}, XSolid::kTrace));
    // A trace lies flat without it, and keeps its own heights.
    trace->m_corners[0][2] = 3;
    // The mirror gets height 0 for this corner; the read that follows must not bring that 0 back
    // over the 3.
    trace->UpdateDwgEntity();
    EXPECT_EQ(trace->m_idDwg.Open<DbTrace>()->PointAt(0).z(), 0);
    trace->ReadDwg(trace->m_idDwg);
    EXPECT_EQ(trace->m_corners[0][2], 3);
    EXPECT_NE(dynamic_cast<const DbTrace*>(trace->m_idDwg.Open<DbObject>().get()), nullptr);
    trace->m_kind = 0;
    // The kind is taken from the class of the database object, so a cleared m_kind becomes kTrace
    // again and the next update still leaves a trace.
    trace->ReadDwg(trace->m_idDwg);
    EXPECT_EQ(trace->m_kind, XSolid::kTrace);
    trace->UpdateDwgEntity();
    EXPECT_NE(dynamic_cast<const DbTrace*>(trace->m_idDwg.Open<DbObject>().get()), nullptr);

    // A face's id given to a solid reader of another object changes nothing.
    XSolid other(XEntityExtents{9, 9, 10, 10, 0, 0}, XSolid::kSolid);
    other.m_pDoc = &doc;
    ObjectId line;
    {
        auto space = doc.db->ModelSpaceId().Open<BlockTableRecord>(OpenMode::ForWrite);
        line = space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 0, 0)));
    }
    // The id belongs to a line, so the read finds nothing it can use and corner 0 stays at 9.
    other.ReadDwg(line);
    EXPECT_EQ(other.m_corners[0][0], 9);
}

TEST(XSolid, PlacementRecordAndDictionary) {
    XSolid solid(XEntityExtents{1, 0, 2, 1, 0, 0}, XSolid::kSolid);
    XInsertPlacement placement;
    placement.scale[0] = 0;
    placement.scale[1] = 2;
    placement.insertion[2] = 3;
    // A zero scale counts as 1 and is written back into the placement, so scale[0] reads 1
    // afterwards. Corner 3 starts at (2, 1, 0): its y becomes 1 * 2 = 2 and its height 0 + 3 = 3.
    solid.TransformByInsert(placement);
    EXPECT_EQ(placement.scale[0], 1.0);
    EXPECT_EQ(solid.m_corners[3][1], 2);
    EXPECT_EQ(solid.GetExtents().zmin, 3);

    solid.m_edgeFlags = 9;
    solid.m_kind = XSolid::kFace;
    FakeDocument doc;
    platform::Archive out;
    out.WriteObject(&solid);
    platform::Archive in(out.Bytes());
    in.SetDocument(&doc);
    auto back = in.ReadObject<XSolid>();
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back->m_kind, XSolid::kFace);
    EXPECT_EQ(back->m_edgeFlags, 9);
    EXPECT_EQ(back->m_corners[3][2], 3);
    EXPECT_EQ(back->m_nKind, XSolid::kKind);

    XDico builder;
    XSolid prototype;
    XSolid::RegisterRecord(builder, &prototype);
    XDico dico;
    // The record was registered through builder, yet this second dictionary knows it: the
    // registration is shared between XDico objects.
    ASSERT_EQ(dico.SetCategory("SOLIDE", back.get()), 1);
    XDicoVariable record;
    XDicoValue value;
    ASSERT_NE(dico.GetVariable("SOLIDE.SOZ4", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_dDouble, 3);
}
