// The document's operations on the sketch networks as a whole.
#include "document/CKestDoc.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XDeviceContext.h"

#include <algorithm>
#include <cmath>

namespace {

// The entity's kind selects the list to search, and membership is by address, so the part must
// list the very objects of the document. Other kinds are held by no part.
bool Holds(const CReseau& part, const XEntity* entity) {
    if (entity->m_nKind == XSommetReseau::kKind)
        return std::find(part.m_lstSommets.begin(), part.m_lstSommets.end(), entity) !=
               part.m_lstSommets.end();
    if (entity->m_nKind == XContrainte::kKind)
        return std::find(part.m_lstContraintes.begin(), part.m_lstContraintes.end(), entity) !=
               part.m_lstContraintes.end();
    return false;
}

} // namespace

// The pointers in result refer to networks owned by parts, so parts must outlive them.
void CKestDoc::GatherSelectedNetworks(std::vector<std::unique_ptr<CReseau>>& parts,
                                      std::vector<CReseau*>& result) const {
    // The caller's vector may already hold parts; those before this index are not searched.
    const std::size_t first = parts.size();
    for (const CReseau* network : m_arrReseaux.Items())
        if (network) network->SplitConnected(parts);
    for (const XEntity* e : GetSelection().Items()) {
        if (!e || (e->m_nKind != XSommetReseau::kKind && e->m_nKind != XContrainte::kKind)) continue;
        // Two selected members of one connected part add that part once.
        for (std::size_t i = first; i < parts.size(); ++i)
            if (Holds(*parts[i], e) &&
                std::find(result.begin(), result.end(), parts[i].get()) == result.end())
                result.push_back(parts[i].get());
    }
}

// Moves the whole connected part that holds the entity, not the entity alone. False means that no
// member has changed network.
bool CKestDoc::MoveSelectionToReseau(XEntity* entity, CReseau* target) {
    if (!entity) return false;
    CReseau* own = nullptr;
    if (auto* vertex = dynamic_cast<XSommetReseau*>(entity)) own = vertex->m_pReseau;
    if (auto* constraint = dynamic_cast<XContrainte*>(entity)) own = constraint->m_pReseau;
    if (!target) {
        if (!m_chooseReseau) return false;
        target = m_chooseReseau(own);
        if (!target) return false; // Cancel
    }
    // GatherSelectedNetworks reads the selection, so it is reduced to this entity first. This
    // happens before the test for the same network, so the selection changes even when that test
    // returns false.
    ClearSelection();
    Select(entity);
    if (target == own) return false;
    std::vector<std::unique_ptr<CReseau>> parts;
    std::vector<CReseau*> holding;
    GatherSelectedNetworks(parts, holding);
    if (holding.empty()) return false;
    const CReseau& part = *holding.front();
    // The loop runs over the part's own list, because erasing from the source network's list while
    // walking it would invalidate the iteration.
    for (XSommetReseau* vertex : part.m_lstSommets) {
        if (CReseau* from = vertex->m_pReseau) std::erase(from->m_lstSommets, vertex);
        vertex->m_pReseau = target;
        // Intermediate vertices go to the front and the others to the end. Moving I1, V2, I2 into
        // a list holding V1 gives I2, I1, V1, V2.
        if (vertex->m_bIntermediate)
            target->m_lstSommets.insert(target->m_lstSommets.begin(), vertex);
        else
            target->m_lstSommets.push_back(vertex);
    }
    for (XContrainte* constraint : part.m_lstContraintes) {
        if (CReseau* from = constraint->m_pReseau) std::erase(from->m_lstContraintes, constraint);
        constraint->m_pReseau = target;
        target->m_lstContraintes.push_back(constraint);
    }
    MarkSketchModified();
    return true;
}

CReseauDocument::ContrainteLabels CKestDoc::GetContrainteLabels() const {
    constexpr double kPi = 3.14159265358979323846;
    // The unit is recognised by converting half a turn: 180 means degrees, whereas gons would give
    // 200. The tolerance absorbs rounding.
    const bool degrees = std::abs(RadianToAngleUnit(kPi) - 180) < 1e-9;
    return {m_contrainte.nFlag, m_contrainte.dEcartDistance, m_contrainte.dEcartAngle, degrees};
}

std::uint32_t CKestDoc::GetContrainteColor(std::uint32_t kind) const {
    // The document's colours: distances and dimensions, links and arcs,
    // parallels, perpendicular distances, alignments, angles; the
    // intermediate points keep the pen's own.
    switch (kind) {
    case XContrainte::kDistance:
    case XContrainte::kCotation:
        return m_crContrainte[0];
    case XContrainte::kLiaison:
    case XContrainte::kArc:
        return m_crContrainte[1];
    case XContrainte::kParallele:
        return m_crContrainte[2];
    case XContrainte::kDistancePerpendiculaire:
        return m_crContrainte[3];
    case XContrainte::kAlignement:
        return m_crContrainte[4];
    case XContrainte::kAngle:
        return m_crContrainte[5];
    default:
        return DefaultContrainteColor(kind);
    }
}

// Slot 6 lies after slots 0 to 5, which GetContrainteColor uses for the constraint kinds.
std::uint32_t CKestDoc::GetContrainteErrorColor() const {
    return m_crContrainte[6];
}

// Returns false for a group out of range or a font without a face name, and leaves the caller's
// record untouched in both cases.
bool CKestDoc::GetContrainteFont(int group, XFontRecord& font) const {
    if (group < 0 || group >= kConstraintStyles) return false;
    const XLogicalFont& f = m_lfContrainte[static_cast<std::size_t>(group)];
    if (f.lfFaceName.empty()) return false;
    font.height = f.lfHeight;
    font.width = f.lfWidth;
    font.escapement = f.lfEscapement;
    font.orientation = f.lfOrientation;
    font.weight = f.lfWeight;
    font.italic = f.lfItalic != 0;
    font.underline = f.lfUnderline != 0;
    font.strikeOut = f.lfStrikeOut != 0;
    font.charSet = f.lfCharSet;
    font.outPrecision = f.lfOutPrecision;
    font.clipPrecision = f.lfClipPrecision;
    font.quality = f.lfQuality;
    font.pitchAndFamily = f.lfPitchAndFamily;
    font.faceName = f.lfFaceName;
    return true;
}
