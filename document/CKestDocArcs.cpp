// Turning the drawing's arcs into polylines.
#include "document/CKestDoc.h"

#include "document/XAppServices.h"
#include "entities/XArc.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <vector>

// Replaces the document's arcs with polylines once the user has agreed, and passes questions for a
// number or a text on to the application. The conversion gathers the arcs, makes each polyline,
// then erases and deletes the arc it replaces; the count of deleted arcs decides whether the
// document is marked modified.
int CKestDoc::ConvertArcsToPolylines() {
    // The arcs are gathered before the first conversion, so that the index loop does not run over
    // a list that is losing entries.
    std::vector<XArc*> arcs;
    for (std::ptrdiff_t i = 0; i < m_lstEntities.GetCount(); ++i)
        if (auto* arc = dynamic_cast<XArc*>(m_lstEntities[i]); arc && arc->m_nKind == XArc::kKind)
            arcs.push_back(arc);
    int turned = 0;
    for (XArc* arc : arcs) {
        if (!arc->MakePolyline()) continue; // no polyline: the arc stays
        arc->EraseDwgObject();
        arc->EraseDgnElement();
        if (!IsInEntityList(arc)) continue;
        arc->RemoveFromDatabase();
        delete arc;
        ++turned;
    }
    if (turned > 0) SetModifiedFlag(true);
    return turned;
}

void CKestDoc::OnModificationArcs() {
    // An answer other than Yes leaves the drawing untouched.
    if (XShowMessage(kMbYesNo | kMbIconQuestion, GetString(25394)) != kIdYes) return;
    ConvertArcsToPolylines();
}

bool CKestDoc::SaisieGenerique(const std::string& prompt, double& value) {
    // Without the application nobody can answer: as a Cancel.
    XAppServices* app = GetAppServices();
    return app && app->AskNumber(prompt, value);
}

bool CKestDoc::SaisieGeneriqueEntier(const std::string& prompt, int& value) {
    XAppServices* app = GetAppServices();
    return app && app->AskInteger(prompt, value);
}

bool CKestDoc::SaisieGeneriqueTexte(std::string& text, const std::string& prompt) {
    XAppServices* app = GetAppServices();
    return app && app->AskText(text, prompt);
}
