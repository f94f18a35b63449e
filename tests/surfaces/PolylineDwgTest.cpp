/*
 * Checks the drawing objects that mirror polylines and contour polylines, in both directions. The
 * tests change the model and call UpdateExtents, which writes the object named by m_idDwg, or they
 * edit that object and look at what the polyline takes back. Objects are opened inside short
 * blocks so that they are closed again before the next update or read. The kind of object depends
 * on the faces and on the document's 3D flag, and a filled contour has a hatch beside its outline.
 * Two tests also write the database as DXF and let ezdxf read and audit it where that is
 * installed.
 */
#include "../platform/DrawingTestSupport.h"
#include "entities/XDisplaySettings.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DxfWriter.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XContourPolyline.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace platform::drawing;
using kst::test::FakeDocument;

namespace {

// With faces, the list needs at least four vertices: the two triangles use 0, 1, 2 and 1, 3, 2 and
// share the edge between 1 and 2. In m_edgeFlags bit 1 stands for the first edge, 2 for the second
// and 4 for the third, so 7 shows all three and 5 leaves out the second.
XPolyline* AddPolyline(FakeDocument& doc, std::initializer_list<std::array<double, 4>> list, bool closed,
                       bool withFaces) {
    XPolyline* p = kst::test::AddPolyline(doc, list, closed);
    if (withFaces) {
        p->AddFace(std::make_unique<XMaille>(p->VertexAt(0), p->VertexAt(1), p->VertexAt(2)))->m_edgeFlags =
            7;
        // The second edge of the second face hidden.
        p->AddFace(std::make_unique<XMaille>(p->VertexAt(1), p->VertexAt(3), p->VertexAt(2)))->m_edgeFlags =
            5;
        // The polyline was added to the document without faces, so it is updated again to have its
        // object written as a mesh.
        p->UpdateExtents();
    }
    return p;
}

} // namespace

TEST(PolylineDwg, KindOfObjectFollowsFacesAndThe3DOption) {
    FakeDocument doc(true);
    XPolyline* plane = AddPolyline(doc, {{{0, 0, 5, 0}}, {{10, 0, 6, 0}}}, true);
    plane->VertexAt(0)->m_startWidth = 1e-5, plane->VertexAt(0)->m_endWidth = 1.5e-5;
    plane->UpdateExtents();
    {
        auto lw = plane->m_idDwg.Open<DbPolyline>();
        ASSERT_EQ(lw->NumVerts(), 2u);
        EXPECT_FALSE(lw->IsClosed()); // two vertices are written open
        // The start width of 1e-5 is dropped and written as -1, the same value as for the second
        // vertex, whose widths were not set; 1.5e-5 is just large enough to be kept.
        EXPECT_EQ(lw->Vertices()[0].startWidth, -1);
        EXPECT_EQ(lw->Vertices()[0].endWidth, 1.5e-5);
        EXPECT_EQ(lw->Vertices()[1].startWidth, -1);
    }
    XPolyline* surface =
        AddPolyline(doc, {{{0, 0, 1, 0}}, {{10, 0, 2, 0}}, {{0, 10, 3, 0}}, {{10, 10, 4, 0}}}, false, true);
    {
        auto mesh = surface->m_idDwg.Open<DbPolyFaceMesh>();
        EXPECT_EQ(mesh->NumVertices(), 4);
        EXPECT_EQ(mesh->NumFaces(), 2);
        auto face = mesh->Vertices().back().Open<DbFaceRecord>();
        // Indices count from 1, and a negative one hides the edge that starts at that vertex. The
        // face 1, 3, 2 becomes 2, 4, 3, and its hidden second edge starts at 4, hence -4. The last
        // 0 says that there is no fourth corner.
        EXPECT_EQ(face->Indices(), (std::array<int, 4>{2, -4, 3, 0}));
    }
    // Read back, the hidden edge stays hidden and the heights stay.
    surface->ReadDwg(surface->m_idDwg);
    ASSERT_EQ(surface->GetFaceList().size(), 2u);
    EXPECT_EQ(surface->GetFaceList().back()->m_edgeFlags & 2, 0u);
    EXPECT_EQ(surface->GetFaceList().back()->m_edgeFlags & 5, 5u);
    EXPECT_EQ(surface->VertexAt(3)->m_z, 4);

    doc.flags = XEntityDocument::kFlag3D;
    XPolyline* arc = AddPolyline(doc, {{{10, 0, 0, 1}}, {{-10, 0, 0, 0}}}, false);
    auto p3 = arc->m_idDwg.Open<Db3dPolyline>();
    const double chord = XDisplaySettings::Current().chordDistance;
    // A chord that strays from a circle of radius r by at most d spans an angle of 2·acos(1 -
    // d/r). The half circle of radius 10 needs pi divided by that angle, rounded up, and one point
    // more than chords. With d = 0.1 the angle is 0.283, which gives 12 chords and 13 points. The
    // check below allows one point either way.
    const int expected = int(std::ceil(M_PI / (2 * std::acos(1 - chord / 10)))) + 1;
    EXPECT_NEAR(double(p3->Vertices().size()), expected, 1.0);
}

// A lightweight polyline has no height per vertex, so reading it has to find the heights in the
// model. Vertices still at their old plan position keep theirs, while the one moved from (10, 10)
// to (12, 12) loses its 7.
TEST(PolylineDwg, ReadingALightweightPolylineKeepsUnmovedHeights) {
    FakeDocument doc(true);
    XPolyline* p =
        AddPolyline(doc, {{{0, 0, 5, 0.5}}, {{10, 0, 6, 0}}, {{10, 10, 7, 0}}, {{0, 10, 8, 0}}}, false);
    const ObjectId id = p->m_idDwg;
    {
        auto lw = id.Open<DbPolyline>(OpenMode::ForWrite);
        auto v = lw->Vertices();
        v[2].point = Point2d(12, 12);
        // The vertices are changed in a local list, so the object sees the move only once the list
        // is set again.
        lw->SetVertices(v);
        lw->SetClosed(true);
    }
    p->ReadDwg(id);
    ASSERT_EQ(p->GetVertexList().size(), 4u);
    EXPECT_EQ(p->VertexAt(0)->m_bulge, 0.5);
    EXPECT_EQ(p->VertexAt(1)->m_z, 6);
    EXPECT_EQ(p->VertexAt(2)->m_z, 0); // moved: the plane object's height
    EXPECT_EQ(p->VertexAt(3)->m_z, 8);
    EXPECT_TRUE(p->IsClosed());
    EXPECT_EQ(p->m_idDwg, id); // read without being written again
}

// The vertices form a grid 200 wide, so 0, 1 and 200 are neighbours in a corner and 39999 is the
// opposite corner. Counted from 1, the second face needs index 40000, more than the 32767 a signed
// 16-bit index can hold; the first needs no more than 201.
TEST(PolylineDwg, FacesPastTheIndexLimitAreLeftOut) {
    FakeDocument doc(true);
    auto* p = new XPolyline();
    p->m_pDoc = &doc;
    for (int i = 0; i < 40000; ++i)
        p->AddVertex(std::make_unique<XVertex>(i % 200, i / 200, 0));
    p->AddFace(std::make_unique<XMaille>(p->VertexAt(0), p->VertexAt(1), p->VertexAt(200)));
    p->AddFace(std::make_unique<XMaille>(p->VertexAt(0), p->VertexAt(1), p->VertexAt(39999)));
    // The limit affects only what is written: the count reports the face that the mesh below
    // lacks.
    EXPECT_EQ(p->FacesBeyondIndexLimit(), 1);
    p->UpdateExtents();
    doc.Add(p);
    auto mesh = p->m_idDwg.Open<DbPolyFaceMesh>();
    EXPECT_EQ(mesh->NumFaces(), 1);
}

TEST(PolylineDwg, EzdxfReadsWidthsMeshesAndAudits) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    FakeDocument doc(true);
    XPolyline* plane = AddPolyline(doc, {{{0, 0, 0, 0.5}}, {{10, 0, 0, 0}}, {{10, 10, 0, 0}}}, true);
    plane->VertexAt(0)->m_startWidth = 1e-5, plane->VertexAt(0)->m_endWidth = 1.5e-5;
    plane->UpdateExtents();
    AddPolyline(doc, {{{0, 0, 1, 0}}, {{10, 0, 2, 0}}, {{0, 10, 3, 0}}, {{10, 10, 4, 0}}}, false, true);
    kst::test::TempDir dir;
    const auto file = dir.Path() / "polylignes.dxf";
    DxfWriter::Write(*doc.db, file);
    const auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
for e in msp.query('LWPOLYLINE'):
    print('lw', e.closed, ' '.join('%g/%g/%g' % (s, w, b) for (x, y, s, w, b) in e.get_points('xyseb')))
for e in msp.query('POLYLINE'):
    print('mesh', e.is_poly_face_mesh)
    for v in e.vertices:
        if v.is_face_record:
            print('face', v.dxf.vtx0, v.dxf.vtx1, v.dxf.vtx2)
        else:
            print('z', v.dxf.location.z)
auditor = doc.audit()
print('errors', len(auditor.errors))
)",
                                        "'" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // Three vertices are enough for the outline to be written closed, unlike the two-vertex one in
    // the first test. The triples are start width, end width and bulge, with -1 for a width not
    // given; the hidden edge shows again as -4.
    EXPECT_EQ(r.output, "lw True -1/1.5e-05/0.5 -1/-1/0 -1/-1/0\n"
                        "mesh True\nz 1.0\nz 2.0\nz 3.0\nz 4.0\nface 1 2 3\nface 2 -4 3\n"
                        "errors 0\n");
}

TEST(PolylineDwg, AFailedRewriteLeavesNoHalfObjectAndIsRetried) {
    FakeDocument doc(true);
    XPolyline* p = AddPolyline(doc, {{{10, 0, 0, 1}}, {{-10, 0, 0, 0}}}, false);
    ASSERT_FALSE(p->m_idDwg.IsNull());
    std::vector<std::string> shown;
    // The handler stores into a local vector by reference, so the previous handler has to be back
    // in place before the test returns.
    auto previous = SetXMessageHandler([&](unsigned int, const std::string& text) {
        shown.push_back(text);
        return kIdOk;
    });
    // In 3D a chord copy would need far more than the allowed chords.
    doc.flags = XEntityDocument::kFlag3D;
    const double saved = XDisplaySettings::Current().chordDistance;
    // By the chord formula of the first test, 1e-13 on a radius of 10 would take some 11 million
    // chords for the half circle. The setting is shared by the whole program, which is why the old
    // value is saved and put back before the retry.
    XDisplaySettings::Current().chordDistance = 1e-13;
    const std::size_t before = [&] {
        auto space = XEntity::GetCurrentSpaceId(doc.db.get()).Open<BlockTableRecord>();
        return space->Entities().size();
    }();
    p->UpdateExtents();
    EXPECT_TRUE(p->m_idDwg.IsNull());
    {
        auto space = XEntity::GetCurrentSpaceId(doc.db.get()).Open<BlockTableRecord>();
        EXPECT_EQ(space->Entities().size(), before - 1); // the old one erased, no new one
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("Impossible d'ajouter l'élément : \n"), std::string::npos) << shown.back();
    XDisplaySettings::Current().chordDistance = saved;
    p->UpdateExtents(); // the next update mirrors it again
    EXPECT_FALSE(p->m_idDwg.IsNull());
    SetXMessageHandler(previous);
}

namespace {

// Fill kind, vertices and closing are set before the update, so that outline and hatch are made
// from the finished shape. The list is taken as given, without repeating its first point, and its
// length decides whether there is a hatch: four vertices get one, three do not.
XContourPolyline* AddContour(FakeDocument& doc, std::initializer_list<std::array<double, 2>> list,
                             std::int16_t kind) {
    auto* p = new XContourPolyline();
    p->m_pDoc = &doc;
    p->m_nFillKind = kind;
    for (const auto& v : list)
        p->AddVertex(std::make_unique<XVertex>(v[0], v[1], 0));
    p->SetClosed(true);
    p->UpdateExtents();
    return doc.Add(p);
}

} // namespace

TEST(ContourPolylineDwg, TheFillIsAHatchUnderEverythingThatFollowsItsOutline) {
    FakeDocument doc(true);
    // Something drawn before, which the hatch goes under.
    AddPolyline(doc, {{{0, 0, 0, 0}}, {{20, 20, 0, 0}}}, false);
    XContourPolyline* user =
        AddContour(doc, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, XContourPolyline::kUserLines);
    ASSERT_FALSE(user->GetHatchId()->IsNull());
    // A copy of the id, because the update below changes what GetHatchId points to while the old
    // id is still needed to see that its hatch was erased.
    const ObjectId first = *user->GetHatchId();
    {
        auto hatch = first.Open<DbHatch>();
        EXPECT_TRUE(hatch->IsAssociative());
        EXPECT_EQ(hatch->PatternName(), "_USER");
        EXPECT_EQ(hatch->PatternType(), DbHatch::kUserDefined);
        EXPECT_DOUBLE_EQ(hatch->PatternSpace(), 0.2);
        // 256 is the color index for ByLayer; the gradient further down, with m_nHatchColor at -2,
        // gets 0, which is ByBlock.
        EXPECT_EQ(hatch->ColorIndex(), 256);
        ASSERT_EQ(hatch->Loops().size(), 1u);
        EXPECT_EQ(hatch->Loops()[0].boundaryObjects, std::vector<Handle>{user->m_idDwg.GetHandle()});
        auto space = XEntity::GetCurrentSpaceId(doc.db.get()).Open<BlockTableRecord>();
        EXPECT_EQ(space->Entities().front(), first); // at the bottom of the draw order
    }
    // An update makes a new hatch and erases the old one.
    user->UpdateExtents();
    ASSERT_FALSE(user->GetHatchId()->IsNull());
    EXPECT_NE(*user->GetHatchId(), first);
    EXPECT_TRUE(first.IsErased());

    // No fill, a three-vertex outline: no hatch. A pattern, a gradient.
    XContourPolyline* none =
        AddContour(doc, {{20, 0}, {30, 0}, {30, 10}, {20, 10}}, XContourPolyline::kNoFill);
    EXPECT_TRUE(none->GetHatchId()->IsNull());
    XContourPolyline* triangle = AddContour(doc, {{40, 0}, {50, 0}, {40, 10}}, XContourPolyline::kUserLines);
    EXPECT_TRUE(triangle->GetHatchId()->IsNull());
    XContourPolyline* gradient = new XContourPolyline();
    gradient->m_pDoc = &doc;
    gradient->m_nFillKind = XContourPolyline::kGradient;
    gradient->m_strGradientName = "LINEAR";
    gradient->m_nGradientColor1 = 0x0000FF; // red
    gradient->m_nGradientColor2 = 0xFF0000; // blue
    gradient->m_nHatchColor = -2;
    for (const auto& v : {std::array<double, 2>{60, 0}, {70, 0}, {60, 10}, {60, 0}})
        gradient->AddVertex(std::make_unique<XVertex>(v[0], v[1], 0));
    gradient->SetClosed(true);
    gradient->UpdateExtents();
    doc.Add(gradient);
    ASSERT_FALSE(gradient->GetHatchId()->IsNull()); // a repeated first point makes four vertices
    {
        auto hatch = gradient->GetHatchId()->Open<DbHatch>();
        EXPECT_EQ(hatch->HatchObjectType(), DbHatch::kGradientObject);
        EXPECT_EQ(hatch->ColorIndex(), 0);
        EXPECT_DOUBLE_EQ(hatch->GradientShift(), -0.5);
        EXPECT_EQ(hatch->GradientColors(),
                  (std::vector<HatchGradientColor>{{0.0, 0xFF0000}, {1.0, 0x0000FF}}));
    }

    // Erasing the mirror takes the hatch, even when the polyline's own object went first.
    const ObjectId gradientHatch = *gradient->GetHatchId();
    {
        auto own = gradient->m_idDwg.Open<DbEntity>(OpenMode::ForWrite);
        // With the reactor removed first, the polyline is not told that its object goes, so
        // EraseDwgObject meets an object already erased and still has the hatch to remove.
        own->RemoveReactor(gradient->DwgReactor());
        own->Erase();
    }
    gradient->EraseDwgObject();
    EXPECT_TRUE(gradientHatch.IsErased());
    EXPECT_TRUE(gradient->GetHatchId()->IsNull());

    // The skip stands this late so that the checks above run without ezdxf as well.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    kst::test::TempDir dir;
    const auto file = dir.Path() / "hachures.dxf";
    DxfWriter::Write(*doc.db, file);
    const auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
print('first', msp[0].dxftype())
for h in msp.query('HATCH'):
    print(h.dxf.pattern_name, h.dxf.pattern_type, h.dxf.color, h.dxf.associative,
          round(h.pattern.lines[0].offset[1], 6) if h.pattern else '-',
          [str(p.source_boundary_objects) != '[]' for p in h.paths])
auditor = doc.audit()
print('errors', len(auditor.errors))
)",
                                        "'" + file.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // One hatch is left by now: the contour without fill and the triangle never had one, and the
    // gradient's was erased. It comes first in the modelspace, under the polyline drawn before it,
    // and its line spacing of 0.2 and its link to the outline survive the file.
    EXPECT_EQ(r.output, "first HATCH\n_USER 0 256 1 0.2 [True]\nerrors 0\n");
}

// A plane polyline's object takes its changes in place: it keeps its handle
// and its place in the drawing order, our own write does not come back as
// an edit, and an edit made in the drawing still does.
TEST(PolylineDwg, APlanePolylineTakesItsChangesInPlace) {
    FakeDocument doc(true);
    XPolyline* p = AddPolyline(doc, {{{0, 0, 5, 0}}, {{10, 0, 6, 0}}}, false, false);
    // Added after p to make the drawing order visible: an object erased and written anew would end
    // up behind this one.
    XPolyline* later = AddPolyline(doc, {{{0, 5, 0, 0}}, {{10, 5, 0, 0}}}, false, false);
    const ObjectId id = p->m_idDwg;
    // Kept to tell by address whether the vertices were rebuilt. The height alone would not show
    // it, since a read keeps the heights of unmoved vertices.
    const XVertex* first = p->VertexAt(0);
    p->AddVertex(std::make_unique<XVertex>(10, 10, 7));
    p->VertexAt(1)->m_endWidth = 0.5;
    p->SetClosed(true);
    p->UpdateExtents();
    EXPECT_EQ(p->m_idDwg, id);
    EXPECT_FALSE(id.IsErased());
    EXPECT_EQ(p->VertexAt(0), first) << "the write was read back";
    EXPECT_EQ(p->VertexAt(0)->m_z, 5);
    {
        auto lw = id.Open<DbPolyline>();
        ASSERT_EQ(lw->NumVerts(), 3u);
        EXPECT_EQ(lw->Vertices()[2].point, Point2d(10, 10));
        EXPECT_EQ(lw->Vertices()[1].endWidth, 0.5);
        EXPECT_EQ(lw->Vertices()[0].endWidth, -1);
        EXPECT_TRUE(lw->IsClosed());
        const auto entities = XEntity::GetCurrentSpaceId(doc.db.get()).Open<BlockTableRecord>()->Entities();
        ASSERT_EQ(entities.size(), 2u);
        EXPECT_EQ(entities.front(), id);
        EXPECT_EQ(entities.back(), later->m_idDwg);
    }
    {
        auto lw = id.Open<DbPolyline>(OpenMode::ForWrite);
        auto v = lw->Vertices();
        v[2].point = Point2d(12, 12);
        lw->SetVertices(v);
    }
    // No ReadDwg is called here: closing the object at the end of the block is enough for the edit
    // to reach the polyline.
    EXPECT_EQ(p->VertexAt(2)->m_x, 12);
    EXPECT_EQ(p->m_idDwg, id);
}
