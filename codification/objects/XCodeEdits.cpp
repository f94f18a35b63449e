// The edits of coded objects from the drawing. An object's graphics are
// rebuilt from its nodes at every regeneration, so every edit here works on
// what the object is generated from: the nodes' operators, links and
// observations, and the symbol displacement of a symbol's first node.
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"

#include "codification/CCode.h"
#include "codification/XCodeDocument.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "settings/CShapeRecord.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Message types handed to ShowMessage: a plain notice, an error and a question. Only the
// question's answer is compared with kYes.
constexpr unsigned kInformation = 64, kError = 16, kQuestion = 36;
constexpr int kYes = 6;

// These four link kinds lead from the last node back to the start; SplitAtVertex and Invert treat
// a last node carrying one of them as a closed object.
bool IsClosingLink(std::int32_t kind) {
    return kind == 3 || kind == 4 || kind == 8 || kind == 9;
}

// The link a closing link becomes when the object is open again.
std::int32_t Reopened(std::int32_t kind) {
    // Kind 4 keeps its own open form, 2, while the other closing kinds fall back to 1. A kind that
    // does not close comes back unchanged, so the function can be applied to any link.
    if (kind == 3 || kind == 8 || kind == 9) return 1;
    if (kind == 4) return 2;
    return kind;
}

XCodeDocument* CodeDocument(const XEntityDocument* doc) {
    // A null document, or one that is not a code document, gives null, so each caller has to test
    // the result.
    return dynamic_cast<XCodeDocument*>(const_cast<XEntityDocument*>(doc));
}

// The document of a node's observation, else its object's.
XCodeDocument* CodeDocument(const CCodeVertex& node) {
    // The observation's document comes first because a node can have an observation before it
    // belongs to any object.
    if (CVisee* visee = node.GetVisee())
        if (auto* doc = dynamic_cast<XCodeDocument*>(visee->GetDocument())) return doc;
    return node.m_pObject ? CodeDocument(node.m_pObject->m_pDoc) : nullptr;
}

const CStationVavo* StationOf(const CVisee* visee) {
    // Null means that no station can be found, whether for lack of an observation, of a station
    // document or of a station with that name. Callers treat these cases alike.
    if (!visee) return nullptr;
    auto* doc = dynamic_cast<CStationDocument*>(visee->GetDocument());
    return doc ? doc->FindStation(visee->m_strStation) : nullptr;
}

int Ask(const XCode& object, const std::string& text, unsigned type) {
    XCodeDocument* doc = CodeDocument(object.m_pDoc);
    // Without a code document nobody is asked and the answer is 0, which differs from kYes: a
    // question then counts as refused.
    return doc ? doc->ShowMessage(text, type) : 0;
}

bool UsesLineOperators(const CCodeVertex& node) {
    // These three operators are measured on the line through the nodes, so reversing the line
    // affects them. Invert looks for them before it changes anything.
    const auto& d = node.m_distances;
    return d.prolongement != 0 || d.symetrie != 0 || d.excLigne != 0;
}

// Closes a run of position look-ups whatever way a copy ends.
class PositionLookups {
public:
    // A null document is accepted, and both ends of the run then do nothing.
    explicit PositionLookups(XCodeDocument* doc) : m_doc(doc) {
        if (m_doc) m_doc->BeginPositionLookups();
    }
    ~PositionLookups() {
        if (m_doc) m_doc->EndPositionLookups();
    }
    // A copy would call EndPositionLookups a second time for a single Begin.
    PositionLookups(const PositionLookups&) = delete;
    PositionLookups& operator=(const PositionLookups&) = delete;

private:
    // Borrowed, not owned: the document must outlive this object.
    XCodeDocument* m_doc;
};

XPolyline* AxisOf(const std::vector<XEntity*>& graphics) {
    // The axis is expected as the first graphic. An object not yet generated, or one whose first
    // graphic is another kind of entity, has no axis here.
    return graphics.empty() ? nullptr : dynamic_cast<XPolyline*>(graphics.front());
}

} // namespace

// --- copies of nodes ---------------------------------------------------------

std::unique_ptr<CCodeVertex> CCodeVertex::CopyDisplaced(const double from[3], const double to[3]) const {
    // A node without an observation has no point to displace. The null result makes the object
    // copies skip the node and go on with the next.
    if (!m_pVisee) return nullptr;
    XCodeDocument* doc = CodeDocument(*this);
    const double dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    auto node = std::make_unique<CCodeVertex>();
    // The node's own position and its observation's point are shifted by the same vector, so the
    // gap between them, if there is one, is kept.
    node->m_dX = m_dX + dx, node->m_dY = m_dY + dy, node->m_dZ = m_dZ + dz;
    node->m_nLiaison = m_nLiaison;
    node->m_strCommentaire = m_strCommentaire;
    node->m_nNbParam = m_nNbParam;
    // The count is copied as it stands, but at most six values are, the bound used for the
    // parameters elsewhere too.
    for (int i = 0; i < m_nNbParam && i < 6; ++i)
        node->m_nParam[static_cast<std::size_t>(i)] = m_nParam[static_cast<std::size_t>(i)];
    node->m_distances = m_distances;

    // The target position is worked out before anything is created, since it serves both to turn
    // the offsets and to search for an existing observation.
    const double px = m_pVisee->m_dXpt + dx, py = m_pVisee->m_dYpt + dy, pz = m_pVisee->m_dZpt + dz;
    const CStationVavo* station = StationOf(m_pVisee);
    Distances& d = node->m_distances;
    // Without a station there is no sight to turn, and without these two offsets there is nothing
    // to turn; the operators then stay as copied.
    if ((d.excVisee != 0 || d.ajoutDist != 0) && station) {
        // The offset across and along the sight keeps its direction in the
        // drawing: it turns back by the angle the sight turned.
        double ux = m_pVisee->m_dXpt - station->m_dXst, uy = m_pVisee->m_dYpt - station->m_dYst;
        // u runs from the station to the old point and w from the same station to the displaced
        // one. The station does not move with the copy.
        double wx = px - station->m_dXst, wy = py - station->m_dYst;
        const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
        // A point standing on its station gives a sight without direction, and dividing by its
        // length would fail.
        if (lu > 0 && lw > 0) {
            ux /= lu, uy /= lu, wx /= lw, wy /= lw;
            // c and s are the cosine and sine of the angle from the old sight to the new one, s
            // being positive for a counter-clockwise turn.
            const double c = ux * wx + uy * wy, s = ux * wy - uy * wx;
            const double a = d.ajoutDist, g = d.excVisee;
            // Both results use the old pair a and g, hence the saved values. With the station at
            // (0,0) and the point going from (10,0) to (0,10), c = 0 and s = 1: an ajoutDist of 2
            // with no excVisee becomes ajoutDist 0 and excVisee -2, which is still 2 towards +x.
            d.ajoutDist = a * c + g * s;
            d.excVisee = g * c - a * s;
        }
    }

    // An observation already standing at the target is shared instead of filing a second one on
    // the same spot. The search needs the code document, not just the observation's own.
    if (CVisee* found = doc ? doc->FindViseeXYZ(px, py, pz) : nullptr) {
        node->SetVisee(found);
        return node;
    }
    // A new observation has to be filed in a document, so without one the copy of this node fails.
    if (!doc) return nullptr;
    auto visee = std::make_unique<CVisee>();
    visee->SetDocument(m_pVisee->GetDocument());
    // The geographic position is carried over only when both coordinates are set and IsLocalisee
    // is false.
    if (m_pVisee->m_dLatitude != 0 && m_pVisee->m_dLongitude != 0 && !m_pVisee->IsLocalisee())
        m_pVisee->CopyGnssPosition(*visee);
    visee->m_strStation = m_pVisee->m_strStation;
    if (!station) {
        // A known point stays known where it was known.
        visee->m_nFlags |= m_pVisee->m_nFlags & (CVisee::kKnownXY | CVisee::kKnownZ);
    }
    visee->m_strPoint = m_pVisee->m_strPoint;
    // The copy starts from the original's name and lets the document replace it with a free one.
    // If the code document is not an entity document as well, the name stays the same.
    if (auto* names = dynamic_cast<XEntityDocument*>(doc)) names->NextFreePointName(visee->m_strPoint);
    visee->SetCoord(px, py, pz);
    visee->m_dXpt = px, visee->m_dYpt = py, visee->m_dZpt = pz;
    // The document may take the observation over here, so only the returned pointer is used from
    // now on. Null means that it was not filed, and the new node is dropped with it.
    CVisee* filed = doc->FileViseeCopy(visee);
    if (!filed) return nullptr;
    node->SetVisee(filed);
    return node;
}

// --- moves -------------------------------------------------------------------

void XCode::Move(const double from[3], const double to[3]) {
    if (m_vertices.empty()) return;
    // The last node's direction stands for the whole line. The move is split on it: with an angle
    // of 0, a move of (3, 2) gives along = 3 and across = 2; with a quarter turn it gives along =
    // 2 and across = -3.
    const double a = m_vertices.back()->GetAngleXY();
    const double dx = to[0] - from[0], dy = to[1] - from[1];
    const double along = dx * std::cos(a) + dy * std::sin(a);
    const double across = dy * std::cos(a) - dx * std::sin(a);
    for (const auto& node : m_vertices)
        node->m_distances.excLigne += across;

    CCodeVertex& first = *m_vertices.front();
    // On the first node prolongement counts backwards, away from the line, so a move forwards
    // reduces it while it increases that of the other nodes.
    const double p0 = first.m_distances.prolongement, p1 = p0 - along;
    first.m_distances.prolongement = p1;
    bool crossing = false;
    if (m_vertices.size() > 1) {
        const CCodeVertex& second = *m_vertices[1];
        // Tells whether the first node passes the second, in either direction. With d = 5, p0 = 0
        // and along = 8, p1 is -8: 8 > 5 and 5 >= 0, so it crosses.
        const double d = std::hypot(second.m_dX - first.m_dX, second.m_dY - first.m_dY);
        crossing = (-p1 > d && d >= -p0) || (-p0 > d && d >= -p1);
    }
    for (std::size_t i = 1; i < m_vertices.size(); ++i) {
        double& p = m_vertices[i]->m_distances.prolongement;
        p += along;
        // Only the second node changes sign, and only after the move was added: in the example
        // above, a prolongement of 0 becomes 8 and then -8.
        if (i == 1 && crossing) p = -p;
    }
}

void XSymbole::Move(const double from[3], const double to[3]) {
    // An open symbol is left untouched, whether or not the message could be shown.
    if (IsOpen()) {
        Ask(*this, "Impossible de déplacer un symbole non clôturé", kInformation);
        return;
    }
    if (m_vertices.empty()) return;
    CCodeVertex& first = *m_vertices.front();
    // The move adds to the displacement there was, in plan as in height:
    // a second move must not forget the first.
    double x = 0, y = 0;
    // Read first because SetDisplacementXY replaces the stored value; the sum has to be made here.
    first.GetDisplacementXY(x, y);
    first.SetDisplacementXY(x + to[0] - from[0], y + to[1] - from[1]);
    first.m_dDeplacementZ += to[2] - from[2];
}

int XSymbole::GetSymbolDisplacement(double& dx, double& dy) const {
    dx = dy = 0;
    // The outputs are already zero at this point, so a caller that ignores the 0 returned for a
    // symbol without nodes still reads defined values.
    if (m_vertices.empty()) return 0;
    m_vertices.front()->GetDisplacementXY(dx, dy);
    return 1;
}

void XSymbole::SetSymbolDisplacement(double dx, double dy) {
    // Replaces the displacement, where Move adds to it. Only the first node carries it, so a
    // symbol without nodes ignores the call.
    if (!m_vertices.empty()) m_vertices.front()->SetDisplacementXY(dx, dy);
}

void XSymbole::SetSymbolDisplacementZ(double dz) {
    // Sets the height displacement outright, the same value that Move increases.
    if (!m_vertices.empty()) m_vertices.front()->m_dDeplacementZ = dz;
}

void XSymbole::SetSymbolRotation(double rotation) {
    // Unlike the displacement, the rotation is written on every node.
    for (const auto& node : m_vertices)
        node->m_dDeplacementRotation = rotation;
}

// --- copies of objects -------------------------------------------------------

XEntity* XCode::ListCopy(std::unique_ptr<XCode> copy) {
    XEntityDocument* doc = copy->m_pDoc;
    // This happens when no node could be copied, for example when none has an observation. The
    // copy was already put on its layer by the caller, so that count is taken back before the
    // object is destroyed on return.
    if (copy->m_vertices.empty()) {
        // Nothing to copy: the layer does not count it.
        if (copy->m_pLayer) copy->m_pLayer->AddEntityCount(-1);
        copy->m_pLayer = nullptr;
        return nullptr;
    }
    // Its nodes hold the sightings the copy filed: the site lists it with
    // its other entities, saves it and finds it, and owns it.
    XCode* raw = copy.get();
    // release() hands the ownership to the document and leaves the pointer empty; raw is what
    // remains to reach the object.
    if (doc) doc->AppendEntity(copy.release(), false);
    raw->Regenerate(1);
    // Without a document nobody has taken the copy, and the caller receives it to own. With one,
    // the caller gets a pointer to an object the document owns and must not delete it.
    return copy ? copy.release() : raw;
}

void XCode::CopyShapeValues(const XCode& source) {
    const XShape* from = source.GetShapeData();
    if (!from || !from->HasRecord()) return;
    // The target may have no shape data yet. Creating them can still leave no record, which is why
    // the pointer is tested again afterwards.
    if (!m_pShapeData) CreateShapeData();
    CShapeRecord* to = m_pShapeData ? m_pShapeData->GetRecord() : nullptr;
    // Values go across by position, so they only make sense between records of the same table with
    // the same number of fields. Otherwise the copy keeps what it had.
    const CShapeRecord* values = from->GetRecord();
    if (!to || to->m_strTable != values->m_strTable || to->m_arrFields.size() != values->m_arrFields.size())
        return;
    to->m_arrFields = values->m_arrFields;
}

XEntity* XAlignement::Copy(const double from[3], const double to[3]) {
    auto copy = std::make_unique<XAlignement>();
    copy->m_extents = m_extents;
    copy->m_pDoc = m_pDoc;
    copy->m_strCodeName = m_strCodeName;
    copy->m_nGenerationFlags = m_nGenerationFlags;
    copy->m_nCodeTextOption = m_nCodeTextOption;
    copy->m_nDrawOrder = m_nDrawOrder;
    copy->m_nSens = m_nSens;
    copy->m_bAxisVisible = m_bAxisVisible;
    copy->m_dStartTangent = m_dStartTangent;
    copy->m_dEndTangent = m_dEndTangent;
    if (m_pDoc) m_pDoc->AddEntityToLayer(m_pLayer, copy.get(), false, false);
    copy->CopyShapeValues(*this);
    {
        // The block ends the look-ups before ListCopy regenerates the copy. One run covers all the
        // nodes, since each of them searches for an observation by position.
        PositionLookups lookups(CodeDocument(m_pDoc));
        for (const auto& node : m_vertices)
            if (std::unique_ptr<CCodeVertex> moved = node->CopyDisplaced(from, to)) copy->AddVertex(moved, 1);
    }
    return ListCopy(std::move(copy));
}

XEntity* XSymbole::Copy(const double from[3], const double to[3]) {
    auto copy = std::make_unique<XSymbole>();
    copy->m_extents = m_extents;
    copy->m_pDoc = m_pDoc;
    copy->m_strCodeName = m_strCodeName;
    copy->m_nCodeTextOption = m_nCodeTextOption;
    copy->m_nDrawOrder = m_nDrawOrder;
    for (int i = 0; i < 3; ++i)
        copy->m_dScale[i] = m_dScale[i];
    copy->m_nGeneration1 = m_nGeneration1;
    copy->m_nGeneration2 = m_nGeneration2;
    if (m_pDoc) m_pDoc->AddEntityToLayer(m_pLayer, copy.get(), false, false);
    copy->CopyShapeValues(*this);
    {
        // As for an alignment, the run of look-ups is closed before the copy is listed and
        // regenerated.
        PositionLookups lookups(CodeDocument(m_pDoc));
        for (const auto& node : m_vertices) {
            std::unique_ptr<CCodeVertex> moved = node->CopyDisplaced(from, to);
            if (!moved) continue;
            // AddVertex takes the node over, so its address is kept for the pivot or reference set
            // below.
            CCodeVertex* raw = moved.get();
            copy->AddVertex(moved, 1);
            // The copied node hangs on the same pivot as the original, not on a copy of it. A
            // reference is used only when there is no pivot.
            if (CCodeVertex* pivot = node->GetPivot())
                raw->SetPivot(pivot);
            else if (CCodeVertex* reference = node->GetReference())
                raw->SetReference(reference);
        }
    }
    return ListCopy(std::move(copy));
}

// --- offset and extension ----------------------------------------------------

XEntity* XAlignement::Offset(const double point[2], double distance, bool ask) {
    XPolyline* axis = AxisOf(m_graphics);
    // Without an axis there is nothing to offset, which happens for an alignment that has no
    // graphics yet.
    if (!axis) return nullptr;
    // The axis files its offset in the drawing itself.
    XEntity* offset = axis->Offset(point, distance, ask);
    if (!offset) return nullptr;
    // Any answer but yes keeps the plain polyline, and so does an alignment whose document cannot
    // ask.
    if (Ask(*this, "Voulez-vous créer un nouvel objet topographique?", kQuestion) != kYes) return offset;
    auto* line = dynamic_cast<XPolyline*>(offset);
    XCodeDocument* doc = CodeDocument(m_pDoc);
    std::string code;
    if (line && doc) {
        // A listed line goes with its conversion; one the list does not
        // hold is ours to delete.
        const bool listed = m_pDoc && m_pDoc->IsInEntityList(line);
        if (doc->ConvertToCodedObject(line, code)) {
            if (!listed) delete line;
            // Null is returned although the conversion succeeded: the line is gone and there is no
            // polyline to give back. A caller cannot take null alone for a failure.
            return nullptr;
        }
    }
    // Not converted: the line stays in the drawing as a plain polyline.
    return offset;
}

bool XAlignement::ExtendToEntity(const double pick[2], double out[3], const std::vector<XEntity*>& boundaries,
                                 int extra) {
    XPolyline* axis = AxisOf(m_graphics);
    // Two axis vertices are needed because the growth is measured from the neighbour of the end
    // being extended.
    if (!axis || axis->GetVertexList().size() < 2 || m_vertices.empty()) return false;
    const double p[3] = {pick[0], pick[1], 0};
    const int grip = axis->GetNearestVertexIndex(p, 1);
    if (grip <= 0) return false;
    // Vertex indices start at 1. Every index other than the first is treated as the far end, even
    // one in the middle of the axis.
    const bool atStart = grip == 1;
    const auto& vertices = axis->GetVertexList();
    const XVertex& end = atStart ? *vertices.front() : *vertices.back();
    const XVertex& neighbour = atStart ? **std::next(vertices.begin()) : **std::prev(vertices.end(), 2);
    // Copied as numbers because extending the axis may change its vertices; the old length must be
    // taken before that call too.
    const double nx = neighbour.m_x, ny = neighbour.m_y;
    const double before = std::hypot(end.m_x - nx, end.m_y - ny);
    if (!axis->ExtendToEntity(pick, out, boundaries, extra)) return false;
    // The end is read again from the axis, since the reference taken before the extension may no
    // longer hold.
    const XVertex& moved = atStart ? *axis->GetVertexList().front() : *axis->GetVertexList().back();
    // The change in length of the end segment: with the neighbour at (0,0), an end going from
    // (10,0) to (12.5,0) gives 2.5. It is negative if the segment became shorter.
    const double growth = std::hypot(moved.m_x - nx, moved.m_y - ny) - before;
    CCodeVertex& node = atStart ? *m_vertices.front() : *m_vertices.back();
    double& perpendicular = node.m_distances.perpendiculaire;
    // The growth goes to perpendiculaire when that operator is in use, away from zero whatever its
    // sign: -3 with a growth of 2 becomes -5. Otherwise it lengthens prolongement.
    if (perpendicular == 0)
        node.m_distances.prolongement += growth;
    else
        perpendicular += perpendicular > 0 ? growth : -growth;
    // The axis is rebuilt from the nodes, so the extension lasts only because it was stored in the
    // operator first.
    Regenerate(1);
    return true;
}

// --- picking -----------------------------------------------------------------

int XCode::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                   const XEntityView* view) {
    // Nodes come before graphics, so a node lying under a line wins. The test is a square in plan
    // of half-width tolerance, heights are ignored, and the first node inside is taken even if
    // another is nearer.
    for (const auto& node : m_vertices)
        if (node->m_dX >= pick[0] - tolerance && node->m_dX <= pick[0] + tolerance &&
            node->m_dY >= pick[1] - tolerance && node->m_dY <= pick[1] + tolerance) {
            result[0] = m_dLastHit[0] = node->m_dX;
            result[1] = m_dLastHit[1] = node->m_dY;
            result[2] = m_dLastHit[2] = 0;
            return -2;
        }
    for (XEntity* graphic : m_graphics) {
        // The first graphic that answers decides, in list order, and its code is passed on as it
        // is. Null entries are skipped.
        const int hit = graphic ? graphic->HitTest(pick, result, tolerance, vertexTest, view) : 0;
        if (hit != 0) {
            for (int i = 0; i < 3; ++i)
                m_dLastHit[i] = result[i];
            return hit;
        }
    }
    return 0;
}

int XCode::FindNearestVertex(const double point[3]) const {
    // An alignment with an axis is searched along that axis. Symbols, and alignments without
    // graphics, use the plain distance to the nodes below.
    if (dynamic_cast<const XAlignement*>(this))
        if (const XPolyline* axis = AxisOf(m_graphics)) {
            // The vertex of the axis segment nearest to the point.
            double nearest[3] = {point[0], point[1], 0}, abscissa = 0;
            axis->GetNearestPoint(point, nearest, abscissa);
            const int grip = axis->GetNearestVertexIndex(nearest, 1);
            XVertex* vertex = grip > 0 ? axis->GetVertexAt(grip, nullptr, nullptr) : nullptr;
            // The axis may have vertices that no node is tied to; the link gives null for these
            // and the answer is -2.
            const CCodeVertex* tied = vertex ? CCodeVertex::FromLinkId(vertex->m_codeNode) : nullptr;
            if (!tied) return -2;
            // Nodes are matched by position, within 1e-5 on each axis, so of two nodes on the same
            // spot the first is returned. Indices count from 1.
            for (std::size_t i = 0; i < m_vertices.size(); ++i)
                if (std::fabs(m_vertices[i]->m_dX - tied->m_dX) <= 1e-5 &&
                    std::fabs(m_vertices[i]->m_dY - tied->m_dY) <= 1e-5)
                    return static_cast<int>(i) + 1;
            return -2;
        }
    int best = -2;
    double bestDistance = 0;
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const double d = std::hypot(m_vertices[i]->m_dX - point[0], m_vertices[i]->m_dY - point[1]);
        // A negative best marks that nothing was kept yet, so the first node is always accepted;
        // at equal distance the earlier one stays. Without nodes the result is -2.
        if (best < 0 || d < bestDistance) best = static_cast<int>(i) + 1, bestDistance = d;
    }
    return best;
}

int XAlignement::FindVertexAtPoint(const double point[3], bool* usedPrevious) const {
    const XPolyline* axis = AxisOf(m_graphics);
    if (!axis) return -2;
    std::vector<const XVertex*> vertices;
    for (const auto& v : axis->GetVertexList())
        vertices.push_back(v.get());
    const std::size_t n = vertices.size();
    // A closed axis has one more segment, from the last vertex to the first, which the modulo
    // below reaches. The test on n keeps the unsigned n - 1 from wrapping on an empty axis.
    const std::size_t segments = axis->IsClosed() ? n : (n > 0 ? n - 1 : 0);
    for (std::size_t i = 0; i < segments; ++i) {
        const XVertex* a = vertices[i];
        const XVertex* b = vertices[(i + 1) % n];
        double foot[3];
        if (!axis->IsPointOnSegment(a, b, point, foot, 0.01, 0, nullptr)) continue;
        // The segment belongs to the node at its start. A start vertex tied to no node falls back
        // on the vertex before it, or on the segment's end when it is the first segment.
        const CCodeVertex* node = CCodeVertex::FromLinkId(a->m_codeNode);
        if (!node) {
            if (i > 0) {
                node = CCodeVertex::FromLinkId(vertices[i - 1]->m_codeNode);
                if (usedPrevious) *usedPrevious = true;
            } else {
                // usedPrevious is not written in this case, so the caller should give it a value
                // beforehand.
                node = CCodeVertex::FromLinkId(b->m_codeNode);
            }
        } else if (usedPrevious) {
            *usedPrevious = false;
        }
        // Here the node itself is compared, not its position, so nodes on the same spot stay
        // distinct.
        for (std::size_t k = 0; node && k < m_vertices.size(); ++k)
            if (m_vertices[k].get() == node) return static_cast<int>(k) + 1;
        // The first segment under the point decides; later ones are not tried even if this one
        // leads to no node of the object.
        return -2;
    }
    return -2;
}

// --- structure ---------------------------------------------------------------

void XAlignement::SplitAt(double point[2]) {
    const double p[3] = {point[0], point[1], 0};
    const int n = FindVertexAtPoint(p);
    // Splits without repeating the node, so the two parts do not share it. A point off the axis
    // gives -2 and nothing happens.
    if (n > 0) SplitAtVertex(n, false);
}

XAlignement* XAlignement::SplitAtVertex(int n, bool duplicate) {
    const int count = GetNodeCount();
    if (n < 1 || n > count) return nullptr;
    bool lastAllowed = false;
    // Cutting a closed object at its last node only opens it when the node is not repeated: the
    // link is replaced and null is returned although the object changed.
    if (n == count && IsClosingLink(m_vertices.back()->m_nLiaison)) {
        if (!duplicate) {
            m_vertices.back()->m_nLiaison = Reopened(m_vertices.back()->m_nLiaison);
            Regenerate(1);
            return nullptr;
        }
        lastAllowed = true;
    }
    // Both parts need nodes, so the last node is refused unless a closing link makes the remainder
    // possible.
    if (count < 2 || (n >= count && !lastAllowed) || !m_pDoc) return nullptr;

    // The new alignment takes nodes 1 to n and this one keeps the rest. With five nodes and n = 2,
    // it gets two and this keeps three, or four when the cut node is repeated.
    auto* fresh = new XAlignement();
    fresh->m_strCodeName = m_strCodeName;
    fresh->m_pDoc = m_pDoc;
    fresh->m_nDrawOrder = m_nDrawOrder;
    fresh->m_nGenerationFlags = m_nGenerationFlags;
    // The drawing owns it from here.
    m_pDoc->AddEntityToLayer(m_pLayer, fresh, false, true);
    fresh->CopyShapeValues(*this);

    std::vector<std::unique_ptr<CCodeVertex>> moved(std::make_move_iterator(m_vertices.begin()),
                                                    std::make_move_iterator(m_vertices.begin() + n));
    // The first n entries are null once moved from, and must go before anything walks the list.
    m_vertices.erase(m_vertices.begin(), m_vertices.begin() + n);
    // Stays valid after AddVertex takes the node, since the new alignment then owns it.
    CCodeVertex* cut = moved.back().get();
    for (auto& node : moved)
        fresh->AddVertex(node, 1);

    if (duplicate) {
        // Saved before the cut node's link is reset to 0 further down.
        const std::int32_t cutKind = cut->m_nLiaison;
        auto head = std::make_unique<CCodeVertex>();
        // The repeated node shares the observation instead of filing another, so both parts stay
        // tied to the same point.
        head->SetVisee(cut->GetVisee());
        head->m_dX = cut->m_dX, head->m_dY = cut->m_dY, head->m_dZ = cut->m_dZ;
        head->m_nNbParam = cut->m_nNbParam;
        head->m_nParam = cut->m_nParam;
        head->m_distances = cut->m_distances;
        head->m_dAngleXY = cut->m_dAngleXY;
        head->m_strCommentaire = cut->m_strCommentaire;
        head->m_nLiaison = Reopened(cutKind);
        AddVertex(head, -1);
        // Example: four nodes, the last with kind 3, cut at n = 4. The new part takes all four;
        // this one is left with the copy of node 4, now of kind 1, and a copy of node 1 with link
        // 0, which is the former closing segment.
        if (IsClosingLink(cutKind) && !fresh->m_vertices.empty()) {
            // The remainder still returns to the start of the part cut off.
            const CCodeVertex& start = *fresh->m_vertices.front();
            auto back = std::make_unique<CCodeVertex>();
            back->SetVisee(start.GetVisee());
            back->m_dX = start.m_dX, back->m_dY = start.m_dY, back->m_dZ = start.m_dZ;
            back->m_distances = start.m_distances;
            back->m_dAngleXY = start.m_dAngleXY;
            back->m_nLiaison = 0;
            AddVertex(back, 1);
        }
    }
    // The new part ends at this node, so the link towards the next one is removed.
    cut->m_nLiaison = 0;

    if (!m_vertices.empty()) {
        CCodeVertex& first = *m_vertices.front();
        // Parameters go over slot by slot, a later node overwriting an earlier one: (1, 2, 3)
        // followed by a node with the single value 9 leaves (9, 2, 3), and the count is the
        // largest met.
        for (const auto& node : fresh->m_vertices) {
            for (int i = 0; i < node->m_nNbParam && i < 6; ++i)
                first.m_nParam[static_cast<std::size_t>(i)] = node->m_nParam[static_cast<std::size_t>(i)];
            first.m_nNbParam = std::max(first.m_nNbParam, node->m_nNbParam);
        }
    }
    RemoveDuplicateVertices();
    Regenerate(1);
    // A part reduced to one node is given link 1 rather than 0.
    if (fresh->GetNodeCount() == 1 && fresh->m_vertices.front()->m_nLiaison == 0)
        fresh->m_vertices.front()->m_nLiaison = 1;
    fresh->RemoveDuplicateVertices();
    fresh->Regenerate(1);
    return fresh;
}

bool XAlignement::MergeWith(XAlignement* other) {
    if (!other || other == this) return false;
    // The nodes change owner before the other object is deleted, so they survive it.
    std::vector<std::unique_ptr<CCodeVertex>> nodes = std::move(other->m_vertices);
    other->m_vertices.clear();
    for (auto& node : nodes)
        AddVertex(node, 1);
    // The objects hung on the other's offsets hang on this one, and the
    // alignments carrying the other carry this one: no entry may be left
    // naming the object about to go.
    std::vector<std::pair<std::uint32_t, XCode*>> hung;
    // Taken as a plain copy because ClearAssociatedOffsets removes the entries themselves.
    for (const auto& entry : other->m_associatedOffsets)
        hung.emplace_back(entry->m_nIndex, entry->m_pObject);
    other->ClearAssociatedOffsets();
    for (const auto& [index, object] : hung)
        if (object && object != this) AddAssociatedOffset(index, object);
    // Listed beforehand, since ForgetObject in the loop changes the lists being read.
    std::vector<XAlignement*> carriers;
    for (const auto& entry : other->m_carriers)
        if (auto* carrier = dynamic_cast<XAlignement*>(entry->m_pObject)) carriers.push_back(carrier);
    for (XAlignement* carrier : carriers) {
        // One alignment can carry the other at several indices. They are read before ForgetObject
        // drops the entries that hold them.
        std::vector<std::uint32_t> indices;
        for (const auto& entry : carrier->m_associatedOffsets)
            if (entry->m_pObject == other) indices.push_back(entry->m_nIndex);
        carrier->ForgetObject(other);
        other->ForgetObject(carrier);
        // This alignment must not end up carried by itself, so its own entries are dropped and not
        // replaced.
        if (carrier == this) continue;
        for (std::uint32_t index : indices)
            carrier->AddAssociatedOffset(index, this);
    }
    ForgetObject(other);
    // Comes last, once no list touched above names the object; the caller must not use other after
    // a successful merge.
    other->DeleteObject();
    Regenerate(1);
    return true;
}

int XCode::Invert(bool interactive) {
    // Each refusal returns 0 before any node was changed; without interaction it is silent.
    auto refuse = [&](const std::string& text) {
        if (interactive) Ask(*this, text, kInformation);
        return 0;
    };
    bool lineOperators = false;
    std::int32_t previousKind = 0;
    for (const auto& node : m_vertices) {
        if (previousKind == 7 && node->m_nLiaison != 1) return refuse(GetString(25323));
        if (UsesLineOperators(*node)) {
            lineOperators = true;
            // These operators are to be converted to station operators below, which needs the
            // station. The message names the point concerned.
            if (node->GetVisee() && !StationOf(node->GetVisee()))
                return refuse(FillText(GetString(25324), {node->GetVisee()->m_strPoint}));
        }
        if (node->m_distances.perpendiculaire != 0) return refuse(GetString(25325));
        previousKind = node->m_nLiaison;
    }
    if (!m_vertices.empty() && IsClosingLink(m_vertices.back()->m_nLiaison)) return refuse(GetString(25326));
    // Without interaction the conversion goes ahead unasked.
    if (lineOperators && interactive && Ask(*this, GetString(25327), kQuestion) != kYes) return 0;

    const std::size_t n = m_vertices.size();
    // The nodes are moved out of the list during the loop, so their links are read beforehand.
    std::vector<std::int32_t> kinds(n);
    for (std::size_t i = 0; i < n; ++i)
        kinds[i] = m_vertices[i]->m_nLiaison;
    std::vector<std::unique_ptr<CCodeVertex>> reversed;
    reversed.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        std::unique_ptr<CCodeVertex> node = std::move(m_vertices[n - 1 - j]);
        const std::int32_t own = kinds[n - 1 - j];
        // A link describes the segment that follows its node, so once reversed a node takes the
        // link of the one that used to precede it. The new last node takes the old last link: 1,
        // 2, 0 becomes 2, 1, 0.
        std::int32_t kind = kinds[n - 1];
        if (j + 1 < n) {
            const std::int32_t before = kinds[n - 2 - j];
            // Two pairs are adjusted where kinds 2 and 6 meet others: the links 6, 1, 0 become 1,
            // 2, 0, the middle node getting 2 instead of 6.
            kind = before;
            if ((own == 1 || own == 2) && before == 6)
                kind = 2;
            else if ((own == 5 || own == 6) && before == 2)
                kind = 6;
        }
        node->m_nLiaison = kind;
        node->ConvertToStationOperators();
        reversed.push_back(std::move(node));
    }
    m_vertices = std::move(reversed);

    // Parameters stay in force until a node gives new ones, so they move to the new start of their
    // run. With A on the first and B on the third of four nodes, the reversed list reads none, B,
    // none, A and becomes B, none, A, none.
    for (std::size_t i = 0; i < n; ++i) {
        if (m_vertices[i]->m_nNbParam > 0) continue;
        std::size_t k = i + 1;
        while (k < n && m_vertices[k]->m_nNbParam == 0)
            ++k;
        // No later node has parameters, so the remaining ones stay without.
        if (k == n) break;
        CCodeVertex& giver = *m_vertices[k];
        m_vertices[i]->m_nNbParam = giver.m_nNbParam;
        m_vertices[i]->m_nParam = giver.m_nParam;
        giver.m_nNbParam = 0;
        giver.m_nParam = {};
        // The giver is now empty but its run is served; the loop goes on after it, otherwise it
        // would take the next run's parameters.
        i = k;
    }
    // Reversing the direction swaps left and right, so a code with several offsets flips its side
    // flag to leave them where they were. Regenerating is left to the caller.
    if (auto* alignment = dynamic_cast<XAlignement*>(this))
        if (const CCode* code = GetCCode(); code && code->m_lstDeports.size() > 1)
            alignment->m_nGenerationFlags ^= XAlignement::kOtherSide;
    return 1;
}

bool XCode::DissociateVertex(CCodeVertex* node, bool ask) {
    if (!node || node->m_pObject != this) return false;
    CCodeVertex* pivot = node->GetPivot();
    if (!pivot) return false;
    const auto& subs = pivot->GetSubVertices();
    // The node names a pivot that does not list it as a sub-vertex. Both ends of that link are
    // cleared, but the result is false because nothing was dissociated.
    if (std::find(subs.begin(), subs.end(), node) == subs.end()) {
        pivot->RemoveDependant(node);
        node->SetPivot(nullptr, true);
        return false;
    }
    // Checked before the question and before any change, as the conversion at the end relies on
    // the station.
    if (!node->GetVisee() || !StationOf(node->GetVisee())) {
        if (ask)
            Ask(*this,
                "Impossible de dissocier l'objet, la visée associée à l'objet doit avoir une station valide",
                kError);
        return false;
    }
    if (ask && Ask(*this, GetString(25349), kQuestion) != kYes) return false;
    // The pivot's height offset is added while the pivot is still known, so that the node keeps
    // its height: 0.5 on the pivot and 0.2 on the node give 0.7.
    node->m_distances.deltaZ += pivot->m_distances.deltaZ;
    // The link is removed on both sides, or the pivot would go on listing a node that no longer
    // depends on it.
    pivot->RemoveSubVertex(node);
    node->SetPivot(nullptr, true);
    node->ConvertToStationOperators();
    return true;
}
