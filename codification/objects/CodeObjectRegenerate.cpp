// Coded objects rebuilt from the library: each node replayed through a
// working copy of the object's code, the library's own code never changed.
//
// The working copy is an open code of the document, current, whose object
// is the one being rebuilt; the generators close it (and so destroy it)
// when the object is complete, which is why the copy is only ever named by
// its address once it has been handed over.
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/XCodeDocument.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "entities/XShape.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "fieldbook/CVisee.h"
#include "settings/FieldFormula.h"
#include "settings/Texts.h"
#include "settings/XFormuleContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>

namespace {

constexpr unsigned kIconInformation = 64;
constexpr unsigned kOkCancel = 1;
// Code option: the node symbols follow the object.
constexpr int kOrientSymbols = 27;

// Null both for an object without a document and for a document of another kind, since the cast of
// a null pointer gives null; callers need just the one test.
XCodeDocument* CodeDocumentOf(const XCode& object) {
    return dynamic_cast<XCodeDocument*>(object.m_pDoc);
}

// A function-local static is built at its first use, so an applier may be set at any time. While
// it holds nothing, GenerateAssociatedCodes falls back on the node's own generator.
CCodeVertex::AssociatedCodeApplier& Applier() {
    static CCodeVertex::AssociatedCodeApplier applier;
    return applier;
}

// Closes and destroys the open code building the object, without letting
// the object finish (it is about to be rebuilt).
void CloseOwnOpenCode(XCode& object) {
    if (CCode* open = object.GetOpenCode()) {
        // The link to the object is cut first, so that the closing code has no object left to
        // finish.
        open->m_pCode = nullptr;
        // The closed code comes back as an owned pointer and is destroyed at the end of this
        // block; its address is dead from there on.
        std::unique_ptr<CCode> closed = open->CloseOpenCode();
    }
}

// The start of one object's rebuild: refused (no document given) while the
// object is being rebuilt already or has no document; else the object marked
// busy until Clear or the end, whatever way it ends, and the open code
// building it closed.
class Busy {
public:
    explicit Busy(XCode& object) : m_object(object) {
        // On refusal m_doc stays null. The busy mark then belongs to an outer rebuild, and neither
        // Clear nor the destructor touches it.
        if (object.m_bRegenerating || !(m_doc = CodeDocumentOf(object))) return;
        m_object.m_bRegenerating = 1;
        CloseOwnOpenCode(object);
    }
    ~Busy() { Clear(); }
    // May be called more than once: the rebuilds clear early, before the graphics are written, and
    // the destructor then sets the same 0 again.
    void Clear() {
        if (m_doc) m_object.m_bRegenerating = 0;
    }
    XCodeDocument* Document() const { return m_doc; }

private:
    XCode& m_object;
    // Also the sign that this guard set the busy mark itself; null means there is nothing to take
    // back.
    XCodeDocument* m_doc = nullptr;
};

// The working copy of the code, named after the object, open and current.
// Its address, or 0 when the document keeps no open codes.
CCode* OpenWorkingCopy(XCodeDocument& doc, const CCode& code, XCode& object) {
    // The clone starts with no nodes counted and tied to the object. Ownership passes to the
    // document, so the caller holds a plain address that dies when the code is closed.
    std::unique_ptr<CCode> clone = code.Clone();
    clone->m_strCode = object.GetFullName();
    clone->m_nNodeCount = 0;
    clone->m_pCode = &object;
    return doc.AddOpenCode(std::move(clone));
}

// The address is compared as a number and never dereferenced, because the code it named may have
// been destroyed by the node just processed.
bool IsStillOpen(const XCodeDocument& doc, std::uintptr_t code) {
    for (std::size_t i = 0, n = doc.GetOpenCodeCount(); i < n; ++i)
        if (reinterpret_cast<std::uintptr_t>(doc.GetOpenCodeAt(i)) == code) return true;
    return false;
}

// Called before each ProcessVertex, so that a node is replayed with its own stored parameters and
// not with those the node before left in the working copy.
void GiveNode(CCode& code, const CCodeVertex& node, XCode& object) {
    code.m_nParam = node.m_nParam;
    code.m_nParamCount = node.m_nNbParam;
    code.m_pCode = &object;
}

int Tell(XCodeDocument& doc, std::uint32_t id, const std::string& value, unsigned type) {
    return doc.ShowMessage(FillText(GetString(id), {value}), type);
}

// The code found must be of the object's kind: else the message of its case
// (53290 none, or the kind's own) and false, the object left as it was.
bool CheckCode(XCodeDocument& doc, const CCode* code, std::int16_t kind, std::uint32_t otherKind,
               const std::string& name, unsigned buttons, Busy& busy) {
    if (code && code->m_nType == kind) return true;
    // The mark goes before the message is shown, so the object is not held busy while the box
    // waits for an answer.
    busy.Clear();
    // The answer is not read: whichever button is pressed, the rebuild stops with false.
    Tell(doc, code ? otherKind : 53290, name, kIconInformation | buttons);
    return false;
}

// The nodes after the n-th (0-based) go; their observations and codes stay.
void DropNodesAfter(XCode& object, std::size_t n) {
    // With four nodes and n = 1 the loop runs while the size is above 2, so nodes 0 and 1 remain.
    // An n at or past the last node drops nothing.
    while (object.m_vertices.size() > n + 1) {
        // The node is moved out first and destroyed at the end of the turn, after pop_back, so the
        // list no longer has a slot for it when its destructor runs.
        std::unique_ptr<CCodeVertex> gone = std::move(object.m_vertices.back());
        object.m_vertices.pop_back();
    }
}

// Where the document keeps coded objects in the drawing database, the
// rebuilt graphics go there, the node symbols turned first when asked.
void ToDatabase(XCode& object, bool orient) {
    // Without a document, or without that drawing option, the graphics stay in the object alone
    // and the symbols are not turned here.
    if (!object.m_pDoc || !(object.m_pDoc->GetDrawingFlags() & XCode::kOptionGraphicsToDatabase)) return;
    if (orient) object.OrientNodeSymbols();
    object.WriteGraphicsToDatabase();
}

// Closing links end an alignment: what follows them is not drawn.
bool ClosesAlignment(std::int32_t link) {
    // The rebuild and GetArrow share this test, so a link that stops the replay also hides the
    // direction arrow. Note that 0 counts as closing.
    return link == -9 || link == 0 || link == 3 || link == 4 || link == 8 || link == 9;
}

constexpr double kPi = std::numbers::pi;

double Normalised(double a) {
    // fmod keeps the sign of its argument, hence the correction: -pi/2 stays -pi/2 and becomes
    // 3pi/2.
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}
bool UpsideDown(double a) {
    // Expects an angle already normalised. The bounds are open, so exactly pi/2 and 3pi/2 count as
    // upright and a vertical symbol is not flipped.
    return a > kPi / 2 && a < 3 * kPi / 2;
}
// The tangent of the arc of that vertex at the point (x, y).
double ArcTangent(const XVertex& arc, double x, double y, bool positive) {
    // The radius direction plus or minus a quarter turn. At (1, 0) on an arc centred on the origin
    // the radius angle is 0, so the tangent is pi/2 when positive and -pi/2 when not.
    return std::atan2(y - arc.m_arcCentre[1], x - arc.m_arcCentre[0]) + (positive ? kPi / 2 : -kPi / 2);
}
// Anything that is not a block insert, null included, is passed over.
void Turn(XEntity* insert, double angle) {
    if (auto* block = dynamic_cast<XInsert*>(insert)) block->SetRotation(angle);
}

} // namespace

// --- orientation of node symbols ------------------------------------------------

void XAlignement::OrientNodeSymbols() {
    // The first graphic of an alignment is its axis; with no graphics yet, or another kind of
    // entity there, nothing can be oriented.
    auto* axis = m_graphics.empty() ? nullptr : dynamic_cast<XPolyline*>(m_graphics.front());
    if (!axis) return;
    // Copied into a vector so that the vertices before and after can be reached by index.
    std::vector<const XVertex*> vertices;
    for (const auto& v : axis->GetVertexList())
        vertices.push_back(v.get());
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const XVertex& v = *vertices[i];
        CCodeVertex* node = v.m_codeNode ? CCodeVertex::FromLinkId(v.m_codeNode) : nullptr;
        // A vertex may carry no node, a node of another object, or a node without a symbol; none
        // of these is turned.
        if (!node || node->m_pObject != this || !node->GetSymbolInsert()) continue;
        const XVertex* previous = i > 0 ? vertices[i - 1] : nullptr;
        double a = 0;
        // The symbol follows the way out of the vertex: its own arc, else the next segment, else
        // the closing segment back to the first vertex. Only the last vertex of an open axis uses
        // the way in. For (0,0), (10,0), (10,10) the angles are 0, pi/2 and pi/2.
        if (v.IsArc()) {
            a = ArcTangent(v, v.m_x, v.m_y, v.m_bulge > 0);
        } else if (i + 1 < n) {
            a = std::atan2(vertices[i + 1]->m_y - v.m_y, vertices[i + 1]->m_x - v.m_x);
        } else if (axis->IsClosed() && n > 1) {
            a = std::atan2(vertices[0]->m_y - v.m_y, vertices[0]->m_x - v.m_x);
        } else if (previous) {
            // An arc is described by the vertex it starts from, so the tangent at its end is taken
            // from the previous vertex but at this point.
            a = previous->IsArc() ? ArcTangent(*previous, v.m_x, v.m_y, previous->m_bulge > 0)
                                  : std::atan2(v.m_y - previous->m_y, v.m_x - previous->m_x);
        }
        a = Normalised(a);
        if (UpsideDown(a)) {
            // A symbol that would be upside down is laid along the way in, looked at backwards. At
            // (10,0) between (0,0) and (5,5) the way out is 3pi/4, so the angle becomes that from
            // (10,0) to (0,0), which is pi.
            if (previous)
                a = previous->IsArc() ? ArcTangent(*previous, v.m_x, v.m_y, previous->m_bulge < 0)
                                      : std::atan2(previous->m_y - v.m_y, previous->m_x - v.m_x);
            else
                a += kPi;
            a = Normalised(a);
            // The backward direction can be upside down as well; the half turn then settles it. In
            // the example above, pi becomes 2pi and so 0.
            if (UpsideDown(a)) a = Normalised(a + kPi);
        }
        Turn(node->GetSymbolInsert(), a);
    }
}

void XSymbole::OrientNodeSymbols() {
    for (const auto& node : m_vertices) {
        if (!node->GetSymbolInsert()) continue;
        // No axis here: each node's own plan angle is used, with a half turn when needed, so 3pi/4
        // becomes 7pi/4.
        double a = Normalised(node->GetAngleXY());
        if (UpsideDown(a)) a = Normalised(a + kPi);
        Turn(node->GetSymbolInsert(), a);
    }
}

// --- associated codes ------------------------------------------------------------

CCodeVertex::AssociatedCodeApplier CCodeVertex::SetAssociatedCodeApplier(AssociatedCodeApplier applier) {
    // The former applier is handed back, so a caller can put it in again later; setting an empty
    // one brings the node's own generator back.
    return std::exchange(Applier(), std::move(applier));
}

void CCodeVertex::GenerateAssociatedCodes(CCodeVertex* node, CCode* code, const std::array<std::int32_t, 6>& params,
                                          int paramCount, int mode, const std::vector<std::string>& texts,
                                          bool force) {
    if (!node || !code) return;
    // While the node's object is being rebuilt, calls without force stop here. XCode::Regenerate
    // marks the object busy itself and therefore passes force to get through.
    if (!force && node->m_pObject && node->m_pObject->m_bRegenerating) return;
    const XCodeDocument* doc = code->GetDocument();
    // The associations are read from the document's code of that name, and a code without a
    // document serves itself. A name the document does not find ends the call with nothing
    // generated.
    CCode* library = doc ? doc->FindCode(code->m_strCode) : code;
    if (!library || library->m_arrCodesAssocies.empty()) return;
    if (!Applier()) {
        // The codification's own generator, at the node's place.
        std::int32_t count = paramCount;
        // The generator takes the count and the texts by pointer, so it is given copies and the
        // caller's values stay as they were.
        std::vector<std::string> values = texts;
        node->GenerateAssociatedCodes(*library, params, &count, mode, &values, force);
        return;
    }
    // Empty entries are skipped; the applier is called once for each remaining association.
    for (const auto& desc : library->m_arrCodesAssocies)
        if (desc) Applier()(*library, *node, *desc, params, paramCount, mode, texts);
}

// --- shape data ------------------------------------------------------------------

bool XCode::InitShapeData() {
    XCodeDocument* doc = CodeDocumentOf(*this);
    CCode* code = doc ? doc->FindCode(m_strCodeName) : nullptr;
    CCodeVertex* first = GetVertexAt(1);
    CShapeRecord* record = m_pShapeData ? m_pShapeData->GetRecord() : nullptr;
    // The first node supplies the parameters and the observation for the formulas, so an object
    // without nodes is refused, as is one whose code is gone or whose record has no fields. No
    // field has been touched at that point.
    if (!code || !first || !record || record->m_arrFields.empty()) return false;
    for (CShapeField& field : record->m_arrFields) {
        // The first character of the definition picks the case: '#' a counter, '=' or '?' a
        // formula, '[' a list with a default. A field without a definition keeps its text.
        const std::string def = code->GetFieldValue(field.m_strName);
        if (def.empty()) continue;
        if (def[0] == '#') {
            // A counter value is drawn only for a field still empty or "0". Without this test each
            // rebuild would use up a number and renumber the object.
            if (field.m_strText.empty() || field.m_strText == "0")
                CShapeRecord::SetValueFromText(field, doc->NextCounterValue(def));
        } else if ((def[0] == '=' || def[0] == '?') && def.size() > 1) {
            const auto* drawing = dynamic_cast<const XEntityDocument*>(doc);
            XFormuleContext context(first->m_nParam.data(), static_cast<std::uint32_t>(first->m_nNbParam),
                                    drawing ? drawing->GetScaleDenominator() : 1.0);
            XEntityMesures measures;
            AccumulateMeasures(measures);
            context.m_dico.SetCategory("CVERTEX", first);
            CVisee* visee = first->GetVisee();
            if (visee) context.m_dico.SetCategory("VISEE", visee);
            context.m_dico.SetCategory("CODE", code);
            if (CDeport* main = code->GetDeport(0)) context.m_dico.SetCategory("DEPORT", main);
            context.m_dico.SetCategory("OBJET", this);
            context.m_dico.SetCategory("CRITERE", &measures);
            auto* stations = visee ? dynamic_cast<CStationDocument*>(visee->GetDocument()) : nullptr;
            // An empty station takes the place of one not found, so the STATION category is set in
            // every case, whereas VISEE and DEPORT are left out when there is none.
            CStationVavo noStation;
            CStationVavo* station = stations ? stations->FindStation(visee->m_strStation) : nullptr;
            context.m_dico.SetCategory("STATION", station ? station : &noStation);
            std::string value;
            bool shapeFieldUsed = false;
            EvaluateFieldFormula(context, def, value, shapeFieldUsed);
            // An empty result overwrites the field only if the evaluation reported that a shape
            // field was used; otherwise the text already there is kept.
            if (!value.empty() || shapeFieldUsed) CShapeRecord::SetValueFromText(field, value);
        } else if (def[0] == '[' && def.back() == '}' && field.m_strText.empty()) {
            // The default stands between the last '{' and the final '}'. For "[m]{12}" the size is
            // 7 and open is 3, so two characters from position 4 give "12".
            const std::size_t open = def.rfind('{');
            if (open != std::string::npos)
                CShapeRecord::SetValueFromText(field, def.substr(open + 1, def.size() - open - 2));
        }
    }
    return true;
}

// --- the common part -------------------------------------------------------------

bool XCode::Regenerate(int mode) {
    XCodeDocument* doc = CodeDocumentOf(*this);
    CCode* code = doc ? doc->FindCode(m_strCodeName) : nullptr;
    // Mode 0 asks for graphics alone: the shape data and the associated codes are then left as
    // they are.
    if (!code || !mode) return false;
    // The shape data follow the code's table as it now stands.
    if (code->m_nGeometrie != 0 && !code->m_strTable.empty() && CreateShapeData()) InitShapeData();
    // Here the document's own code is tied to this object for a while. Its link and the busy mark
    // are both put back after the loop, so a call made inside another rebuild leaves that
    // rebuild's mark standing.
    XCode* const before = std::exchange(code->m_pCode, this);
    const std::uint8_t wasBusy = std::exchange(m_bRegenerating, std::uint8_t{1});
    code->m_nNodeCount = 0;
    static const std::vector<std::string> kNoTexts;
    const auto* symbol = dynamic_cast<const XSymbole*>(this);
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        CCodeVertex* node = m_vertices[i].get();
        // Counted before the call, so the first node is processed with a count of 1.
        ++code->m_nNodeCount;
        // Force is needed because the object was marked busy just above; without it
        // GenerateAssociatedCodes would return at once. Only symbols have attribute texts to pass
        // on.
        CCodeVertex::GenerateAssociatedCodes(node, code, node->m_nParam, node->m_nNbParam, 1,
                                             symbol ? symbol->m_arrAttributes : kNoTexts, true);
    }
    code->m_pCode = before;
    m_bRegenerating = wasBusy;
    return false;
}

void XCode::WriteGraphicsToDatabase() {
    for (XEntity* g : m_graphics) {
        // An entity with either database id is already written, so calling this again adds nothing
        // twice.
        if (!g || !g->m_idDwg.IsNull() || !g->DgnId().IsNull()) continue;
        // A line of one node has no segment to draw yet: the generator
        // leaves its axis out of the drawing until the second node.
        if (const auto* line = dynamic_cast<const XPolyline*>(g); line && line->GetVertexList().size() < 2)
            continue;
        g->AddToDatabase();
    }
}

void XCode::GroupGraphicsInBlock() {
    constexpr int kGroup = 7;
    constexpr int kOffsetGrouped = 6;
    constexpr std::uint32_t kNotGrouped = 128;
    const CCode* code = GetCCode();
    if (!code || !m_pDoc) return;
    auto* symbol = dynamic_cast<XSymbole*>(this);
    // An associated symbol can ask, through the association that created it, to stay out of any
    // group.
    if (symbol && symbol->m_pCreatingAssociated && (symbol->m_pCreatingAssociated->m_nFlags & kNotGrouped)) return;
    std::vector<XEntity*> gathered;
    auto gather = [&](XEntity* g) {
        // An entity may match more than one rule below; it is gathered once, in the order of first
        // meeting, so the block is not given the same entity twice.
        if (g && std::find(gathered.begin(), gathered.end(), g) == gathered.end()) gathered.push_back(g);
    };
    if (auto* line = dynamic_cast<XAlignement*>(this); line && code->TestOption(kGroup) && line->m_bAxisVisible) {
        // The main offset's entities after the axis, then those of each
        // further offset that asks to be grouped.
        for (std::size_t i = 1; i < m_graphics.size() && m_graphics[i]->m_nSpare == 0; ++i)
            gather(m_graphics[i]);
        // An entity's m_nSpare is matched with the index of its offset. Index 0 is the main
        // offset, dealt with above, so this starts at 1.
        for (std::size_t k = 1; k < code->m_lstDeports.size(); ++k)
            if (code->m_lstDeports[k] && code->m_lstDeports[k]->TestOption(kOffsetGrouped))
                for (XEntity* g : m_graphics)
                    if (g->m_nSpare == static_cast<std::int16_t>(k)) gather(g);
    }
    if (symbol && (code->TestOption(kGroup) || !gathered.empty()))
        for (XEntity* g : m_graphics)
            if (g->m_nSpare >= 0) gather(g);
    // A group needs two entities at least; a single one stays as it is.
    if (gathered.size() < 2) return;
    auto block = std::make_unique<XBlock>();
    block->m_document = m_pDoc;
    block->SetAnonymousName();
    for (XEntity* g : gathered)
        block->TakeEntity(g);
    block->UpdateExtents();
    // The block has been moved away, so the work goes on through the pointer the document returns;
    // when that is null there is nothing to write.
    if (XBlock* kept = m_pDoc->AdoptBlock(std::move(block))) {
        kept->WriteDwg();
        kept->SyncGroup();
    }
}

// --- drawing ----------------------------------------------------------------------

void XCode::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    for (XEntity* g : m_graphics) {
        // An entity without a layer has nothing to switch it off and is drawn.
        if (g->m_pLayer && !g->m_pLayer->IsLayerOn()) continue;
        g->Draw(dc, view, withPen);
    }
}

void XCode::DrawVector(AdaptedDC& device, bool withProperties) {
    for (XEntity* g : m_graphics)
        if ((!g->m_pLayer || g->m_pLayer->IsLayerOn()) && g->IsDrawn()) g->DrawVector(device, withProperties);
}

void XAlignement::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    for (std::size_t i = 0; i < m_graphics.size(); ++i) {
        // Graphic 0 is the axis. Hiding it leaves the offset entities visible.
        if (i == 0 && !m_bAxisVisible) continue;
        m_graphics[i]->Draw(dc, view, withPen);
    }
    double point[3], direction[3];
    if (GetArrow(point, direction)) DrawDirectionAxes(dc, point, direction, view, std::string());
}

bool XAlignement::GetArrow(double point[3], double direction[3]) const {
    // No arrow for an alignment without nodes or one already closed: the arrow shows where an open
    // line would go on.
    if (m_vertices.empty() || ClosesAlignment(m_vertices.back()->m_nLiaison)) return false;
    const CCodeVertex& last = *m_vertices.back();
    point[0] = last.m_dX, point[1] = last.m_dY, point[2] = last.m_dZ;
    // Until the axis has two vertices there is no direction to follow, so the arrow lies along x
    // at the last node.
    direction[0] = 1, direction[1] = 0, direction[2] = 0;
    auto* axis = m_graphics.empty() ? nullptr : dynamic_cast<const XPolyline*>(m_graphics.front());
    if (!axis || axis->GetVertexList().size() < 2) return true;
    const XVertex& end = *axis->GetVertexList().back();
    // The last segment belongs to the vertex before the end, which holds its bulge and arc centre.
    const XVertex& before = **std::prev(axis->GetVertexList().end(), 2);
    if (before.IsArc()) {
        const double dx = end.m_x - before.m_arcCentre[0], dy = end.m_y - before.m_arcCentre[1],
                     dz = end.m_z - before.m_arcCentre[2];
        // In plan the radius is turned a quarter, to the side the bulge gives: a radius of (1, 0)
        // becomes (0, 1) for a positive bulge and (0, -1) otherwise. The result is not scaled to
        // unit length.
        const double sign = before.m_bulge > 0 ? 1 : -1;
        direction[0] = -dy * sign, direction[1] = dx * sign, direction[2] = dz;
    } else {
        direction[0] = end.m_x - before.m_x, direction[1] = end.m_y - before.m_y, direction[2] = end.m_z - before.m_z;
    }
    return true;
}

// --- measures and counters ----------------------------------------------------

void XCode::AccumulateMeasures(XEntityMesures& m) const {
    XEntity::AccumulateMeasures(m);
    constexpr std::size_t kIndices = 10;
    // Indexed by the m_nSpare of the polylines, so that slopes are averaged within each offset
    // before the offsets are compared.
    double lengths[kIndices] = {}, weighted[kIndices] = {};
    const bool alignment = dynamic_cast<const XAlignement*>(this) != nullptr;
    // An alignment's axis, graphic 0, is left out of the sums; other objects count all their
    // graphics.
    for (std::size_t i = alignment ? 1 : 0; i < m_graphics.size(); ++i) {
        const XEntity* g = m_graphics[i];
        XEntityMesures own;
        g->AccumulateMeasures(own);
        for (int s = XEntityMesures::kLongueur; s <= XEntityMesures::kVertexCount; ++s)
            m.m_sums[s] += own.m_sums[s];
        m.m_zMin = std::min(m.m_zMin, own.m_zMin);
        m.m_zMax = std::max(m.m_zMax, own.m_zMax);
        const double length = own.m_sums[XEntityMesures::kLongueur];
        // Guards both the array index and the later division: only polylines with a real length
        // and an m_nSpare from 0 to 9 count. The negative test must come before the unsigned
        // conversion.
        if (dynamic_cast<const XPolyline*>(g) && length > 1e-5 && g->m_nSpare >= 0 &&
            static_cast<std::size_t>(g->m_nSpare) < kIndices) {
            lengths[g->m_nSpare] += length;
            weighted[g->m_nSpare] += length * own.m_sums[XEntityMesures::kPente];
        }
    }
    double slopes = 0;
    int counted = 0;
    // Slopes are weighted by length within an offset, then offsets count equally. Lengths 10 and
    // 30 with slopes 2 and 4 give 140 / 40 = 3.5; with a second offset at 1.5 the result is 2.5.
    for (std::size_t k = 0; k < kIndices; ++k)
        if (lengths[k] > 1e-5) {
            slopes += weighted[k] / lengths[k];
            ++counted;
        }
    // The mean replaces the slope sum gathered above; when no polyline counted, that sum is left
    // alone.
    if (counted) m.m_sums[XEntityMesures::kPente] = slopes / counted;
}

int XCode::ResetCounterReferences(const std::string& rawName) {
    const std::size_t first = rawName.find_first_not_of(" \t");
    // A name that is empty or made of blanks matches no counter.
    if (first == std::string::npos) return 0;
    const std::string name = rawName.substr(first, rawName.find_last_not_of(" \t") - first + 1);
    // "#N" and "#N[...]" read the counter N; "#NB" reads another.
    auto readsCounter = [&name](const std::string& def) {
        // The first test ensures that '#' and the whole name fit. If the definition is not exactly
        // that long, there is a further character, so reading it at name.size() + 1 stays in
        // range.
        return def.size() > name.size() && def[0] == '#' && def.compare(1, name.size(), name) == 0 &&
               (def.size() == name.size() + 1 || def[name.size() + 1] == '[');
    };
    int count = 0;
    if (m_pShapeData && m_pShapeData->HasRecord())
        for (CShapeField& field : m_pShapeData->GetRecord()->m_arrFields)
            if (field.m_pDesc && readsCounter(field.m_pDesc->m_strDefault)) {
                // An emptied field is one that InitShapeData will fill with the next counter value
                // if the code defines it with '#'.
                CShapeRecord::SetValueFromText(field, "");
                ++count;
            }
    auto* symbol = dynamic_cast<XSymbole*>(this);
    if (!symbol || !m_pDoc) return count;
    for (std::string& text : symbol->m_arrAttributes) {
        const std::size_t colon = text.find(':');
        // Attribute texts have the form tag:value; one without a tag cannot be matched to an
        // attribute.
        if (colon == std::string::npos || colon == 0) continue;
        const std::string tag = text.substr(0, colon);
        for (const XEntity* g : m_graphics) {
            const auto* insert = dynamic_cast<const XInsert*>(g);
            if (!insert) continue;
            const bool has = std::any_of(insert->GetAttributes().begin(), insert->GetAttributes().end(),
                                         [&](const auto& a) {
                                             const auto* attribute = dynamic_cast<const XAttDef*>(a.get());
                                             return attribute && attribute->m_tag == tag;
                                         });
            if (!has) continue;
            // The attribute's default is its definition in the block.
            const XBlock* block = m_pDoc->FindBlock(insert->m_blockName);
            const XAttDef* definition = nullptr;
            if (block)
                for (XEntity* member : const_cast<XBlock*>(block)->GetEntities())
                    if (auto* d = dynamic_cast<const XAttDef*>(member); d && d->m_tag == tag) {
                        definition = d;
                        break;
                    }
            if (definition && readsCounter(definition->m_text)) {
                // The value gives way to a bare '#': "NUM:12" becomes "NUM:#".
                text = tag + ":#";
                ++count;
            }
            // The first insert bearing the tag decides, whether its definition reads the counter
            // or not, so a text is counted once at most.
            break;
        }
    }
    return count;
}

// --- points ------------------------------------------------------------------------

bool XCodePoint::Regenerate(int mode) {
    // Tested here because the common part runs before Busy and would itself accept an object
    // already being rebuilt.
    if (m_bRegenerating) return false;
    XCode::Regenerate(mode);
    Busy busy(*this);
    XCodeDocument* doc = busy.Document();
    if (!doc) return false;
    CCode* code = doc->FindCode(m_strCodeName);
    // Checked before ClearGraphics, so an object whose code is missing or of another kind keeps
    // its present graphics.
    if (!CheckCode(*doc, code, CCode::kPoint, 53492, m_strCodeName, 0, busy)) return false;
    ClearGraphics();
    bool result = true;
    std::uintptr_t open = 0;
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        // A point code closes after each node: a further node takes a new copy.
        if (!open || !IsStillOpen(*doc, open)) open = reinterpret_cast<std::uintptr_t>(OpenWorkingCopy(*doc, *code, *this));
        auto* working = reinterpret_cast<CCode*>(open);
        // Zero means that the document kept no open code, so no node can be replayed.
        if (!working) return false;
        CCodeVertex* node = m_vertices[i].get();
        GiveNode(*working, *node, *this);
        if (!working->ProcessVertex(node, 1, nullptr, m_nReversed != 0, &node->m_strCommentaire)) {
            result = false;
            break;
        }
    }
    UpdateExtents();
    busy.Clear();
    // Mode 0 rebuilds the graphics without writing them to the drawing database.
    if (mode) ToDatabase(*this, false);
    return result;
}

// --- alignments ----------------------------------------------------------------------

bool XAlignement::Regenerate(int mode) {
    Busy busy(*this);
    XCodeDocument* doc = busy.Document();
    if (!doc) return false;
    CCode* code = doc->FindCode(m_strCodeName);
    bool substitute = false;
    if (!code && !m_strCodeName.empty()) {
        // BOR2 whose code went continues as the object 2 of BOR.
        const std::string shorter = m_strCodeName.substr(0, m_strCodeName.size() - 1);
        // Only one trailing character is tried, and the shorter name must be that of an alignment
        // code.
        if (CCode* base = doc->FindCode(shorter); base && base->m_nType == CCode::kAlignment) {
            // The object's name is built before the code's name is cut, because it takes its first
            // character from there: code "BOR2" with object "1" becomes code "BOR" with object
            // "21".
            m_strObjectName = m_strCodeName.substr(shorter.size()) + m_strObjectName;
            m_strCodeName = shorter;
            code = base;
        }
    }
    // A substitute only lends its drawing: m_strCodeName keeps the missing name, and the results
    // are not written to the database.
    if (!code && (code = doc->GetSubstituteCode(XCodeDocument::kSubstituteAlignment))) substitute = true;
    if (!CheckCode(*doc, code, CCode::kAlignment, 53489, m_strCodeName, kOkCancel, busy)) return false;
    ClearGraphics();
    const auto open = reinterpret_cast<std::uintptr_t>(OpenWorkingCopy(*doc, *code, *this));
    bool result = open != 0;
    for (std::size_t i = 0; result && i < m_vertices.size(); ++i) {
        if (!IsStillOpen(*doc, open)) break; // closed by the node before
        auto* working = reinterpret_cast<CCode*>(open);
        CCodeVertex* node = m_vertices[i].get();
        GiveNode(*working, *node, *this);
        // Done once, on the first node, and after GiveNode so that the formulas find that node's
        // parameters.
        if (i == 0) working->EvaluateAttributeFormulas();
        // Read before the node is processed, so the closing test below goes by the link as it was
        // when the replay reached the node.
        const std::int32_t link = node->m_nLiaison;
        if (!working->ProcessVertex(node, 1, nullptr, m_nReversed != 0, &node->m_strCommentaire)) {
            result = false;
            break;
        }
        if (ClosesAlignment(link)) {
            // Kept: the nodes after a closing link go with the rebuild.
            DropNodesAfter(*this, i);
            break;
        }
    }
    UpdateNodeMeasures();
    UpdateExtents();
    busy.Clear();
    if (mode && !substitute) ToDatabase(*this, code->TestOption(kOrientSymbols));
    // Runs after the mark is cleared and sets its own. It looks the code up by m_strCodeName, so
    // under a substitute it finds none and generates no associated codes.
    XCode::Regenerate(mode);
    // The objects linked to the alignment: those tied to its last node.
    for (XCode* linked : std::vector<XCode*>(GetLinkedObjects()))
        RemoveLinkedObject(linked);
    // The old links were removed by walking a copy of the list, since removal changes the list
    // itself. They are made again from the last node's sub-vertices, for other alignments only.
    if (!m_vertices.empty())
        for (CCodeVertex* sub : m_vertices.back()->GetSubVertices())
            if (auto* other = dynamic_cast<XAlignement*>(sub->m_pObject); other && other != this)
                AddLinkedObject(other);
    if (mode) GroupGraphicsInBlock();
    doc->ReloadCommandBar();
    return result;
}

// --- symbols ---------------------------------------------------------------------------

bool XSymbole::Regenerate(int mode) {
    Busy busy(*this);
    XCodeDocument* doc = busy.Document();
    if (!doc) return false;
    CCode* code = doc->FindCode(m_strCodeName);
    bool substitute = false;
    if (!code) {
        // The substitute depends on the number of nodes: an object of two or more takes the
        // multi-node symbol. One without nodes takes none and ends in CheckCode's message.
        const int which =
            m_vertices.size() > 1 ? XCodeDocument::kSubstituteMultiSymbol : XCodeDocument::kSubstituteSymbol;
        if (!m_vertices.empty() && (code = doc->GetSubstituteCode(which))) {
            substitute = true;
            doc->ShowStatusMessage(FillText(GetString(25310), {m_strCodeName}));
        }
    }
    if (!CheckCode(*doc, code, CCode::kSymbol, 53490, m_strCodeName, kOkCancel, busy)) return false;
    ClearGraphics();
    // The nodes are placed afresh: their own P and X count again.
    m_shifted.clear();
    const auto open = reinterpret_cast<std::uintptr_t>(OpenWorkingCopy(*doc, *code, *this));
    bool result = open != 0;
    for (std::size_t i = 0; result && i < m_vertices.size(); ++i) {
        auto* working = reinterpret_cast<CCode*>(open);
        CCodeVertex* node = m_vertices[i].get();
        GiveNode(*working, *node, *this);
        // Unlike an alignment, a symbol has its formulas evaluated again for each node, with the
        // parameters just given.
        working->EvaluateAttributeFormulas();
        if (!working->ProcessVertex(node, 1, &m_arrAttributes, m_nReversed != 0, &node->m_strCommentaire)) {
            result = false;
            break;
        }
        // Tested only while nodes remain: a code that closes on the last node is the normal end.
        // The working copy was made current when opened, so another current code, or none, means
        // it has closed.
        if (i + 1 < m_vertices.size() &&
            reinterpret_cast<std::uintptr_t>(doc->GetCurrentOpenCode()) != open) {
            // The code closed the symbol early: the nodes beyond it are dropped
            // (kept: their observations and codes stay).
            const CVisee* visee = node->GetVisee();
            doc->ShowMessage(FillText(GetString(53491), {m_strCodeName, visee ? visee->m_strStation : std::string(),
                                                         visee ? visee->m_strPoint : std::string()}),
                             kIconInformation);
            DropNodesAfter(*this, i);
            break;
        }
    }
    UpdateExtents();
    busy.Clear();
    if (mode && !substitute) ToDatabase(*this, code->TestOption(kOrientSymbols));
    // As for alignments, this comes after the mark is cleared and does nothing for a missing code
    // that was drawn with a substitute.
    XCode::Regenerate(mode);
    // A label (a punctual symbol code with its label option) is not grouped.
    if (!(code->TestOption(CCode::kPonctuel) && code->TestOption(CCode::kEtiquette))) GroupGraphicsInBlock();
    return result;
}

bool XCode::ChangeCode(const std::string& name) {
    // A closing "<" or ".<" is cut from the name: "ABC<" and "ABC.<" both give "ABC", while "ABC."
    // without the "<" stays whole.
    std::string wanted = name;
    if (!wanted.empty() && wanted.back() == '<') {
        wanted.pop_back();
        if (!wanted.empty() && wanted.back() == '.') wanted.pop_back();
    }
    XCodeDocument* doc = CodeDocumentOf(*this);
    CCode* code = doc ? doc->FindCode(wanted) : nullptr;
    if (!code) return false;
    // Parameters are asked for only when the first node has fewer than the new code needs; those
    // it has are offered as the starting values.
    if (code->m_nNbParam > 0 && !m_vertices.empty() && m_vertices.front()->m_nNbParam < code->m_nNbParam) {
        CCodeVertex& first = *m_vertices.front();
        code->m_nParam = first.m_nParam;
        code->m_nParamCount = first.m_nNbParam;
        // Giving up the entry ends the change here, before anything of the object has been
        // altered.
        if (!code->EnterParameters()) return false;
        first.m_nParam = code->m_nParam;
        first.m_nNbParam = code->m_nParamCount;
    }
    if (wanted == m_strCodeName) return true;
    // The objects generated by the former code go before the name changes; the rebuild below
    // generates those of the new one.
    DeleteAssociatedObjects();
    if (auto* symbol = dynamic_cast<XSymbole*>(this); symbol && !code->m_lstDeports.empty() && code->GetDeport(0)) {
        // The symbol's frame is the first offset's.
        const auto& ref = code->GetDeport(0)->m_ptRef;
        // Points 0 and 3 are opposite corners, and 1 and 2 mix their coordinates with the offset's
        // second point. Reference points (0,0), (5,0), (5,3) give (0,0), (5,0), (0,3), (5,3).
        for (int j = 0; j < 3; ++j) symbol->m_ref[0][j] = ref[0][j], symbol->m_ref[3][j] = ref[2][j];
        symbol->m_ref[1][0] = ref[1][0], symbol->m_ref[1][1] = ref[0][1], symbol->m_ref[1][2] = 0;
        symbol->m_ref[2][0] = ref[0][0], symbol->m_ref[2][1] = ref[2][1], symbol->m_ref[2][2] = 0;
    }
    // Set before the rebuild, which finds its code by this name.
    m_strCodeName = wanted;
    Regenerate(1);
    // True says that the code was changed; the outcome of the rebuild is not passed on.
    return true;
}
