/*
 * Applies an affine map to one element in place, then to the components of a complex one by
 * recursion. The map is first reduced to a plan turn, a mean scale and a mirror flag for the kinds
 * that keep sizes and angles as numbers, while points and vectors take the map itself. An element
 * of a kind that no branch names keeps its own data, though its components still move.
 */
#include "platform/drawing/DgTransform.h"

#include "platform/drawing/DgnDatabase.h"

#include <cmath>
#include <vector>

namespace platform::drawing {

namespace {

struct PlanPart {
    double turn = 0;  // of the x axis
    double scale = 1; // mean of the two axes' scales
    bool mirrors = false;
};

PlanPart PlanOf(const Matrix3d& m) {
    const auto& l = m.linear();
    PlanPart p;
    p.turn = std::atan2(l(1, 0), l(0, 0));
    // Stretching x by 2 and y by 4 gives a scale of 3.
    p.scale = (std::hypot(l(0, 0), l(1, 0)) + std::hypot(l(0, 1), l(1, 1))) / 2.0;
    // A negative determinant means the map flips orientation: (x, y) to (x, -y) gives 1 * -1 - 0 =
    // -1.
    p.mirrors = l(0, 0) * l(1, 1) - l(0, 1) * l(1, 0) < 0;
    return p;
}

DgTextProperties Transformed(DgTextProperties p, const Matrix3d& m, const PlanPart& plan) {
    p.origin = m * p.origin;
    p.rotation += plan.turn;
    p.height *= plan.scale;
    p.length *= plan.scale;
    return p;
}

} // namespace

void TransformDgElement(DgnDatabase& db, DgElementId id, const Matrix3d& m) {
    const PlanPart plan = PlanOf(m);
    std::vector<DgElementId> components;
    {
        auto element = db.Open<DgElement>(id, DgOpenMode::ForWrite);
        DgElement* e = element.get();
        if (auto* line = dynamic_cast<DgLine*>(e)) {
            line->SetStartPoint(m * line->StartPoint());
            line->SetEndPoint(m * line->EndPoint());
        } else if (auto* multi = dynamic_cast<DgMultiPoint*>(e)) {
            std::vector<Point3d> v = multi->Vertices();
            for (Point3d& p : v)
                p = m * p;
            multi->SetVertices(std::move(v));
        } else if (auto* arc = dynamic_cast<DgArcBase*>(e)) {
            const double r = arc->Rotation();
            // The images of the arc's two unit axes; their plan lengths are the stretch of each
            // axis. At a rotation of 90 degrees, a map of 2 in x and 3 in y multiplies the primary
            // axis by 3 and the secondary by 2.
            const Vector3d u = m.linear() * Vector3d(std::cos(r), std::sin(r), 0);
            const Vector3d w = m.linear() * Vector3d(-std::sin(r), std::cos(r), 0);
            arc->SetOrigin(m * arc->Origin());
            arc->SetAxes(arc->PrimaryAxis() * std::hypot(u.x(), u.y()),
                         arc->SecondaryAxis() * std::hypot(w.x(), w.y()));
            arc->SetRotation(std::atan2(u.y(), u.x()));
            // The rotation follows the primary axis, so a flip has to show in the angles: a start
            // of 30 with a sweep of 60 becomes -30 with -60.
            if (plan.mirrors) arc->SetAngles(-arc->StartAngle(), -arc->SweepAngle());
        } else if (auto* text = dynamic_cast<DgText*>(e)) {
            text->SetTextProperties(Transformed(text->TextProperties(), m, plan));
        } else if (auto* raster = dynamic_cast<DgRasterAttachmentHeader*>(e)) {
            raster->AssertWriteEnabled();
            raster->m_origin = m * raster->m_origin;
            // Vectors take the linear part alone, as a translation would change their length and
            // direction.
            raster->m_u = m.linear() * raster->m_u;
            raster->m_v = m.linear() * raster->m_v;
        } else if (auto* tag = dynamic_cast<DgTagElement*>(e)) {
            tag->SetOrigin(m * tag->Origin());
            tag->SetOffset(m.linear() * tag->Offset());
            tag->SetRotation2d(tag->Rotation2d() + plan.turn);
            tag->SetHeightMultiplier(tag->HeightMultiplier() * plan.scale);
            tag->SetLengthMultiplier(tag->LengthMultiplier() * plan.scale);
        }
        if (auto* node = dynamic_cast<DgTextNode*>(e)) {
            node->SetTextProperties(Transformed(node->TextProperties(), m, plan));
        } else if (auto* cell = dynamic_cast<DgCellHeader*>(e)) {
            const auto& t = cell->Transformation();
            Eigen::Matrix3d own;
            own << t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8];
            // The map stands on the left, so the cell's own placement acts first. The nine numbers
            // are read and written back row by row.
            const Eigen::Matrix3d made = m.linear() * own;
            cell->SetOrigin(m * cell->Origin());
            cell->SetTransformation({made(0, 0), made(0, 1), made(0, 2), made(1, 0), made(1, 1), made(1, 2),
                                     made(2, 0), made(2, 1), made(2, 2)});
        }
        if (auto* complex = dynamic_cast<DgComplexElement*>(e)) components = complex->Components();
    }
    // The block above has ended, so the header's handle is gone before its components are opened
    // in turn.
    for (DgElementId part : components)
        TransformDgElement(db, part, m);
}

} // namespace platform::drawing
