#include "cad/dwgview/OdExGripManager.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/Editor.h"
#include "platform/drawing/OsnapPoints.h"

#include <algorithm>
#include <cmath>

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
            for (OsnapKind kind :
                 {OsnapKind::kEnd, OsnapKind::kCenter, OsnapKind::kNode, OsnapKind::kInsertion}) {
                points.clear();
                GetOsnapPoints(*e, kind, Point3d(0, 0, 0), nullptr, points);
                for (const Point3d& p : points) {
                    const bool known = std::any_of(m_grips.begin(), m_grips.end(), [&](const Grip& g) {
                        return g.entity == o.id && (g.point - p).norm() < 1e-9;
                    });
                    if (!known) m_grips.push_back({o.id, p, static_cast<int>(kind), false, {}});
                }
            }
        } catch (const DrawingError&) {
        }
    }
}

bool OdExGripManager::OnMouseDown(int x, int y, bool) {
    if (!m_pEditor || m_grips.empty()) return false;
    for (const Grip& g : m_grips) {
        int gx = 0, gy = 0;
        if (!m_pEditor->WorldToDevice(g.point, gx, gy)) continue;
        if (std::abs(gx - x) > m_nGripSize || std::abs(gy - y) > m_nGripSize) continue;
        if (m_pIO) {
            const Grip taken = g;
            const Point3d to = RequestPoint(*m_pIO, "Spécifiez le point d'étirement:", kInputBeginDrag, "");
            Move(taken, to);
            ++m_nDrags;
            SelectionSetChanged();
        }
        return true;
    }
    return false;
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
    if (m_grips.empty()) return;
    double px = 1, py = 1;
    drawer.PixelDensity(m_grips.front().point, px, py);
    const double s = m_nGripSize / (px > 0 ? px : 1);
    drawer.SetTrueColor(0xFF0000); // blue (0x00BBGGRR)
    for (const Grip& g : m_grips)
        drawer.Polyline({drawer.EyeToWorld(g.point, -s, -s), drawer.EyeToWorld(g.point, s, -s),
                         drawer.EyeToWorld(g.point, s, s), drawer.EyeToWorld(g.point, -s, s)},
                        true);
}
