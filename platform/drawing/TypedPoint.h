// A point typed on the command line, in the forms a CAD user types:
// "x,y" and "x,y,z" (absolute), "@dx,dy" and "@dx,dy,dz" (from the last
// point), "@d<a" (from the last point, a in the site's angle unit counted
// counter-clockwise from the x axis), a bare number (a distance, which the
// caller lays along the cursor) or the name of a point of the field book.
//
// Numbers are read in the C locale whatever the program's: the comma parts
// the coordinates, so it cannot be a decimal mark.
#pragma once

#include "platform/drawing/Geometry.h"

#include <functional>
#include <string>

namespace platform::drawing {

struct TypedPointContext {
    Point3d last = Point3d::Zero();
    // An angle in the site's unit to radians; grads without one.
    std::function<double(double)> angleToRadian;
    // The coordinates of a named point; false when there is none.
    std::function<bool(const std::string& name, Point3d& point)> findPoint;
    // What a console says of coordinates it cannot read, the text for %s.
    std::string malformedMessage = "%s";
};

struct TypedPoint {
    enum Kind {
        None,        // nothing typed
        Point,       // point holds the result
        Distance,    // distance holds the number
        Malformed,   // coordinates that cannot be read ("1,,2", "@10<")
        UnknownName, // neither coordinates nor a point of the field book
    };
    Kind kind = None;
    Point3d point = Point3d::Zero();
    // False when the text gave no height ("x,y"): the point keeps the
    // caller's height for it.
    bool hasZ = false;
    double distance = 0;
};

TypedPoint ParseTypedPoint(const std::string& text, const TypedPointContext& context);

// A number that fills the whole text, blanks around it allowed.
bool ReadWholeNumber(const std::string& text, double& value);

} // namespace platform::drawing
