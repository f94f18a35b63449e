/*
 * Checks which DGN elements an XPolyline produces and whether ReadDgn rebuilds the same vertices
 * from them. The polylines live in a fake document with its own DGN database; some tests inspect
 * its elements in memory, others write it to a temporary file and look at that with DgnReader or
 * ogrinfo. Tests that end by setting fields directly call UpdateExtents before they look, since
 * the element does not follow a plain assignment.
 */
#include "../platform/DrawingTestSupport.h"
#include "entities/XDisplaySettings.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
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

// DGN mode for the length of a test.
class PolylineDgn : public ::testing::Test {
protected:
    // dwgBackEnd belongs to settings shared by the whole process, so the value found is kept for
    // TearDown, which GoogleTest runs even after a failed ASSERT.
    void SetUp() override {
        m_backEnd = XDisplaySettings::Current().dwgBackEnd;
        XDisplaySettings::Current().dwgBackEnd = false;
        doc.MakeDgnDatabase();
    }
    void TearDown() override { XDisplaySettings::Current().dwgBackEnd = m_backEnd; }

    XPolyline* Add(std::initializer_list<std::array<double, 4>> list, bool closed) {
        return kst::test::AddPolyline(doc, list, closed);
    }

    // The components of the polyline's complex element, by type.
    std::vector<DgElementPtr<DgGraphicsElement>> Parts(const XPolyline& p) {
        // Keeps the order of Components, so parts[0] is the first stretch along the polyline. The
        // polyline must already have its complex element.
        std::vector<DgElementPtr<DgGraphicsElement>> out;
        auto complex = p.DgnId().Open<DgComplexElement>();
        for (const DgElementId& id : complex->Components())
            out.push_back(id.Open<DgGraphicsElement>());
        return out;
    }

    FakeDocument doc;
    bool m_backEnd = true;
};

} // namespace

TEST_F(PolylineDgn, StraightRunsArcsAndFilledShapes) {
    XPolyline* open = Add({{{0, 0, 0, 0}}, {{10, 0, 0, 0}}, {{10, 10, 0, 0}}, {{0, 10, 0, 0}}}, false);
    ASSERT_NE(dynamic_cast<const DgComplexString*>(open->DgnId().Open<DgElement>().get()), nullptr);
    {
        auto parts = Parts(*open);
        // Consecutive straight edges are merged: three edges give one line string of four
        // vertices, not three lines.
        ASSERT_EQ(parts.size(), 1u);
        auto* line = dynamic_cast<const DgLineString2d*>(parts[0].get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Vertices().size(), 4u);
    }

    XPolyline* arc = Add({{{0, 0, 0, 0}}, {{10, 0, 0, 0.5}}, {{20, 0, 0, 0}}, {{30, 0, 0, 0}}}, false);
    arc->VertexAt(1)->m_startWidth = 3.7;
    arc->UpdateExtents();
    {
        auto parts = Parts(*arc);
        // Only the edge leaving vertex 1 has a bulge, which cuts the run into a line from x = 0 to
        // 10, an arc to 20 and a line to 30.
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(dynamic_cast<const DgLineString2d*>(parts[0].get())->Vertices().size(), 2u);
        auto* a = dynamic_cast<const DgArc2d*>(parts[1].get());
        ASSERT_NE(a, nullptr);
        // A bulge is the tangent of a quarter of the arc's angle, so 0.5 gives about 1.855 rad, or
        // 106 degrees.
        EXPECT_NEAR(a->SweepAngle(), 4 * std::atan(0.5), 1e-12);
        // The weight is a whole number and the fraction is dropped: 3.7 gives 3, where rounding
        // would give 4.
        EXPECT_EQ(a->Weight(), 3u);
        EXPECT_EQ(dynamic_cast<const DgLineString2d*>(parts[2].get())->Vertices().size(), 2u);
    }
    // Read back: the arc's start is not doubled and keeps its bulge.
    arc->ReadDgn(arc->DgnId());
    // Three parts with two ends each make six points, but (10,0) and (20,0) are each met twice,
    // which leaves four.
    ASSERT_EQ(arc->GetVertexList().size(), 4u);
    EXPECT_NEAR(arc->VertexAt(1)->m_bulge, 0.5, 1e-12);
    EXPECT_EQ(arc->VertexAt(3)->m_x, 30);

    XPolyline* filled = Add({{{0, 0, 0, 0}}, {{10, 0, 0, 0}}, {{10, 10, 0, 0}}, {{0, 10, 0, 0}}}, true);
    filled->m_nFillMode = 1;
    filled->UpdateExtents();
    auto shape = filled->DgnId().Open<DgGraphicsElement>();
    ASSERT_NE(dynamic_cast<const DgComplexShape*>(shape.get()), nullptr);
    std::uint32_t fill = 0;
    bool found = false;
    // Once a linkage has yielded a colour, the short-circuit stops further ReadFillColor calls, so
    // a later linkage cannot overwrite fill.
    for (const DgLinkage& l : shape->GetLinkages())
        found = found || ReadFillColor(l, fill);
    EXPECT_TRUE(found);
    EXPECT_EQ(fill, 256u);
    // Four corners plus the first one repeated to close the outline.
    EXPECT_EQ(dynamic_cast<const DgLineString2d*>(Parts(*filled)[0].get())->Vertices().size(), 5u);
}

TEST_F(PolylineDgn, A3DPolylineOfFiveHundredVerticesComesBackFromTheFile) {
    doc.flags = XEntityDocument::kFlag3D;
    doc.dgnDb = std::make_unique<DgnDatabase>(true);
    // Replacing the database discards the one made in SetUp along with its levels, so each layer
    // needs a level in the new one.
    for (auto& l : doc.layers)
        l->dgnLevel = doc.dgnDb->AddLevel(std::uint32_t(l->index + 1), l->name);
    auto* p = new XPolyline();
    // Set by hand because UpdateExtents runs before doc.Add and has to find the document's
    // database.
    p->m_pDoc = &doc;
    for (int i = 0; i < 500; ++i)
        p->AddVertex(std::make_unique<XVertex>(i, (i % 7) * 0.5, i * 0.1));
    p->m_startWidth = 2;
    p->UpdateExtents();
    doc.Add(p);
    kst::test::TempDir dir;
    const auto file = dir.Path() / "Site-fdp.dgn";
    DgnWriter::Write(*doc.dgnDb, file);
    auto read = DgnReader::Read(file);
    const auto elements = read->ModelElements(read->DefaultModelId());
    // The components are not listed beside the complex element that owns them.
    ASSERT_EQ(elements.size(), 1u);
    XPolyline back;
    back.ReadDgn(elements[0]);
    // A joint between components read twice would push this above 500.
    ASSERT_EQ(back.GetVertexList().size(), 500u);
    EXPECT_NEAR(back.VertexAt(499)->m_x, 499, 1e-6);
    EXPECT_NEAR(back.VertexAt(250)->m_z, 25, 1e-6);
    if (kst::test::HasOgrinfo()) {
        const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + file.string() + "'");
        EXPECT_NE(listing.output.find("Type (Integer) = 12"), std::string::npos) << listing.output;
        EXPECT_NE(listing.output.find("Weight (Integer) = 2"), std::string::npos) << listing.output;
        // The match stops at 0.09 because vertex 1's height of 0.1 is listed as slightly less.
        EXPECT_NE(listing.output.find("MULTILINESTRING Z ((0 0 0,1.0 0.5 0.09"), std::string::npos)
            << listing.output;
    }
}

TEST_F(PolylineDgn, OgrinfoListsTheFilledShapeAndWeights) {
    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    XPolyline* filled = Add({{{0, 0, 0, 0}}, {{10, 0, 0, 0}}, {{10, 10, 0, 0}}, {{0, 10, 0, 0}}}, true);
    filled->m_nFillMode = 1;
    filled->m_nFillColor = 3;
    // Must stay last: no UpdateExtents follows and the writer sees only the database, so this call
    // also carries the fill fields into the element.
    filled->SetWidth(3.7);
    kst::test::TempDir dir;
    const auto file = dir.Path() / "Remplis-fdp.dgn";
    DgnWriter::Write(*doc.dgnDb, file);
    const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + file.string() + "'");
    EXPECT_NE(listing.output.find("Type (Integer) = 14"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("Weight (Integer) = 3"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("BRUSH(fc:"), std::string::npos) << listing.output;
}
