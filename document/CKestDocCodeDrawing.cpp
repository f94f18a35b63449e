// What the codification asks of the drawing half of the document: hatching
// the offsets, and the attribute entry of the blocks it places.
#include "document/CKestDoc.h"

#include "codification/objects/XCode.h"
#include "entities/XInsert.h"

int CKestDoc::HatchOutline(const std::vector<XEntity*>& outline, const HatchRequest& request, XCode* owner) {
    XLayer* layer = FindLayer(request.layer);
    XLineType* lineType = request.lineType.empty() ? nullptr : FindLineType(request.lineType);
    const auto colour = static_cast<std::int16_t>(request.colour);
    int made = 0;
    if (const CMotifHachure* pattern = request.pattern.empty() ? nullptr : FindHatchPattern(request.pattern))
        HatchWithPattern(outline, layer, lineType, *pattern, request.scale, colour, request.angle, false, owner,
                         &made);
    else
        HatchWithLines(outline, layer, lineType, colour, request.spacing, request.margin, request.angle, false, owner,
                       &made);
    return made;
}

bool CKestDoc::AddPatternDashes(std::vector<XEntity*>& out, const std::string& pattern, std::size_t family,
                                const double p1[3], const double p2[3], int colour, const std::string& lineType,
                                double scale) {
    const CMotifHachure* motif = FindHatchPattern(pattern);
    if (!motif || motif->m_arrLignes.empty()) return false;
    const CLigneHachure& line = *motif->m_arrLignes[family % motif->m_arrLignes.size()];
    line.AddDashedLines(out, p1, p2, 0.0, colour, lineType.empty() ? nullptr : FindLineType(lineType), scale);
    return true;
}

void CKestDoc::EditInsertAttributs(XInsert* insert, std::vector<std::string>* values) {
    if (!insert || insert->CountAttributesToAsk() <= 0) return;
    if (m_insertAttributesDialog) m_insertAttributesDialog(*insert, values, *this);
    // Cancelled or not, the values typed are in the attributes already.
    insert->UpdateDwgEntity();
    UpdateAllViews(nullptr, 12);
}

CAttributDefaultItem* CKestDoc::FindNamedValue(std::string_view name) const {
    for (CAttributDefaultItem* item : m_arrAttributDefaults.Items())
        if (item && item->m_strName == name) return item;
    return nullptr;
}
