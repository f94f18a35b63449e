/*
 * Keeps the ties between a line object and other coded objects, and finds the axis direction
 * nearest to a point. Each tie is recorded on both sides: a linked object, or a hung one that is
 * no alignment, notes this alignment as a referrer, while a hung alignment lists it among its
 * carriers. The entries are plain pointers, so adding and dropping a tie must treat both sides
 * while both objects are alive. ForgetObject works on this side only, because it answers an object
 * that is already being destroyed.
 */
#include "codification/objects/XAlignement.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

XAlignement::XAlignement() = default;

XAlignement::XAlignement(const CCode& code, bool otherSide) : XCode(code.m_strCode) {
    if (const CDeport* first = code.GetDeport(0))
        m_nDrawOrder = static_cast<std::int16_t>(first->m_nPriorite);
    m_nSens = 0;
    m_nGenerationFlags = otherSide ? kOtherSide : 0;
}

XAlignement::~XAlignement() {
    ClearAssociatedOffsets();
    // The base destructor tells only the noted referrers, and a carrier is not noted as one.
    // Without this call the carriers would keep offsets that point to a destroyed alignment.
    ClearCarriers();
    for (XCode* object : std::exchange(m_linkedObjects, {}))
        object->ForgetReferrer(this);
}

bool XAlignement::IsOpen() const {
    if (m_vertices.empty()) return false;
    switch (m_vertices.back()->m_nLiaison) {
    case -9:
    case 0:
    case 3:
    case 4:
    case 8:
    case 9:
        return false;
    default:
        return true;
    }
}

void XAlignement::ClearGraphics() {
    XCode::ClearGraphics();
    m_pStartGraphic = m_pEndGraphic = nullptr;
}

bool XAlignement::AddLinkedObject(XCode* object) {
    if (!object || std::find(m_linkedObjects.begin(), m_linkedObjects.end(), object) != m_linkedObjects.end())
        return false;
    m_linkedObjects.push_back(object);
    object->NoteReferrer(this);
    return true;
}

bool XAlignement::RemoveLinkedObject(XCode* object) {
    auto it = std::find(m_linkedObjects.begin(), m_linkedObjects.end(), object);
    if (it == m_linkedObjects.end()) return false;
    m_linkedObjects.erase(it);
    object->ForgetReferrer(this);
    return true;
}

void XAlignement::AddAssociatedOffset(std::uint32_t index, XCode* object) {
    if (!object) return;
    m_associatedOffsets.push_back(std::make_unique<XDeportAssocie>(index, object));
    // The cast decides which record the far side gets. ClearAssociatedOffsets makes the same
    // choice when it withdraws it, so the two must change together.
    if (auto* hung = dynamic_cast<XAlignement*>(object))
        hung->m_carriers.push_back(std::make_unique<XDeportAssocie>(0, this));
    else
        object->NoteReferrer(this);
}

void XAlignement::ClearAssociatedOffsets() {
    for (const auto& entry : std::exchange(m_associatedOffsets, {})) {
        if (auto* hung = dynamic_cast<XAlignement*>(entry->m_pObject))
            std::erase_if(hung->m_carriers, [this](const auto& c) { return c->m_pObject == this; });
        else if (entry->m_pObject)
            entry->m_pObject->ForgetReferrer(this);
    }
}

void XAlignement::ClearCarriers() {
    for (const auto& entry : std::exchange(m_carriers, {}))
        if (auto* carrier = dynamic_cast<XAlignement*>(entry->m_pObject))
            std::erase_if(carrier->m_associatedOffsets,
                          [this](const auto& a) { return a->m_pObject == this; });
}

void XAlignement::ForgetObject(const XCode* object) {
    std::erase(m_linkedObjects, object);
    std::erase_if(m_associatedOffsets, [object](const auto& a) { return a->m_pObject == object; });
    std::erase_if(m_carriers, [object](const auto& c) { return c->m_pObject == object; });
}

bool XAlignement::GetNearestDirection(const double point[2], double& distance, double& angle) const {
    const auto* axis = m_graphics.empty() ? nullptr : dynamic_cast<const XPolyline*>(m_graphics.front());
    if (!axis) return false;
    std::vector<const XVertex*> vertices;
    for (const auto& v : axis->GetVertexList())
        vertices.push_back(v.get());
    const std::size_t n = vertices.size();
    // A closed axis of 4 vertices has 4 segments, the last one leading from vertex 3 back to
    // vertex 0 through the modulo below; an open one has 3.
    const std::size_t segments = axis->IsClosed() ? n : (n > 0 ? n - 1 : 0);
    bool found = false;
    for (std::size_t i = 0; i < segments && n >= 2; ++i) {
        const XVertex& a = *vertices[i];
        const XVertex& b = *vertices[(i + 1) % n];
        double d = 0, direction = 0;
        if (a.IsArc() && a.m_radius > 0) {
            const double cx = a.m_arcCentre[0], cy = a.m_arcCentre[1];
            const double r = std::hypot(point[0] - cx, point[1] - cy);
            if (r <= 1e-5 || r > a.m_radius) continue;
            // Within the arc: the point's angle lies in the sweep from a.
            constexpr double kTwoPi = 2 * std::numbers::pi;
            const double start = std::atan2(a.m_y - cy, a.m_x - cx);
            // The bulge is the tangent of a quarter of the sweep: 1 gives 4 * atan(1) = pi, a half
            // circle run counterclockwise, and -1 the same run clockwise.
            const double sweep = 4 * std::atan(a.m_bulge);
            double along = std::atan2(point[1] - cy, point[0] - cx) - start;
            // Turns the difference into an angle run from a in the direction of the sweep. With a
            // sweep of -pi and a difference of pi/2, along becomes -3 pi/2, which exceeds the
            // sweep, so the arc is passed over.
            along = sweep > 0 ? std::fmod(std::fmod(along, kTwoPi) + kTwoPi, kTwoPi)
                              : -std::fmod(std::fmod(-along, kTwoPi) + kTwoPi, kTwoPi);
            if (std::fabs(along) > std::fabs(sweep)) continue;
            d = a.m_radius - r;
            direction =
                std::atan2(point[1] - cy, point[0] - cx) + (a.m_bulge > 0 ? 1 : -1) * std::numbers::pi / 2;
        } else {
            const double ux = b.m_x - a.m_x, uy = b.m_y - a.m_y;
            const double l2 = ux * ux + uy * uy;
            if (l2 <= 0) continue;
            // From (0, 0) to (10, 0), the point (3, 4) gives t = 30 / 100 = 0.3, a foot at (3, 0)
            // and a distance of 4.
            const double t = ((point[0] - a.m_x) * ux + (point[1] - a.m_y) * uy) / l2;
            if (t < 0 || t > 1) continue;
            d = std::hypot(point[0] - (a.m_x + t * ux), point[1] - (a.m_y + t * uy));
            direction = std::atan2(uy, ux);
        }
        if (!found || d < distance) {
            distance = d;
            angle = direction;
            found = true;
        }
    }
    return found;
}
