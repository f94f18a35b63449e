// The reading of a typed point: every form, from a last point, in grads and
// degrees, with the field book's names, and the texts that must be refused.
#include "platform/drawing/TypedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

using platform::drawing::ParseTypedPoint;
using platform::drawing::Point3d;
using platform::drawing::TypedPoint;
using platform::drawing::TypedPointContext;

// A last point at (100, 200, 5) and a field book of two names. The unit is the number of angle
// units in a half turn: 200 for grads, 180 for degrees. It is captured by value because the
// function outlives this call; the book is static for the same reason, as findPoint goes on
// reading it after the return.
TypedPointContext Context(double unit = 200.0) {
    TypedPointContext c;
    c.last = Point3d(100, 200, 5);
    c.angleToRadian = [unit](double a) { return a * std::numbers::pi / unit; };
    static const std::map<std::string, Point3d> book = {{"12", Point3d(1, 2, 3)}, {"B7", Point3d(-4, 5, 6)}};
    // Writes the point only when the name is found, and tells by its result whether it did.
    c.findPoint = [](const std::string& name, Point3d& p) {
        const auto it = book.find(name);
        if (it == book.end()) return false;
        p = it->second;
        return true;
    };
    return c;
}

TEST(TypedPoint, EveryFormGivesItsPointAndBadTextIsRefused) {
    // 50 grads are 45 degrees, so both offsets are 10 times the square root of one half, about
    // 7.071.
    const double h = std::sqrt(0.5) * 10; // 10 at 50 grads
    struct Case {
        const char* text;
        TypedPoint::Kind kind;
        double x, y, z;
        bool hasZ;
    };
    // An "@" form starts from the last point: "@3,4" gives (103, 204) and keeps the height 5, and
    // a third number is added to it, so -1 gives 4. "@10<100" goes 10 along a quarter turn counted
    // from the x axis towards y: (100, 210). Absolute forms ignore the last point, and with two
    // numbers hasZ is false. "12" is in the book and so is a point; "12.5" is not, and is read as
    // a distance.
    const Case cases[] = {
        {"100,200", TypedPoint::Point, 100, 200, 0, false},
        {" 7.5 , -8 ", TypedPoint::Point, 7.5, -8, 0, false},
        {"-5,.5", TypedPoint::Point, -5, 0.5, 0, false},
        {"1,2,3", TypedPoint::Point, 1, 2, 3, true},
        {"@3,4", TypedPoint::Point, 103, 204, 5, true},
        {"@3,4,-1", TypedPoint::Point, 103, 204, 4, true},
        {"@10<50", TypedPoint::Point, 100 + h, 200 + h, 5, true},
        {"@10<100", TypedPoint::Point, 100, 210, 5, true},
        {"@-10<0", TypedPoint::Point, 90, 200, 5, true},
        {"12", TypedPoint::Point, 1, 2, 3, true}, // a name before a distance
        {"B7", TypedPoint::Point, -4, 5, 6, true},
        {"12.5", TypedPoint::Distance, 0, 0, 0, false},
        {"", TypedPoint::None, 0, 0, 0, false},
        {"   ", TypedPoint::None, 0, 0, 0, false},
        {"abc", TypedPoint::UnknownName, 0, 0, 0, false},
        {"b7", TypedPoint::UnknownName, 0, 0, 0, false}, // names are exact
        {"1,,2", TypedPoint::Malformed, 0, 0, 0, false},
        {"1,", TypedPoint::Malformed, 0, 0, 0, false},
        {",1", TypedPoint::Malformed, 0, 0, 0, false},
        {"1,2,3,4", TypedPoint::Malformed, 0, 0, 0, false},
        {"1,2a", TypedPoint::Malformed, 0, 0, 0, false},
        {"1,0x10", TypedPoint::Malformed, 0, 0, 0, false},
        {"1,nan", TypedPoint::Malformed, 0, 0, 0, false},
        {"1e999,0", TypedPoint::Malformed, 0, 0, 0, false},
        {"@10<", TypedPoint::Malformed, 0, 0, 0, false},
        {"@<50", TypedPoint::Malformed, 0, 0, 0, false},
        {"@10<50<2", TypedPoint::Malformed, 0, 0, 0, false},
        {"@5", TypedPoint::Malformed, 0, 0, 0, false},
        {"@", TypedPoint::Malformed, 0, 0, 0, false},
        {"10<50", TypedPoint::Malformed, 0, 0, 0, false},
    };
    const TypedPointContext context = Context();
    for (const Case& c : cases) {
        const TypedPoint t = ParseTypedPoint(c.text, context);
        EXPECT_EQ(t.kind, c.kind) << '"' << c.text << '"';
        // The zeros in the rows of other kinds are fillers and are not compared. A wrong kind has
        // been reported just above, so its coordinates would add nothing.
        if (t.kind != TypedPoint::Point || c.kind != TypedPoint::Point) continue;
        EXPECT_NEAR(t.point.x(), c.x, 1e-9) << c.text;
        EXPECT_NEAR(t.point.y(), c.y, 1e-9) << c.text;
        EXPECT_NEAR(t.point.z(), c.z, 1e-9) << c.text;
        EXPECT_EQ(t.hasZ, c.hasZ) << c.text;
    }
    EXPECT_DOUBLE_EQ(ParseTypedPoint("12.5", context).distance, 12.5);
}

TEST(TypedPoint, ThePolarAngleIsInTheSiteUnitAndGradsWithoutOne) {
    // 90 degrees is a quarter turn: 10 along y from (100, 200).
    const TypedPoint degrees = ParseTypedPoint("@10<90", Context(180.0));
    EXPECT_NEAR(degrees.point.x(), 100, 1e-9);
    EXPECT_NEAR(degrees.point.y(), 210, 1e-9);
    // No last point, angle function or field book is set here, so the defaults are what is tested:
    // 200 is read as grads, a half turn, and the point is (-2, 0), counted from the origin.
    TypedPointContext bare;
    const TypedPoint grads = ParseTypedPoint("@2<200", bare);
    EXPECT_NEAR(grads.point.x(), -2, 1e-9);
    EXPECT_NEAR(grads.point.y(), 0, 1e-9);
    // Without a field book a number is only a distance.
    EXPECT_EQ(ParseTypedPoint("12", bare).kind, TypedPoint::Distance);
}

} // namespace
