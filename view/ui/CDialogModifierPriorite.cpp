#include "view/ui/CDialogModifierPriorite.h"

#include "document/CKestDoc.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "ui/XMessageBox.h"

CDialogModifierPriorite::CDialogModifierPriorite(CKestDoc& doc, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_doc(doc) {}

bool CDialogModifierPriorite::OnInitDialog() {
    AddField(kCode, m_strCode, 64);
    AddField(kPriority, &m_nPriorite);
    return GModalDialog::OnInitDialog();
}

bool CDialogModifierPriorite::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const unsigned id = wParam & 0xFFFF;
    if ((wParam >> 16) == 0 && (id == kPonctuel || id == kOriente || id == kAlignement)) {
        const bool symbols = id != kAlignement;
        const int kind = id == kPonctuel ? -1 : id == kOriente ? 1 : 2;
        std::string name;
        if (m_pickCode && m_pickCode(symbols, kind, name)) {
            m_strCode = name;
            platform::SetControlText(GetDlgItem(kCode), QString::fromStdString(name));
        }
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CDialogModifierPriorite::ValidateData() {
    m_strCode = platform::ControlText(GetDlgItem(kCode)).toStdString();
    if (m_strCode.empty()) {
        platform::Beep();
        return false;
    }
    if (!m_doc.FindCode(m_strCode)) {
        XMessageBoxId(kMbIconExclamation, 53288, m_strCode.c_str());
        return false;
    }
    return true;
}
