// The observations that no coded object uses yet, given their objects.
#include "document/CKestDoc.h"

#include "codification/objects/XCode.h"
#include "document/DocumentMessages.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

using kst::document::kIconQuestionYesNo;
using kst::document::TellUser;

// Applies the codes of sightings that have a code but no code vertex, unless a station bears the
// point's name. The result counts the calls that returned nonzero; null entries are skipped.
int CKestDoc::ReinterpretUncodedVisees() {
    XCode::SetClippingSwitch(false);
    int interpreted = 0;
    for (CVisee* v : m_arrVisees.Items()) {
        if (!v || v->GetFirstCodeVertex() || v->m_strCode.empty() || FindStationByName(v->m_strPoint))
            continue;
        // An angle-only sighting has no point to draw.
        const bool angleOnly = v->m_dDsp == 0 && v->m_dXpt == 0 && v->m_dYpt == 0 && v->m_dZpt == 0 &&
                               (v->m_dAz != 0 || v->m_dDz != 0);
        if (angleOnly) continue;
        const bool done = ApplyObservationCodes(v, nullptr, false) != 0;
        MarkDataModified();
        if (done) {
            // Any answer but Yes leaves the loop by break, not return, so the codes opened so far
            // are still closed and clipped and the views updated.
            ++interpreted;
        } else if (TellUser(GetString(53347), kIconQuestionYesNo) != kIdYes) {
            break;
        }
    }
    CloseAllOpenCodes();
    ClipCodedObjects();
    UpdateAllViews(nullptr, 13);
    return interpreted;
}
