/*
 * Asks for the name of an alignment or symbol code and accepts it only if it is free or already
 * names a code of that kind. The name is typed or taken from a picker, and both ways end in the
 * caller's string. Each OnOK reads the fields, runs CheckNameToGenerate and closes the dialog only
 * when that passes. The symbol dialog also reports whether the code is punctual or oriented.
 */
#include "codification/ui/CDemandeCodeDialogs.h"

#include "codification/CCode.h"
#include "codification/ui/CDialogSelectCode.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

namespace {

// The code of exactly that name (case counts).
const CCode* FindExact(const XDocCodification* doc, const std::string& name) {
    // No codification means no match, which the name check treats as a free name.
    if (!doc) return nullptr;
    for (const CCode* code : doc->m_arrCodes.Items())
        if (code && code->m_strCode == name) return code;
    return nullptr;
}

// The name typed for a code of that kind: false after the message when it
// is empty or names a code of another kind.
bool CheckNameToGenerate(CKestDoc* doc, const std::string& name, std::int16_t kind, unsigned wrongKind) {
    if (name.empty()) {
        XMessageBox(64, "%s", GetString(25215).c_str());
        if (doc) CodificationOf(doc)->UpdateThemeList();
        return false;
    }
    // An unknown name passes, and so does an existing code of the wanted kind; only the same name
    // on another kind is refused. Case counts, so "AX1" does not clash with a code "ax1".
    if (const CCode* code = FindExact(CodificationOf(doc), name); code && code->m_nType != kind) {
        XMessageBox(64, GetString(wrongKind).c_str(), code->m_strCode.c_str());
        return false;
    }
    return true;
}

} // namespace

CDemandeCodeAlignementDialog::CDemandeCodeAlignementDialog(CKestDoc* doc, std::string* name, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pName(name) {}

bool CDemandeCodeAlignementDialog::OnInitDialog() {
    // The field is bound to the caller's string itself, not to a copy, which is why OnOK can check
    // *m_pName directly.
    if (m_pName) AddField(kName, *m_pName, 0);
    return GDialog::OnInitDialog();
}

void CDemandeCodeAlignementDialog::OnChooseCode() {
    if (!m_pDoc || !m_pName) return;
    // The picker fills a local string, so a cancelled choice leaves the name as it was.
    std::string chosen;
    if (!RunCodePicker(*m_pDoc, CCode::kAlignment, chosen, this)) return;
    *m_pName = chosen;
    DisplayFields(true);
}

bool CDemandeCodeAlignementDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (static_cast<int>(platform::CommandId(wParam)) == kChoose &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        OnChooseCode();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDemandeCodeAlignementDialog::OnOK() {
    // Without a string to fill there is nothing to check, and OK just closes.
    if (!m_pName) return GDialog::OnOK();
    GetFirstInvalidField();
    if (!CheckNameToGenerate(m_pDoc, *m_pName, CCode::kAlignment, 25214)) return;
    GDialog::OnOK();
    if (m_pDoc) CodificationOf(m_pDoc)->UpdateThemeList();
}

CDemandeCodeSymboleDialog::CDemandeCodeSymboleDialog(CKestDoc* doc, std::string* name,
                                                     std::int32_t* orientation, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pName(name), m_pOrientation(orientation) {}

bool CDemandeCodeSymboleDialog::OnInitDialog() {
    if (m_pName) AddField(kName, *m_pName, 0);
    AddField(kPunctual, &m_nPonctuel, 0, 0);
    AddField(kOriented, &m_nOriente, 0, 0);
    return GDialog::OnInitDialog();
}

// The sign of filter selects both the symbols offered and the radios: -1 sets punctual 1 and
// oriented 0, 1 sets them the other way round. They are set only after a choice, so a cancelled
// picker keeps the radios.
void CDemandeCodeSymboleDialog::Choose(int filter) {
    if (!m_pDoc || !m_pName) return;
    std::string chosen;
    if (!RunSymbolPicker(*m_pDoc, filter, chosen, this)) return;
    *m_pName = chosen;
    m_nPonctuel = filter < 0 ? 1 : 0;
    m_nOriente = filter < 0 ? 0 : 1;
    DisplayFields(true);
}

bool CDemandeCodeSymboleDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const auto id = static_cast<int>(platform::CommandId(wParam));
        if (id == kChoosePunctual) {
            OnChoosePunctual();
            return true;
        }
        if (id == kChooseOriented) {
            OnChooseOriented();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDemandeCodeSymboleDialog::OnOK() {
    if (!m_pName) return GDialog::OnOK();
    GetFirstInvalidField();
    if (!CheckNameToGenerate(m_pDoc, *m_pName, CCode::kSymbol, 25213)) return;
    // Written only once the name is accepted: 0 for punctual, 1 for oriented. The punctual radio
    // alone decides; m_nOriente is not read here.
    if (m_pOrientation) *m_pOrientation = (m_nPonctuel & 1) ? 0 : 1;
    GDialog::OnOK();
}
