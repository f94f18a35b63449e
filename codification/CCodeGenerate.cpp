// A coded node becomes drawing: the library checks, the node's place, the
// object of the code, and the node's decorations (attribute block, point
// entity, number, altitude and comment texts).
#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"

#include "codification/CCodeGenerationState.h"
#include "codification/CGenerationRun.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/AltitudePlacement.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityStyle.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "settings/CodeGenerationSections.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XFormuleContext.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {

// kIconStop goes with a missing layer, style or block, kIconInformation with an object that could
// not be built.
constexpr unsigned kIconStop = 16;
constexpr unsigned kIconInformation = 64;

// Bits of the generation options word.
constexpr std::uint32_t kGen3D = 0x1;
// With this bit ProcessVertex leaves the node at the coordinates it already has, and an
// alignment's BuildDeports is not called either.
constexpr std::uint32_t kGenIgnore = 0x2;
constexpr std::uint32_t kGenAltitude = 0x8;
constexpr std::uint32_t kGenNumber = 0x10;
constexpr std::uint32_t kGenAltOrientation = 0x40;
constexpr std::uint32_t kGenOffsetLines = 0x80;
constexpr std::uint32_t kGenAltSymmetry = 0x100;
constexpr std::uint32_t kGenAltOffset = 0x200;
constexpr std::uint32_t kGenPoints = 0x800;
constexpr std::uint32_t kGenComments = 0x2000;
constexpr std::uint32_t kGenPoints3D = 0x4000;
constexpr std::uint32_t kGenAttributes = 0x10000;
constexpr std::uint32_t kGenNoAttributeAtZ0 = 0x20000;

// The observation's code text without its comment (from the first double
// quote or pair of blanks) and the blanks around it.
std::string CodeTextOf(const CVisee& visee) {
    // A find that fails gives npos, which is larger than any size, so the minimum falls back to
    // the whole text. For example `AB 12 "oak"` ends at the quote and gives `AB 12`. A text that
    // opens with a quote gives an empty result.
    const std::string& text = visee.m_strCode;
    const std::size_t end = std::min({text.find('"'), text.find("  "), text.size()});
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos || first >= end) return {};
    // Here end is greater than first, so it is at least 1 and end - 1 cannot wrap round.
    const std::size_t last = text.find_last_not_of(' ', end - 1);
    return text.substr(first, last - first + 1);
}

// A cast across from the code side of the document to its entity side. It gives null when the code
// has no document or when that document holds no entities, so callers test the result.
XEntityDocument* DrawingOf(const CCode& code) {
    return dynamic_cast<XEntityDocument*>(code.GetDocument());
}

void Tell(const CCode& code, std::uint32_t id, std::initializer_list<std::string> values, unsigned type) {
    if (XCodeDocument* doc = code.GetDocument()) doc->ShowMessage(FillText(GetString(id), values), type);
}

// A text height: millimetres on paper at the drawing's scale, else the style's.
double TextHeight(double millimetres, const XEntityStyle* style, double scale) {
    // With 2.5 mm at a scale denominator of 500 the height is 1.25 drawing units. Zero or a
    // negative size means "not set" and hands over to the style; without a style the height is
    // then 0.
    if (millimetres > 0) return millimetres * scale / 1000.0;
    return style ? style->GetScaledHeight() : 0.0;
}

// A text of the node's decorations, at (x, y) with the node's Z.
std::unique_ptr<XText> MakeText(const std::string& text, XEntityStyle* style, double height, double x,
                                double y, double z, double rotation, int colour, XEntityLayer* layer) {
    // The box is an estimate made before the text is set: each character counts for four fifths of
    // the height, so 5 characters at height 2 give a width of 8. Callers that need the exact box
    // call UpdateExtents afterwards.
    XEntityExtents box;
    box.xmin = x;
    box.ymin = y;
    box.xmax = x + static_cast<double>(text.size()) * height * 4.0 / 5.0;
    box.ymax = y + (style ? style->GetScaledHeight() : height);
    auto entity = std::make_unique<XText>(box);
    entity->SetTextStyle(style);
    entity->SetHeight(height);
    entity->SetTextAndHeight(height, text);
    entity->SetRotation(rotation);
    entity->SetPosition(x, y, z);
    entity->SetColorIndex(colour);
    entity->SetLayer(layer);
    return entity;
}

// The block "SOMMET" with its one attribute "NUMERO" showing the point name.
XBlock* MakeSummitBlock(XEntityDocument& drawing, XEntityLayer* layer0) {
    auto block = std::make_unique<XBlock>();
    block->m_name = GetString(33355);
    block->m_blockFlags |= 2; // has attributes
    XEntityExtents box;
    box.xmin = box.ymin = 0.2;
    box.xmax = box.ymax = 0.4;
    // The definition is made with plain new and handed to the block by AddEntity below, so nothing
    // here deletes it.
    auto* definition = new XAttDef(box);
    definition->m_tag = GetString(33360);
    definition->m_prompt = GetString(33360);
    definition->SetTextAndHeight(0.2, GetString(33361));
    definition->SetPosition(0.2, 0.2, 0.0);
    definition->SetColorIndex(0);
    definition->SetLayer(layer0);
    block->AddEntity(definition, layer0);
    // The local pointer is empty after the move, so the rest works on what the drawing returns.
    // That can be null, and the caller then reports the block as not found.
    XBlock* kept = drawing.AdoptBlock(std::move(block));
    if (kept) {
        kept->UpdateExtents();
        kept->WriteDwg();
    }
    return kept;
}

// An entity of the node that no object holds goes to its layer and the
// document's entities; one of an object joins the object's graphics.
// (The document mirrors what it lists, the object what it is given.)
void Place(XEntityDocument& drawing, XEntityLayer* layer, std::unique_ptr<XEntity> entity) {
    // The release hands the entity over to the document: a caller that still needs the pointer
    // must take it before the call.
    drawing.AddEntityToLayer(layer, entity.release(), false, true);
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

bool CCodeVertex::GetPosition(double depth, const CCode* code) {
    // A node with a pivot takes its place from it and not from an observation: depth, sight offset
    // and added distance play no part, only deltaZ. The pivot must therefore have been placed
    // first. Without a pivot the observation decides, and having neither is the one case that
    // returns false.
    if (CCodeVertex* pivot = GetPivot()) {
        m_dX = pivot->m_dX;
        m_dY = pivot->m_dY;
        m_dZ = pivot->m_dZ + m_distances.deltaZ;
        // A symbol displaced from its first node carries its dependants along.
        auto* symbol = dynamic_cast<XSymbole*>(pivot->m_pObject);
        // Only dependants of the symbol's first node are moved, since the displacement is applied
        // from that node. The frame origin is scaled, turned by the pivot's angle and subtracted:
        // with angle 0, scales 1 and an origin of (2, 1), the node lands 2 less in X and 1 less in
        // Y than the pivot.
        if (symbol && symbol->IsDisplaced() && symbol->GetVertexAt(1) == pivot) {
            const double a = pivot->GetAngleXY();
            const double x = symbol->m_frame[0][0] * pivot->m_dEchelleX;
            const double y = symbol->m_frame[0][1] * pivot->m_dEchelleY;
            m_dX += std::sin(a) * y - std::cos(a) * x;
            m_dY += -std::sin(a) * x - std::cos(a) * y;
        }
        if (m_bGeneratedByAssociated) PlaceOnParentSegment(*pivot, code);
        return true;
    }
    CVisee* visee = GetVisee();
    if (!visee) return false;
    m_dX = visee->m_dXpt;
    m_dY = visee->m_dYpt;
    // When m_nNumScu is not -1 the Z is read from m_dDistPlan as it stands, and neither deltaZ nor
    // the depth changes it.
    m_dZ = visee->m_nNumScu != -1 ? visee->m_dDistPlan : visee->m_dZpt + m_distances.deltaZ - depth;
    auto* stations = dynamic_cast<CStationDocument*>(visee->GetDocument());
    const CStationVavo* station = stations ? stations->FindStation(visee->m_strStation) : nullptr;
    // The two offsets below are measured from the line station to point. Without a station there
    // is no such line, so the node stays on the observed point and the call still succeeds.
    if (!station) return true;
    const double sx = station->GetStationX(), sy = station->GetStationY();
    if (m_distances.excVisee != 0) {
        // G to the left of the sight, D (negative) to its right.
        const double a = std::atan2(m_dY - sy, m_dX - sx) + std::numbers::pi / 2;
        m_dX += std::cos(a) * m_distances.excVisee;
        m_dY += std::sin(a) * m_distances.excVisee;
        XCodeDocument* doc = code ? code->GetDocument() : nullptr;
        auto* drawing = dynamic_cast<XEntityDocument*>(doc);
        XEntityLayer* layer0 = drawing ? drawing->FindLayerByName("0") : nullptr;
        // The line is drawn once, when the code is applied: a rebuild of
        // the object finds it there already.
        const bool rebuilding = code && code->m_pCode && code->m_pCode->m_bRegenerating;
        if (layer0 && !rebuilding && (doc->GetGenerationFlags() & kGenOffsetLines)) {
            // The line runs from the observed point, still unchanged in the observation, to the
            // node's offset place, so it has to be made before the added distance below moves the
            // node again.
            XEntityExtents ends{visee->m_dXpt, visee->m_dYpt, m_dX, m_dY, 0, 0};
            auto* line = new XLine(ends, 0);
            line->SetColorIndex(255);
            line->SetLayer(layer0);
            drawing->AddEntityToLayer(layer0, line, false, true);
        }
    }
    if (m_distances.ajoutDist != 0) {
        // The bearing comes in gons, hence the division by 200, and is counted from the Y axis,
        // hence sine for X and cosine for Y. It is taken to the node as already offset, so the
        // added distance lengthens the line from the station to that place. At bearing 0 a
        // distance of 1 adds 1 to Y only.
        const double g = CalculGisement(sx, sy, m_dX, m_dY) * std::numbers::pi / 200.0;
        m_dX += std::sin(g) * m_distances.ajoutDist;
        m_dY += std::cos(g) * m_distances.ajoutDist;
    }
    return true;
}

void CCodeVertex::PlaceOnParentSegment(const CCodeVertex& pivot, const CCode* code) {
    // The associated code that made the node: by the code's name, else the
    // one that ties the node to its pivot.
    const CCodeAssocieDesc* desc = nullptr;
    // The name is tried first, and the first associated code with that name wins if the parent
    // lists it several times. A call without a code, or a name that is not listed, goes on to the
    // search by node below.
    if (const CCode* parent = pivot.m_pObject ? pivot.m_pObject->GetCCode() : nullptr; parent && code)
        for (const auto& d : parent->m_arrCodesAssocies)
            if (d && d->m_strCode == code->m_strCode) {
                desc = d.get();
                break;
            }
    if (!desc) desc = pivot.FindAssociatedCodeDesc(*this);
    if (!desc || !(desc->m_nFlags & CCodeAssocieDesc::kCentre)) return;
    // Centred on the parent: the middle of the segment the pivot's vertex
    // starts, along it there.
    double direction = 0;
    const auto* line = dynamic_cast<const XAlignement*>(pivot.m_pObject);
    const auto* axis = line && !line->GetGraphics().empty()
                           ? dynamic_cast<const XPolyline*>(line->GetGraphics()[0])
                           : nullptr;
    // The node keeps the pivot's place, set by GetPosition just before, whenever no segment is
    // found: no axis, no vertex linked to the pivot, or a pivot on the last vertex of the list.
    // The direction then stays 0.
    if (axis) {
        const XVertex* v = nullptr;
        const XVertex* next = nullptr;
        // The vertex after the linked one is picked up on the next turn of the loop, which is why
        // v is tested before the link is compared.
        for (const auto& vertex : axis->GetVertexList()) {
            if (v) {
                next = vertex.get();
                break;
            }
            if (vertex->m_codeNode == pivot.GetLinkId()) v = vertex.get();
        }
        if (v && next) {
            if (v->IsArc() && v->m_radius > 0) {
                // The bulge is the tangent of a quarter of the arc's angle, so twice its
                // arctangent is half the arc, with its sign giving the sense. For a quarter circle
                // of radius 10 starting at angle 0 the bulge is about 0.414, the half is 45
                // degrees, and the node lands at about (7.07, 7.07) with a direction of 135
                // degrees.
                const double a = std::atan2(v->m_y - v->m_arcCentre[1], v->m_x - v->m_arcCentre[0]) +
                                 2 * std::atan(v->m_bulge);
                m_dX = v->m_arcCentre[0] + v->m_radius * std::cos(a);
                m_dY = v->m_arcCentre[1] + v->m_radius * std::sin(a);
                direction = a + (v->m_bulge >= 0 ? 1 : -1) * std::numbers::pi / 2;
            } else {
                m_dX = (v->m_x + next->m_x) / 2;
                m_dY = (v->m_y + next->m_y) / 2;
                direction = std::atan2(next->m_y - v->m_y, next->m_x - v->m_x);
            }
        }
    }
    if (desc->m_nFlags & CCodeAssocieDesc::kParallele) m_dAngleXY = direction;
}

bool CCodeVertex::GetAlignmentOffsetPosition(const CCodeVertex& pivot) {
    // e is the offset across the line, positive to the left of its direction, and p the distance
    // along it. Both zero is the plain case and needs no axis at all, so it is settled before the
    // axis is looked up.
    const double e = m_distances.excLigne, p = m_distances.prolongement;
    m_dZ = pivot.m_dZ + m_distances.deltaZ;
    if (e == 0 && p == 0) {
        m_dX = pivot.m_dX;
        m_dY = pivot.m_dY;
        return true;
    }
    XPolyline* axis = pivot.m_pObject && !pivot.m_pObject->GetGraphics().empty()
                          ? dynamic_cast<XPolyline*>(pivot.m_pObject->GetGraphics()[0])
                          : nullptr;
    // An offset cannot be worked out without an axis. The node has its Z by now, but X and Y are
    // left as they were.
    if (!axis) return false;
    std::vector<const XVertex*> list;
    for (const auto& x : axis->GetVertexList())
        list.push_back(x.get());
    // With fewer than two vertices there is no segment to give a direction, so the offset is taken
    // along Y, as if the line ran along X.
    if (list.size() < 2) {
        m_dX = pivot.m_dX;
        m_dY = pivot.m_dY + e;
        return true;
    }
    // The pivot's vertex; a pivot none stands for is taken at the end.
    std::size_t at = list.size() - 1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->m_codeNode == pivot.GetLinkId()) {
            at = i;
            break;
        }
    const XVertex& v = *list[at];
    const XVertex* previous = at > 0 ? list[at - 1] : nullptr;
    const XVertex* next = at + 1 < list.size() ? list[at + 1] : nullptr;
    // The unit direction of a segment at the vertex: along the chord, or
    // the arc's tangent there (the arc described by its start vertex).
    auto direction = [&v](const XVertex& from, const XVertex& to, double& ux, double& uy) {
        const double length = std::hypot(to.m_x - from.m_x, to.m_y - from.m_y);
        // Coincident vertices give no direction. The callers then return false and do not divide
        // by a length close to zero.
        if (length <= 1e-5) return false;
        if (from.IsArc() && from.m_radius > 0) {
            // The radius to the vertex, made a unit vector, is turned a quarter turn to the left
            // for a positive bulge and to the right otherwise. For a radius pointing along X and a
            // positive bulge, the tangent is (0, 1).
            const double rx = (v.m_x - from.m_arcCentre[0]) / from.m_radius;
            const double ry = (v.m_y - from.m_arcCentre[1]) / from.m_radius;
            if (from.m_bulge > 0)
                ux = -ry, uy = rx;
            else
                ux = ry, uy = -rx;
        } else {
            ux = (to.m_x - from.m_x) / length;
            uy = (to.m_y - from.m_y) / length;
        }
        return true;
    };
    double t1x = 0, t1y = 0, t2x = 0, t2y = 0;
    // Each neighbour that exists must give a direction: one degenerate segment beside the vertex
    // fails the whole placement, before X and Y are written.
    if (previous && !direction(*previous, v, t1x, t1y)) return false;
    if (next && !direction(v, *next, t2x, t2y)) return false;
    double x = v.m_x, y = v.m_y;
    if (previous && next) {
        // The mitred corner of the two offset lines.
        const double ax = v.m_x - t1y * e, ay = v.m_y + t1x * e;
        const double bx = v.m_x - t2y * e, by = v.m_y + t2x * e;
        const double det = t1x * t2y - t1y * t2x;
        // Parallel segments have no single crossing. When the line goes straight on, the two
        // points coincide and their mean is that point.
        if (std::fabs(det) < 1e-12) {
            x = (ax + bx) / 2, y = (ay + by) / 2;
        } else {
            // u is the distance along the incoming direction from a to the crossing. At a vertex
            // (0, 0), coming along X and leaving along Y with e = 1: a is (0, 1), b is (-1, 0),
            // det is 1 and u is -1, so the corner falls at (-1, 1).
            const double u = ((bx - ax) * t2y - (by - ay) * t2x) / det;
            x = ax + u * t1x, y = ay + u * t1y;
        }
        // At an inner vertex a positive distance goes forward along the outgoing segment, and a
        // negative one goes back along the incoming segment.
        if (p >= 0)
            x += p * t2x, y += p * t2y;
        else
            x += p * t1x, y += p * t1y;
    } else if (next) {
        x += -t2y * e + p * t2x;
        y += t2x * e + p * t2y;
    } else {
        // At the end of the line a positive p goes beyond it. An end at (10, 0) reached along X,
        // with e = 2 and p = 3, gives (13, 2). At the start, just above, a positive p goes into
        // the first segment.
        x += -t1y * e + p * t1x;
        y += t1x * e + p * t1y;
    }
    m_dX = x;
    m_dY = y;
    return true;
}

bool CCodeVertex::PlaceOnPivot(const CCodeVertex& pivot) {
    return GetAlignmentOffsetPosition(pivot);
}

void CCodeVertex::PlaceSegmentLabels() {
    // Moving one node changes two segments, the one that arrives and the one that leaves, so the
    // labels of the node before and of this node are both placed again. A node its object does not
    // list has neither neighbour, and nothing happens.
    XCode* owner = m_pObject;
    if (!owner) return;
    CCodeVertex* before = nullptr;
    CCodeVertex* after = nullptr;
    // From the end: the node placed is mostly the last one.
    for (int n = owner->GetNodeCount(); n >= 1; --n)
        if (owner->GetVertexAt(n) == this) {
            before = n > 1 ? owner->GetVertexAt(n - 1) : nullptr;
            after = n < owner->GetNodeCount() ? owner->GetVertexAt(n + 1) : nullptr;
            break;
        }
    // A node's third label names the segment from it to the node after it,
    // at that node's own distance and offset.
    auto place = [](CCodeVertex& from, const CCodeVertex& to) {
        auto* text = dynamic_cast<XText*>(from.GetLabelText(3));
        // The flag is set in ProcessVertex for comments drawn parallel to the line. Other third
        // labels keep the place they were given there.
        if (!text || !from.m_bSegLabelPlaced) return;
        const double dx = to.m_dX - from.m_dX, dy = to.m_dY - from.m_dY;
        const double length = std::hypot(dx, dy);
        // Two nodes on the same spot give no direction, so the label keeps its former place and
        // rotation.
        if (length <= 1e-9) return;
        const double ux = dx / length, uy = dy / length;
        // From (0, 0) to (10, 0), a distance of 3 and an offset of 1 put the label at (3, 1). A
        // centred label ignores the distance and goes to (5, 1), at the mean Z of the two nodes.
        const double along = from.m_bSegLabelCentred ? length / 2 : from.m_dSegLabelDistance;
        const double across = from.m_dSegLabelOffset;
        const double x = from.m_dX + ux * along - uy * across;
        const double y = from.m_dY + uy * along + ux * across;
        text->SetRotation(std::atan2(dy, dx));
        if (from.m_bSegLabelCentred) {
            const double z = (from.m_dZ + to.m_dZ) / 2;
            text->SetPosition(x, y, z);
            text->SetCenterAlignment(x, y, z);
        } else {
            text->SetPosition(x, y, from.m_dZ);
        }
        text->UpdateExtents();
    };
    if (before) place(*before, *this);
    if (after) place(*this, *after);
}

CCodeVertex* CCode::ProcessVertex(CCodeVertex* node, int generate, std::vector<std::string>* values,
                                  bool reverse, const std::string* comment, int) {
    // A node that no object holds yet is the call's: it goes with a failure.
    std::unique_ptr<CCodeVertex> owned(node && !node->m_pObject ? node : nullptr);
    XEntityDocument* drawing = DrawingOf(*this);
    if (!node || !drawing || !m_pDoc) return nullptr;

    // 1-2. The library must hold the code's layers and styles.
    struct Need {
        const std::string* name;
        bool needed;
    };
    // The layers of the point, the number and the altitude are required even when those texts are
    // not drawn; the others only with their option. The first one missing ends the call before
    // anything has been created.
    for (Need layer : {Need{&m_strPlanPoint, true}, Need{&m_strPlanNumero, true}, Need{&m_strPlanAlti, true},
                       Need{&m_strPlanCommentaire, TestOption(kDrawComment)},
                       Need{&m_strPlanAttribut, TestOption(kAttribut)}})
        if (layer.needed && !drawing->FindLayerByName(*layer.name)) {
            Tell(*this, 53269, {*layer.name}, kIconStop);
            return nullptr;
        }
    for (Need style :
         {Need{&m_strStyleNumero, TestOption(kDrawNumber)}, Need{&m_strStyleAlti, TestOption(kDrawAltitude)},
          Need{&m_strStyleCommentaire, TestOption(kDrawComment)}})
        if (style.needed && !drawing->FindStyle(*style.name)) {
            Tell(*this, 53270, {*style.name}, kIconStop);
            return nullptr;
        }

    std::uint32_t flags = m_pDoc->GetGenerationFlags();
    const XCodeDocument::GenerationSettings settings = m_pDoc->GetGenerationSettings();
    CVisee* visee = node->GetVisee();
    // 3. The node's place.
    if (!(flags & kGenIgnore)) {
        const double depth = 0.0; // the observations carry no depth yet
        // Passing this code lets the node find the associated code that made it and tell whether
        // the object is being rebuilt. A node that cannot be placed ends the call before any
        // object is touched.
        if (!node->GetPosition(TestOption(kAltiProfondeur) ? depth : 0.0, this)) return nullptr;
    }

    // 4.
    char altitude[64] = "";
    const std::string pointName = visee ? visee->m_strPoint : std::string();
    // Formatted with the decimals of the settings: 12.3 with a precision of 2 gives "12.30".
    // Without an observation the text stays empty, and no decoration is drawn then.
    if (visee) std::snprintf(altitude, sizeof altitude, "%.*lf", settings.precZ, visee->m_dZpt);
    m_pLastVisee = visee;
    // Kept so that the offset is the same after the object is built: step 7 puts it back, and the
    // altitude rule of step 8 reads it.
    const double keptExcLigne = node->m_distances.excLigne;
    ++m_nNodeCount;
    bool ok = true;
    bool close = false;
    bool replaced = false;

    // 6. The object of the code.
    switch (m_nType) {
    case kPoint: {
        if (!m_pCode) {
            auto* object = new XCodePoint(m_strCode);
            // When the document knows no code of that name, the last character is taken as the
            // object's own name: "ARB1" becomes code "ARB" and object "1". The test for an empty
            // name comes first because size() - 1 would wrap round.
            if (!m_strCode.empty() && !m_pDoc->FindCode(m_strCode)) {
                object->m_strCodeName = m_strCode.substr(0, m_strCode.size() - 1);
                object->m_strObjectName = m_strCode.substr(m_strCode.size() - 1);
            }
            m_pCode = object;
            drawing->AddEntityToLayer(drawing->FindLayerByName(m_strPlanPoint), object, false, true);
        }
        std::unique_ptr<CCodeVertex> handed = std::move(owned);
        // A refused node returns to owned, so that it is not lost. The object is complete with
        // this one node, so the code is closed each time.
        if (!handed || !m_pCode->AddVertex(handed, 1)) owned = std::move(handed);
        m_pCode->UpdateExtents();
        close = true;
        break;
    }
    case kSymbol: {
        // The generator takes the node over when it appends it.
        if (owned) owned.release();
        const int built = BuildSymbole(node, values, reverse);
        if (!node->m_pObject) owned.reset(node);
        if (!built) {
            ok = false;
            break;
        }
        // The symbol was built but did not take the node, so it is offered to it once more; if it
        // is refused again it stays owned here.
        if (!node->m_pObject && m_pCode) {
            std::unique_ptr<CCodeVertex> handed = std::move(owned);
            if (!handed || !m_pCode->AddVertex(handed, 1)) owned = std::move(handed);
        }
        close = CompletesSymbol(node->m_nLiaison) || TestOption(kPonctuel);
        break;
    }
    case kAlignment: {
        const double prolongement = node->m_distances.prolongement;
        // BuildAlignement receives the address of this pointer and may leave another node in it.
        // From then on the call works with that node, and the one passed in must not be used.
        CCodeVertex* kept = node;
        // The generator takes the node over when it appends it.
        if (owned) owned.release();
        if (!BuildAlignement(&kept, reverse)) {
            if (!node->m_pObject) owned.reset(node);
            ok = false;
            break;
        }
        // A duplicate gone, the node before it stands for the call: its own
        // operators and decorations stay as they were.
        replaced = kept != node;
        node = kept;
        // The extension along the line is put back after the build, as the excLigne offset is in
        // step 7. Both are skipped for a replaced node, whose own values count.
        if (!replaced) node->m_distances.prolongement = prolongement;
        NoteSurveyedLine();
        if (m_bFinished) {
            // A finished line gets its offset lines for good, and a failure there fails the whole
            // call. With kGenIgnore nothing is built and the line counts as good.
            ok = (flags & kGenIgnore) ? true : BuildDeports(true) != 0;
            close = true;
        } else if (!(flags & kGenIgnore) && !settings.brouillon && m_pCode &&
                   (!m_pCode->m_bRegenerating || m_pCode->GetVertexAt(m_pCode->GetNodeCount()) == node)) {
            if (!CGenerationRun::Defer(this, CGenerationRun::kOffsets)) BuildDeports(false);
        }
        break;
    }
    default:
        break;
    }
    if (!ok) {
        // The returned pointer may own this very code, which is then destroyed when self goes out
        // of scope. The members used below, m_pCode and the document behind Tell, must be read
        // before that, and nothing may touch the code after the return.
        std::unique_ptr<CCode> self = CloseOpenCode();
        if (m_pCode) m_pCode->UpdateExtents();
        Tell(*this, 53273, {pointName}, kIconInformation);
        return nullptr; // self goes here, with this code
    }

    // A plain code on the next point continues the object as this node left it.
    m_nPrevLiaison = static_cast<std::int16_t>(node->m_nLiaison);

    // 7.
    if (!replaced) node->m_distances.excLigne = keptExcLigne;
    if (flags & kGenPoints3D) flags |= kGen3D;
    XCode* owner = node->m_pObject;
    const double scale = drawing->GetScaleDenominator();

    // 8. The decorations.
    if (generate && visee && !replaced) {
        // With invalideHP0 set, an observation whose m_dHp and altitude are both exactly zero
        // counts as having no altitude; one value other than zero is enough to have one.
        const bool hasAltitude = !settings.invalideHP0 || visee->m_dHp != 0.0 || visee->m_dZpt != 0.0;
        const CCodeVertex::Distances& d = node->m_distances;
        // Three separate reasons withhold the altitude, each lifted by its own option bit:
        // symmetry or extension, a sideways offset, and the first node of a symbol. With excLigne
        // at 1.5 and kGenAltOffset not set, no altitude is drawn.
        const bool altitudeAllowed =
            !((d.symetrie != 0 || d.prolongement != 0) && !(flags & kGenAltSymmetry)) &&
            !((d.excVisee != 0 || d.excLigne != 0) && !(flags & kGenAltOffset)) &&
            !(dynamic_cast<XSymbole*>(owner) && node->m_nLiaison == 1 && !(flags & kGenAltOrientation));
        // These record what the attribute block already shows, so that steps 11 and 12 do not
        // write the same value a second time beside it.
        bool numberShown = false, altitudeShown = false;
        XEntityStyle* numberStyle = drawing->FindStyle(m_strStyleNumero);
        XEntityStyle* altitudeStyle = drawing->FindStyle(m_strStyleAlti);
        const double numberHeight = TextHeight(m_dTailleNumero, numberStyle, scale);
        const double altitudeHeight = TextHeight(m_dTailleAlti, altitudeStyle, scale);
        const bool altitudeDrawn = altitudeAllowed && !node->m_nNonNivele && hasAltitude;

        // 9. The attribute block.
        if ((flags & kGenAttributes) && TestOption(kAttribut) &&
            (visee->m_dZpt != 0.0 || !(flags & kGenNoAttributeAtZ0))) {
            XBlock* block = drawing->FindBlock(m_strSymbAttribut);
            XEntityLayer* layer0 = drawing->FindLayerByName("0");
            // Only the block with this built-in name can be made on the spot, and only if layer
            // "0" exists. Any other missing block is reported, and the point, number, altitude and
            // comment are still drawn.
            if (!block && m_strSymbAttribut == GetString(33355) && layer0)
                block = MakeSummitBlock(*drawing, layer0);
            if (!block) {
                Tell(*this, 53274, {m_strSymbAttribut}, kIconStop);
            } else {
                const bool onVisee = TestOption(kAttributVisee);
                // The observed point and the node differ as soon as an offset applies. The choice
                // made here covers the plan position, and the insertion Z further down follows the
                // same rule.
                const double ix = onVisee ? visee->m_dXpt : node->m_dX;
                const double iy = onVisee ? visee->m_dYpt : node->m_dY;
                XEntityExtents box{ix, iy, ix, iy, 0, 0};
                auto insert = std::make_unique<XInsert>(box);
                insert->m_pDoc = drawing;
                insert->SetInsertionX(ix);
                insert->SetInsertionY(iy);
                insert->SetScaleX(1.0);
                insert->SetScaleY(1.0);
                insert->SetScaleZ(1.0);
                insert->SetRotation(settings.textAngle);
                insert->SetLayer(drawing->FindLayerByName(m_strPlanAttribut));
                // The records of the node name the attributes' "=" values while they are filled.
                const XDicoBindingScope bindings(drawing->GetDictionary());
                if (XDico* dico = drawing->GetDictionary()) {
                    // The four records have to be bound before SetBlock and
                    // EvaluateInsertAttributes, because the values that begin with "=" are looked
                    // up in them.
                    dico->SetCategory("SYMBOLE", insert.get());
                    dico->SetCategory("CODE", this);
                    dico->SetCategory("VISEE", visee);
                    dico->SetCategory("CVERTEX", node);
                }
                insert->SetBlock(this, nullptr, block->m_name, hasAltitude ? 1 : 0, values, nullptr, nullptr,
                                 false, 1.0, 1.0, true);
                EvaluateInsertAttributes(*insert, node);
                insert->SetInsertionZ(onVisee ? visee->m_dZpt : node->m_dZ);
                // 5. Each definition with the attribute made from it.
                // An attribute that shows the number or the altitude looks like that text.
                auto dress = [&](XText& a, XEntityStyle* style, double height, int colour,
                                 const std::string& layer) {
                    a.SetTextStyle(style);
                    a.SetHeight(height);
                    a.SetColorIndex(colour);
                    a.SetLayer(drawing->FindLayerByName(layer));
                    a.m_position[2] = node->m_dZ;
                };
                // Attributes are paired with definitions by rank. The index moves on only for a
                // definition, so lines or circles in the block do not shift the pairs; it relies
                // on the insert listing its attributes in the order of the block's definitions.
                std::size_t next = 0;
                for (XEntity* member : block->GetEntities()) {
                    auto* definition = dynamic_cast<XAttDef*>(member);
                    if (!definition || dynamic_cast<XAttrib*>(member)) continue;
                    if (next >= insert->GetAttributes().size()) break;
                    auto* attribute = dynamic_cast<XText*>(insert->GetAttributes()[next++].get());
                    if (!attribute) continue;
                    const std::string& def = definition->m_text;
                    if (StartsWith(def, "=VISEE.POINT")) {
                        numberShown = true;
                        if (TestOption(kDrawNumber))
                            dress(*attribute, numberStyle, numberHeight, m_nCouleurNumero, m_strPlanNumero);
                    } else if (StartsWith(def, "=VISEE.ZPT") || StartsWith(def, "=CVERTEX.ZVERTEX") ||
                               def == "?VISEE.ZPT" || def == "?CVERTEX.ZVERTEX" ||
                               StartsWith(def, "?VISEE.ZPT[") || StartsWith(def, "?CVERTEX.ZVERTEX[")) {
                        altitudeShown = true;
                        if (altitudeDrawn) {
                            if (TestOption(kDrawAltitude))
                                dress(*attribute, altitudeStyle, altitudeHeight, m_nCouleurAlti,
                                      m_strPlanAlti);
                        } else {
                            // An altitude that must not be drawn is blanked in the block as well,
                            // or the block would show what the rules above withhold.
                            attribute->SetTextAndHeight(attribute->m_height, std::string());
                        }
                    }
                }
                if (settings.scaleFactor != 1.0)
                    for (const auto& member : insert->GetAttributes())
                        if (auto* attribute = dynamic_cast<XText*>(member.get())) {
                            // In plan only: the attribute keeps its height.
                            double* at = attribute->m_position;
                            // A throwaway Z takes the scaled value, so at[2] is not changed.
                            double z = 0.0;
                            ScalePoint(ix, iy, 0.0, settings.scaleFactor, at[0], at[1], z);
                            attribute->UpdateExtents();
                        }
                insert->UpdateExtents();
                // With an object the node takes the insert; without one it goes straight to the
                // drawing. The point, number and altitude below follow the same rule.
                if (owner) {
                    node->SetSymbolInsert(insert.release());
                } else {
                    Place(*drawing, drawing->FindLayerByName(m_strPlanAttribut), std::move(insert));
                }
            }
        }

        // 10. The point entity.
        if ((flags & kGenPoints) && TestOption(kDrawPoint)) {
            // The marker shows where the point was measured, with the measured altitude, even if
            // the node itself has been offset.
            XEntityExtents box{visee->m_dXpt, visee->m_dYpt, visee->m_dXpt,
                               visee->m_dYpt, visee->m_dZpt, visee->m_dZpt};
            auto point = std::make_unique<XPoint>(box, visee->m_dZpt);
            // Without its drawing the point would never reach the drawing database.
            point->m_pDoc = drawing;
            point->m_x = visee->m_dXpt;
            point->m_y = visee->m_dYpt;
            point->m_z = visee->m_dZpt;
            point->SetColorIndex(m_nCouleurPoint);
            XEntityLayer* layer = drawing->FindLayerByName(m_strPlanPoint);
            point->SetLayer(layer);
            if (owner) {
                XEntity* raw = point.release();
                node->SetPointMarker(raw);
            } else {
                Place(*drawing, layer, std::move(point));
            }
        }

        // 11. The number.
        if (!numberShown && (flags & kGenNumber) && TestOption(kDrawNumber)) {
            XEntityLayer* layer = drawing->FindLayerByName(m_strPlanNumero);
            auto text =
                MakeText(pointName, numberStyle, numberHeight, visee->m_dXpt + std::fabs(settings.pointX),
                         visee->m_dYpt + std::fabs(settings.pointY), node->m_dZ, settings.textAngle,
                         m_nCouleurNumero, layer);
            if (owner) {
                node->SetLabelText1(text.release());
                owner->UpdateExtents();
            } else {
                Place(*drawing, layer, std::move(text));
            }
        }

        // 12. The altitude.
        if (altitudeDrawn && !altitudeShown && (flags & kGenAltitude) && TestOption(kDrawAltitude) &&
            !(m_nType == kSymbol && node->m_nLiaison == 1 && TestOption(kOriente))) {
            XEntityLayer* layer = drawing->FindLayerByName(m_strPlanAlti);
            auto text = MakeText(altitude, altitudeStyle, altitudeHeight, visee->m_dXpt + settings.altiX,
                                 visee->m_dYpt + settings.altiY, node->m_dZ, settings.textAngle,
                                 m_nCouleurAlti, layer);
            if (owner)
                node->SetLabelText2(text.release());
            else
                Place(*drawing, layer, std::move(text));
        }

        // 13. The comment; without one, the point's code, so that the plan
        // says what each point is.
        const std::string shown = comment && !comment->empty() ? *comment : CodeTextOf(*visee);
        // A null comment and an empty one differ: null draws nothing, while an empty text falls
        // back on the observation's code. A node without an object gets no comment.
        if ((flags & kGenComments) && TestOption(kDrawComment) && comment && owner && !shown.empty()) {
            // Both flags are stored on the node because PlaceSegmentLabels needs them later, once
            // the next node exists and the segment has a direction.
            node->m_bSegLabelPlaced = TestOption(kParallele) ? 1 : 0;
            node->m_bSegLabelCentred = TestOption(kCentre) ? 1 : 0;
            XEntityStyle* style = drawing->FindStyle(m_strStyleCommentaire);
            const double h = TextHeight(m_dTailleCommentaire, style, scale);
            double rotation = settings.textAngle;
            if (TestOption(kParallele)) rotation = node->GetAngleXY();
            if (!m_strDeportCommentaireX.empty() || !m_strDeportCommentaireY.empty()) {
                XFormuleContext context(m_nParam.data(), static_cast<std::uint32_t>(m_nParamCount), scale);
                context.m_dico.SetCategory("CVERTEX", node);
                context.m_dico.SetCategory("VISEE", visee);
                context.SetContextObject(visee);
                for (auto [formula, offset] :
                     {std::pair{&m_strDeportCommentaireX, &node->m_dSegLabelDistance},
                      std::pair{&m_strDeportCommentaireY, &node->m_dSegLabelOffset}}) {
                    std::int16_t count = 0;
                    const std::vector<double> values = context.EvaluateList(*formula, count);
                    // Only the first value of the list counts. A formula that gives none leaves
                    // the node's offset as it was.
                    if (!values.empty()) *offset = values.front();
                }
            }
            const double dx = node->m_dSegLabelDistance, dy = node->m_dSegLabelOffset;
            // The offset is turned with the text: for a rotation of 90 degrees, dx = 2 and dy = 1
            // move the text by -1 in X and +2 in Y.
            const double x = node->m_dX + dx * std::cos(rotation) - dy * std::sin(rotation);
            const double y = node->m_dY + dy * std::cos(rotation) + dx * std::sin(rotation);
            XEntityLayer* layer = drawing->FindLayerByName(m_strPlanCommentaire);
            auto text = MakeText(shown, style, h, x, y, node->m_dZ, rotation, m_nCouleurCommentaire, layer);
            if (TestOption(kCentre)) text->SetCenterAlignment(x, y, node->m_dZ);
            node->SetLabelText3(text.release());
            owner->UpdateExtents();
        }
    }

    // 15.
    if (m_pCode && !m_pCode->m_bRegenerating && !m_arrCodesAssocies.empty())
        node->GenerateAssociatedCodes(*this, m_nParam, &m_nParamCount, generate, values);
    // 16.
    if (close) {
        std::unique_ptr<CCode> self = CloseOpenCode();
        return node; // self goes here, with this code
    }
    // A node that no object took is kept by the code, so the pointer returned stays valid while
    // the code keeps it.
    if (owned) m_looseNodes.push_back(std::move(owned));
    return node;
}

namespace {

constexpr double kPi = std::numbers::pi;

double Normalised(double angle) {
    // fmod keeps the sign of its argument, so a negative rest needs one more turn: -90 degrees
    // becomes 270.
    angle = std::fmod(angle, 2 * kPi);
    return angle < 0 ? angle + 2 * kPi : angle;
}

// The axis direction at the vertex tied to the node: along an arc that
// starts there, towards the next vertex, or arriving at the last vertex of
// an open axis; 0 without an axis or a vertex tied to the node.
double AxisDirectionAt(const XCode& owner, std::uint64_t node) {
    // The axis is taken to be the object's first graphic; anything else there gives 0.
    const auto* axis =
        owner.GetGraphics().empty() ? nullptr : dynamic_cast<const XPolyline*>(owner.GetGraphics()[0]);
    if (!axis) return 0.0;
    std::vector<const XVertex*> list;
    for (const auto& v : axis->GetVertexList())
        list.push_back(v.get());
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        const XVertex& v = *list[i];
        if (v.m_codeNode != node) continue;
        auto tangent = [&v](const XVertex& arc) {
            // The tangent is at right angles to the radius through the vertex, to the left for a
            // positive bulge and to the right otherwise. It serves both ends of an arc, since only
            // the centre and the sense come from the arc.
            return std::atan2(v.m_y - arc.m_arcCentre[1], v.m_x - arc.m_arcCentre[0]) +
                   (arc.m_bulge > 0 ? kPi / 2 : -kPi / 2);
        };
        if (v.IsArc()) return tangent(v);
        if (i + 1 < n || (axis->IsClosed() && n > 1)) {
            // The modulo takes the last vertex of a closed axis back to the first one, so it too
            // has an outgoing segment.
            const XVertex& next = *list[(i + 1) % n];
            return std::atan2(next.m_y - v.m_y, next.m_x - v.m_x);
        }
        if (i == 0) return 0.0;
        const XVertex& previous = *list[i - 1];
        if (previous.IsArc()) return tangent(previous);
        return std::atan2(v.m_y - previous.m_y, v.m_x - previous.m_x);
    }
    return 0.0;
}

} // namespace

int CCodeVertex::GenerateAltitudeText(const AltitudeTextRequest& request) {
    constexpr unsigned kOkCancelError = 16 | 1;
    XCode* owner = m_pObject;
    auto* doc = owner ? dynamic_cast<XCodeDocument*>(owner->m_pDoc) : nullptr;
    auto* drawing = owner ? dynamic_cast<XEntityDocument*>(owner->m_pDoc) : nullptr;
    // The result 2 means there is no usable drawing or codification. 1 means the node is dealt
    // with, including the cases where no text is made. A missing layer or style returns the answer
    // of ShowMessage.
    if (!doc || !drawing) return 2;
    // The codification is loaded only when the document has no codes yet, and the request must
    // provide the means to do so.
    if (doc->GetCodeCount() == 0 && (!request.loadCodification || !request.loadCodification())) return 2;
    std::string excluded;
    std::int32_t storedFlags = 0, storedPrecZ = 2;
    double pointX = 0, pointY = 0, altiX = 0, altiY = 0, seuilZ = 0;
    ReadKeyGenerer(excluded, storedFlags, pointX, pointY, altiX, altiY, storedPrecZ, seuilZ);
    const CCode* code = doc->FindCode(owner->m_strCodeName);
    if (!code || !m_pVisee) return 1;
    XEntityLayer* layer = drawing->FindLayerByName(code->m_strPlanAlti);
    if (!layer)
        return doc->ShowMessage(FillText(GetString(53485), {code->m_strCode, code->m_strPlanAlti}),
                                kOkCancelError);
    XEntityStyle* style = drawing->FindStyle(code->m_strStyleAlti);
    if (!style)
        return doc->ShowMessage(FillText(GetString(53486), {code->m_strCode, code->m_strStyleAlti}),
                                kOkCancelError);

    const XCodeDocument::GenerationSettings settings = doc->GetGenerationSettings();
    char altitude[64];
    std::snprintf(altitude, sizeof altitude, "%.*lf", settings.precZ, m_pVisee->m_dZpt);
    const double scale = drawing->GetScaleDenominator();
    const double height = TextHeight(code->m_dTailleAlti, style, scale);
    const double x = m_pVisee->m_dXpt, y = m_pVisee->m_dYpt, z = m_pVisee->m_dZpt;
    // These defaults, the observed point and the general text angle, hold for a mode other than 2
    // and 4.
    double tx = x, ty = y, rotation = settings.textAngle;
    AltitudePlace::Align align = AltitudePlace::kLeft;
    if (request.mode == 4) {
        XEntityLayer* overflow =
            request.overflowLayer.empty() ? nullptr : drawing->FindLayerByName(request.overflowLayer);
        // The overflow layer is offered only if the drawing has it. When no place is found the
        // call ends without touching the label the node has now.
        const AltitudePlace place =
            PlaceAltitudeText(x, y, AltitudeTextWidth(altitude, height), height, request.d, request.d2,
                              overflow != nullptr, request.occupied);
        if (!place.made) return 1;
        tx = place.x, ty = place.y, align = place.align;
        rotation = 0.0;
        // An overflow text goes to its own layer and takes the general text angle back, where the
        // other placed texts lie horizontal.
        if (place.overflow) layer = overflow, rotation = settings.textAngle;
    } else if (request.mode == 2) {
        const bool alongOwn = dynamic_cast<const XAlignement*>(owner) != nullptr;
        double angle = settings.textAngle;
        if (alongOwn) {
            // A node of a line follows its own axis. Another node takes the direction of the
            // nearest line of the request, the first one on equal distances, and keeps the general
            // angle if none answers.
            angle = AxisDirectionAt(*owner, GetLinkId());
        } else {
            double best = 0;
            bool found = false;
            const double at[2] = {x, y};
            for (const XAlignement* line : request.alignments) {
                double distance = 0, direction = 0;
                if (line && line->GetNearestDirection(at, distance, direction) &&
                    (!found || distance < best)) {
                    best = distance, angle = direction, found = true;
                }
            }
        }
        // Never upside down: a text that would read backwards turns round.
        const double difference = Normalised(settings.textAngle - angle);
        const bool turned = difference >= kPi / 2 && difference < 3 * kPi / 2;
        bool right = false;
        if (turned) {
            angle += kPi;
            right = alongOwn;
        }
        // On the last node the alignment is swapped, so the text runs back over the line and not
        // past its end. If the text was also turned, the two swaps cancel and it is left-aligned
        // again.
        if (alongOwn && owner->GetNodeCount() > 0 && owner->GetVertexAt(owner->GetNodeCount()) == this)
            right = !right;
        // The stored offsets are millimetres on paper: 2 at a scale denominator of 500 is 1
        // drawing unit.
        const double k = scale / 1000.0;
        const double ox = altiX * k;
        double oy = altiY * k;
        // The offset goes to the side away from the object's direction.
        if ((owner->m_nSens > 0 && !turned) || (owner->m_nSens < 0 && turned)) oy = -altiY * k - height;
        tx = x + ox * std::cos(angle) - oy * std::sin(angle);
        ty = y + ox * std::sin(angle) + oy * std::cos(angle);
        rotation = angle;
        if (right) align = AltitudePlace::kRight;
    }
    auto text = MakeText(altitude, style, height, tx, ty, z, rotation, code->m_nCouleurAlti, layer);
    // The alignment is set after MakeText, which places the text by its left end, and before
    // UpdateExtents, so that the box matches the final place.
    if (align == AltitudePlace::kCentre) text->SetCenterAlignment(tx, ty, z);
    if (align == AltitudePlace::kRight) text->SetRightAlignment(tx, ty, z);
    text->UpdateExtents();
    // The second label is the one ProcessVertex uses for the altitude, so both ways of making it
    // share one place on the node.
    SetLabelText2(text.release());
    return 1;
}
