#include "fieldwork/CodeStep.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XSymbole.h"
#include "document/DocumentMessages.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XViseeCodeNode.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

#include "entities/XInsert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using platform::text::Format;

namespace {

void Join(std::string& code, const std::string& part) {
    if (!code.empty()) code += "/";
    code += part;
}

// ".\Initialisation\Dessin\InterpretGeocodif" off while the constraint tool
// runs the step, as it was on every way out.
class XInterpretGuard {
public:
    explicit XInterpretGuard(bool off) : m_value(kst::document::DocumentOptions().m_bInterpretGeocodif) {
        if (off) kst::document::DocumentOptions().m_bInterpretGeocodif = 0;
    }
    ~XInterpretGuard() { kst::document::DocumentOptions().m_bInterpretGeocodif = m_value; }
    XInterpretGuard(const XInterpretGuard&) = delete;
    XInterpretGuard& operator=(const XInterpretGuard&) = delete;

private:
    std::int16_t m_value;
};

} // namespace

std::string BuildAutomaticCode(const CKestDoc& doc, const XAutoCodes& codes, bool detectionFamily,
                               double additionalDistance) {
    const XDocCodification& codification = *CodificationOf(&doc);
    std::string code;
    if (!codes.point.empty()) code = codes.point + ".0";
    if (!codes.punctual.empty()) Join(code, codes.punctual + ".0");
    if (codes.alignment.empty()) return code;
    Join(code, codes.alignment + ".1");
    if (!detectionFamily && additionalDistance != 0.0)
        code += Format("X%d", static_cast<int>(-additionalDistance * 100.0));
    for (std::size_t i = 0; i < codification.GetOpenCodeCount(); ++i) {
        const CCode* open = codification.GetOpenCodeAt(i);
        if (!open || open->m_strCode != codes.alignment || open->m_nType != CCode::kAlignment) continue;
        for (const auto& offset : open->m_lstDeports) {
            if (!offset || offset->m_dDeports.empty()) continue;
            const double z = std::strtod(offset->m_strDeltaZ.c_str(), nullptr);
            code += Format("&%s.1X%.0lfZ%.0lf", offset->m_strNom.c_str(), offset->m_dDeports[0] * 100.0,
                           z * 100.0);
        }
    }
    return code;
}

XExtendedObject FindExtendedObject(const CVisee& visee) {
    for (XViseeCodeNode* element : visee.GetCodeVertices()) {
        auto* node = dynamic_cast<CCodeVertex*>(element);
        if (!node) continue;
        if (const auto* symbol = dynamic_cast<const XSymbole*>(node->m_pObject)) {
            const auto& graphics = symbol->GetGraphics();
            // A placed symbol is done with: the point starts nothing of it.
            if (std::any_of(graphics.begin(), graphics.end(),
                            [](const XEntity* g) { return dynamic_cast<const XInsert*>(g) != nullptr; }))
                continue;
        }
        CCodeVertex* owner = node;
        if (CCodeVertex* pivot = node->GetPivot()) {
            const auto& subs = pivot->GetSubVertices();
            if (std::find(subs.begin(), subs.end(), node) != subs.end()) owner = pivot;
        }
        return {node, owner->m_pObject};
    }
    return {};
}

void EnterNewViseeCode(CKestDoc& doc, CVisee*& visee, int measurementFlag, bool newEntry,
                       const XAutoCodes& codes, double additionalDistance, const XCodeStepHooks& hooks) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocLinks& docLinks = *LinksOf(&doc);
    if (!visee) return;
    const int tool = hooks.currentTool ? hooks.currentTool() : 0;
    XInterpretGuard guard(tool == kConstraintTool);
    CVisee& v = *visee;
    if (docLinks.m_linkDetecteur.m_bRunning && codes.automatic && codes.detectionActive) {
        if (!v.m_strCode.empty()) {
            const double at[3] = {v.m_dXpt, v.m_dYpt, 0.0};
            if (hooks.centreOn) hooks.centreOn(at);
            return;
        }
        v.m_strCode =
            BuildAutomaticCode(doc, codes, docLinks.m_linkDetecteur.FormatFichier == links::kFamilyDetection,
                               additionalDistance);
        if (!v.m_strCode.empty() && hooks.updateObservation) hooks.updateObservation(v);
        return;
    }
    const int entered = hooks.enterCode ? hooks.enterCode(v, measurementFlag) : 0;
    if (entered == 0) {
        // Only a new entry is the step's to take back: a sight merged into or
        // replacing an earlier one of the point is that sight's data.
        if (!newEntry) return;
        const std::ptrdiff_t index = fieldBook.GetViseeIndex(&v);
        if (index < 0) return;
        visee = nullptr;
        fieldBook.RemoveViseeAt(index);
        return;
    }
    if (hooks.updateObservation) hooks.updateObservation(v);
    const double p[3] = {v.m_dXpt, v.m_dYpt, v.m_dZpt};
    if (tool == kPolylineTool && !kst::document::DocumentOptions().m_bInterpretGeocodif) {
        if (hooks.handPoint) hooks.handPoint(kPolylineTool, p, 1);
        return;
    }
    if (tool == kConstraintTool) {
        if (hooks.handPoint) hooks.handPoint(kConstraintTool, p, 0);
        return;
    }
    if (hooks.selectCodedObject) hooks.selectCodedObject(v);
}
