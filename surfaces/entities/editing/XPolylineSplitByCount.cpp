// Cutting a polyline into pieces of a bounded vertex count, for programs
// that refuse long polylines.
#include "surfaces/entities/XPolyline.h"

#include "entities/XEntityDocument.h"

#include <memory>

int XPolyline::SplitByVertexCount(int n) {
    if (m_vertices.empty() || n < 2 || !m_pDoc) return 0;
    int placed = 0;
    auto newPiece = [this] {
        auto piece = std::make_unique<XPolyline>(m_extents);
        CopyProperties(*piece);
        piece->m_pDoc = m_pDoc;
        piece->SetClosed(false);
        return piece;
    };
    auto copyOf = [](const XVertex& v) { return std::unique_ptr<XVertex>(static_cast<XVertex*>(v.Clone())); };
    // An open polyline's last vertex starts no segment: an arc left on it
    // would stand for an edge that is not there.
    auto place = [&](std::unique_ptr<XPolyline> piece) {
        piece->m_vertices.back()->m_bulge = 0;
        piece->UpdateExtents();
        m_pDoc->AddEntityToLayer(m_pLayer, piece.release(), false, true);
        ++placed;
    };
    std::unique_ptr<XPolyline> piece = newPiece();
    for (const auto& v : m_vertices) {
        piece->AddVertex(copyOf(*v));
        if (static_cast<int>(piece->m_vertices.size()) == n) {
            std::unique_ptr<XPolyline> next = newPiece();
            next->AddVertex(copyOf(*v));
            place(std::move(piece));
            piece = std::move(next);
        }
    }
    if (IsClosed()) {
        auto first = copyOf(*m_vertices.front());
        first->m_bulge = 0;
        piece->AddVertex(std::move(first));
    }
    if (piece->m_vertices.size() > 1) place(std::move(piece));
    return placed;
}
