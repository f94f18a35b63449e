// Entering an observation's code: the dialog chosen by the interpretation
// setting, and the point height kept consistent with a changed pole.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XCodeEntryView.h"
#include "document/XSaisieCode.h"
#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"

// Returns 1 when the entry is accepted and 0 for a null sighting or a refusal. One setting picks
// the assistant or the short code keyboard, and a dialog that is not installed counts as a
// refusal.
int CKestDoc::EnterViseeCode(CVisee* visee, XCodeEntryView* view, int initialField, bool withTools,
                             bool codeOnly) {
    if (!visee) return 0;
    const XGeneralOptions& options = kst::document::DocumentOptions();
    const XCodeEntryDialogs& dialogs = GetCodeEntryDialogs();
    // Taken before a dialog can change the pole height: going from 1.5 to 2.0 with the point at
    // 10.0 gives 1.5 - 2.0 + 10.0 = 9.5.
    const double hp = visee->m_dHp;
    int result = 0;
    if (options.m_bInterpretGeocodif) {
        const bool accepted =
            dialogs.assistant && dialogs.assistant(*this, *visee, view, initialField, withTools, codeOnly);
        if (accepted) {
            // A changed pole height moves the ground point the other way.
            if (withTools && m_linkInstrument.IsGPS() && visee->m_dLatitude != 0.0 &&
                visee->m_dLongitude != 0.0 && !(visee->m_nFlags & CVisee::kKnownZ))
                visee->m_dZpt = hp - visee->m_dHp + visee->m_dZpt;
            if (view) view->SetLastCode(visee->m_strCode);
            result = 1;
        }
    } else {
        if (view && (visee->m_strPoint.empty() || options.m_bNumptLocal))
            view->GetNextPointName(visee->m_strPoint);
        // With a constraint tool current the keyboard is skipped and the result is still 1, but
        // the sighting is neither announced to the view nor adjusted in height.
        const bool constraint = view && view->IsConstraintToolCurrent();
        bool accepted = true;
        if (view && view->IsCodeKeyboardOn() && !constraint) {
            CVisee* previous = nullptr;
            const std::size_t count = GetViseeCount();
            if (count >= 2) {
                const std::ptrdiff_t at = GetViseeIndex(visee);
                // The sighting at index 0 has none before it, so the last one in the list serves
                // instead.
                previous = at > 0 ? GetViseeAt(static_cast<std::size_t>(at - 1)) : GetViseeAt(count - 1);
            }
            accepted = dialogs.shortCode &&
                       dialogs.shortCode(*this, *visee, previous, FindStation(visee->m_strStation));
        }
        if (accepted && !constraint) {
            if (view) view->OnViseeCoded(*visee);
            if (visee->m_dLatitude != 0.0 && visee->m_dLongitude != 0.0)
                visee->m_dZpt = hp - visee->m_dHp + visee->m_dZpt;
            if (view) view->SetLastCode(visee->m_strCode);
        }
        result = accepted ? 1 : 0;
    }
    // Runs after both branches, even when the entry was refused.
    if (options.m_bInvalideHP0 && visee->m_dHp == 0.0) visee->m_dZpt = 0.0;
    return result;
}
