/*
 * Keeps a sketch vertex in step with the observation under it and with the constraints that use
 * it. Position changes made through SetPosition, Move or Rotate2 reach a linked observation unless
 * the vertex is fixed, and refresh the extents and the mirror; the constraints follow only when
 * PropagateMove is called afterwards. The link is a pair of raw pointers, kept by LinkVisee and
 * cleared from either end when a vertex or an observation goes.
 */
#include "building/sketch/XSommetReseau.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/XViseeHolders.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"

#include <algorithm>
#include <cmath>

KST_IMPLEMENT_SERIAL(XSommetReseau, "XSommetReseau", 0)

namespace {
// An observation that goes leaves its vertex unlinked, and no longer
// holding it where its known point stood.
const bool g_releaserInstalled = [] {
    // The bool exists only so that this lambda runs during static initialisation and registers
    // both hooks.
    CVisee::SetSommetReleaser([](XSommetReseau* vertex) {
        if (vertex) vertex->m_pVisee = nullptr;
    });
    XViseeHolders::SetSommetUnfixer([](XSommetReseau* vertex) {
        if (vertex) vertex->m_bFixed = 0;
    });
    return true;
}();
} // namespace

bool IsFreePoint(const CVisee& visee) {
    // The comparison with zero is exact: a distance of 0.000001 already makes the point a measured
    // one.
    return visee.m_strStation.empty() && visee.m_dAz == 0.0 && visee.m_dDsp == 0.0;
}

bool HoldsVertex(const CVisee& visee) {
    // A free point with the known bit holds its vertex, but with the stake-out bit as well it does
    // not.
    const bool known = (visee.m_nFlags & CVisee::kKnownXY) && !(visee.m_nFlags & CVisee::kStakeOut);
    return !IsFreePoint(visee) || known;
}

XSommetReseau::XSommetReseau() {
    m_nKind = kKind;
}

XSommetReseau::XSommetReseau(double x, double y) : XSommetReseau() {
    m_x = m_xw = x;
    m_y = m_yw = y;
}

XSommetReseau::~XSommetReseau() {
    // A clone shares the observation without being its vertex, so deleting the clone must not
    // clear the original's back pointer.
    if (m_pVisee && m_pVisee->m_pSommetReseau == this) m_pVisee->m_pSommetReseau = nullptr;
}

void XSommetReseau::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteF64(m_x);
        ar.WriteF64(m_y);
        ar.WriteU8(m_bFixed);
        ar.WriteString(m_strText);
        // The link is stored as a position in the document's observation list; -1 stands for no
        // observation or one not found there.
        std::int32_t index = -1;
        if (m_pVisee)
            if (CViseeDocument* doc = dynamic_cast<CViseeDocument*>(ar.GetDocument()))
                for (std::size_t i = 0, n = doc->GetViseeCount(); i < n; ++i)
                    if (doc->GetViseeAt(i) == m_pVisee) {
                        index = std::int32_t(i);
                        break;
                    }
        ar.WriteI32(index);
        ar.WriteU8(m_bIntermediate);
        return;
    }
    const int version = m_pDoc ? m_pDoc->GetHeaderVersion() : ar.FileVersion();
    m_x = m_xw = CReseau::ReplaceMissing(ar.ReadF64());
    m_y = m_yw = CReseau::ReplaceMissing(ar.ReadF64());
    m_bFixed = ar.ReadU8() ? 1 : 0;
    m_strText = ar.ReadString();
    // The link comes back only if the observations are already in the document; an index of -1 or
    // past the end leaves the vertex unlinked.
    const std::int32_t index = ar.ReadI32();
    if (CViseeDocument* doc = dynamic_cast<CViseeDocument*>(ar.GetDocument()))
        if (index >= 0 && std::size_t(index) < doc->GetViseeCount())
            LinkVisee(doc->GetViseeAt(std::size_t(index)));
    // Older records have no such byte; reading one anyway would shift everything that follows.
    m_bIntermediate = version >= 19 ? (ar.ReadU8() ? 1 : 0) : 0;
    m_pReseau = CReseau::ReadingReseau();
    UpdateExtents();
}

void XSommetReseau::LinkVisee(CVisee* visee) {
    // Releases the old observation before taking the new one, and only if it points back to this
    // vertex.
    if (m_pVisee && m_pVisee->m_pSommetReseau == this) m_pVisee->m_pSommetReseau = nullptr;
    m_pVisee = visee;
    if (visee) visee->m_pSommetReseau = this;
}

void XSommetReseau::FollowedByVisee() {
    if (m_pVisee && !m_bFixed) {
        m_pVisee->m_dXpt = m_x;
        m_pVisee->m_dYpt = m_y;
    }
}

// Does not touch the constraints or the intermediate vertices hanging on this one; call
// PropagateMove for those.
void XSommetReseau::SetPosition(double x, double y) {
    m_x = x;
    m_y = y;
    FollowedByVisee();
    UpdateExtents();
}

void XSommetReseau::Move(const double from[3], const double to[3]) {
    SetPosition(m_x + to[0] - from[0], m_y + to[1] - from[1]);
}

void XSommetReseau::Rotate2(const double c[2], double angle) {
    double x = m_x, y = m_y;
    RotatePointCosSin(c[0], c[1], std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle), x, y);
    SetPosition(x, y);
}

XEntity* XSommetReseau::Clone() const {
    auto* copy = new XSommetReseau(m_x, m_y);
    CloneCommonTo(*copy);
    // The constructor set the working position to the shown one; the original's may differ after a
    // solve.
    copy->m_xw = m_xw, copy->m_yw = m_yw;
    copy->m_nIndex = m_nIndex;
    // The copy shares the observation without being its vertex: the
    // observation keeps pointing at the original.
    copy->m_pVisee = m_pVisee;
    copy->m_strText = m_strText;
    copy->m_bFixed = m_bFixed;
    copy->m_bIntermediate = m_bIntermediate;
    copy->m_pReseau = m_pReseau;
    return copy;
}

void XSommetReseau::UpdateExtents() {
    m_extents = XEntityExtents{m_x, m_y, m_x + 4, m_y + 4, 0, 0};
    NormalizeExtents(m_extents);
    UpdateDwgEntity();
}

int XSommetReseau::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                           const XEntityView* view) {
    // Written as a negated "less than" so that a NaN distance is a miss too.
    if (!(std::hypot(pick[0] - m_x, pick[1] - m_y) < tolerance)) return 0;
    result[0] = HitPoint()[0] = m_x;
    result[1] = HitPoint()[1] = m_y;
    result[2] = HitPoint()[2] = 0;
    return 1;
}

bool XSommetReseau::IsUsed() const {
    if (!m_pReseau) return false;
    for (const XContrainte* c : m_pReseau->m_lstContraintes)
        if (c->Uses(this)) return true;
    return false;
}

// Works through a list instead of calling itself: each vertex taken from it refreshes its
// constraints, then re-places and queues the intermediate vertices of the walls it ends.
void XSommetReseau::PropagateMove() {
    if (!m_pReseau) return;
    std::vector<XSommetReseau*> pending{this};
    // Each vertex is re-placed once per propagation: a cycle of intermediate
    // points cannot make it endless.
    std::vector<const XSommetReseau*> done;
    while (!pending.empty()) {
        XSommetReseau* v = pending.back();
        pending.pop_back();
        done.push_back(v);
        for (XContrainte* c : m_pReseau->m_lstContraintes)
            if (c->Uses(v)) c->UpdateExtents();
        for (XContrainte* c : m_pReseau->m_lstContraintes) {
            if (c->m_nType != XContrainte::kPointIntermediaire || c->m_lstSommets.size() < 3) continue;
            XSommetReseau *a = c->m_lstSommets[0], *b = c->m_lstSommets[1], *p = c->m_lstSommets[2];
            // Only the two ends of a wall drive its intermediate vertex; moving the intermediate
            // vertex itself does not put it back.
            if (a != v && b != v) continue;
            XContrainte* divided = c->GetDividedConstraint();
            // The divided wall's value is the divisor below.
            if (!divided || divided->m_dValeur == 0) continue;
            if (std::find(done.begin(), done.end(), p) != done.end()) continue;
            // The ratio places p between a and b: with 4 on a wall valued 10, r is 0.4, so a at
            // (0, 0) and b at (10, 0) put p at (4, 0).
            const double r = c->m_dValeur / divided->m_dValeur;
            p->SetPosition((1 - r) * a->m_x + r * b->m_x, (1 - r) * a->m_y + r * b->m_y);
            pending.push_back(p);
        }
    }
}
