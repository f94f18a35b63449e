/*
 * Checks how arcs and circles travel to and from a DGN database held in memory. Adding an entity
 * to the fixture's document creates its element; the tests then open that element by id to check
 * what was written, or put a hand-made element in the database and have a fresh entity read it.
 * The back end is picked by shared display settings, so the fixture switches them before an entity
 * exists and puts them back afterwards. The last test needs no database and checks which entity
 * class each drawing class leads to.
 */
#include "EntityFixture.h"
#include "entities/XArc.h"
#include "entities/XArcRows.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XSolid.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace platform::drawing;
using kst::test::FakeDocument;

namespace {

// A new element its setters may write to, and that the database takes closed.
template <class T> std::unique_ptr<T> NewElement() {
    auto element = std::make_unique<T>();
    element->m_writeOpens = 1;
    return element;
}
template <class T> std::unique_ptr<T> Closed(std::unique_ptr<T> element) {
    element->m_writeOpens = 0;
    return element;
}

// Runs a test against the DGN back end. The document starts as 2D; a test that needs heights sets
// kFlag3D itself.
class ArcDgn : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings outlive the test, so they are copied before the change, and TearDown can
        // then restore them even after a failed assertion.
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        doc.MakeDgnDatabase();
    }
    void TearDown() override { XDisplaySettings::Current() = m_saved; }

    XArc* AddArc(double r, double s, double e, double z = 0) {
        auto* arc = new XArc();
        arc->m_radius = r, arc->m_startAngle = s, arc->m_endAngle = e, arc->m_center[2] = z;
        // The fields are set directly, so the box has to be recomputed before the document takes
        // the arc.
        arc->UpdateExtents();
        return doc.Add(arc);
    }
    DgElementId AddCell(bool is3d) {
        std::unique_ptr<DgCellHeader> cell;
        if (is3d)
            cell = NewElement<DgCellHeader3d>();
        else
            cell = NewElement<DgCellHeader2d>();
        cell->SetName("CELLULE");
        return doc.dgnDb->AddElement(doc.dgnDb->DefaultModelId(), Closed(std::move(cell)));
    }

    FakeDocument doc;
    XDisplaySettings m_saved;
};

} // namespace

TEST_F(ArcDgn, ArcsAreWrittenWithTheirSweepAndReadBackTurnedByTheRotation) {
    XArc* arc = AddArc(2, 5.0, 1.0);
    {
        auto element = arc->DgnId().Open<DgArc2d>();
        EXPECT_EQ(element->StartAngle(), 5.0);
        // 1.0 - 5.0 is -4, and a full turn brings it to about 2.283, the counter-clockwise way
        // from 5.0 to 1.0.
        EXPECT_NEAR(element->SweepAngle(), 2 * M_PI - 4.0, 1e-12);
        EXPECT_EQ(element->PrimaryAxis(), 2);
        EXPECT_EQ(element->SecondaryAxis(), 2);
        EXPECT_EQ(element->Rotation(), 0);
        EXPECT_EQ(XEntity::FromDgElement(element.get()), arc);
    }
    // The entity's own end angle is raised as well, from 1.0 to about 7.283, so that end minus
    // start is the sweep.
    EXPECT_NEAR(arc->m_endAngle, 1.0 + 2 * M_PI, 1e-12);
    EXPECT_EQ(AddArc(1, 0.5, 0.5)->DgnId().Open<DgArc2d>()->SweepAngle(), 0);

    // A 2D element turns its start by its rotation.
    auto element = NewElement<DgArc2d>();
    element->SetOrigin({3, 4, 0});
    element->SetAxes(2, 4);
    element->SetRotation(0.5);
    element->SetAngles(0.25, 1.0);
    const DgElementId id = doc.dgnDb->AddElement(doc.dgnDb->DefaultModelId(), Closed(std::move(element)));
    XArc read;
    read.m_pDoc = &doc;
    read.m_center[2] = 9; // a 2D drawing keeps the arc's height
    read.ReadDgn(id);
    // An arc takes the mean of unequal axes, (2 + 4) / 2 = 3. The start is 0.25 + 0.5 = 0.75, and
    // the sweep of 1.0 puts the end at 1.75.
    EXPECT_EQ(read.m_radius, 3);
    EXPECT_DOUBLE_EQ(read.m_startAngle, 0.75);
    EXPECT_DOUBLE_EQ(read.m_endAngle, 1.75);
    EXPECT_EQ(read.m_center[2], 9);
    EXPECT_EQ(read.m_center[0], 3);
}

TEST_F(ArcDgn, EllipsesReadAsCirclesOfTheLargerAxis) {
    auto element = NewElement<DgEllipse3d>();
    element->SetOrigin({1, 2, 3});
    element->SetAxes(2, 4);
    const DgElementId id = doc.dgnDb->AddElement(doc.dgnDb->DefaultModelId(), Closed(std::move(element)));
    XCircle circle;
    circle.m_pDoc = &doc;
    circle.ReadDgn(id);
    // Here the larger axis wins: 4, not the mean of 3 that an arc takes from the same axes.
    EXPECT_EQ(circle.m_radius, 4);
    EXPECT_EQ(circle.m_center[2], 0); // a 2D document reads no height from the drawing
    doc.flags = XEntityDocument::kFlag3D;
    circle.ReadDgn(id);
    EXPECT_EQ(circle.m_center[2], 3);
}

TEST_F(ArcDgn, CellsTakeWhatTheDrawingAllows) {
    doc.flags = XEntityDocument::kFlag3D;
    const DgElementId cell3d = AddCell(true), cell2d = AddCell(false);
    std::unique_ptr<XCircle> circle(new XCircle(XEntityExtents{-1, -1, 1, 1, 0, 0}));
    circle->m_pDoc = &doc;
    // In this 3D document the 3D cell refuses the circle and leaves its id null, while the 2D cell
    // takes it. The arc below meets the opposite answers.
    EXPECT_FALSE(circle->WriteDgn(cell3d, 0));
    EXPECT_TRUE(circle->DgnId().IsNull());
    EXPECT_TRUE(circle->WriteDgn(cell2d, 0));
    EXPECT_NE(circle->DgnId().Open<DgEllipse3d>().get(), nullptr);
    circle->EraseDgnElement();

    std::unique_ptr<XArc> arc(new XArc());
    arc->m_pDoc = &doc;
    arc->m_radius = 1, arc->m_endAngle = 1, arc->m_center[2] = 6;
    ASSERT_TRUE(arc->WriteDgn(cell3d, 0));
    {
        auto element = arc->DgnId().Open<DgArc3d>();
        EXPECT_EQ(element->Origin().z(), 6);
        EXPECT_EQ(element->OwnerId(), cell3d);
    }
    // The element is erased first, so that the next write starts from an arc without one.
    arc->EraseDgnElement();
    EXPECT_FALSE(arc->WriteDgn(cell2d, 0)); // a 2D cell in a 3D drawing
}

TEST_F(ArcDgn, EditsRewriteTheElementsOfArcsAndCircles) {
    XArc* arc = AddArc(1, 0, 1);
    const DgElementId before = arc->DgnId();
    const double from[3] = {0, 0, 0}, to[3] = {5, 0, 0};
    arc->Move(from, to);
    // An edit replaces the element rather than changing it, so an id kept from before a move
    // refers to an erased element.
    EXPECT_NE(arc->DgnId(), before);
    EXPECT_TRUE(before.IsErased());
    EXPECT_EQ(arc->DgnId().Open<DgArc2d>()->Origin().x(), 5);

    XCircle* circle = doc.Add(new XCircle(XEntityExtents{-1, -1, 1, 1, 0, 0}));
    const DgElementId first = circle->DgnId();
    // The replacement also happens when nothing in the circle has changed.
    circle->UpdateDwgEntity();
    EXPECT_TRUE(first.IsErased());
    EXPECT_EQ(circle->DgnId().Open<DgEllipse2d>()->PrimaryAxis(), 1);
}

TEST(ArcRows, DrawingsMakeArcsCirclesAndSolids) {
    EXPECT_EQ(CurveEntityForDgn(DgArc2d())->m_nKind, XArc::kKind);
    EXPECT_EQ(CurveEntityForDgn(DgEllipse3d())->m_nKind, XCircle::kKind);
    EXPECT_EQ(CurveEntityForDgn(DgLine2d()), nullptr);
    EXPECT_EQ(CurveEntityForDwg(DbArc())->m_nKind, XArc::kKind);
    EXPECT_EQ(CurveEntityForDwg(DbEllipse())->m_nKind, XCircle::kKind);
    // Traces, faces and solids share one entity class, and m_kind tells them apart. A line gives
    // null, so callers must test the result.
    EXPECT_EQ(static_cast<XSolid&>(*CurveEntityForDwg(DbTrace())).m_kind, XSolid::kTrace);
    EXPECT_EQ(static_cast<XSolid&>(*CurveEntityForDwg(DbFace())).m_kind, XSolid::kFace);
    EXPECT_EQ(static_cast<XSolid&>(*CurveEntityForDwg(DbSolid())).m_kind, XSolid::kSolid);
    EXPECT_EQ(CurveEntityForDwg(DbLine()), nullptr);
}
