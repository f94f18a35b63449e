/*
 * Follows sketch vertices and constraints into a drawing database, where each test looks up their
 * counterparts through the handle kept in m_idDwg. Grip moves made on a counterpart must come back
 * to the vertex, and from there reach the observations and constraints tied to it. Constraints
 * with a dimension style become real dimensions, which are then written to DXF or DGN and read
 * again. The classes must be registered and the database made before a Sketch adds anything.
 * Checks that need an outside program come last in their test, so the rest still runs without it.
 */
#include "SketchFixture.h"

#include "building/sketch/ExContrainte.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbDimension.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "tests/common/ImageDrawer.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace platform::drawing;
using kst::test::ImageDrawer;
using kst::test::Sketch;
using kst::test::SketchDocument;
using Primitive = ImageDrawer::Primitive;

// The sketch classes registered for the test, as the application does at start.
class SketchMirrorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kst::test::EnsureGuiApplication(); }
    // Registration is shared by the whole process and refuses a second call, so each test
    // registers here and undoes it in TearDown. The database comes after the classes whose objects
    // it will hold.
    void SetUp() override {
        ExContrainte::RegisterClass();
        ExSommetReseau::RegisterClass();
        doc.MakeDatabase();
    }
    // The entities go first, while the classes are still registered; then the classes go in the
    // reverse order of SetUp.
    void TearDown() override {
        doc.entities.clear();
        ExSommetReseau::UnregisterClass();
        ExContrainte::UnregisterClass();
    }
    // Gives null when the object under the handle is of another class. Tests use that to tell a
    // plain constraint mirror from a dimension. The handle is read at each call, so a replaced
    // mirror is found too.
    template <class T> T* Mirror(const XEntity* e) {
        return dynamic_cast<T*>(doc.db->Lookup(e->m_idDwg.GetHandle()));
    }
    SketchDocument doc;
};

// The errors are caught by hand because the code they carry matters, not just their type.
// ADD_FAILURE does not throw, so a missing error is reported and the test goes on.
TEST_F(SketchMirrorTest, ASecondRegistrationAndAnUnknownRemovalAreRefused) {
    try {
        ExContrainte::RegisterClass();
        ADD_FAILURE() << "registered twice";
    } catch (const DrawingError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::ClassAlreadyRegistered); // the back-end's 313
    }
    const ClassInfo* info = ClassRegistry::Find("ExContrainte");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dxfName, "XCONTRAINTE");
    EXPECT_EQ(info->appName, "ExContrainteDb|Description: Kestrane Run-time Extension");
    EXPECT_EQ(info->proxyFlags, 14);
    // Not filed: the counterpart of the saving test below, where neither class may appear in the
    // DXF text.
    EXPECT_FALSE(info->filed);
    ExSommetReseau::UnregisterClass();
    try {
        ExSommetReseau::UnregisterClass();
        ADD_FAILURE() << "unregistered twice";
    } catch (const DrawingError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::ClassNotRegistered); // 255
    }
    // Registered again for TearDown, whose own removal would otherwise throw.
    ExSommetReseau::RegisterClass();
}

TEST_F(SketchMirrorTest, GripsFollowTheVertexState) {
    Sketch s(doc);
    XSommetReseau* free = s.Vertex(1, 2);
    XSommetReseau* fixed = s.Vertex(5, 2, true);
    XSommetReseau* between = s.Vertex(3, 2, false, true);
    std::vector<Point3d> grips;

    // A mirror made without a vertex has nothing to offer and refuses, just as that of a held
    // vertex does. The list is shared by both calls, so a single check shows that neither put a
    // point in it.
    ExSommetReseau orphan;
    EXPECT_EQ(orphan.GetGripPoints(grips), ExSommetReseau::kRefused);
    EXPECT_EQ(Mirror<ExSommetReseau>(fixed)->GetGripPoints(grips), ExSommetReseau::kRefused);
    EXPECT_TRUE(grips.empty());
    EXPECT_EQ(Mirror<ExSommetReseau>(free)->GetGripPoints(grips), ExSommetReseau::kOk);
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_EQ(grips[0], Point3d(1, 2, 0));

    // An intermediate vertex offers its grip but does not move.
    grips.clear();
    EXPECT_EQ(Mirror<ExSommetReseau>(between)->GetGripPoints(grips), ExSommetReseau::kOk);
    {
        // The inner scope closes the mirror at its end. Code here that opens one for writing keeps
        // it in such a block, so that the close happens before what follows.
        auto mirror = between->m_idDwg.Open<ExSommetReseau>(OpenMode::ForWrite);
        EXPECT_EQ(mirror->MoveGripPointsAt({0}, Vector3d(1, 1, 0)), ExSommetReseau::kRefused);
        EXPECT_EQ(mirror->X(), 3.0);
    }
    // No index: nothing changes, and the answer is success.
    {
        auto mirror = free->m_idDwg.Open<ExSommetReseau>(OpenMode::ForWrite);
        EXPECT_EQ(mirror->MoveGripPointsAt({}, Vector3d(1, 1, 0)), ExSommetReseau::kOk);
        EXPECT_EQ(mirror->X(), 1.0);
    }
}

// The edit has two stages: the move changes the mirror alone, then closing it makes the vertex
// read the position back and pass it on. The assertions inside the block see the first stage,
// those after it the second.
TEST_F(SketchMirrorTest, AGripMoveMovesTheMirrorByItsOffsetAndTheVertexReadsItBack) {
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0, true);
    XSommetReseau* b = s.Vertex(4, 0);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4.0);
    {
        auto mirror = b->m_idDwg.Open<ExSommetReseau>(OpenMode::ForWrite);
        EXPECT_EQ(mirror->MoveGripPointsAt({0}, Vector3d(0.5, -0.25, 0)), ExSommetReseau::kOk);
        EXPECT_EQ(mirror->X(), 4.5);
        EXPECT_EQ(mirror->Y(), -0.25);
        // Until the mirror is closed the vertex stays: the read-back is its own.
        EXPECT_EQ(b->m_x, 4.0);
    }
    EXPECT_EQ(b->m_x, 4.5);
    EXPECT_EQ(b->m_y, -0.25);
    // The move went on to the constraints that use the vertex.
    EXPECT_NEAR(wall->m_dMesure, std::hypot(4.5, 0.25), 1e-12);
    EXPECT_EQ(Mirror<ExSommetReseau>(b)->X(), 4.5);
}

// The vertex starts on a measured observation at (4, 0) and moves by (2, 1) to (6, 1), exactly
// where the second observation waits. It must drop the first link on both sides before it takes
// the new one.
TEST_F(SketchMirrorTest, AVertexTakesAnObservationAtItsNewPlaceAfterLettingGoOfAMeasuredOne) {
    Sketch s(doc);
    CVisee* measured = doc.AddVisee(4, 0, "S1");
    CVisee* target = doc.AddVisee(6, 1);
    XSommetReseau* b = s.Vertex(4, 0);
    b->LinkVisee(measured);
    // Cleared after linking, since a held vertex would refuse its grip and the move would come to
    // nothing.
    b->m_bFixed = 0;
    {
        auto mirror = b->m_idDwg.Open<ExSommetReseau>(OpenMode::ForWrite);
        mirror->MoveGripPointsAt({0}, Vector3d(2, 1, 0));
    }
    EXPECT_EQ(b->m_pVisee, target);
    EXPECT_EQ(measured->m_pSommetReseau, nullptr);
    EXPECT_EQ(measured->m_dXpt, 4.0); // a measured point is not dragged
}

TEST_F(SketchMirrorTest, ConstraintsDrawTheirShapeAndTooFewVerticesDrawNothing) {
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(4, 0);
    XSommetReseau* c = s.Vertex(4, 3);
    XSommetReseau* d = s.Vertex(0, 3);
    // An angle needs three vertices and a parallel four; with one fewer they draw nothing and must
    // not fail. An intermediate point draws nothing even with its three vertices.
    const struct {
        std::uint32_t kind;
        std::vector<XSommetReseau*> vertices;
        bool drawn;
        std::uint32_t colour;
    } cases[] = {
        {XContrainte::kDistance, {a, b}, true, 0x0000FF},
        {XContrainte::kLiaison, {a, b}, true, 0x00FF00},
        {XContrainte::kAngle, {a, b, c}, true, 0xFF00FF},
        {XContrainte::kAngle, {a, b}, false, 0},
        {XContrainte::kDistancePerpendiculaire, {a, b, c}, true, 0x00FFFF},
        {XContrainte::kAlignement, {a, b, c, d}, true, 0xFF00FF},
        {XContrainte::kParallele, {a, b, c, d}, true, 0xFF0000},
        {XContrainte::kParallele, {a, b, c}, false, 0},
        {XContrainte::kArc, {a, b, c}, true, 0x00FF00},
        {XContrainte::kPointIntermediaire, {a, b, c}, false, 0},
    };
    for (const auto& k : cases) {
        XContrainte* constraint = s.Add(k.kind, k.vertices, 1.0);
        auto* mirror = Mirror<ExContrainte>(constraint);
        ASSERT_NE(mirror, nullptr) << k.kind;
        // Ten pixels a unit, centred on the middle of the 4 by 3 rectangle, so the whole shape
        // falls inside the image.
        ImageDrawer drawer(100, 100, 10, {2, 1.5, 0});
        mirror->WorldDraw(drawer);
        // Must stop the test when it fails, because the lines below read the first primitive.
        ASSERT_EQ(!drawer.Primitives().empty(), k.drawn) << k.kind << " " << k.vertices.size();
        if (!k.drawn) continue;
        EXPECT_EQ(drawer.Primitives()[0].color, k.colour) << k.kind;
        if (k.kind == XContrainte::kAlignement) {
            // The alignment is one line through its four vertices, not a primitive for each
            // segment.
            EXPECT_EQ(drawer.Primitives()[0].points.size(), 4u);
        }
        if (k.kind == XContrainte::kDistance) {
            EXPECT_EQ(drawer.Primitives()[0].points, (std::vector<Point3d>{{0, 0, 0}, {4, 0, 0}}));
        }
    }
    ExContrainte orphan;
    ImageDrawer drawer(10, 10, 1, {0, 0, 0});
    orphan.WorldDraw(drawer);
    EXPECT_TRUE(drawer.Primitives().empty());
}

TEST_F(SketchMirrorTest, AVertexIsADiscOfTheBackground) {
    Sketch s(doc);
    XSommetReseau* v = s.Vertex(2, 2);
    // The last argument is the background, and the disc is expected to be filled with that same
    // colour.
    ImageDrawer drawer(100, 100, 100, {2, 2, 0}, 0x000000);
    Mirror<ExSommetReseau>(v)->WorldDraw(drawer);
    ASSERT_EQ(drawer.Primitives().size(), 1u);
    const Primitive& disc = drawer.Primitives()[0];
    EXPECT_EQ(disc.kind, Primitive::kCircle);
    EXPECT_TRUE(disc.fill);
    EXPECT_EQ(disc.color, 0x000000u);
    EXPECT_DOUBLE_EQ(disc.radiusPixels, 3.0); // 0.03 at 100 pixels a unit
    ExSommetReseau orphan;
    ImageDrawer empty(10, 10, 1, {0, 0, 0});
    orphan.WorldDraw(empty);
    EXPECT_TRUE(empty.Primitives().empty());
}

TEST_F(SketchMirrorTest, ADimensionConstraintIsAnAlignedDimensionOfItsStyleUnlessItsStyleIsNone) {
    {
        // The style has to be in the table, and the table closed again, before a constraint asks
        // for it by name.
        auto table = doc.db->Open<SymbolTable>(doc.db->DimStyleTableId(true), OpenMode::ForWrite);
        auto style = std::make_unique<DimStyleTableRecord>();
        style->SetName("COTE");
        style->SetTextHeight(0.25);
        table->Add(std::move(style));
    }
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(3.456, 0);
    std::vector<XSommetReseau*> ends{a, b};
    // Built by hand because Sketch::Add passes the constraint to the network before a style can be
    // set. Here the value and style are in place first, so the dimension exists as soon as
    // AddContrainte returns.
    auto* named = new XContrainte(XContrainte::kCotation, &ends, &s.network);
    named->m_dValeur = 3.456;
    named->SetDimensionStyle("COTE");
    s.network.AddContrainte(named);
    auto* dimension = Mirror<DbAlignedDimension>(named);
    ASSERT_NE(dimension, nullptr);
    // Two decimals, rounded: 3.456 reads 3.46.
    EXPECT_EQ(dimension->DimensionText(), "3.46");
    EXPECT_EQ(dimension->StyleName(), "COTE");
    EXPECT_EQ(dimension->XLine1Point(), Point3d(0, 0, 0));
    EXPECT_EQ(dimension->XLine2Point(), Point3d(3.456, 0, 0));
    // The dimension line goes through the second vertex, so it lies on the measured segment with
    // no offset.
    EXPECT_EQ(dimension->DimLinePoint(), Point3d(3.456, 0, 0));

    XContrainte* unknown = s.Add(XContrainte::kCotation, {a, b}, 2.0);
    unknown->SetDimensionStyle("INCONNU");
    // Added with the style "Aucun", the constraint first has a plain mirror; the update swaps it
    // for a dimension. A name that the table lacks falls back to "Standard".
    unknown->UpdateExtents();
    ASSERT_NE(Mirror<DbAlignedDimension>(unknown), nullptr);
    EXPECT_EQ(Mirror<DbAlignedDimension>(unknown)->StyleName(), "Standard");

    XContrainte* none = s.Add(XContrainte::kCotation, {a, b}, 2.0);
    EXPECT_EQ(none->m_strDimStyle, "Aucun");
    EXPECT_NE(Mirror<ExContrainte>(none), nullptr);

    // A new value reaches the dimension where it stands.
    const Handle before = named->m_idDwg.GetHandle();
    named->m_dValeur = 3.5;
    named->UpdateExtents();
    EXPECT_EQ(named->m_idDwg.GetHandle(), before);
    EXPECT_EQ(Mirror<DbAlignedDimension>(named)->DimensionText(), "3.50");
}

// Prints what the saving test searches for, so the wording of a line here and the string expected
// there must change together. Errors and fixes are also printed one by one, which puts them in the
// failure message. The last word of a DIMENSION line tells whether the block with its geometry is
// in the file.
const char* kAudit = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors:
    print("ERROR", e.code, e.message)
for e in auditor.fixes:
    print("FIX", e.code, e.message)
for e in doc.modelspace():
    if e.dxftype() == "DIMENSION":
        print("DIMENSION", e.dxf.text, e.dxf.dimstyle, e.dxf.geometry in doc.blocks)
print("KINDS", " ".join(sorted({e.dxftype() for e in doc.modelspace()})))
print("ERRORS", len(auditor.errors), "FIXES", len(auditor.fixes))
)";

TEST_F(SketchMirrorTest, ASavedDrawingHoldsNoMirrorAndItsDimensionReadsInEzdxf) {
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(4, 0);
    XSommetReseau* c = s.Vertex(4, 3);
    s.Add(XContrainte::kDistance, {a, b}, 4.0);
    s.Add(XContrainte::kAngle, {a, b, c}, 1.0);
    XContrainte* dim = s.Add(XContrainte::kCotation, {b, c}, 3.0);
    dim->SetDimensionStyle("Standard");
    // Needed after the style change: without it the mirror would still be the plain one, which is
    // not saved.
    dim->UpdateExtents();
    ASSERT_NE(Mirror<DbAlignedDimension>(dim), nullptr);
    const std::string text = DxfWriter::WriteToString(*doc.db);
    EXPECT_EQ(text.find("XCONTRAINTE"), std::string::npos);
    EXPECT_EQ(text.find("XSOMMETRESEAU"), std::string::npos);
    EXPECT_EQ(text.find("ExContrainte"), std::string::npos);
    EXPECT_NE(text.find("AcDbAlignedDimension"), std::string::npos);

    // The checks on the text have run by now; skipping leaves out just the reading by ezdxf.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    kst::test::TempDir dir;
    DxfWriter::Write(*doc.db, dir / "plan.dxf");
    auto r = kst::test::RunPython(dir.Path(), kAudit, "'" + (dir / "plan.dxf").string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("DIMENSION 3.00 Standard True"), std::string::npos) << r.output;
    // The line break right after DIMENSION matters: it shows that the distance and the angle left
    // no entity of any kind in model space.
    EXPECT_NE(r.output.find("KINDS DIMENSION\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0 FIXES 0"), std::string::npos) << r.output;
}

} // namespace

#include "platform/drawing/DgDimension.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"

namespace {

// Needs neither the fixture nor its classes, since WriteDgn puts an element straight into a DGN
// database. The ends are 3 and 4 apart, which gives a length of 5, the text "5.00" and a rotation
// of atan2(4, 3).
TEST(SketchDgnMirror, ADimensionConstraintIsADimensionElementThatTheDgnFileKeeps) {
    SketchDocument doc;
    doc.MakeDgnDatabase();
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(10, 20);
    XSommetReseau* b = s.Vertex(13, 24);
    XContrainte* dim = s.Add(XContrainte::kCotation, {a, b}, 5.0);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 5.0);
    // Both refusals come before the style is set: a distance has no DGN element at all, a
    // dimension has one as soon as its style is other than "Aucun".
    EXPECT_FALSE(wall->WriteDgn(doc.dgnDb->DefaultModelId(), 0)); // no element for other constraints
    EXPECT_FALSE(dim->WriteDgn(doc.dgnDb->DefaultModelId(), 0));  // nor for style "Aucun"
    dim->SetDimensionStyle("COTES");
    ASSERT_TRUE(dim->WriteDgn(doc.dgnDb->DefaultModelId(), 0));
    ASSERT_FALSE(dim->DgnId().IsNull());

    {
        // A line after it: a peer that does not read dimensions still reads on.
        auto line = std::make_unique<DgLine2d>();
        // The line belongs to no database yet and cannot be opened through one. Write access is
        // therefore raised by hand around the setters and dropped before the database takes the
        // line.
        line->m_writeOpens = 1;
        line->SetStartPoint(Point3d(0, 0, 0));
        line->SetEndPoint(Point3d(5, 5, 0));
        line->m_writeOpens = 0;
        doc.dgnDb->AddElement(doc.dgnDb->DefaultModelId(), std::move(line));
    }
    kst::test::TempDir dir;
    const auto file = dir / "plan.dgn";
    DgnWriter::Write(*doc.dgnDb, file);
    std::unique_ptr<DgnDatabase> back = DgnReader::Read(file);
    const DgDimension* found = nullptr;
    // The line is in the model as well, so the dimension is picked out by its class.
    for (DgElementId id : back->ModelElements(back->DefaultModelId()))
        if (auto* d = dynamic_cast<const DgDimension*>(back->Lookup(id.GetNumber()))) found = d;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Flags(), 0x20002001u);
    EXPECT_EQ(found->PlacementAlignment(), 2);
    EXPECT_EQ(found->ToolType(), 1);
    EXPECT_EQ(found->PrimaryAccuracy(), 0x82);
    EXPECT_TRUE(found->AngleMeasure());
    EXPECT_NEAR(found->TextHeight(), 0.4, 1e-6);
    EXPECT_NEAR(found->TextWidth(), 0.28, 1e-6);
    EXPECT_EQ(found->Font(), 32u);
    EXPECT_NEAR(found->Rotation(), std::atan2(4.0, 3.0), 1e-6);
    ASSERT_EQ(found->Points().size(), 2u);
    EXPECT_NEAR((found->Points()[0].position - Point3d(10, 20, 0)).norm(), 0, 1e-6);
    EXPECT_NEAR((found->Points()[1].position - Point3d(13, 24, 0)).norm(), 0, 1e-6);
    // The text hangs on the second point, at the end of the measured segment.
    EXPECT_EQ(found->Points()[1].primaryText, "5.00");
    EXPECT_EQ(found->Points()[0].flags, DgDimension::kAlternateSymbology | DgDimension::kTextCentred);
    // Written again, the file is the same.
    EXPECT_EQ(DgnWriter::WriteToString(*back), DgnWriter::WriteToString(*doc.dgnDb));

    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "gdal-bin is not installed";
    const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + file.string() + "'");
    // One feature, the line: ogrinfo passes over the dimension yet still reaches the element
    // written after it.
    EXPECT_NE(listing.output.find("Feature Count: 1"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("LINESTRING (0 0,5 5)"), std::string::npos) << listing.output;
}

} // namespace

#include "platform/drawing/DbPolyline.h"

namespace {

// The polyline is an addition to the drawing: the link keeps its mirror under the same handle. The
// distance from b to c is there to show that constraints of another kind are not converted.
TEST_F(SketchMirrorTest, LinksBecomePolylinesOfTheDrawingAndKeepTheirMirrors) {
    Sketch s(doc);
    XSommetReseau *a = s.Vertex(0, 0), *b = s.Vertex(2, 1), *c = s.Vertex(5, 5);
    XContrainte* link = s.Add(XContrainte::kLiaison, {a, b}, 2.0);
    link->m_nColor = 3;
    s.Add(XContrainte::kDistance, {b, c}, 5.0);
    // Taken before the conversion, to be compared with the handle the link has afterwards.
    const Handle mirror = link->m_idDwg.GetHandle();
    s.network.ConvertLinksToLines();
    std::vector<const DbPolyline*> lines;
    auto space = doc.db->Open<BlockTableRecord>(doc.db->ModelSpaceId());
    // Model space holds the mirrors too, so the polylines are sorted out by class before they are
    // counted.
    for (ObjectId id : space->Entities())
        if (auto* p = dynamic_cast<const DbPolyline*>(doc.db->Lookup(id.GetHandle()))) lines.push_back(p);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->NumVerts(), 2u);
    EXPECT_EQ(lines[0]->Vertices()[1].point, Point2d(2, 1));
    EXPECT_EQ(lines[0]->ColorIndex(), 3);
    EXPECT_EQ(link->m_idDwg.GetHandle(), mirror);
}

} // namespace
