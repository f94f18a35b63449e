#include "document/CContour.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>

namespace {
CContour::KnownPointDialog& KnownPoint() {
    static CContour::KnownPointDialog dialog;
    return dialog;
}
} // namespace

CContour::CContour() = default;

void CContour::SetKnownPointDialog(KnownPointDialog dialog) {
    KnownPoint() = std::move(dialog);
}

// The links go before the vertices they name.
CContour::~CContour() {
    m_links.clear();
}

CContourLiaison* CContour::AddLink(XVertex* vertex, CVisee* visee) {
    auto link = std::make_unique<CContourLiaison>();
    link->m_pVertex = vertex;
    link->m_pVisee = visee;
    m_links.push_back(std::move(link));
    return m_links.back().get();
}

CContourLiaison* CContour::FindLink(const XVertex* vertex) const {
    if (!vertex) return nullptr;
    for (const auto& link : m_links)
        if (link->m_pVertex == vertex) return link.get();
    return nullptr;
}

bool CContour::InsertLinkAfter(const XVertex* a, XVertex* inserted, CVisee* visee) {
    const auto at = std::find_if(m_links.begin(), m_links.end(),
                                 [&](const auto& link) { return a && link->m_pVertex == a; });
    if (at == m_links.end()) return false;
    auto link = std::make_unique<CContourLiaison>();
    link->m_pVertex = inserted;
    link->m_pVisee = visee;
    m_links.insert(std::next(at), std::move(link));
    return true;
}

void CContour::DeleteVertexEntry(const XVertex* vertex) {
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                 [&](const auto& link) { return link->m_pVertex == vertex; }),
                  m_links.end());
}

void CContour::VertexLeaving(const XVertex& vertex) {
    if (!FindLink(&vertex)) return;
    DeleteVertexEntry(&vertex);
    if (!m_bDescribing) UpdatePointsDescription();
}

bool CContour::HoldsVertex(const XVertex* vertex) const {
    const VertexList& list = GetVertexList();
    return vertex && std::any_of(list.begin(), list.end(), [&](const auto& v) { return v.get() == vertex; });
}

void CContour::UpdatePointsDescription() {
    std::string text;
    GetPointsDescription(text);
    m_strPointsDescription = text;
}

bool CContour::GetPointsDescription(std::string& text) {
    m_bDescribing = true;
    RemoveCoincidentVertices();
    m_bDescribing = false;
    text.clear();
    for (const auto& link : m_links) {
        const XVertex* v = link->m_pVertex;
        if (!link->m_pVisee || !HoldsVertex(v)) return false;
        const std::string& name = link->m_pVisee->m_strPoint;
        if (v->m_bulge == 0 || std::isnan(v->m_bulge))
            text += " " + name;
        else
            text += platform::text::Format(" R(%s, %.3lf)", name.c_str(),
                                           v->m_bulge > 0 ? std::fabs(v->m_radius) : -std::fabs(v->m_radius));
    }
    if (IsClosed() && !m_links.empty()) {
        const CContourLiaison& first = *m_links.front();
        if (!first.m_pVisee || !HoldsVertex(first.m_pVertex)) return false;
        text += " " + first.m_pVisee->m_strPoint;
    }
    return true;
}

bool CContour::PlaceInsertedVertex(const double foot[3], double at[3]) {
    m_pInsertedPoint = nullptr;
    auto* doc = dynamic_cast<CKestDoc*>(m_pDoc);
    if (!doc || !KnownPoint()) return false;
    std::string name, code;
    doc->GetNextFreePointName(name, true);
    int update = 1;
    if (!KnownPoint()(name, code, update)) return false;
    std::copy(foot, foot + 3, at);
    const std::ptrdiff_t index = doc->FindViseeIndex(name);
    if (index >= 0) {
        CVisee* known = doc->m_arrVisees[index];
        known->m_nFlags |= CVisee::kKnownXY;
        doc->UpdateDrawing(*known);
        at[0] = known->m_dXpt, at[1] = known->m_dYpt, at[2] = known->m_dZpt;
        m_pInsertedPoint = known;
        return true;
    }
    auto made = std::make_unique<CVisee>();
    made->m_strPoint = name;
    made->m_strCode = code;
    made->m_dXpt = foot[0], made->m_dYpt = foot[1], made->m_dZpt = foot[2];
    made->m_nFlags |= CVisee::kKnownXY;
    CVisee* kept = nullptr;
    doc->AddVisee(made, doc->m_arrVisees.GetCount(), 0, &kept);
    if (kept) doc->UpdateDrawing(*kept);
    m_pInsertedPoint = kept;
    return true;
}

void CContour::VertexInserted(XVertex& after, XVertex& inserted) {
    if (!m_pInsertedPoint) return;
    if (InsertLinkAfter(&after, &inserted, m_pInsertedPoint)) UpdatePointsDescription();
    m_pInsertedPoint = nullptr;
}
