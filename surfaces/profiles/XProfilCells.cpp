// The cells of the rows built and reshaped: one per segment, along
// alignments, curves and slope breaks, merged, split, and a boundary put at
// one chainage in every row. Chainages come from one table per call, never
// from a walk per vertex, so that long generatrices stay quick.
#include "entities/XEntityDocument.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/profiles/XProfil.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kTolerance = 1e-5;

bool SamePlan(const XVertex& a, const XVertex& b) {
    return std::fabs(a.m_x - b.m_x) < kTolerance && std::fabs(a.m_y - b.m_y) < kTolerance;
}

double Bearing(const XVertex& from, const XVertex& to) {
    return std::atan2(to.m_y - from.m_y, to.m_x - from.m_x);
}

// Two bearings within the tolerance, across the half turn as well.
bool SameBearing(double a, double b) {
    return std::fabs(std::remainder(a - b, 2 * M_PI)) <= kTolerance;
}

// Whether the cell from anchor goes on past cur towards next, judged on
// what starts at anchor and at cur: one direction, or one arc.
bool GoesOn(const XVertex& anchor, const XVertex& cur, const XVertex& next) {
    const bool arcAnchor = anchor.IsArc(), arcCur = cur.IsArc();
    if (!arcAnchor && !arcCur) return SameBearing(Bearing(anchor, cur), Bearing(anchor, next));
    if (arcAnchor != arcCur) return false;
    return std::fabs(anchor.m_arcCentre[0] - cur.m_arcCentre[0]) <= kTolerance &&
           std::fabs(anchor.m_arcCentre[1] - cur.m_arcCentre[1]) <= kTolerance &&
           std::fabs(anchor.m_radius - cur.m_radius) <= kTolerance;
}

// A row's cells deleted and its generatrix walked once, for cells added by
// vertex position; none without a generatrix of two vertices.
struct Partition {
    CLigneProfil& row;
    CProfilChainages table;
    void Add(std::size_t a, std::size_t b) const {
        row.AddCell(const_cast<XVertex*>(table.order[a]), const_cast<XVertex*>(table.order[b]));
    }
};

std::optional<Partition> StartPartition(CLigneProfil& row) {
    row.DeleteCells();
    const XPolyline* polyline = row.GetPolyline();
    if (!polyline || polyline->GetVertexList().size() < 2) return std::nullopt;
    return Partition{row, CProfilChainages(*polyline)};
}

} // namespace

// ---- Row -------------------------------------------------------------------

void CLigneProfil::DeleteCells() {
    while (!m_cells.empty())
        m_cells.pop_back();
}

int CLigneProfil::IndexOfCell(const CCellProfil* cell) const {
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].get() == cell) return static_cast<int>(i);
    return -1;
}

void CLigneProfil::RebuildCells(double tolerance, const XVertex* startVertex) {
    const auto walk = StartPartition(*this);
    if (!walk) return;
    const CProfilChainages& table = walk->table;
    const std::vector<const XVertex*>& v = table.order;
    const std::size_t n = v.size();
    const auto add = [&walk](std::size_t a, std::size_t b) { walk->Add(a, b); };

    bool smoothing = tolerance > 0 && !startVertex;
    bool ended = false;
    std::size_t prev = 0, anchor = 0;
    for (std::size_t cur = 1; cur < n; prev = cur, ++cur) {
        if (tolerance > 0 && v[prev] == startVertex) {
            smoothing = true;
            anchor = prev;
            if (cur + 1 == n) {
                add(prev, cur);
                ended = true;
                break;
            }
            continue;
        }
        if (!smoothing) {
            add(prev, cur);
            continue;
        }
        if (prev == anchor) continue;
        const double d0 = table.lengths[anchor], d1 = table.lengths[cur];
        if (d1 - d0 <= 0) continue;
        const double za = v[anchor]->m_z, zc = v[cur]->m_z;
        for (std::size_t w = anchor; w <= cur; ++w) {
            const double chord = za + (zc - za) * (table.lengths[w] - d0) / (d1 - d0);
            if (std::fabs(v[w]->m_z - chord) > tolerance) {
                add(anchor, prev);
                anchor = prev;
                break;
            }
        }
    }
    if (smoothing && !ended) add(anchor, n - 1);
    if (table.closed) add(n - 1, 0);
}

void CLigneProfil::PartitionCells(bool withSlopeBreaks) {
    const auto walk = StartPartition(*this);
    if (!walk) return;
    const CProfilChainages& table = walk->table;
    const std::vector<const XVertex*>& v = table.order;
    const std::size_t n = v.size();
    const auto add = [&walk](std::size_t a, std::size_t b) { walk->Add(a, b); };
    const std::vector<double>& d = table.lengths;

    std::size_t anchor = 0;
    // The vertices between the first and the last: the closing segment of a
    // closed generatrix gets no cell.
    for (std::size_t cur = 1; cur + 1 < n; ++cur) {
        const std::size_t prev = cur - 1, next = cur + 1;
        if (cur == anchor) continue;
        if (withSlopeBreaks) {
            if (SamePlan(*v[cur], *v[prev]) && std::fabs(v[cur]->m_z - v[prev]->m_z) > kTolerance) {
                // A vertical drop: it belongs to the next cell.
                if (anchor != prev) {
                    add(anchor, prev);
                    anchor = cur;
                }
                continue;
            }
            const double da = d[anchor], dc = d[cur], dn = d[next];
            const bool flat = std::fabs(dc - da) <= kTolerance || std::fabs(dn - da) <= kTolerance;
            if (!flat) {
                const double s1 = (v[cur]->m_z - v[anchor]->m_z) / (dc - da);
                const double s2 = (v[next]->m_z - v[anchor]->m_z) / (dn - da);
                if (std::fabs(s1 - s2) > kTolerance) {
                    add(anchor, cur);
                    anchor = cur;
                    continue;
                }
            }
        }
        if (!GoesOn(*v[anchor], *v[cur], *v[next])) {
            add(anchor, cur);
            anchor = cur;
        }
    }
    add(anchor, n - 1);
}

bool CLigneProfil::SplitCellAt(double chainage) {
    XPolyline* polyline = GetPolyline();
    if (!polyline) return false;
    double point[3] = {0, 0, 0}, direction = 0, z = 0;
    if (!polyline->GetPointAtDistance(chainage, point, direction, z)) return false;
    const int index = polyline->GetNearestVertexIndex(point, 1);
    if (index < 1) return false;
    XVertex* vertex = polyline->GetVertexAt(index, nullptr, nullptr);
    if (!vertex) return false;
    const CProfilChainages table(*polyline);
    for (std::size_t k = 0; k < m_cells.size(); ++k) {
        CCellProfil& cell = *m_cells[k];
        if (!cell.IsLinked()) continue;
        if (!(table.At(cell.m_pPremier) < chainage && chainage < table.At(cell.m_pFin, true))) continue;
        if (vertex == cell.m_pPremier || vertex == cell.m_pFin) return true;
        // Only a vertex inside the cell's stretch splits it.
        const double at = table.At(vertex);
        if (!(table.At(cell.m_pPremier) < at && at < table.At(cell.m_pFin, true))) return false;
        auto split = std::make_unique<CCellProfil>(this, vertex, cell.m_pFin);
        cell.m_pFin = vertex;
        m_cells.insert(m_cells.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(split));
        return true;
    }
    return false;
}

// ---- Cell ------------------------------------------------------------------

bool CCellProfil::MergeBySmoothing() {
    CLigneProfil* row = m_pLigne;
    if (!row) return false;
    double tolerance = 0.05;
    XEntityDocument* doc = row->m_pProfil ? row->m_pProfil->m_pDoc : nullptr;
    if (doc && !doc->SaisieGenerique(GetString(33316), tolerance)) return false;
    // The rebuild deletes this cell.
    const XVertex* start = m_pPremier;
    row->RebuildCells(tolerance, start);
    return true;
}

bool CCellProfil::MergeWithNext() {
    CLigneProfil* row = m_pLigne;
    if (!row) return false;
    const int k = row->IndexOfCell(this);
    if (k < 0 || static_cast<std::size_t>(k) + 1 >= row->m_cells.size()) return false;
    m_pFin = row->m_cells[static_cast<std::size_t>(k) + 1]->m_pFin;
    row->m_cells.erase(row->m_cells.begin() + k + 1);
    return true;
}

bool CCellProfil::RemoveMerge() {
    CLigneProfil* row = m_pLigne;
    if (!row || !m_pPremier || !m_pFin || !m_pFin->m_pOwner) return false;
    const int k = row->IndexOfCell(this);
    if (k < 0) return false;
    const XPolyline& polyline = *m_pFin->m_pOwner;
    // The segments walked back from the end, gathered before anything
    // changes: a stretch that never reaches the start is left as it is.
    std::vector<std::unique_ptr<CCellProfil>> added;
    XVertex* e = m_pFin;
    XVertex* p = polyline.GetPreviousVertex(e);
    const std::size_t limit = polyline.GetVertexList().size();
    while (p != m_pPremier) {
        if (!p || added.size() > limit) return false;
        added.push_back(std::make_unique<CCellProfil>(row, p, e));
        e = p;
        p = polyline.GetPreviousVertex(e);
    }
    m_pFin = e;
    // Walked back, so each goes in right after this cell.
    for (auto& cell : added)
        row->m_cells.insert(row->m_cells.begin() + k + 1, std::move(cell));
    return true;
}

// ---- Profile ---------------------------------------------------------------

int XProfil::IndexOfGeneratrice(const CGeneratriceProfil* generatrix) const {
    for (std::size_t i = 0; i < m_generatrices.size(); ++i)
        if (m_generatrices[i].get() == generatrix) return static_cast<int>(i);
    return -1;
}

bool XProfil::CreateLigneCoteAtPK() {
    double chainage = 0;
    if (m_pDoc && !m_pDoc->SaisieGenerique(GetString(33317), chainage)) return false;
    if (m_generatrices.empty()) return false;
    const XPolyline* axis = m_generatrices.front()->GetPolyline();
    const double total = axis ? CProfilChainages(*axis).Total() : 0;
    if (chainage <= 0 || chainage > total) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(53516));
        return false;
    }
    for (auto& g : m_generatrices) {
        XPolyline* source = g->GetPolyline();
        if (!source) continue;
        double point[3] = {0, 0, 0}, direction = 0, z = 0;
        if (!source->GetPointAtDistance(chainage, point, direction, z)) continue;
        if (source->InsertVertexAt(point, 0.0001)) continue;
        // A vertex already standing there is the boundary wanted.
        if (!source->FindVertexAtPoint(point, false)) return false;
    }
    for (auto& row : m_lignes)
        row->SplitCellAt(chainage);
    return true;
}

void XProfil::Reverse() {
    for (auto& g : m_generatrices)
        if (XPolyline* source = g->GetPolyline()) source->Reverse();
    for (auto& row : m_lignes)
        row->RebuildCells(0, nullptr);
    GenerateDessin();
}
