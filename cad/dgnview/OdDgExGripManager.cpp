#include "cad/dgnview/OdDgExGripManager.h"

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

void OdDgExGripManager::SelectionSetChanged() {
    m_grips.clear();
    if (!m_pEditor || !m_pEditor->GetDatabase()) return;
    DgnDatabase& db = *m_pEditor->GetDatabase();
    std::vector<Point3d> points;
    for (const DgElementId& id : m_pEditor->Selection()) {
        if (!id.IsValid() || id.IsErased()) continue;
        try {
            auto e = db.Open<DgElement>(id);
            // Only the element's own grips can repeat one of its points: a
            // large selection is not searched whole for each point.
            const std::size_t first = m_grips.size();
            // No grip in the middle of a line: a click there picks again.
            for (OsnapKind kind :
                 {OsnapKind::kEnd, OsnapKind::kCenter, OsnapKind::kNode, OsnapKind::kInsertion}) {
                points.clear();
                GetDgOsnapPoints(*e, kind, Point3d(0, 0, 0), nullptr, points);
                for (const Point3d& p : points) {
                    const bool known =
                        std::any_of(m_grips.begin() + static_cast<std::ptrdiff_t>(first), m_grips.end(),
                                    [&](const Grip& g) { return (g.point - p).norm() < 1e-9; });
                    if (!known) m_grips.push_back({id, p, static_cast<int>(kind)});
                }
            }
        } catch (const DrawingError&) {
            // An element that cannot be opened has no grip.
        }
    }
}

int OdDgExGripManager::GripAt(int x, int y) const {
    GsView* view = m_pEditor ? m_pEditor->ActiveView() : nullptr;
    if (!view || m_grips.empty()) return -1;
    std::vector<Point3d> points;
    for (const Grip& g : m_grips)
        points.push_back(g.point);
    const auto toDevice = view->WorldToDeviceMatrix();
    return OdExGripManager::IndexAt(points, x, y, m_nGripSize, [&](const Point3d& p, int& gx, int& gy) {
        const Point3d d = GsView::Transform(toDevice, p);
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
        const Grip taken = m_grips[static_cast<std::size_t>(at)];
        const Point3d to = RequestPoint(*m_pIO, "Spécifiez le point d'étirement:", kInputBeginDrag, "");
        // As in the DWG view: one step for an element of the site, the
        // history ended for one of the drawing alone.
        XEntity* owner = nullptr;
        if (m_pDoc) try {
                owner = XEntity::FromDgElement(
                    m_pEditor->GetDatabase()->Open<DgElement>(taken.element, DgOpenMode::ForRead).get());
            } catch (const DrawingError&) {
            }
        std::optional<XEntityEditStep> step;
        if (owner) step.emplace(*m_pDoc, std::vector<XEntity*>{owner});
        Move(taken, to);
        if (step)
            step->Commit();
        else if (m_pDoc)
            EndUndoHistory(*m_pDoc);
        ++m_nDrags;
        SelectionSetChanged();
    }
    return true;
}

void OdDgExGripManager::Move(const Grip& grip, const Point3d& to) {
    DgnDatabase& db = *m_pEditor->GetDatabase();
    const bool vertex =
        grip.kind == static_cast<int>(OsnapKind::kEnd) || grip.kind == static_cast<int>(OsnapKind::kNode);
    if (vertex) {
        auto e = db.Open<DgElement>(grip.element, DgOpenMode::ForWrite);
        if (auto* line = dynamic_cast<DgLine*>(e.get())) {
            if ((line->StartPoint() - grip.point).norm() < 1e-9)
                line->SetStartPoint(to);
            else
                line->SetEndPoint(to);
            return;
        }
        if (auto* multi = dynamic_cast<DgMultiPoint*>(e.get())) {
            std::vector<Point3d> vertices = multi->Vertices();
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
    std::vector<Point3d> points;
    for (const Grip& g : m_grips)
        points.push_back(g.point);
    OdExGripManager::DrawSquares(drawer, points, m_nGripSize);
}
