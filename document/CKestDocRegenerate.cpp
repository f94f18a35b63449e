// The coded objects of the site rebuilt from the library.
#include "document/CKestDoc.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "platform/text/Text.h"

#include <cmath>

int CKestDoc::RegenerateCodeObjects(int mode,
                                    const std::function<void(std::size_t, std::size_t, const XCode&)>& step) {
    std::vector<XCode*> objects;
    for (XEntity* e : m_lstEntities.Items())
        if (e && e->m_nKind == XCode::kKind)
            if (auto* object = dynamic_cast<XCode*>(e)) objects.push_back(object);
    // The mark of nodes an associated code made, which the site does not
    // keep: the code of the pivot's object lists the node's code.
    for (XCode* object : objects)
        for (const auto& node : object->m_vertices)
            if (const CCodeVertex* pivot = node->GetPivot(); pivot && !node->m_nSubNodeOfPivot)
                node->m_bGeneratedByAssociated = pivot->FindAssociatedCodeDesc(*node) ? 1 : 0;
    int failed = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (step) step(i, objects.size(), *objects[i]);
        if (!objects[i]->Regenerate(mode)) ++failed;
    }
    return failed;
}

bool CKestDoc::RebuildCodedObjects() {
    // The labels' offsets, after loading a codification when none is.
    if (!SetupCodificationLabels(false) && m_nCodificationState == 0) return false;
    // A coded sighting still at the origin would drag its objects there.
    for (const CVisee* v : m_arrVisees.Items())
        if (v && v->GetFirstCodeVertex() && v->m_dXpt == 0 && v->m_dYpt == 0 && v->m_dZpt == 0 &&
            v->m_dDsp != 0) {
            kst::document::TellUser(platform::text::Format("La visée de %s vers %s n'est pas calculée",
                                                           v->m_strStation.c_str(), v->m_strPoint.c_str()),
                                    64);
            return false;
        }
    // The sightings imported or measured since give their objects first, so
    // that the plan is drawn whichever command asks for it.
    if (InterpretNewVisees() > 0) InterpretStationCodes(false);
    XAppServices* app = GetAppServices();
    if (app) app->BeginProgress("_________________");
    m_bRebuildingCodes = true;
    // A first pass that places every object, then the final one that writes
    // them to the drawing, each object seeing the others already rebuilt.
    for (int pass = 0; pass < 2; ++pass)
        RegenerateCodeObjects(pass, [&](std::size_t i, std::size_t n, const XCode& object) {
            const CCodeVertex* first = object.m_vertices.empty() ? nullptr : object.m_vertices.front().get();
            const CVisee* visee = first ? first->GetVisee() : nullptr;
            if (!app || !visee) return;
            const char* kind = dynamic_cast<const XAlignement*>(&object) ? "Alignement" : "Symbole";
            app->StepProgress(static_cast<int>((pass * n + i) * 100 / (2 * n)),
                              platform::text::Format("%s %s", kind, visee->m_strPoint.c_str()));
        });
    m_bRebuildingCodes = false;
    if (app) app->EndProgress();
    // Reordered or not, the bar shows the rebuilt objects' open codes.
    CKestDoc* current = app ? app->GetCurrentDocument() : nullptr;
    if (!current) current = this;
    if (!current->ReorderOpenCodes()) current->ReloadCommandBar();
    UpdateAllViews(nullptr, 13);
    return true;
}
