/*
 * Keeps a boundary polyline beside a list of links that tie its vertices to observations, and
 * turns both into a point-list text and back. The links hold raw pointers, so the text builder and
 * SyncVertexWithVisee look a vertex up in the vertex list before touching it. An insertion with a
 * chosen point runs through PlaceInsertedVertex, which parks the point in m_pInsertedPoint, and
 * then VertexInserted, which links it. Changing the link list does not renew the successors;
 * ChainLinks does that. Reading back pairs links with vertices by order, or rebuilds both from the
 * text.
 */
#include "gis/cadastre/CContour.h"

#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "platform/archive/Archive.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

KST_IMPLEMENT_SERIAL(CContour, "CContour", 1)
KST_IMPLEMENT_SERIAL(CContourLiaison, "CContourLiaison", 1)

namespace {
// One dialog serves all contours. Being a local static, it is built at the first call, so it can
// be set even while other statics are still being initialised.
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

// The returned pointer survives later growth of m_links, because the vector moves the owning
// pointers and not the links. The successor stays null until ChainLinks runs.
CContourLiaison* CContour::AddLink(XVertex* vertex, CVisee* visee) {
    auto link = std::make_unique<CContourLiaison>();
    link->m_pVertex = vertex;
    link->m_pVisee = visee;
    m_links.push_back(std::move(link));
    return m_links.back().get();
}

CContourLiaison* CContour::FindLink(const XVertex* vertex) const {
    // Links just read from an archive have a null vertex until they are paired; without this test
    // a null argument would match one of them.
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
    // The new link must stand right behind that of vertex a: Serialize and the description both
    // take the order of the links as the order of the boundary.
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
    // While GetPointsDescription removes coincident vertices, a vertex that leaves must not start
    // a second description inside the first; the flag stops that, and the description under way
    // covers the change.
    if (!m_bDescribing) UpdatePointsDescription();
}

// Compares addresses and never reads through the argument, so it can be asked about a pointer
// whose vertex is already gone.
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
    // A closed contour A, B, C whose vertex B carries an arc of radius 12.5 with a negative bulge
    // gives " A R(B, -12.500) C A". The radius takes its sign from the bulge, whatever sign
    // m_radius has.
    for (const auto& link : m_links) {
        const XVertex* v = link->m_pVertex;
        if (!link->m_pVisee || !HoldsVertex(v)) return false;
        const std::string& name = link->m_pVisee->m_strPoint;
        // NaN differs from 0, so it needs its own test to count as a straight segment.
        if (v->m_bulge == 0 || std::isnan(v->m_bulge))
            text += " " + name;
        else
            text += platform::text::Format(" R(%s, %.3lf)", name.c_str(),
                                           v->m_bulge > 0 ? std::fabs(v->m_radius) : -std::fabs(v->m_radius));
    }
    // The first name is repeated to mark the closing, without its arc, which was already written
    // at the start of the text.
    if (IsClosed() && !m_links.empty()) {
        const CContourLiaison& first = *m_links.front();
        if (!first.m_pVisee || !HoldsVertex(first.m_pVertex)) return false;
        text += " " + first.m_pVisee->m_strPoint;
    }
    return true;
}

bool CContour::PlaceInsertedVertex(const double foot[3], double at[3]) {
    // Cleared first, so that a cancelled dialog leaves no point of an earlier insertion for
    // VertexInserted to link.
    m_pInsertedPoint = nullptr;
    auto* doc = dynamic_cast<XCadastreDocument*>(m_pDoc);
    if (!doc || !KnownPoint()) return false;
    std::string name = doc->NextFreePointName(), code;
    int update = 1;
    if (!KnownPoint()(name, code, update)) return false;
    std::copy(foot, foot + 3, at);
    // An existing observation decides the position: the vertex goes to its coordinates, even if
    // they lie away from the foot on the segment.
    if (CVisee* known = doc->FindVisee(name)) {
        doc->MakeKnownAndRedraw(*known);
        at[0] = known->m_dXpt, at[1] = known->m_dYpt, at[2] = known->m_dZpt;
        m_pInsertedPoint = known;
        return true;
    }
    auto made = std::make_unique<CVisee>();
    made->m_strPoint = name;
    made->m_strCode = code;
    made->m_dXpt = foot[0], made->m_dYpt = foot[1], made->m_dZpt = foot[2];
    made->m_nFlags |= CVisee::kKnownXY;
    // If the field book refuses the observation this is null; true is still returned, and
    // VertexInserted then adds no link.
    m_pInsertedPoint = doc->FileVisee(std::move(made));
    return true;
}

void CContour::VertexInserted(XVertex& after, XVertex& inserted) {
    // No point was chosen for this insertion, so no link is made here; InsertSharedVertex, for
    // one, adds its link itself.
    if (!m_pInsertedPoint) return;
    if (InsertLinkAfter(&after, &inserted, m_pInsertedPoint)) UpdatePointsDescription();
    m_pInsertedPoint = nullptr;
}

// Sets the successor of every link afresh. Three links of a closed contour give 0 to 1, 1 to 2 and
// 2 to 0; on an open one the last has none. A single link is not chained to itself, even when
// closed.
void CContour::ChainLinks() {
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        CContourLiaison* next = nullptr;
        if (i + 1 < m_links.size())
            next = m_links[i + 1].get();
        else if (IsClosed() && m_links.size() > 1)
            next = m_links.front().get();
        m_links[i]->m_pLinked = next;
    }
}

CContour* CContour::RebuildFromPoints() {
    // The links go first: with none left, a VertexLeaving call made while the vertices are deleted
    // returns at once and cannot overwrite m_strPointsDescription, which is parsed next.
    m_links.clear();
    DeleteVertices();
    auto* doc = dynamic_cast<XCadastreDocument*>(m_pDoc);
    std::vector<CVisee*> visees;
    const int count = doc ? doc->ParsePointsOf(m_strPointsDescription, *this, visees) : 0;
    // A failed parse may have left some vertices, so they are deleted again and the extents follow
    // the empty contour.
    if (count < 2 || GetVertexCount() < 2) {
        DeleteVertices();
        UpdateExtents();
        return nullptr;
    }
    // The observations run parallel to the vertices. A vertex given by coordinates, or one beyond
    // the end of the list, gets a link without observation, so links and vertices stay one to one.
    std::size_t i = 0;
    for (const auto& vertex : GetVertexList()) {
        AddLink(vertex.get(), i < visees.size() ? visees[i] : nullptr);
        ++i;
    }
    ChainLinks();
    UpdateExtents();
    return this;
}

bool CContour::SyncVertexWithVisee(const CVisee& visee) {
    for (const auto& link : m_links) {
        // A link whose vertex is no longer in the boundary is passed over, since the next lines
        // write through its raw pointer.
        if (link->m_pVisee != &visee || !HoldsVertex(link->m_pVertex)) continue;
        link->m_pVertex->m_x = visee.m_dXpt;
        link->m_pVertex->m_y = visee.m_dYpt;
        link->m_pVertex->m_z = visee.m_dZpt;
        UpdateExtents();
        return true;
    }
    return false;
}

void CContour::RemoveFromDatabase() {
    // Taken before the base class removes the entity, so that ForgetContour is reached whatever
    // that removal does to m_pDoc.
    auto* doc = dynamic_cast<XCadastreDocument*>(m_pDoc);
    XPolyline::RemoveFromDatabase();
    if (doc) doc->ForgetContour(this);
}

std::string CContour::GetRow() const {
    return m_strName + "\t" + std::to_string(m_nColor) + "\t" + m_strPointsDescription;
}

bool CContourLiaison::IsSameSegment(const CContourLiaison& other) const {
    // The segment of a link runs from its own observation to that of its successor. The last link
    // of an open boundary has no successor and therefore matches nothing.
    const CContourLiaison* next = m_pLinked;
    const CContourLiaison* otherNext = other.m_pLinked;
    if (!m_pVisee || !next || !next->m_pVisee || !other.m_pVisee || !otherNext || !otherNext->m_pVisee)
        return false;
    // A to B matches both A to B and B to A, as two neighbours often walk their common side in
    // opposite directions.
    const bool same = (m_pVisee == other.m_pVisee && next->m_pVisee == otherNext->m_pVisee) ||
                      (m_pVisee == otherNext->m_pVisee && next->m_pVisee == other.m_pVisee);
    if (!same) return false;
    auto arc = [](const CContourLiaison* link) {
        return link->m_pVertex && link->m_pVertex->m_bulge != 0 && !std::isnan(link->m_pVertex->m_bulge);
    };
    auto radius = [](const CContourLiaison* link) { return std::fabs(link->m_pVertex->m_radius); };
    // Radii of 25.000 and 25.006 match, 25.00 and 25.02 do not. Absolute values are compared
    // because an arc walked the other way bends to the other side. The first argument must have
    // passed the arc test, which proves its vertex is not null; only the second is tested here.
    auto near = [&](const CContourLiaison* a, const CContourLiaison* b) {
        return b->m_pVertex && std::fabs(radius(a) - radius(b)) < 0.01;
    };
    // The arc of a segment stands on its start vertex, which is the other's
    // following vertex when the two run opposite ways.
    if (arc(this)) return near(this, &other) || near(this, otherNext);
    if (arc(&other)) return near(&other, this) || near(&other, next);
    return true;
}

std::unique_ptr<CContourLiaison> CContourLiaison::Duplicate() const {
    auto copy = std::make_unique<CContourLiaison>();
    copy->m_strName = m_strName;
    copy->m_nValue1 = m_nValue1;
    copy->m_nValue2 = m_nValue2;
    return copy;
}

std::string CContourLiaison::GetRow() const {
    std::string row = m_pVisee ? m_pVisee->m_strPoint + "\t" : std::string("_ _ \t");
    row += m_pLinked && m_pLinked->m_pVisee ? m_pLinked->m_pVisee->m_strPoint + "\t" : std::string("_ \t");
    if (m_pVertex)
        row += GetString(m_pVertex->m_bulge != 0 && !std::isnan(m_pVertex->m_bulge) ? 33231 : 33232);
    return row + m_strName;
}

void CContour::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        XPolyline::Serialize(ar);
        ar.WriteString(m_strName);
        ar.WriteString(m_strPointsDescription);
        ar.WriteU16(static_cast<std::uint16_t>(m_nColor));
        ar.WriteObjectArray(m_links);
        return;
    }
    // Files before version 31 hold neither the polyline nor the links. The document pointer is
    // then set here, because RebuildFromPoints needs it to parse the text.
    const bool withPolyline = ar.FileVersion() >= 31;
    if (withPolyline)
        XPolyline::Serialize(ar);
    else
        m_pDoc = dynamic_cast<XEntityDocument*>(ar.GetDocument());
    m_strName = ar.ReadString();
    m_strPointsDescription = ar.ReadString();
    // The stored number has 16 bits, but the colour is held to 255 at most: 300 is read as 255.
    m_nColor = std::min<std::int32_t>(ar.ReadU16(), 255);
    m_links.clear();
    if (withPolyline) {
        std::vector<std::unique_ptr<CContourLiaison>> links;
        ar.ReadObjectArray(links);
        // Null entries are dropped, since the loops over m_links read through each pointer without
        // a test.
        std::erase_if(links, [](const auto& link) { return !link; });
        m_links = std::move(links);
    }
    // Links are saved without their vertex, so the order alone pairs them. Three links on five
    // vertices are accepted and take the first three; five links on three vertices cause a rebuild
    // from the text.
    bool paired = withPolyline;
    auto vertex = GetVertexList().begin();
    for (const auto& link : m_links) {
        if (vertex == GetVertexList().end()) {
            paired = false;
            break;
        }
        link->m_pVertex = vertex->get();
        ++vertex;
    }
    if (paired)
        ChainLinks();
    else
        RebuildFromPoints();
}

void CContourLiaison::Serialize(platform::Archive& ar) {
    // The width of the index follows the file version on both paths, so writing and reading must
    // change together.
    const bool wide = ar.FileVersion() >= 57;
    auto* document = dynamic_cast<CViseeDocument*>(ar.GetDocument());
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteU32(static_cast<std::uint32_t>(m_nValue1));
        ar.WriteU32(static_cast<std::uint32_t>(m_nValue2));
        // An observation no longer in the field book is no link.
        std::int64_t index = m_pVisee ? m_pVisee->GetArchiveIndex() : -1;
        // The index is written only if the field book really holds this same observation at that
        // place; otherwise -1 stands for none.
        if (!document || index < 0 || static_cast<std::size_t>(index) >= document->GetViseeCount() ||
            document->GetViseeAt(static_cast<std::size_t>(index)) != m_pVisee)
            index = -1;
        if (wide)
            ar.WriteI64(index);
        else
            ar.WriteI32(static_cast<std::int32_t>(index));
        return;
    }
    m_strName = ar.ReadString();
    m_nValue1 = static_cast<std::int32_t>(ar.ReadU32());
    m_nValue2 = static_cast<std::int32_t>(ar.ReadU32());
    const std::int64_t index = wide ? ar.ReadI64() : ar.ReadI32();
    // The vertex and the successor stay null until CContour::Serialize pairs and chains the links.
    // The observation is looked up at once, so the field book must already be filled when contours
    // are read.
    m_pVisee = nullptr;
    m_pVertex = nullptr;
    m_pLinked = nullptr;
    if (document && index >= 0 && static_cast<std::uint64_t>(index) < document->GetViseeCount())
        m_pVisee = document->GetViseeAt(static_cast<std::size_t>(index));
}

namespace {

// Puts a vertex at the point's foot on the contour segment it falls on
// within the tolerance, linked to the observation; false when it falls on
// no segment or next to a segment's end.
bool InsertSharedVertex(CContour& contour, const XVertex& at, CVisee* visee, double tolerance) {
    XVertex *a = nullptr, *b = nullptr;
    const double point[3] = {at.m_x, at.m_y, at.m_z};
    double foot[3] = {0, 0, 0};
    if (!contour.FindSegmentAt(&a, &b, point, foot, tolerance, nullptr) || !a || !b) return false;
    // A foot within 0.0001 of either end means the segment already has a vertex there, and a
    // second one would make a segment of almost no length.
    if (std::hypot(foot[0] - a->m_x, foot[1] - a->m_y) <= 0.0001 ||
        std::hypot(foot[0] - b->m_x, foot[1] - b->m_y) <= 0.0001)
        return false;
    const CContourLiaison* aLink = contour.FindLink(a);
    // The new vertex is a clone of the segment's start, moved in plan only, so it keeps that
    // vertex's elevation and not the one of the foot.
    std::unique_ptr<XVertex> inserted(static_cast<XVertex*>(a->Clone()));
    inserted->m_x = foot[0];
    inserted->m_y = foot[1];
    // Kept because the owning pointer is empty once the vertex has been moved into the contour.
    XVertex* kept = inserted.get();
    try {
        contour.InsertVertexAfter(std::move(inserted), a);
    } catch (const std::invalid_argument&) {
        return false;
    }
    // The new vertex cuts the segment of vertex a in two, so its link takes over the note and both
    // values of that segment's link.
    if (aLink) {
        auto copy = aLink->Duplicate();
        contour.InsertLinkAfter(a, kept, visee);
        if (CContourLiaison* made = contour.FindLink(kept)) {
            made->m_strName = copy->m_strName;
            made->m_nValue1 = copy->m_nValue1;
            made->m_nValue2 = copy->m_nValue2;
        }
    } else {
        contour.AddLink(kept, visee);
    }
    return true;
}

} // namespace

int CContour::InsertLinkVertex(CContour& contour, const CContourLiaison& link) {
    int inserted = 0;
    if (link.m_pVertex && InsertSharedVertex(contour, *link.m_pVertex, link.m_pVisee, 0.01)) ++inserted;
    // This search sees the vertex just put in, so both ends of a link may fall on the same
    // original segment.
    if (link.m_pLinked && link.m_pLinked->m_pVertex &&
        InsertSharedVertex(contour, *link.m_pLinked->m_pVertex, link.m_pLinked->m_pVisee, 0.005))
        ++inserted;
    // The successors are renewed once, after both insertions, since neither of them touches the
    // chain.
    if (inserted) {
        contour.ChainLinks();
        contour.UpdateExtents();
    }
    return inserted;
}

bool CContour::SnapVertex(const CContour& contour, XVertex& vertex) {
    const auto& list = contour.GetVertexList();
    if (list.empty()) return false;
    bool found = false;
    double bestX = 0, bestY = 0, bestDistance = 0;
    // Projects the vertex on the segment and keeps the nearest foot. For a segment from (0,0) to
    // (10,0) and a vertex at (4,3), along is 4, the foot is (4,0) and the distance 3. A foot has
    // no distance limit, unlike a contour vertex below.
    auto consider = [&](const XVertex& a, const XVertex& b) {
        const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y;
        const double length = std::hypot(dx, dy);
        // Two coincident vertices have no direction, and the division below would be by zero.
        if (length <= 0) return;
        const double along = ((vertex.m_x - a.m_x) * dx + (vertex.m_y - a.m_y) * dy) / length;
        if (along < -0.0001 || along > length + 0.0001) return;
        const double fx = a.m_x + dx * along / length, fy = a.m_y + dy * along / length;
        const double distance = std::hypot(vertex.m_x - fx, vertex.m_y - fy);
        if (!found || distance < bestDistance) {
            found = true;
            bestX = fx, bestY = fy, bestDistance = distance;
        }
    };
    // The empty list was turned away above, so std::next is valid on the first element; a single
    // vertex gives no segment.
    for (auto it = list.begin(); std::next(it) != list.end(); ++it)
        consider(**it, **std::next(it));
    if (contour.IsClosed() && list.size() > 1) consider(*list.back(), *list.front());
    // Reached when the vertex projects on no segment, for example outside a sharp corner. Starting
    // at 1.0 with a strict comparison leaves out a contour vertex exactly 1.0 away.
    if (!found) {
        double nearest = 1.0;
        for (const auto& v : list) {
            const double distance = std::hypot(vertex.m_x - v->m_x, vertex.m_y - v->m_y);
            if (distance < nearest) {
                found = true;
                nearest = distance;
                bestX = v->m_x, bestY = v->m_y;
            }
        }
    }
    if (!found) return false;
    const bool moved = bestX != vertex.m_x || bestY != vertex.m_y;
    vertex.m_x = bestX;
    vertex.m_y = bestY;
    return moved;
}
