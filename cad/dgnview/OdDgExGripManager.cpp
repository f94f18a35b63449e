/*
 * Builds the grips of the selected DGN elements from their snap points, finds the one under a
 * click and lets the console drag it. SelectionSetChanged fills m_grips, which GripAt and Draw
 * then read, so it has to run again whenever the selection or its geometry changes. OnMouseDown
 * hands DragGrip callbacks that read the element, move it through Move and log the result through
 * RecordDrawingElement. Undo has two forms: lines and multi-point elements get their points back,
 * while other elements are carried back by the opposite vector.
 */
#include "cad/dgnview/OdDgExGripManager.h"

#include "cad/XGripSet.h"
#include "cad/dwgview/OdExGripManager.h"
#include "document/XUndoRecording.h"
#include "entities/XEntity.h"
#include "platform/drawing/DgDraw.h"
#include "platform/drawing/DgEditor.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgTransform.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/OsnapPoints.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace platform::drawing;

namespace {

// The points of a line or a line string, all a grip changes in one: kept,
// they put it back exactly. None for any other element, which a grip
// carries whole.
std::optional<std::vector<Point3d>> PointsOf(const DgElementId& id) {
    // A DrawingError from this open passes to the caller; RecordDrawingElement catches it.
    auto e = id.Open<DgElement>(DgOpenMode::ForRead);
    if (const auto* line = dynamic_cast<const DgLine*>(e.get()))
        return std::vector<Point3d>{line->StartPoint(), line->EndPoint()};
    if (const auto* multi = dynamic_cast<const DgMultiPoint*>(e.get())) return multi->Vertices();
    return std::nullopt;
}

void PutPointsBack(const DgElementId& id, const std::vector<Point3d>& points) {
    try {
        // Undo and redo steps can run long after the drag, when the element may be erased; it is
        // then left alone.
        if (!id.IsValid() || id.IsErased()) return;
        auto e = id.Open<DgElement>(DgOpenMode::ForWrite);
        // The size test guards points[1] below.
        if (auto* line = dynamic_cast<DgLine*>(e.get()); line && points.size() == 2) {
            line->SetStartPoint(points[0]);
            line->SetEndPoint(points[1]);
        } else if (auto* multi = dynamic_cast<DgMultiPoint*>(e.get())) {
            multi->SetVertices(points);
        }
    } catch (const DrawingError&) {
        // Gone with its database since: nothing to put back.
    }
}

void Carry(const DgElementId& id, const Vector3d& by) {
    try {
        if (!id.IsValid() || id.IsErased()) return;
        Matrix3d move = Matrix3d::Identity();
        move.translate(by);
        TransformDgElement(*id.GetDatabase(), id, move);
    } catch (const DrawingError&) {
    }
}

} // namespace

void OdDgExGripManager::SelectionSetChanged() {
    m_grips.clear();
    // The list is already cleared here, so without an editor or database no old grips remain.
    if (!m_pEditor || !m_pEditor->GetDatabase()) return;
    DgnDatabase& db = *m_pEditor->GetDatabase();
    for (const DgElementId& id : m_pEditor->Selection()) {
        if (!id.IsValid() || id.IsErased()) continue;
        try {
            auto e = db.Open<DgElement>(id);
            kst::grips::AppendSnapGrips(m_grips, id, [&](OsnapKind kind, std::vector<Point3d>& points) {
                GetDgOsnapPoints(*e, kind, Point3d(0, 0, 0), nullptr, points);
            });
        } catch (const DrawingError&) {
            // An element that cannot be opened has no grip.
        }
    }
}

int OdDgExGripManager::GripAt(int x, int y) const {
    GsView* view = m_pEditor ? m_pEditor->ActiveView() : nullptr;
    if (!view || m_grips.empty()) return -1;
    // The index found in this list is used on m_grips in OnMouseDown, so both must keep the same
    // order and length.
    const std::vector<Point3d> points = kst::grips::PointsOfGrips(m_grips);
    const auto toDevice = view->WorldToDeviceMatrix();
    return OdExGripManager::IndexAt(points, x, y, m_nGripSize, [&](const Point3d& p, int& gx, int& gy) {
        const Point3d d = GsView::Transform(toDevice, p);
        // Rounding an infinite or NaN coordinate to an integer has no defined value, so such a
        // point is reported as having no device position.
        if (!std::isfinite(d.x()) || !std::isfinite(d.y())) return false;
        gx = static_cast<int>(std::lround(d.x()));
        gy = static_cast<int>(std::lround(d.y()));
        return true;
    });
}

bool OdDgExGripManager::OnMouseDown(int x, int y) {
    const int at = GripAt(x, y);
    if (at < 0) return false;
    if (m_pIO) {
        // A copy, because SelectionSetChanged empties m_grips and a reference into it would then
        // dangle.
        const Grip taken = m_grips[static_cast<std::size_t>(at)];
        // An element of the drawing alone is kept as its points.
        kst::grips::DragGrip(
            *m_pIO, m_pDoc,
            [&] {
                return XEntity::FromDgElement(
                    m_pEditor->GetDatabase()->Open<DgElement>(taken.element, DgOpenMode::ForRead).get());
            },
            [&] { return PointsOf(taken.element); }, [&](const Point3d& to) { Move(taken, to); },
            [&](const Point3d& to, const std::optional<std::vector<Point3d>>& before) {
                RecordDrawingElement(taken, to, before);
            });
        ++m_nDrags;
        // The drag may have changed the geometry, so the grips are read again from the elements.
        SelectionSetChanged();
    }
    return true;
}

void OdDgExGripManager::RecordDrawingElement(const Grip& grip, const Point3d& to,
                                             const std::optional<std::vector<Point3d>>& before) {
    XUndoRecording* recorder = GetUndoRecording();
    if (!recorder) return;
    const DgElementId id = grip.element;
    // Points are present for a line even when a middle grip carried it whole, so comparing before
    // and after covers both kinds of move.
    if (before) {
        std::optional<std::vector<Point3d>> after;
        try {
            after = PointsOf(id);
        } catch (const DrawingError&) {
        }
        if (!after) {
            EndUndoHistory(*m_pDoc);
            return;
        }
        // Checked before the record is started, so a drag that ends where it began leaves no empty
        // step.
        if (*after == *before) return;
        ::StartUndoRecord(*m_pDoc);
        // Both steps hold their own copies of the id and points and nothing of this manager, so
        // they do not depend on its lifetime.
        recorder->Record(
            *m_pDoc, [id, was = *before] { PutPointsBack(id, was); },
            [id, is = *after] { PutPointsBack(id, is); });
        return;
    }
    // Without kept points Move has shifted the whole element by this same vector. A grip dragged
    // from (2,3,0) to (5,3,0) gives (3,0,0), and undo carries by (-3,0,0).
    const Vector3d by = to - grip.point;
    if (by.isZero(0)) return;
    ::StartUndoRecord(*m_pDoc);
    recorder->Record(
        *m_pDoc, [id, by] { Carry(id, -by); }, [id, by] { Carry(id, by); });
}

// The grip's point must still be where the element has it, since vertex matching and the
// translation are both measured from it.
void OdDgExGripManager::Move(const Grip& grip, const Point3d& to) {
    DgnDatabase& db = *m_pEditor->GetDatabase();
    const bool vertex =
        grip.kind == static_cast<int>(OsnapKind::kEnd) || grip.kind == static_cast<int>(OsnapKind::kNode);
    if (vertex) {
        // The element is open for writing only within this block, so the handle is released before
        // TransformDgElement works on the same element.
        auto e = db.Open<DgElement>(grip.element, DgOpenMode::ForWrite);
        if (auto* line = dynamic_cast<DgLine*>(e.get())) {
            // For a line from (0,0,0) to (10,0,0), a grip at (10,0,0) is 10 away from the start,
            // so the end moves. If both ends coincide, the start moves.
            if ((line->StartPoint() - grip.point).norm() < 1e-9)
                line->SetStartPoint(to);
            else
                line->SetEndPoint(to);
            return;
        }
        if (auto* multi = dynamic_cast<DgMultiPoint*>(e.get())) {
            std::vector<Point3d> vertices = multi->Vertices();
            // Stays false when no vertex lies within 1e-9 of the grip; the element is then carried
            // whole below.
            bool moved = false;
            // A closed shape repeats its first vertex as its last: both move.
            for (Point3d& v : vertices)
                if ((v - grip.point).norm() < 1e-9) v = to, moved = true;
            if (moved) {
                multi->SetVertices(std::move(vertices));
                return;
            }
        }
    }
    // Any other grip carries its element.
    Matrix3d move = Matrix3d::Identity();
    move.translate(to - grip.point);
    TransformDgElement(db, grip.element, move);
}

void OdDgExGripManager::Draw(ViewportDrawer& drawer) const {
    // The size is the one GripAt tests with, so the drawn squares and the clickable area change
    // together.
    OdExGripManager::DrawSquares(drawer, kst::grips::PointsOfGrips(m_grips), m_nGripSize);
}
