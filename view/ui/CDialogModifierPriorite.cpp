/*
 * Edits copies of a code and its priority, which reach the caller's variables only through
 * DoDataExchange when saving. The code can be typed or supplied by the caller's picker, and
 * ValidateData looks it up in the codification whichever way it came.
 */
#include "view/ui/CDialogModifierPriorite.h"

#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "ui/XMessageBox.h"

CDialogModifierPriorite::CDialogModifierPriorite(const CKestDoc* doc, std::string& code,
                                                 std::int32_t& priority, Picker picker, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_pDoc(doc), m_code(code), m_priority(priority),
      m_picker(std::move(picker)), m_strCode(code), m_nPriority(priority) {}

bool CDialogModifierPriorite::OnInitDialog() {
    AddField(kCode, m_strCode, 32);
    AddField(kPriority, &m_nPriority);
    return GModalDialog::OnInitDialog();
}

bool CDialogModifierPriorite::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if ((id == kPunctual || id == kOriented || id == kAlignment) && platform::CommandCode(wParam) == 0) {
        // The priority typed so far is kept when the fields show again.
        GetFirstInvalidField();
        std::string picked;
        const bool symbols = id != kAlignment;
        // The button decides both arguments: 2541 asks for symbols of kind -1, 2809 for symbols of
        // kind 1, 2810 for alignment codes of kind 2. A cancelled or absent picker leaves the code
        // as it was.
        const int kind = id == kPunctual ? -1 : id == kOriented ? 1 : 2;
        if (m_picker && m_picker(symbols, kind, picked)) {
            m_strCode = picked;
            DisplayFields(true);
        }
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CDialogModifierPriorite::ValidateData() {
    if (m_strCode.empty()) {
        XMessageBeep(0);
        return false;
    }
    // Without a document no code can be confirmed, so it is refused like an unknown one.
    if (!m_pDoc || !CodificationOf(m_pDoc)->FindCode(m_strCode)) {
        XMessageBoxId(kMbIconExclamation, 53288, m_strCode.c_str());
        return false;
    }
    return true;
}

void CDialogModifierPriorite::DoDataExchange(bool save) {
    if (!save) return;
    m_code = m_strCode;
    m_priority = m_nPriority;
}
