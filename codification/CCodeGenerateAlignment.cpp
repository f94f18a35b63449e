// The alignment generator: the successive nodes of a line code become one
// alignment object and the polyline that draws it. A vertex stays pending
// until the nodes after it fix its segment (a curve needs its third point).
#include "codification/CCode.h"

#include "codification/CCodeGenerationState.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr unsigned kIconStop = 16;
constexpr unsigned kIconStopOkCancel = 17;

double Bearing(const XVertex& a, const XVertex& b) {
    return std::atan2(b.m_y - a.m_y, b.m_x - a.m_x);
}

std::string NameOf(const CCodeVertex* node) {
    return node && node->GetVisee() ? node->GetVisee()->m_strPoint : std::string();
}

// The node a vertex stands for takes the vertex's place.
void FollowVertex(const XVertex& v) {
    if (CCodeVertex* node = CCodeVertex::FromLinkId(v.m_codeNode)) {
        node->m_dX = v.m_x;
        node->m_dY = v.m_y;
    }
}

// The arc through three points: the bulges of a→b and b→c; false when they
// are in line.
bool ThreePointArc(XVertex& a, XVertex& b, const XVertex& c) {
    const double ax = a.m_x, ay = a.m_y, bx = b.m_x, by = b.m_y, cx = c.m_x, cy = c.m_y;
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (std::fabs(d) < 1e-10) return false;
    const double ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
                       (cx * cx + cy * cy) * (ay - by)) /
                      d;
    const double uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
                       (cx * cx + cy * cy) * (bx - ax)) /
                      d;
    const double r = std::hypot(ax - ux, ay - uy);
    // Counter-clockwise when the turn a→b→c is to the left.
    const double s = ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) > 0 ? 1.0 : -1.0;
    auto sweep = [&](double x1, double y1, double x2, double y2) {
        double delta = (std::atan2(y2 - uy, x2 - ux) - std::atan2(y1 - uy, x1 - ux)) * s;
        while (delta < 0)
            delta += 2 * kPi;
        while (delta > 2 * kPi)
            delta -= 2 * kPi;
        return s * std::tan(delta / 4);
    };
    for (XVertex* v : {&a, &b}) {
        v->m_arcCentre[0] = ux;
        v->m_arcCentre[1] = uy;
        v->m_radius = r;
    }
    a.m_bulge = sweep(ax, ay, bx, by);
    b.m_bulge = sweep(bx, by, cx, cy);
    return true;
}

} // namespace

void XAlignement::UpdateNodeMeasures() {
    double length = 0.0;
    const CCodeVertex* previous = nullptr;
    for (const auto& node : m_vertices) {
        if (previous) {
            const double dx = node->m_dX - previous->m_dX, dy = node->m_dY - previous->m_dY;
            const double plan = std::hypot(dx, dy);
            length += plan;
            node->m_dPente = plan > 1e-9 ? (node->m_dZ - previous->m_dZ) / plan : 0.0;
            node->m_dLongueurSP = std::hypot(plan, node->m_dZ - previous->m_dZ);
        }
        node->m_dLongueur = length;
        previous = node.get();
    }
}

int CCode::BuildAlignement(CCodeVertex** nodeSlot, bool reverse, int) {
    CCodeVertex* node = nodeSlot ? *nodeSlot : nullptr;
    auto* drawing = dynamic_cast<XEntityDocument*>(m_pDoc);
    const CDeport* main = GetDeport(0);
    if (!node || !drawing || !main) return 0;
    int k = node->m_nLiaison;
    if (!m_pGeneration) m_pGeneration = std::make_unique<CCodeGenerationState>();
    CCodeGenerationState& g = *m_pGeneration;
    const bool ignore = (m_pDoc->GetGenerationFlags() & XCodeDocument::kIgnoreCodification) != 0;

    // The first node makes the object and its polyline.
    XEntityLayer* layer = drawing->FindLayerByName(main->m_strPlan);
    if (!m_pCode) {
        if (!layer) {
            m_pDoc->ShowMessage(FillText(GetString(53269), {main->m_strPlan}), kIconStop);
            return 0;
        }
        auto* object = new XAlignement(*this, false);
        if (!m_strCode.empty() && !m_pDoc->FindCode(m_strCode)) {
            object->m_strCodeName = m_strCode.substr(0, m_strCode.size() - 1);
            object->m_strObjectName = m_strCode.substr(m_strCode.size() - 1);
        }
        if (reverse) object->m_nReversed = 1;
        m_pCode = object;
        drawing->AddEntityToLayer(layer, object, false, true);
    }
    if (!g.polyline && !ignore) {
        XEntityExtents box{node->m_dX, node->m_dY, node->m_dX, node->m_dY, 0, 0};
        auto* polyline = new XPolyline(box);
        if (main->m_nCouleur != -1) polyline->SetColorIndex(main->m_nCouleur);
        drawing->AddEntityToLayer(layer, polyline, false, false);
        m_pCode->AddGraphic(polyline);
        g.polyline = polyline;
    }

    // The same place as the vertex before: the polyline would merge them.
    XVertex* last = g.polyline ? g.polyline->LastVertex() : nullptr;
    if (last && last->m_x == node->m_dX && last->m_y == node->m_dY) {
        m_pDoc->ShowMessage(FillText(GetString(53282), {NameOf(node), m_strCode}), kIconStopOkCancel);
        return 0;
    }
    if (!node->m_pObject) {
        std::unique_ptr<CCodeVertex> handed(node);
        if (!m_pCode->AddVertex(handed, 1)) handed.release(); // regenerating: the object holds it already
    }
    if (ignore) {
        if (k == 0 || k == 3 || k == 4 || k == 8 || k == 9 || k == -9) m_bFinished = true;
        return 1;
    }

    auto vertex = std::make_unique<XVertex>(node->m_dX, node->m_dY, node->m_dZ);
    vertex->m_codeNode = node->GetLinkId();
    for (int i = 0; i < 6; ++i)
        vertex->m_params[i] = m_nParam[static_cast<std::size_t>(i)];
    vertex->m_paramCount = m_nParamCount;
    XVertex* v = vertex.get();
    g.polyline->AddVertex(std::move(vertex));
    g.SetOffset(v, node->m_distances.excLigne);
    g.SetSurveyed(v, v->m_x, v->m_y);

    // The pending vertex and the one before.
    XVertex* p = g.vertices[0];
    XVertex* b = g.vertices[1];
    const int kP = g.links[0];
    const int kB = g.links[1];
    auto applyOffsets = [&](XVertex* a, XVertex* c) {
        const double oa = g.OffsetOf(a), oc = g.OffsetOf(c);
        if (oa == 0 && oc == 0) return;
        const auto* sa = g.Find(a);
        const auto* sc = g.Find(c);
        const double t = sa && sc ? std::atan2(sc->y - sa->y, sc->x - sa->x) : Bearing(*a, *c);
        a->m_x -= std::sin(t) * oa;
        a->m_y += std::cos(t) * oa;
        c->m_x -= std::sin(t) * oc;
        c->m_y += std::cos(t) * oc;
        g.SetOffset(a, 0);
        g.SetOffset(c, 0);
        FollowVertex(*a);
        FollowVertex(*c);
    };

    // Operators of a later node.
    if (p) {
        const double perpendicular = node->m_distances.perpendiculaire;
        if (std::fabs(perpendicular) > 1e-9) {
            const bool straight =
                k == 0 || k == 1 || k == 3 || k == 8 || k == 9 || k == -9 || ((k == 5 || k == 7) && kP != 7);
            if (!straight && !((k == 5 || k == 7) && kP == 7))
                m_pDoc->ShowMessage(FillText(GetString(53281), {NameOf(node)}), kIconStop);
        }
        const double prolongement = node->m_distances.prolongement;
        if (prolongement != 0 && !((k == 5 || k == 7) && kP == 7)) {
            applyOffsets(p, v);
            const double t = Bearing(*p, *v);
            v->m_x += std::cos(t) * prolongement;
            v->m_y += std::sin(t) * prolongement;
            if (const auto* sv = g.Find(v))
                g.SetSurveyed(v, sv->x + std::cos(t) * prolongement, sv->y + std::sin(t) * prolongement);
            FollowVertex(*v);
        }
    }

    // Link normalisation.
    bool noTangent = false;
    double side = 1.0;
    if (k == 5 || k == 6) {
        k -= 4;
        noTangent = true;
    } else if (k == -9) {
        k = 9;
        side = -1.0;
    }

    // The segment that ends at this node.
    if (p) {
        if (kP == 2 && b && kB == 2 && !noTangent && (k == 0 || k == 2 || k == 4)) {
            applyOffsets(b, p);
            applyOffsets(p, v);
            ThreePointArc(*b, *p, *v);
        } else if (kP != 2 || !b) {
            applyOffsets(p, v);
            p->m_bulge = 0;
        }
    }

    const bool closing = k == 3 || k == 4 || k == 8;
    if (closing && m_nNodeCount < 2) {
        m_pDoc->ShowMessage(GetString(53283), 64);
        m_bFinished = true;
        return 0;
    }
    if (k == 9) {
        const auto& list = g.polyline->GetVertexList();
        XVertex* first = g.polyline->FirstVertex();
        if (list.size() == 2) {
            const double dx = v->m_x - first->m_x, dy = v->m_y - first->m_y;
            auto c = std::make_unique<XVertex>(v->m_x - side * dy, v->m_y + side * dx, v->m_z);
            auto d = std::make_unique<XVertex>(c->m_x - dx, c->m_y - dy, first->m_z);
            g.polyline->AddVertex(std::move(c));
            g.polyline->AddVertex(std::move(d));
        } else if (list.size() > 2) {
            // The corner: the line through the first vertex along the last
            // segment meets the line through the last along the first.
            XVertex* second = g.polyline->VertexAt(1);
            XVertex* before = g.polyline->GetPreviousVertex(v);
            const double t1 = Bearing(*before, *v), t2 = Bearing(*first, *second);
            const double c1 = std::cos(t1), s1 = std::sin(t1), c2 = std::cos(t2), s2 = std::sin(t2);
            const double det = c1 * s2 - s1 * c2;
            if (std::fabs(det) > 1e-12) {
                const double u = ((v->m_x - first->m_x) * s2 - (v->m_y - first->m_y) * c2) / det;
                const double x = first->m_x + u * c1, y = first->m_y + u * s1;
                const double dA = std::hypot(x - first->m_x, y - first->m_y);
                const double dB = std::hypot(x - v->m_x, y - v->m_y);
                const double z =
                    dA > 1e-4 && dB > 1e-4 ? (dA * first->m_z + dB * v->m_z) / (dA + dB) : first->m_z;
                g.polyline->AddVertex(std::make_unique<XVertex>(x, y, z));
            }
        }
        g.polyline->SetClosed(true);
        m_bFinished = true;
    } else if (closing) {
        applyOffsets(v, g.polyline->FirstVertex());
        g.polyline->SetClosed(true);
        m_bFinished = true;
    } else if (k == 0) {
        m_bFinished = true;
    }

    // Shift the register.
    for (int i = 3; i > 0; --i) {
        g.vertices[i] = noTangent && i > 1 ? nullptr : g.vertices[i - 1];
        g.links[i] = noTangent && i > 1 ? -1 : g.links[i - 1];
    }
    g.vertices[0] = v;
    g.links[0] = k;

    g.polyline->UpdateExtents();
    // The polyline was given to the object before it could be drawn.
    if (!g.polyline->m_idDwg.IsNull())
        g.polyline->UpdateDwgEntity();
    else if (g.polyline->GetVertexList().size() >= 2 && !m_pCode->m_bRegenerating &&
             (drawing->GetDrawingFlags() & XCode::kOptionGraphicsToDatabase))
        g.polyline->AddToDatabase();
    if (auto* alignment = dynamic_cast<XAlignement*>(m_pCode)) alignment->UpdateNodeMeasures();
    m_pCode->UpdateExtents();
    *nodeSlot = node;
    return 1;
}
