// The drawing of a cadastral modification document: the Helmert fit, the
// division lines between the daughters in the cadastral frame, their areas
// and their labels.
#include "entities/XEntityDocument.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <list>

using platform::text::Format;

namespace {

// Stands in when the document's print scale is zero or negative, so that the label height, a
// division by the scale, stays finite.
constexpr double kDefaultPrintScale = 2000;

void Inform(const std::string& text) {
    XShowMessage(kMbOk | kMbIconInformation, text);
}

// Whether the point falls on the entity within 0.001: on any part of a
// mother's contour, but on a vertex of a member line (its hit test answers
// -2 for an edge).
bool Touches(XEntity& entity, const XVertex& vertex, bool vertexOnly) {
    double pick[3] = {vertex.m_x, vertex.m_y, vertex.m_z}, result[3] = {0, 0, 0};
    const int hit = entity.HitTest(pick, result, 0.001, vertexOnly ? 1 : 0, nullptr);
    return hit != 0 && (!vertexOnly || hit != -2);
}

// Both must be in the same frame: Generer calls this with field coordinates, before the vertices
// are converted. Only the yes or no is kept; the segment's ends and the foot are dropped.
bool OnContour(CContour& contour, const XVertex& vertex) {
    XVertex *a = nullptr, *b = nullptr;
    const double point[3] = {vertex.m_x, vertex.m_y, vertex.m_z};
    double foot[3] = {0, 0, 0};
    return contour.FindSegmentAt(&a, &b, point, foot, 0.005, nullptr);
}

// The links of the daughters' boundaries that are not on the mother's
// outline, each boundary between two daughters once.
std::list<CContourLiaison*> DivisionLinks(const XParcelle& mere) {
    // One frame serves for the whole mother: as soon as one daughter has a field contour, the
    // daughters without one are skipped, so that field and cadastral coordinates never mix in the
    // same chains.
    const bool anyField = std::any_of(mere.m_arrFilles.begin(), mere.m_arrFilles.end(),
                                      [](const auto& fille) { return fille->m_pContourTerrain != nullptr; });
    std::list<CContourLiaison*> links;
    for (const auto& fille : mere.m_arrFilles) {
        const CContour* contour = anyField ? fille->m_pContourTerrain : fille->m_pContourCadastre;
        if (!contour) continue;
        for (const auto& link : contour->Links()) {
            // A link lacking an observation at either end cannot be compared with the outline; it
            // is kept as long as it has a vertex. The mother's field contour is a precondition
            // here, as it is read without a test.
            const bool complete = link->m_pLinked && link->m_pVisee && link->m_pLinked->m_pVisee;
            if (complete && std::any_of(mere.m_pContourTerrain->Links().begin(),
                                        mere.m_pContourTerrain->Links().end(),
                                        [&](const auto& outline) { return outline->IsSameSegment(*link); }))
                continue;
            if (link->m_pVertex) links.push_back(link.get());
        }
    }
    // Two neighbouring daughters each bring their shared boundary; the first link met stays and
    // the later ones go. Erasing from a list leaves the outer iterator valid.
    for (auto it = links.begin(); it != links.end(); ++it)
        for (auto later = std::next(it); later != links.end();)
            later = (*it)->IsSameSegment(**later) ? links.erase(later) : std::next(later);
    return links;
}

// A clone, because Generer later converts and snaps the vertices of the line, which must not move
// those of the contour. The link must have a vertex, which DivisionLinks ensures.
std::unique_ptr<XVertex> CopyOf(const CContourLiaison& link) {
    std::unique_ptr<XVertex> copy(static_cast<XVertex*>(link.m_pVertex->Clone()));
    if (link.m_pVisee) copy->m_name = link.m_pVisee->m_strPoint;
    return copy;
}

// The division links chained end to end by their observations, each chain
// ending on its end observation; a chain that ends on nothing is dropped.
std::vector<std::unique_ptr<XPolyline>> Chains(std::list<CContourLiaison*> links, std::int16_t colour) {
    // Observations are compared by address, so coincident points join only once UnifyContourPoints
    // has made the links share one observation. The list is a copy, used up here while the links
    // themselves stay with their contours.
    std::vector<std::unique_ptr<XPolyline>> chains;
    while (!links.empty()) {
        auto chain = std::make_unique<XPolyline>();
        chain->m_nColor = colour;
        const CVisee* start = nullptr;
        const CVisee* end = nullptr;
        // The first link left always opens the chain, so each pass takes at least one and the
        // outer loop ends. With B-C, C-D, A-B in that order: B opens, C is appended, A goes in
        // front, and the end is D. A link passed over waits for a later chain.
        for (auto it = links.begin(); it != links.end();) {
            const CContourLiaison& link = **it;
            const CVisee* visee = link.m_pVisee;
            const CVisee* following = link.m_pLinked ? link.m_pLinked->m_pVisee : nullptr;
            if (!start && !end) {
                chain->AddVertex(CopyOf(link));
                start = visee, end = following;
            } else if (visee && visee == end) {
                chain->AddVertex(CopyOf(link));
                end = following;
            } else if (following && following == start) {
                chain->InsertVertexAtStart(CopyOf(link));
                start = visee;
            } else {
                ++it;
                continue;
            }
            it = links.erase(it);
        }
        if (!end) continue;
        // Each link gave only its starting vertex, so the chain still lacks its last point. For a
        // closed chain A-B, B-A this repeats A, giving A, B, A.
        auto last = std::make_unique<XVertex>(end->m_dXpt, end->m_dYpt, 0);
        last->m_name = end->m_strPoint;
        chain->AddVertex(std::move(last));
        chains.push_back(std::move(chain));
    }
    return chains;
}

} // namespace

bool XDMPC::CalculHelmert(const DrawingHooks& hooks) {
    // Done before the flag is read, so that a fit from an earlier run does not outlive the option
    // being turned off.
    m_helmert.Reset();
    if (!m_nAppliquerHelmert) return true;
    auto report = [&](const std::string& text) {
        if (hooks.report) hooks.report(text);
    };
    report("\nDMPC\n");
    report("\nListe des points pour la transformation de Helmert\n");
    for (const auto& point : m_arrPointsCalage) {
        // Capitals are the cadastral side, small letters the field side. A pair counts only when
        // both names are found; otherwise it is left out of the fit and of the reported list, and
        // the others go on.
        double X = 0, Y = 0, x = 0, y = 0;
        if (!hooks.pointXY || !hooks.pointXY(X, Y, point->m_strPointCadastre) ||
            !hooks.pointXY(x, y, point->m_strPointTerrain))
            continue;
        m_helmert.AddPoint(x, y, X, Y, false);
        report(Format(" %s,", point->m_strPointCadastre.c_str()));
    }
    report("\n\n");
    m_helmert.Compute(true);
    return true;
}

bool XDMPC::AcceptsPolyline(const XPolyline& line) const {
    const XVertex* first = line.FirstVertex();
    const XVertex* last = line.LastVertex();
    if (!first) return false;
    if (m_arrParcellesMeres.empty()) {
        Inform("Vous devez renseigner au moins une parcelle mère avant de pouvoir ajouter une polyligne à un "
               "DMPC");
        return false;
    }
    // The two ends are placed independently: one may lie on one mother and the other on another
    // mother or on a member. The search stops once both are placed, so a later mother without a
    // cadastral contour is then not reported.
    bool firstPlaced = false, lastPlaced = false;
    for (const auto& mere : m_arrParcellesMeres) {
        if (firstPlaced && lastPlaced) break;
        if (!mere->m_pContourCadastre) {
            Inform("Une parcelle mère doit être définie par un contour cadastre");
            return false;
        }
        firstPlaced = firstPlaced || Touches(*mere->m_pContourCadastre, *first, false);
        lastPlaced = lastPlaced || Touches(*mere->m_pContourCadastre, *last, false);
    }
    for (XEntity* member : m_members) {
        if (firstPlaced && lastPlaced) break;
        if (!dynamic_cast<XPolyline*>(member)) continue;
        // With a member from (0, 0) to (10, 0) and no vertex between, an end at (10, 0) is
        // accepted but one at (5, 0) is not, unless a mother's contour passes there.
        firstPlaced = firstPlaced || Touches(*member, *first, true);
        lastPlaced = lastPlaced || Touches(*member, *last, true);
    }
    if (!firstPlaced || !lastPlaced) {
        Inform("La polyligne doit obligatoirement toucher les autres lignes du DMPC");
        return false;
    }
    return true;
}

bool XDMPC::AddEntity(const std::string& layer, std::unique_ptr<XEntity> entity, bool check,
                      const DrawingHooks& hooks) {
    if (!entity) return false;
    // The check concerns polylines only; any other entity passes. A refused line is destroyed with
    // its pointer on return, before the drawing has seen it.
    if (auto* line = dynamic_cast<XPolyline*>(entity.get()); check && line && !AcceptsPolyline(*line)) return false;
    XEntity* kept = hooks.addOnLayer ? hooks.addOnLayer(layer, std::move(entity)) : nullptr;
    if (!kept) return false;
    // Members are plain pointers, the drawing being the owner, so only the entity it reports as
    // kept may be listed.
    AddMember(kept);
    return true;
}

bool XDMPC::AddPolyline(const std::string& layer, XEntity& entity, bool check) {
    if (&entity == this || std::find(m_members.begin(), m_members.end(), &entity) != m_members.end()) return false;
    if (auto* line = dynamic_cast<XPolyline*>(&entity); check && line && !AcceptsPolyline(*line)) return false;
    // The entity's own drawing comes first, the document's only when it has none. The layer is
    // looked up before anything changes, so that a refusal leaves no trace.
    XEntityDocument* drawing = entity.m_pDoc ? entity.m_pDoc : m_pDoc;
    XEntityLayer* target = drawing ? drawing->FindLayerByName(layer) : nullptr;
    if (!target) return false;
    // Through the drawing, so that both layers keep their counts right;
    // SetLayer then carries the layer to the drawing database.
    drawing->AddEntityToLayer(target, &entity, false, false);
    entity.SetLayer(target);
    return AddMember(&entity);
}

int XDMPC::UnifyContourPoints(const std::vector<CContour*>& contours) {
    for (CContour* c1 : contours)
        for (const auto& link : c1->Links()) {
            // The earliest contour in the list wins: its observation replaces the others within
            // 0.0001 on each axis. At x = 100.00000 and 100.00005 with equal y, the second link
            // takes the first's observation and its vertex moves there. A contour is also compared
            // with itself, which merges its own duplicates.
            CVisee* kept = link->m_pVisee;
            if (!kept) continue;
            for (CContour* c2 : contours) {
                bool changed = false;
                for (const auto& other : c2->Links()) {
                    CVisee* v = other->m_pVisee;
                    if (!v || v == kept || std::fabs(v->m_dXpt - kept->m_dXpt) > 0.0001 ||
                        std::fabs(v->m_dYpt - kept->m_dYpt) > 0.0001)
                        continue;
                    other->m_pVisee = kept;
                    if (other->m_pVertex) other->m_pVertex->MoveTo(kept->m_dXpt, kept->m_dYpt, kept->m_dZpt);
                    changed = true;
                }
                if (changed) {
                    c2->UpdateExtents();
                    c2->UpdatePointsDescription();
                }
            }
        }
    // Runs after the merge, so the links offered already carry the observation kept for their
    // position. Skipping the contour itself leaves the list being walked unchanged.
    int inserted = 0;
    for (CContour* c1 : contours)
        for (std::size_t i = 0; i < c1->Links().size(); ++i)
            for (CContour* c2 : contours)
                if (c2 != c1) inserted += CContour::InsertLinkVertex(*c2, *c1->Links()[i]);
    for (CContour* c : contours)
        c->UpdatePointsDescription();
    return inserted;
}

bool XDMPC::Generer(const DrawingHooks& hooks) {
    if (m_arrParcellesMeres.empty()) {
        Inform("Vous devez renseigner au moins une parcelle mère avant de pouvoir générer le DMPC");
        return false;
    }
    // Runs ahead of the checks: on a refusal the drawing stays, but the fit has already been
    // recomputed and the report written.
    CalculHelmert(hooks);
    // Every mother passes its checks before the previous drawing goes, so
    // that a refusal leaves it whole.
    for (auto& mere : m_arrParcellesMeres)
        if (!CheckMother(*mere)) return false;

    // A copy, since RemoveMember shortens the list being walked. Each member is taken out before
    // it is erased, so the document never holds a pointer to a deleted entity.
    const std::vector<XEntity*> previous = m_members;
    for (XEntity* member : previous) {
        RemoveMember(member);
        if (hooks.eraseFromDrawing) hooks.eraseFromDrawing(member);
    }
    m_arrPointsStructure.clear();

    const double scale = m_nEchelleImpression > 0 ? m_nEchelleImpression : kDefaultPrintScale;
    for (auto& mere : m_arrParcellesMeres) {
        // The mother comes first so that her observations are the ones UnifyContourPoints keeps,
        // the daughters' links then sharing them.
        std::vector<CContour*> field = {mere->m_pContourTerrain};
        for (const auto& fille : mere->m_arrFilles)
            if (fille->m_pContourTerrain) field.push_back(fille->m_pContourTerrain);
        UnifyContourPoints(field);
        // Such a mother gets no lines, areas or labels, though her field contours have been
        // unified; the following mothers are still drawn.
        if (!mere->m_pContourCadastre) {
            if (hooks.beep) hooks.beep();
            continue;
        }

        for (auto& chain : Chains(DivisionLinks(*mere), hooks.lineColour)) {
            std::unique_ptr<XPolyline> line = chain->CloneWithArcsAsSegments(0.02);
            if (!line || !line->FirstVertex()) continue;
            line->m_nColor = hooks.lineColour;
            XVertex* ends[2] = {line->FirstVertex(), line->LastVertex()};
            // Tested now because the ends are still in field coordinates, like this contour; after
            // the conversion below they no longer are.
            const bool onOutline[2] = {OnContour(*mere->m_pContourTerrain, *ends[0]),
                                       OnContour(*mere->m_pContourTerrain, *ends[1])};
            for (const auto& v : line->GetVertexList()) {
                double X = v->m_x, Y = v->m_y;
                m_helmert.Convert(v->m_x, v->m_y, &X, &Y);
                v->m_x = X, v->m_y = Y;
            }
            for (int k = 0; k < 2; ++k) {
                // The structure point records where the fit puts the end, before it is snapped
                // onto the cadastral contour. Ends inside the mother are neither recorded nor
                // snapped, and a line with a single vertex is treated once.
                if (!onOutline[k] || (k == 1 && ends[1] == ends[0])) continue;
                m_arrPointsStructure.emplace_back(ends[k]->m_x, ends[k]->m_y, 0);
                CContour::SnapVertex(*mere->m_pContourCadastre, *ends[k]);
            }
            line->UpdateExtents();
            // Without the check: an end may meet a division line not filed yet, which
            // AcceptsPolyline would refuse.
            AddEntity("0", std::move(line), false, hooks);
        }

        // Must precede the labels, which print the cadastral areas set here.
        ComputeDaughterAreas(*mere);

        for (const auto& fille : mere->m_arrFilles) {
            const bool surveyed = fille->m_pContourTerrain != nullptr;
            const CContour* contour = surveyed ? fille->m_pContourTerrain : fille->m_pContourCadastre;
            double at[3] = {0, 0, 0};
            if (!contour || !contour->GetLabelPoint(at)) continue;
            XEntityStyle* style = hooks.findTextStyle ? hooks.findTextStyle("STANDARD") : nullptr;
            if (!style) continue;
            double x = at[0], y = at[1];
            // A label point taken from a cadastral contour is already in the target frame and must
            // not be converted again.
            if (surveyed) m_helmert.Convert(at[0], at[1], &x, &y);
            y -= 2.0;
            std::string area;
            FormatSurfaceHaACa(fille->m_dSurfaceCadastre, area);
            struct Label {
                std::string text;
                double height;
            };
            std::vector<Label> labels = {{contour->m_strName, 3000 / scale}, {area, 1.5},
                                         {fille->m_strProprietaires, 1.5}};
            if (surveyed) labels.push_back({"(A)", 1.5});
            for (std::size_t i = 0; i < labels.size(); ++i) {
                // The rows climb by 2 from 2 below the label point: at y = 100 the bases are 98
                // for the name, 100 for the area, 102 for the owners and 104 for the surveyed
                // mark. The name is 1.5 high at a scale of 2000, 3 at 1000.
                const double base = y + 2.0 * static_cast<double>(i);
                XEntityExtents box;
                box.xmin = x, box.ymin = base, box.xmax = x + 10, box.ymax = base + 1.5;
                auto text = std::make_unique<XText>(box);
                text->SetTextStyle(style);
                text->m_text = labels[i].text;
                text->m_height = labels[i].height;
                text->m_nColor = hooks.textColour;
                AddEntity("0", std::move(text), true, hooks);
            }
        }
    }
    UpdateExtents();
    return true;
}
