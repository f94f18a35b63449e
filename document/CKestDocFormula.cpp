// The point formula: the short text by which computations, surfaces and
// reports name the observations they work on.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <cstdlib>

using platform::text::Format;

namespace {

// The tokens of the text: blanks separate them, and a parenthesis holds its
// blanks up to the closing one. False when a parenthesis is never closed.
bool Tokenize(std::string_view text, std::vector<std::string>& tokens) {
    // "P1 R(P2, 5) P3-P6" gives three tokens, the blank inside the parenthesis being kept. Blanks
    // at the end add no empty token, so callers may read a token's first character.
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size()) break;
        std::string token;
        while (i < text.size() && text[i] != ' ') {
            if (text[i] == '(') {
                const std::size_t close = text.find(')', i);
                if (close == std::string_view::npos) return false;
                token.append(text.substr(i, close - i + 1));
                i = close + 1;
                continue;
            }
            token += text[i++];
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

} // namespace

namespace {

// The edge a formula's arc token asks of the point that follows it.
struct PendingArc {
    // Belongs to the start point of an edge. radius counts only for kRadius, cx and cy only for
    // kCentre.
    enum Kind { kNone, kTangent, kRadius, kCentre } kind = kNone;
    double radius = 0;
    double cx = 0, cy = 0;
};

// Builds the polyline of a formula as its points come, each edge shaped by
// the arc token of its start point.
class FormulaPolyline {
public:
    explicit FormulaPolyline(XPolyline* polyline) : m_polyline(polyline) {}

    // The edge into p is shaped by the token of the point before it, so the pending arc is used
    // first and replaced by p's own last. An arc token on the final point shapes nothing. Without
    // a polyline the call does nothing.
    void Add(const CVisee& p, const PendingArc& arcOfP) {
        if (!m_polyline) return;
        if (XVertex* v = m_polyline->LastVertex()) {
            if (m_pending.kind != PendingArc::kNone)
                ShapeArc(*v, p);
            else
                m_direction = std::atan2(p.m_dYpt - v->m_y, p.m_dXpt - v->m_x);
        }
        auto vertex = std::make_unique<XVertex>(p.m_dXpt, p.m_dYpt, p.m_dZpt);
        vertex->m_name = p.m_strPoint;
        m_polyline->AddVertex(std::move(vertex));
        m_pending = arcOfP;
    }

    // A polyline that ends where it began is closed on its first vertex.
    void Finish() {
        // Coordinates are compared exactly, height included, which works when the same point is
        // named first and last. The repeated vertex goes before closing; the last edge's arc sits
        // on the vertex before it and so survives.
        if (!m_polyline || m_polyline->GetVertexList().size() < 2) return;
        const XVertex& a = *m_polyline->FirstVertex();
        const XVertex& b = *m_polyline->LastVertex();
        if (a.m_x != b.m_x || a.m_y != b.m_y || a.m_z != b.m_z) return;
        m_polyline->RemoveVertex(&b);
        m_polyline->SetClosed(true);
    }

private:
    void ShapeArc(XVertex& v, const CVisee& p) {
        const double start[3] = {v.m_x, v.m_y, v.m_z};
        const double end[3] = {p.m_dXpt, p.m_dYpt, p.m_dZpt};
        const double dx = end[0] - start[0], dy = end[1] - start[1];
        switch (m_pending.kind) {
        case PendingArc::kTangent: {
            // The circle tangent to the arriving direction at V through P:
            // its centre on V's normal, R signed to the left.
            const double mx = -std::sin(m_direction), my = std::cos(m_direction);
            // Arriving along +x at (0,0) with P at (10,10), den is 20 and r is 200 / 20 = 10,
            // centre (0,10). With P at (10,-10), r is -10 and the centre (0,-10).
            const double den = 2 * (dx * mx + dy * my);
            // P lies on the arriving line, where no finite radius exists, or on V itself; the edge
            // stays straight.
            if (std::fabs(den) < 1e-12) {
                m_direction = std::atan2(dy, dx);
                return;
            }
            const double r = (dx * dx + dy * dy) / den;
            XVertex::SetArcFromCentre(v, start[0] + r * mx, start[1] + r * my, r, start, end, r > 0 ? 1 : -1);
            break;
        }
        case PendingArc::kRadius: {
            const double r = m_pending.radius, c = std::hypot(dx, dy);
            // A chord longer than the diameter fits no circle: 10 against a radius of 3. Zero is
            // tested first to avoid the division. The edge stays straight and the formula goes on.
            if (r == 0 || std::fabs(c / (2 * r)) > 1) {
                kst::document::TellUser("Rayon impossible", kMbIconInformation);
                m_direction = std::atan2(dy, dx);
                return;
            }
            // Direction from the start to the centre. A chord from (0,0) to (6,0) with r 5 gives
            // acos(0.6) and the centre (3,4), on the left; r -5 gives (3,-4), on the right.
            const double a = std::atan2(dy, dx) + std::acos(c / (2 * r));
            XVertex::SetArcFromCentre(v, start[0] + r * std::cos(a), start[1] + r * std::sin(a), r, start, end, 0);
            break;
        }
        case PendingArc::kCentre:
            XVertex::SetArcFromCentre(v, m_pending.cx, m_pending.cy,
                                      std::hypot(start[0] - m_pending.cx, start[1] - m_pending.cy), start, end, 0);
            break;
        case PendingArc::kNone:
            return;
        }
        // The heading at the end is square to the radius, on the side the bulge gives: centre
        // (0,10), end (10,10) and a positive bulge give pi/2. It needs the centre and bulge that
        // SetArcFromCentre has just stored.
        const double out = std::atan2(end[1] - v.m_arcCentre[1], end[0] - v.m_arcCentre[0]);
        m_direction = out + (v.m_bulge > 0 ? M_PI / 2 : -M_PI / 2);
    }

    XPolyline* m_polyline;
    PendingArc m_pending;
    // Heading at the last vertex, in radians from +x; a tangent arc on the first point therefore
    // leaves along +x.
    double m_direction = 0;
};

} // namespace

// Returns 1 on success and 0 on an error, when the list and polyline may already hold the points
// read before it. The list borrows the document's sightings and owns just its temporaries.
int CKestDoc::ParsePointFormula(std::string_view text, XPointList& list, XPolyline* polyline) const {
    auto error = [](const std::string& message) {
        kst::document::TellUser(message, kMbIconError);
        return 0;
    };
    auto info = [](const std::string& message) { kst::document::TellUser(message, kMbIconInformation); };
    FormulaPolyline shape(polyline);
    auto add = [&](CVisee* v, const PendingArc& arc = {}) {
        // Only an immediate repeat is dropped, along with its arc; A B A keeps both ends, which
        // Finish needs to close the polyline.
        if (!list.points.empty() && list.points.back() == v) {
            info(Format("Point %s doublé dans la formule", v->m_strPoint.c_str()));
            return;
        }
        list.points.push_back(v);
        shape.Add(*v, arc);
    };
    auto first = [this](std::string_view name) -> CVisee* {
        const std::ptrdiff_t i = FindViseeIndex(name);
        return i < 0 ? nullptr : m_arrVisees.GetAt(i);
    };
    std::vector<std::string> tokens;
    if (!Tokenize(text, tokens)) {
        info("Paranthèse fermante non trouvée");
        return 0;
    }
    const auto& visees = m_arrVisees.Items();
    for (const std::string& token : tokens) {
        const std::size_t open = token.find('(');
        if (open != std::string::npos && open > 0) {
            // An arc token: its point enters the list, and the edge from it
            // to the next point is an arc.
            const std::size_t comma = token.find(',', open);
            const std::size_t close = token.find(')', open);
            if (comma == std::string::npos && close == std::string::npos)
                return error(Format("Erreur de syntaxe ',' ou ')' non trouvées: %s", token.c_str()));
            if (comma != std::string::npos && close == std::string::npos)
                return error(Format("Erreur de syntaxe ')' non trouvée: %s", token.c_str()));
            // The character before the parenthesis chooses the arc. With a comma it must be R or
            // C; without one the arc is tangent, whatever the character.
            const char kind = token[open - 1];
            const bool withComma = comma != std::string::npos && comma < close;
            const bool radius = kind == 'R' || kind == 'r', centred = kind == 'C' || kind == 'c';
            if (withComma && !radius && !centred) return error("Erreur de syntaxe");
            const std::size_t end = withComma ? comma : close;
            std::string name = token.substr(open + 1, end - open - 1);
            name.erase(0, name.find_first_not_of(' '));
            CVisee* p = first(name);
            if (!p) return error(Format("Aucune visée trouvée sur %s", token.c_str()));
            PendingArc arc;
            arc.kind = PendingArc::kTangent;
            if (withComma && radius) {
                arc.kind = PendingArc::kRadius;
                // atof gives 0 for text that is not a number, and ShapeArc refuses a radius of 0.
                arc.radius = std::atof(token.substr(comma + 1, close - comma - 1).c_str());
            } else if (withComma) {
                std::string centre = token.substr(comma + 1, close - comma - 1);
                centre.erase(0, centre.find_first_not_of(' '));
                // The centre lends its coordinates and does not enter the list.
                const CVisee* q = first(centre);
                if (!q) return error(Format("Aucune visée trouvée sur %s", centre.c_str()));
                arc.kind = PendingArc::kCentre;
                arc.cx = q->m_dXpt;
                arc.cy = q->m_dYpt;
            }
            add(p, arc);
            continue;
        }
        if (const std::size_t dash = token.find('-'); dash != std::string::npos) {
            const std::string a = token.substr(0, dash), b = token.substr(dash + 1);
            // An empty side means the first or last sighting: among 10, "P3-" with P3 at index 2
            // covers 2 to 9. Bounds in reverse order add nothing.
            std::ptrdiff_t from = 0, to = static_cast<std::ptrdiff_t>(visees.size()) - 1;
            if (!a.empty() && (from = FindViseeIndex(a)) < 0)
                return error(Format("Aucune visée trouvée sur %s", a.c_str()));
            if (!b.empty() && (to = FindViseeIndex(b)) < 0)
                return error(Format("Aucune visée trouvée sur %s", b.c_str()));
            for (std::ptrdiff_t i = from; i <= to; ++i)
                add(visees[static_cast<std::size_t>(i)]);
            continue;
        }
        if (CVisee* v = first(token)) {
            add(v);
            continue;
        }
        if (token.front() == '(') {
            double x = 0, y = 0, z = 0;
            if (!GetPointCoord(x, y, z, token)) return 0;
            auto temporary = std::make_unique<CVisee>();
            temporary->m_dXpt = x;
            temporary->m_dYpt = y;
            temporary->m_dZpt = z;
            temporary->m_nFlags = 0xFFFFFFFFu;
            CVisee* made = temporary.get();
            // The list takes ownership before the point is used; the object itself does not move
            // when the vector grows, so made stays valid.
            list.temporaries.push_back(std::move(temporary));
            add(made);
            continue;
        }
        return error(Format("Aucune visée trouvée sur %s", token.c_str()));
    }
    shape.Finish();
    return 1;
}

void XDocFieldBook::DeleteUnattachedEntities(XPointList& list) {
    // The pointers go first, as some may point at the temporaries freed next.
    list.points.clear();
    list.temporaries.clear();
}

int CKestDoc::CreateMissingStations() {
    XAppServices* app = GetAppServices();
    if (app) app->BeginProgress(GetString(33895));
    int created = 0;
    const std::size_t n = static_cast<std::size_t>(m_arrVisees.GetCount());
    for (std::size_t i = 0; i < n; ++i) {
        const CVisee* v = m_arrVisees.GetAt(static_cast<std::ptrdiff_t>(i));
        if (app)
            app->StepProgress(static_cast<int>(i * 100 / n),
                              FillText(GetFormatString(33896), {std::to_string(i), v->m_strStation}));
        // A station added for one sighting is found for the next that names it, so each missing
        // name is created once.
        if (v->m_strStation.empty() || FindStationByName(v->m_strStation)) continue;
        auto station = std::make_unique<CStationVavo>(this);
        station->Init();
        station->m_strNumSt = v->m_strStation;
        m_arrStations.Add(std::move(station));
        ++created;
    }
    if (app) app->EndProgress();
    if (created) MarkDataModified();
    return created;
}
