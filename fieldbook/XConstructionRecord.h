// The construction record an observation built by coordinate geometry keeps
// in its attribute H: the kind between exclamation marks, then one item per
// reference ("!M!s:P-1!s:P-2!"). References are named by station and point
// because names are what survives saving and reloading; the distances of an
// intersection travel with them so that it can be re-opened and extended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct XConstructionItem {
    std::string station, point;
    double distance = 0;    // radius of the circle about the reference
    double deltaZ = 0;      // height difference measured with it; 0: none
    double distoHeight = 0; // height of the distance meter
};

struct XConstructionRecord {
    enum Kind { kNone = 0, kMilieu = 1, kCentre = 2, kIntersection = 3, kBulle = 4 };
    int kind = kNone;
    std::vector<XConstructionItem> items;

    // Items are trimmed, empty ones dropped; fewer than two items is no
    // record. Midpoints and centres name station and point; intersections
    // skip items of fewer than three fields, read a third field of an item
    // of exactly three as ten-thousandths (the bubble form), else as a
    // decimal, and take delta altitude and meter height from five fields.
    static XConstructionRecord Parse(std::string_view text);
    std::string Write() const;
    // A name holding a separator would not read back as written.
    static bool IsWritableName(std::string_view name);
    bool IsWritable() const;
};

class CVisee;
class CViseeDocument;

// The X,Y of an observation whose attribute H holds a midpoint or centre
// record, recomputed from the observations it names (found by station and
// point in the document); Z stays. False, nothing changed, when the record
// is of another kind, a reference is missing or the centre's three points
// are collinear.
bool UpdateFromConstruction(CVisee& visee, const CViseeDocument& document);
