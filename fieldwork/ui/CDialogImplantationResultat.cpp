/*
 * Shows a target point, the point measured for it and the deviations between them, and lets the
 * user change the measured point's code. The code goes straight into the caller's sight, either
 * from the symbol chooser or from the text field on OK. Both sights are held by reference and must
 * outlive the dialog.
 */
#include "fieldwork/ui/CDialogImplantationResultat.h"

#include "codification/ui/CDialogSelectCode.h"
#include "document/ui/DialogItemText.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"

// Point symbols, their kind free to change in the chooser.
std::function<std::string(CKestDoc&, QWidget*)> CDialogImplantationResultat::s_chooseSymbolCode =
    [](CKestDoc& doc, QWidget* parent) {
        std::string name;
        // A picker that is not confirmed gives an empty string, which OnCommand takes as no
        // change.
        return RunSymbolPicker(doc, -1, name, parent) ? name : std::string();
    };

namespace {
std::string Length(double value) {
    return platform::text::Format("%15.3lf", value);
}
} // namespace

// The deviations come from the caller and are shown as given; they are not worked out again from
// the two sights, so their sign is the caller's.
CDialogImplantationResultat::CDialogImplantationResultat(const CVisee& cible, CVisee& mesure, double dx,
                                                         double dy, double dz, QWidget* parent, CKestDoc* doc)
    : GModalDialog(kTemplateId, parent), m_pDoc(doc), m_cible(cible), m_mesure(mesure), m_dEcart{dx, dy, dz} {
}

bool CDialogImplantationResultat::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    SetDialogItemText(this, kCible, m_cible.m_strPoint);
    SetDialogItemText(this, kCibleX, Length(m_cible.m_dXpt));
    SetDialogItemText(this, kCibleY, Length(m_cible.m_dYpt));
    SetDialogItemText(this, kCibleZ, Length(m_cible.m_dZpt));
    SetDialogItemText(this, kMesure, m_mesure.m_strPoint);
    SetDialogItemText(this, kCode, m_mesure.m_strCode);
    SetDialogItemText(this, kMesureX, Length(m_mesure.m_dXpt));
    SetDialogItemText(this, kMesureY, Length(m_mesure.m_dYpt));
    SetDialogItemText(this, kMesureZ, Length(m_mesure.m_dZpt));
    SetDialogItemText(this, kEcartX, Length(m_dEcart[0]));
    SetDialogItemText(this, kEcartY, Length(m_dEcart[1]));
    SetDialogItemText(this, kEcartZ, Length(m_dEcart[2]));
    return result;
}

bool CDialogImplantationResultat::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kChoixCode &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        // Without a document or a chooser the code is empty: the click is still handled and the
        // old code stays.
        const std::string code =
            m_pDoc && s_chooseSymbolCode ? s_chooseSymbolCode(*m_pDoc, this) : std::string();
        if (!code.empty()) {
            m_mesure.m_strCode = code;
            SetDialogItemText(this, kCode, code);
        }
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogImplantationResultat::OnOK() {
    // The field has the last word: text typed after a choice replaces it, and an emptied field
    // clears the code.
    m_mesure.m_strCode = DialogItemText(this, kCode);
    EndDialog(platform::kIdOk);
}
