#include "surfaces/profiles/XProfil.h"

#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>

CCellProfil& CLigneProfil::AddCell(XVertex* first, XVertex* end) {
    auto cell = std::make_unique<CCellProfil>();
    cell->m_pPremier = first;
    cell->m_pFin = end;
    cell->m_pLigne = this;
    m_cells.push_back(std::move(cell));
    return *m_cells.back();
}

XProfil::XProfil() {
    m_nKind = kKind;
}

XProfil::~XProfil() = default;

CLigneProfil& XProfil::AddLigne(XPolyline* polyline, double height) {
    auto line = std::make_unique<CLigneProfil>();
    line->m_pPolyline = polyline;
    line->m_dHauteur = height;
    m_lignes.push_back(std::move(line));
    return *m_lignes.back();
}

CCellProfil* XProfil::GetLigneAtIndex(int index) const {
    if (index <= 0) return nullptr;
    int row = 1;
    for (const auto& line : m_lignes) {
        const int cells = static_cast<int>(line->m_cells.size());
        if (index == row) return nullptr;
        if (index <= row + cells) return line->m_cells[static_cast<std::size_t>(index - row - 1)].get();
        row += cells + 1;
    }
    return nullptr;
}

bool XProfil::GetLignePosition(const CLigneProfil* line, double point[3]) const {
    double above = 0;
    for (const auto& own : m_lignes) {
        if (own.get() == line) {
            point[0] = m_dX;
            point[1] = m_dY - above * m_dEchelle / 1000.0;
            point[2] = m_dZ;
            return true;
        }
        above += own->m_dHauteur;
    }
    return false;
}

bool XProfil::EditSettings() {
    return false;
}

bool XProfil::EditLignes() {
    return false;
}

bool XProfil::EditGeneratrices() {
    return false;
}

void XProfil::GenerateDessin() {
    UpdateExtents();
}

XVertex* GetNextVertex(const XVertex& vertex) {
    const XPolyline* polyline = vertex.m_pOwner;
    if (!polyline) return nullptr;
    const auto& list = polyline->GetVertexList();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == &vertex; });
    if (it == list.end()) return nullptr;
    auto next = std::next(it);
    if (next != list.end()) return next->get();
    return polyline->IsClosed() && list.size() > 1 ? list.front().get() : nullptr;
}

void SetSlopeTo(XVertex& from, double slope, XVertex& to) {
    const XPolyline* polyline = from.m_pOwner;
    if (!polyline || to.m_pOwner != polyline || &from == &to) return;
    const auto& list = polyline->GetVertexList();
    const auto start =
        std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == &from; });
    const auto end = std::find_if(start, list.end(), [&](const auto& v) { return v.get() == &to; });
    if (start == list.end() || end == list.end()) return;
    const double base = polyline->GetLengthToVertex(&from, false);
    for (auto it = std::next(start);; ++it) {
        XVertex& vertex = **it;
        vertex.m_z = from.m_z + slope * (polyline->GetLengthToVertex(&vertex, false) - base);
        if (it == end) break;
    }
}
