// The faces of a surface by position in its face list, with a plan grid
// over their boxes: "the first face that holds this point" and "the faces
// that may meet this box, in list order" without walking the whole list.
//
// Faces appended to the surface are registered with Add, in the order they
// are appended, so positions stay the list's. A face changed in place keeps
// the cells of its old box; the callers only shrink faces, so the cells
// still cover it.
#pragma once

#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/PlanGrid.h"
#include "surfaces/terrain/XSurfaceMesh.h"

#include <algorithm>
#include <vector>

class FaceIndex {
public:
    explicit FaceIndex(const XPolyline& surface)
        : m_grid(
              [&] {
                  double e[6] = {0, 0, 0, 0, 0, 0};
                  GetMeshExtents(surface, e); // also brings every face's box up to date
                  return PlanGrid::CellFor(e[2] - e[0], e[3] - e[1], surface.GetFaceList().size());
              }(),
              surface.GetFaceList().size()) {
        m_faces.reserve(surface.GetFaceList().size());
        for (const auto& face : surface.GetFaceList())
            Add(face.get());
    }

    std::uint32_t Add(XMaille* face) {
        const XEntityExtents& e = face->GetExtents();
        const auto position = static_cast<std::uint32_t>(m_faces.size());
        m_grid.Insert(position, e.xmin - kMargin, e.ymin - kMargin, e.xmax + kMargin, e.ymax + kMargin);
        m_faces.push_back(face);
        return position;
    }
    XMaille* At(std::uint32_t position) const { return m_faces[position]; }
    std::size_t Size() const { return m_faces.size(); }

    // The positions of the faces whose boxes may meet the box, rising.
    void Near(double xmin, double ymin, double xmax, double ymax, std::vector<std::uint32_t>& out) const {
        out.clear();
        if (m_grid.ForEachIn(xmin, ymin, xmax, ymax, [&](std::uint32_t k) { out.push_back(k); })) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
            return;
        }
        for (std::uint32_t k = 0; k < m_faces.size(); ++k)
            out.push_back(k);
    }

    // The first face, at or after a position, whose point location holds
    // (x, y) (XMaille::LocatePoint not 0); its position, or Size() when none.
    std::uint32_t FirstHolding(double x, double y, int& location) const {
        Near(x, y, x, y, m_scratch);
        for (std::uint32_t k : m_scratch) {
            location = m_faces[k]->LocatePoint(x, y);
            if (location != 0) return k;
        }
        location = 0;
        return static_cast<std::uint32_t>(m_faces.size());
    }

private:
    // The point location's own tolerance.
    static constexpr double kMargin = 0.0001;
    PlanGrid m_grid;
    std::vector<XMaille*> m_faces;
    mutable std::vector<std::uint32_t> m_scratch;
};
