// Small services of the site to its windows and tools: the attribute text
// styles by name, the name lists of the dialogs, drawing look-ups, the
// clearing of the generated drawing and of the mirrors, and the room the
// constraint labels need.
#include "document/CKestDoc.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/CAttributDefaultValue.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <unordered_set>

namespace {

// Recurses through the sub-offsets at any depth, so a nested offset is renamed together with its
// parent. Null sub-offsets are skipped.
void RenameOffsetStyle(CDeport& offset, const std::string& from, const std::string& to) {
    if (offset.m_strStyleAttribut == from) offset.m_strStyleAttribut = to;
    for (const auto& sub : offset.m_lstSousDeports)
        if (sub) RenameOffsetStyle(*sub, from, to);
}

void RenameLineStyles(std::vector<std::unique_ptr<CAttributDefaultValue>>& lines, const std::string& from,
                      const std::string& to) {
    for (const auto& line : lines)
        if (line && line->m_strStyle == from) line->m_strStyle = to;
}

// A code refers to a style by name, not by pointer, in three places: its tree of offsets, its own
// attribute defaults, and the attribute lines of its associated codes. A reference missed here
// would still carry the old name after the rename.
void RenameCodeStyleReferences(CCode& code, const std::string& from, const std::string& to) {
    for (const auto& offset : code.m_lstDeports)
        if (offset) RenameOffsetStyle(*offset, from, to);
    RenameLineStyles(code.m_arrAttributDefaults, from, to);
    for (const auto& associated : code.m_arrCodesAssocies)
        if (associated) RenameLineStyles(associated->m_arrAttributs, from, to);
}

} // namespace

// --- Attribute text styles ---

std::unique_ptr<CStyleAttribut> CKestDoc::RemoveCodeStyle(const CStyleAttribut* style) {
    // The removed style passes to the caller, and null gives null. Codes that name the style are
    // not changed here, unlike in RenameCodeStyle.
    return style ? m_arrStylesAttribut.Remove(style) : nullptr;
}

// Fails on an empty name or one held by another style, before anything is changed. Giving a style
// the name it already has succeeds without marking the codification modified.
bool CKestDoc::RenameCodeStyle(CStyleAttribut& style, const std::string& newName) {
    if (newName.empty()) return false;
    // Finding the style itself under the new name is no clash, hence the comparison of addresses.
    if (const CStyleAttribut* other = FindCodeStyle(newName); other && other != &style) return false;
    const std::string oldName = style.m_strName;
    if (oldName == newName) return true;
    for (CCode* code : m_arrCodes.Items())
        if (code) RenameCodeStyleReferences(*code, oldName, newName);
    // The open codes are copies of the library's: they draw with its styles
    // until they close.
    for (const auto& code : m_lstOpenCodes)
        if (code) RenameCodeStyleReferences(*code, oldName, newName);
    style.m_strName = newName;
    m_bCodificationModified = true;
    return true;
}

// Stations are added before points, each in stored order. A name borne by both a station and a
// sighting is passed to the list twice.
void CKestDoc::FillNameCombo(XNameList& list, bool points, bool stations) const {
    if (stations)
        for (const auto& s : m_arrStations.Vector())
            list.AddName(s->m_strNumSt);
    if (points)
        for (const auto& v : m_arrVisees.Vector())
            list.AddName(v->m_strPoint);
}

// --- Drawing look-ups ---

XBlock* CKestDoc::FindBlockById(const platform::drawing::ObjectId& id) const {
    // Without this test a null id would match the first block whose own record id is still null.
    if (id.IsNull()) return nullptr;
    for (XBlock* block : m_lstBlocks.Items())
        if (block && block->m_blockRecordId == id) return block;
    return nullptr;
}

// Each entity decides through IsEntityOf whether the id is its own; the first in list order that
// accepts it is returned, or null if none does.
XEntity* CKestDoc::FindEntityOwning(const platform::drawing::ObjectId& id) const {
    if (id.IsNull()) return nullptr;
    for (XEntity* e : m_lstEntities.Items())
        if (e && e->IsEntityOf(id)) return e;
    return nullptr;
}

// Searches the coded objects in plan first, then checks the height of the vertex found. With z 10
// and tolerance 0.05, a vertex at height 10.04 is accepted and one at 10.07 is not, in which case
// the search moves on to the next object.
CCodeVertex* CKestDoc::FindCodeVertexNear(double x, double y, double z, double tolerance) const {
    const double point[2] = {x, y};
    for (XEntity* e : m_lstEntities.Items()) {
        auto* object = e && e->m_nKind == XCode::kKind ? dynamic_cast<XCode*>(e) : nullptr;
        if (!object) continue;
        // Vertex numbers start at 1, so zero or less means that no vertex lies near the point.
        const int n = object->FindVertexAt(point, tolerance);
        CCodeVertex* node = n > 0 ? object->GetVertexAt(n) : nullptr;
        if (node && std::fabs(node->m_dZ - z) < tolerance) return node;
    }
    return nullptr;
}

void CKestDoc::DetachCodeVertexGraphics() {
    for (XEntity* e : m_lstEntities.Items()) {
        auto* object = e && e->m_nKind == XCode::kKind ? dynamic_cast<XCode*>(e) : nullptr;
        if (!object) continue;
        // The upper bound is inclusive because GetVertexAt counts from 1.
        for (int n = 1; n <= object->GetNodeCount(); ++n)
            if (CCodeVertex* node = object->GetVertexAt(n)) node->ClearGraphicReferences();
    }
}

// --- Clearing the drawing ---

void CKestDoc::ClearGeneratedDrawing(bool coded, bool others, bool force, bool constraints) {
    // A network points at its members and destroys them itself: the
    // deletion must not reach them. They leave the list first; the current
    // network's come back on the current layer, the others' stay with
    // their networks, out of the drawing.
    std::vector<XEntity*> current;
    if (constraints) {
        auto take = [&](XEntity* member, bool keep) {
            // A member already out of the drawing is skipped, so its layer's count is not lowered
            // a second time when the drawing is cleared again.
            if (!member || !m_lstEntities.Contains(member)) return;
            if (member->m_pLayer) member->m_pLayer->AddEntityCount(-1);
            TakeEntity(member);
            if (keep) current.push_back(member);
        };
        for (CReseau* network : m_arrReseaux.Items()) {
            if (!network) continue;
            // With no current network this is false for all networks, and none of their members is
            // put back afterwards.
            const bool keep = network == m_pCurReseau;
            for (XSommetReseau* v : network->m_lstSommets)
                take(v, keep);
            for (XContrainte* c : network->m_lstContraintes)
                take(c, keep);
        }
    }
    DeleteGeneratedEntities(coded, others, force, constraints);
    for (XEntity* member : current) {
        // The old layer's count was already lowered when the member was taken out, so the link to
        // it is dropped before the member is added again.
        member->m_pLayer = nullptr;
        if (m_pCurLayer)
            m_pCurLayer->AddEntity(member, false, true);
        else
            AppendEntity(member, false);
    }
    ClearSelection();
    UpdateAllViews(nullptr, 5);
}

// Takes the entity out of the document and hands its ownership to the caller. If RemoveEntity
// yields nothing, the selection is left alone and null is returned.
std::unique_ptr<XEntity> CKestDoc::DetachEntity(XEntity* entity) {
    std::unique_ptr<XEntity> out = RemoveEntity(entity);
    // Its pick point goes with the selection.
    if (out) Deselect(entity);
    return out;
}

// Covers the sightings, the stations and, among the listed entities, the coded objects alone. It
// has no test of the drawing mode, whereas EraseDwgMirrors does nothing outside DWG mode and then
// treats all listed entities.
void CKestDoc::EraseSurveyMirrors() {
    auto erase = [](XEntity* e) {
        if (!e) return;
        XEntity::EraseDrawingObject(e);
        e->ClearJson();
    };
    for (CVisee* v : m_arrVisees.Items())
        erase(v);
    for (CStationVavo* s : m_arrStations.Items())
        erase(s);
    for (XEntity* e : m_lstEntities.Items())
        if (e && e->m_nKind == XCode::kKind) erase(e);
}

void CKestDoc::EraseDwgMirrors() {
    if (!IsDwgMode()) return;
    for (XEntity* e : m_lstEntities.Items()) {
        if (!e) continue;
        e->EraseDwgObject();
        e->ClearJson();
    }
}

// --- Label room and placement ---

void CKestDoc::GetLabelFontMargins(std::int32_t margins[4], const XEntity* entity) const {
    std::int32_t m = 0;
    bool first = true;
    // Font 4 takes no part in the maximum. If the largest heights are -20 and 16, the margin is
    // 20.
    for (int font : {0, 1, 2, 3, 5, 6, 7}) {
        // A positive height is the cell's, a negative one the character's:
        // either way the label needs that much room.
        const std::int32_t height = std::abs(m_lfContrainte[static_cast<std::size_t>(font)].lfHeight);
        m = first ? height : std::max(m, height);
        first = false;
    }
    // Without an entity the margins are given whatever the flags say.
    bool apply = entity == nullptr;
    if (!apply) {
        const std::int32_t flags = m_contrainte.nFlag;
        std::uint32_t bit = 0;
        // Each constraint type maps to its own flag bit, and the bits do not follow the type
        // order: type 3 uses 0x20 and type 5 uses 0x08. Type 4 and entities that are not
        // constraints keep bit 0.
        if (const auto* constraint = dynamic_cast<const XContrainte*>(entity)) {
            switch (constraint->m_nType) {
            case 0:
                bit = 0x01;
                break;
            case 1:
                bit = 0x02;
                break;
            case 2:
                bit = 0x04;
                break;
            case 3:
                bit = 0x20;
                break;
            case 5:
                bit = 0x08;
                break;
            default:
                break;
            }
        }
        // Flags of 0x21 give margins to types 0 and 3 but not to type 1. From 64 upwards the
        // margins apply to any entity, even one with no bit of its own.
        apply = (bit != 0 && (static_cast<std::uint32_t>(flags) & bit) != 0) || flags >= 64;
    }
    // When the margins do not apply, the array keeps what the caller put in it, so the caller must
    // set it beforehand.
    if (apply) std::fill(margins, margins + 4, m);
}

std::string CKestDoc::FormatPositionBesideDrawing() const {
    // Starting from zero means that a drawing lying wholly at negative coordinates yields 0 as its
    // limit, not its real edge.
    double xm = 0, ym = 0;
    for (const auto& v : m_arrVisees.Vector()) {
        xm = std::max(xm, v->m_dXpt);
        ym = std::max(ym, v->m_dYpt);
    }
    if (!m_lstEntities.IsEmpty()) {
        const std::array<double, 6> box = GetExtents(false);
        xm = std::max(xm, box[2]);
        ym = std::max(ym, box[3]);
    }
    // The position lies to the right of the largest x by a tenth of the reference scale, level
    // with the largest y. With limits 120 and 80 and a scale of 500 the text is
    // "(170.000,80.000)".
    return platform::text::Format("(%.3lf,%.3lf)", xm + m_nEchelleReference * 0.1, ym);
}

// Names are appended in record order and the vector is not cleared first. Outside DWG mode, or
// without a database or style table, it stays as it was.
void CKestDoc::ListDimensionStyles(std::vector<std::string>& names) const {
    if (!IsDwgMode() || !m_pDwgDatabase) return;
    platform::drawing::Database& db = *m_pDwgDatabase;
    const platform::drawing::ObjectId table = db.DimStyleTableId();
    if (table.IsNull()) return;
    auto styles = db.Open<platform::drawing::SymbolTable>(table);
    for (const platform::drawing::ObjectId& id : styles->Records())
        names.push_back(db.Open<platform::drawing::SymbolTableRecord>(id)->Name());
}
