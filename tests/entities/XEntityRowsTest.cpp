/*
 * Given a drawing object, the rows choose which entity class reads it, and these tests check that
 * choice for DWG and DGN objects. ForDwg and ForDgn return a new entity, or null when no row takes
 * the object and the wrapper is not allowed. Rows can be added at run time, by a call or by
 * constructing an XEntityRow.
 */
#include "entities/XEntityRows.h"

#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "entities/XDbPoint.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XTeighaGeneric.h"
#include "entities/XText.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DgElements.h"

#include <gtest/gtest.h>

using namespace platform::drawing;

namespace {

// No entity reads as -1. A bare XEntity carries that kind too, so the value only tells "none" for
// classes that set their own.
int KindOf(const std::unique_ptr<XEntity>& e) {
    return e ? e->m_nKind : -1;
}

} // namespace

// The second argument allows the generic wrapper: a DbMText is wrapped with true and gives null
// with false.
TEST(XEntityRows, EachKindFindsItsClassAndTheRestTheWrapper) {
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(DbLine(), true)), XLine::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(DbText(), true)), XText::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(DbBlockReference(), true)), XInsert::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(DbEllipse(), true)), XCircle::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(DbMText(), true)), XTeighaGeneric::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(DbMText(), false)), -1);

    // Both are the same element type. The one left with coinciding ends is read as a point, the
    // one from 0 to 1 as a line.
    DgLine2d dgnPoint, dgnLine;
    // The element is not opened through a database, so its write count is raised by hand for the
    // setter and put back afterwards.
    dgnLine.m_writeOpens = 1;
    dgnLine.SetEndPoint(Point3d(1, 0, 0));
    dgnLine.m_writeOpens = 0;
    EXPECT_EQ(KindOf(XEntityRows::ForDgn(dgnPoint, true)), XPoint::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDgn(dgnLine, true)), XLine::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDgn(DgText2d(), true)), XText::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDgn(DgArc2d(), true)), XArc::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDgn(DgShape2d(), true)), XTeighaGeneric::kKind);
}

TEST(XEntityRows, AnObjectOfTheProgramsOwnClassesIsReadOnlyByItsClassRow) {
    XDbPoint::RegisterClass();
    // A point of a record draws itself: it is neither a plain point nor wrapped.
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(XDbPoint(), true)), -1);
    // The row is added after the check above, which expects none for this class.
    XEntityRows::AddDwg(XDbPoint::kClassName, [](const DbEntity&) { return std::make_unique<XPoint>(); });
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(XDbPoint(), true)), XPoint::kKind);
    XDbPoint::UnregisterClass();
}

TEST(XEntityRows, ARowAddedLaterTakesItsKindAndMayDeclineAnObject) {
    // A class of another file claims paragraph texts, but only those of one
    // content (so that the other tests still see them wrapped).
    static const XEntityRow row("MTEXT", [](const DbEntity& e) -> std::unique_ptr<XEntity> {
        // Returning null declines the object: it then goes to the wrapper if that is allowed, else
        // the result is null.
        if (static_cast<const DbMText&>(e).Contents() != "claimed") return nullptr;
        return std::make_unique<XLine>();
    });
    DbMText claimed, declined;
    claimed.SetContents("claimed");
    declined.SetContents("declined");
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(claimed, true)), XLine::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(declined, true)), XTeighaGeneric::kKind);
    EXPECT_EQ(KindOf(XEntityRows::ForDwg(declined, false)), -1);
}
