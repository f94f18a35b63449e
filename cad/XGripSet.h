// What the grips of the DWG and DGN views do alike: the grips an element
// gets from its snap points, the points the squares are drawn at, and the
// drag of one grip with its undo step. Each view says how its elements are
// opened, moved and kept.
#pragma once

#include "document/XGripEditStep.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/OsnapPoints.h"
#include "platform/drawing/UserInput.h"

#include <algorithm>
#include <cstddef>
#include <vector>

class CKestDoc;
class XEntity;

namespace kst::grips {

using platform::drawing::Point3d;

// The grips of one element from its ends, centres, nodes and insertion
// points (none in the middle of a line: a click there picks again). Only
// the element's own grips can repeat one of its points, so a large
// selection is not searched whole for each point. pointsOf(kind, points)
// fills the element's snap points of a kind.
template <class Grip, class Id, class PointsOf>
void AppendSnapGrips(std::vector<Grip>& grips, const Id& id, PointsOf pointsOf) {
    using platform::drawing::OsnapKind;
    std::vector<Point3d> points;
    const std::size_t first = grips.size();
    for (OsnapKind kind : {OsnapKind::kEnd, OsnapKind::kCenter, OsnapKind::kNode, OsnapKind::kInsertion}) {
        points.clear();
        pointsOf(kind, points);
        for (const Point3d& p : points) {
            const bool known = std::any_of(grips.begin() + static_cast<std::ptrdiff_t>(first), grips.end(),
                                           [&](const Grip& g) { return (g.point - p).norm() < 1e-9; });
            if (!known) grips.push_back({id, p, static_cast<int>(kind)});
        }
    }
}

template <class Grip> std::vector<Point3d> PointsOfGrips(const std::vector<Grip>& grips) {
    std::vector<Point3d> points;
    for (const Grip& g : grips)
        points.push_back(g.point);
    return points;
}

// The drag of a grip through the console: the point it goes to, then one
// undo step, for an element of the site or a network of its sketch
// (ownerOf, the site's entity the element mirrors), or for an element of the
// drawing alone (kept before the move by keep, recorded after by record).
// Without a site no step is kept.
template <class OwnerOf, class Keep, class Move, class Record>
void DragGrip(platform::drawing::UserIO& io, CKestDoc* doc, OwnerOf ownerOf, Keep keep, Move move,
              Record record) {
    const Point3d to = platform::drawing::RequestPoint(
        io, "Spécifiez le point d'étirement:", platform::drawing::kInputBeginDrag, "");
    XEntity* owner = nullptr;
    if (doc) try {
            owner = ownerOf();
        } catch (const platform::drawing::DrawingError&) {
        }
    XGripEditStep siteStep(doc, owner);
    decltype(keep()) before;
    if (!siteStep.OfTheSite() && doc) try {
            before = keep();
        } catch (const platform::drawing::DrawingError&) {
        }
    move(to);
    if (siteStep.OfTheSite())
        siteStep.Commit();
    else if (doc)
        record(to, before);
}

} // namespace kst::grips
