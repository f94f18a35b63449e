/*
 * Edits a macro code through fields bound straight to the members of the CCode, and expands a test
 * text on demand. OnInitDialog makes the bindings, GetFirstInvalidField brings the controls'
 * content into the members, and DisplayField shows a member again. OnOK therefore reads the fields
 * first, checks the values in the code itself, and only then marks the document modified and
 * closes.
 */
#include "codification/ui/CCodeMacroDialog.h"

#include "codification/CCode.h"
#include "codification/CodeNames.h"
#include "codification/ui/CCodeParametreDialog.h"
#include "document/CKestDoc.h"
#include "document/MacroExpansion.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>

namespace {

const char* kSensTexts[] = {"Tous", "Droite", "Gauche"};

} // namespace

CCodeMacroDialog::CCodeMacroDialog(CCode* code, std::int32_t mode, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pCode(code), m_nMode(mode) {}

// Null without a code, or when the code's document is not a CKestDoc; callers skip the document's
// part of their work then.
CKestDoc* CCodeMacroDialog::Document() const {
    return m_pCode ? dynamic_cast<CKestDoc*>(m_pCode->GetDocument()) : nullptr;
}

bool CCodeMacroDialog::OnInitDialog() {
    if (!m_pCode) return GDialog::OnInitDialog();
    CCode& c = *m_pCode;
    // The name can be typed only for a new code, which is why OnOK looks for a duplicate in mode 0
    // alone: an existing code would find itself.
    if (QWidget* w = GetDlgItem(kName)) w->setEnabled(m_nMode == 0);
    AddField(kName, c.m_strCode, 0);
    AddField(kClasse, c.m_strClasse, 0);
    AddField(kTheme, c.m_strTheme, 0);
    AddField(kDescription, c.m_strDescription, 0);
    AddField(kSens, &c.m_nSens, 3, kSensTexts);
    AddField(kText, c.m_strCodeAssocie, 0);
    // The eight links are bits 0 to 7 of one word: control 4205 + n edits bit n, so 4207 edits bit
    // 2. The bindings must exist before the base OnInitDialog runs.
    auto* links = reinterpret_cast<std::int16_t*>(&c.m_nLiaisonsMacro);
    for (int n = 0; n < 8; ++n)
        AddField(static_cast<unsigned>(kFirstLink + n), links, n, 0);
    AddField(kTestInput, m_strTest, 0);
    AddField(kTestResult, m_strResult, 0);
    AddField(kBlock, reinterpret_cast<std::int16_t*>(&c.m_nMacroType), 0, 0);
    const bool result = GDialog::OnInitDialog();
    UpdateLinkCaptions();
    return result;
}

void CCodeMacroDialog::DisplayFields(bool all) {
    GDialog::DisplayFields(all);
    // The alignment family is the unbound partner of "Block".
    if (m_pCode && !(m_pCode->m_nMacroType & 1u))
        if (auto* alignment = qobject_cast<QAbstractButton*>(GetDlgItem(kAlignment)))
            alignment->setChecked(true);
}

void CCodeMacroDialog::UpdateLinkCaptions() {
    if (!m_pCode) return;
    for (int n = 0; n < 8; ++n)
        if (QWidget* w = GetDlgItem(kFirstLink + n))
            platform::SetControlText(w, QString::fromStdString(m_pCode->GetLiaisonName(n, true)));
    for (int id : {int(kTestInput), int(kAnalyse)})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(m_nMode != 0);
}

void CCodeMacroDialog::OnParametres() {
    if (!m_pCode) return;
    CCodeParametreDialog dialog(this, m_pCode);
    dialog.DoModal();
}

void CCodeMacroDialog::OnAnalyse() {
    CKestDoc* doc = Document();
    if (!doc || m_nMode == 0) return;
    GetFirstInvalidField();
    // Expansion works in place, so it is done on a copy and the typed test text stays as it was.
    m_strResult = m_strTest;
    ExpandMacroCodes(*doc, m_strResult);
    DisplayField(kTestResult);
}

bool CCodeMacroDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (id) {
        case kBlock:
        case kAlignment: {
            const bool result = GDialog::OnCommand(wParam, sender);
            // The base handles the click first; this read then puts the new choice in m_nMacroType
            // before the link captions are asked for again.
            GetFirstInvalidField();
            UpdateLinkCaptions();
            return result;
        }
        case kParameters:
            OnParametres();
            return true;
        case kAnalyse:
            OnAnalyse();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCodeMacroDialog::Refuse(unsigned style, unsigned stringId, const std::string& argument) const {
    XMessageBox(style, GetString(stringId).c_str(), argument.c_str());
}

void CCodeMacroDialog::OnOK() {
    if (!m_pCode) return GDialog::OnOK();
    CCode& c = *m_pCode;
    GetFirstInvalidField();
    CKestDoc* doc = Document();
    // Only this local copy loses its trailing blanks, for the empty and duplicate tests: "AB  " is
    // looked up as "AB".
    std::string typed = c.m_strCode;
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    // A name of blanks only would be looked up as the point code "0".
    if (typed.empty()) return Refuse(64, 25215);
    if (m_nMode == 0 && doc && doc->FindCode(typed)) return Refuse(16, 53250, typed);
    if (c.m_strCodeAssocie.empty()) return Refuse(64, 58803);
    // The name is checked as it stands in the code, blanks included, and is shown again before the
    // refusal. Each refusal returns before GDialog::OnOK, so the dialog is not closed by it.
    if (const unsigned refusal = CheckCodeDialogName(c.m_strCode)) {
        DisplayField(kName);
        return Refuse(16, refusal, c.m_strCode);
    }
    if (doc) {
        doc->SetModifiedFlag(true);
        doc->m_bCodificationModified = true;
    }
    GDialog::OnOK();
    if (doc) doc->UpdateThemeList();
}
