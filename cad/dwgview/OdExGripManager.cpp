#include "cad/dwgview/OdExGripManager.h"

#include "document/XUndoRecording.h"
#include "entities/XEntity.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/Editor.h"
#include "platform/drawing/OsnapPoints.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace platform::drawing;

void OdExGripManager::SelectionSetChanged() {
    m_grips.clear();
    if (!m_pEditor || !m_pEditor->GetDatabase()) return;
    Database& db = *m_pEditor->GetDatabase();
    std::vector<Point3d> points;
    for (const SelectedObject& o : m_pEditor->WorkingSet().Objects()) {
        try {
            auto e = db.Open<DbEntity>(o.id);
            if (GripPointsExtension* extension = FindGripPointsExtension(*e)) {
                std::vector<GripData> data;
                if (extension->GetGripPoints(*e, data, 0, m_nGripSize, Vector3d::UnitZ(), 0) == kGripOk)
                    for (const GripData& d : data)
                        m_grips.push_back({o.id, d.point, 0, true, d});
                continue;
            }
            // No grip in the middle of a line: a click there picks again.
            // Only the entity's own grips can repeat one of its points.
            const std::size_t first = m_grips.size();
            for (OsnapKind kind :
                 {OsnapKind::kEnd, OsnapKind::kCenter, OsnapKind::kNode, OsnapKind::kInsertion}) {
                points.clear();
                GetOsnapPoints(*e, kind, Point3d(0, 0, 0), nullptr, points);
                for (const Point3d& p : points) {
                    const bool known =
                        std::any_of(m_grips.begin() + static_cast<std::ptrdiff_t>(first), m_grips.end(),
                                    [&](const Grip& g) { return (g.point - p).norm() < 1e-9; });
                    if (!known) m_grips.push_back({o.id, p, static_cast<int>(kind), false, {}});
                }
            }
        } catch (const DrawingError&) {
        }
    }
}

bool OdExGripManager::OnMouseDown(int x, int y, bool) {
    if (!m_pEditor || m_grips.empty()) return false;
    std::vector<Point3d> points;
    for (const Grip& g : m_grips)
        points.push_back(g.point);
    const int at = IndexAt(points, x, y, m_nGripSize, [this](const Point3d& p, int& gx, int& gy) {
        return m_pEditor->WorldToDevice(p, gx, gy);
    });
    if (at < 0) return false;
    if (m_pIO) {
        const Grip taken = m_grips[static_cast<std::size_t>(at)];
        const Point3d to = RequestPoint(*m_pIO, "Spécifiez le point d'étirement:", kInputBeginDrag, "");
        // The site's entity reads its mirror back as it moves: the step keeps
        // it as it was. An object of the drawing alone has nothing to put it
        // back from, so the history ends before an undo could pass over it.
        XEntity* owner = nullptr;
        if (m_pDoc) try {
                owner = XEntity::FromDbObject(m_pEditor->GetDatabase()->Open<DbEntity>(taken.entity).get());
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

int OdExGripManager::IndexAt(const std::vector<Point3d>& points, int x, int y, int size,
                             const std::function<bool(const Point3d&, int&, int&)>& toDevice) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        int gx = 0, gy = 0;
        if (!toDevice(points[i], gx, gy)) continue;
        if (std::abs(gx - x) <= size && std::abs(gy - y) <= size) return static_cast<int>(i);
    }
    return -1;
}

void OdExGripManager::Move(const Grip& grip, const Point3d& to) {
    Database& db = *m_pEditor->GetDatabase();
    auto e = db.Open<DbEntity>(grip.entity, OpenMode::ForWrite);
    if (grip.extension) {
        // The class's extension may have gone since the grips were made.
        if (GripPointsExtension* extension = FindGripPointsExtension(*e))
            extension->MoveGripPointsAt(*e, {&grip.data}, to - grip.point, 0);
        return;
    }
    if (auto* line = dynamic_cast<DbLine*>(e.get()); line && grip.kind == static_cast<int>(OsnapKind::kEnd)) {
        if ((line->StartPoint() - grip.point).norm() < 1e-9)
            line->SetStartPoint(to);
        else
            line->SetEndPoint(to);
        return;
    }
    // Any other grip carries its entity.
    Matrix3d move = Matrix3d::Identity();
    move.translate(to - grip.point);
    e->TransformBy(move);
}

void OdExGripManager::Draw(ViewportDrawer& drawer) const {
    std::vector<Point3d> points;
    for (const Grip& g : m_grips)
        points.push_back(g.point);
    DrawSquares(drawer, points, m_nGripSize);
}

void OdExGripManager::DrawSquares(ViewportDrawer& drawer, const std::vector<Point3d>& points, int size) {
    if (points.empty()) return;
    double px = 1, py = 1;
    drawer.PixelDensity(points.front(), px, py);
    const double s = size / (px > 0 ? px : 1);
    drawer.SetTrueColor(0xFF0000); // blue (0x00BBGGRR)
    for (const Point3d& p : points)
        drawer.Polyline({drawer.EyeToWorld(p, -s, -s), drawer.EyeToWorld(p, s, -s),
                         drawer.EyeToWorld(p, s, s), drawer.EyeToWorld(p, -s, s)},
                        true);
}
