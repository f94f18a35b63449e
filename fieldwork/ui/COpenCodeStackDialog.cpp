/*
 * Fills a list with the document's open codes and, when the selection changes, has the caller's
 * function centre on the last observation of the chosen code. The list holds text alone: the row
 * number is the link back to the codification, which is asked again at each choice.
 */
#include "fieldwork/ui/COpenCodeStackDialog.h"

#include "codification/CCode.h"
#include "codification/objects/XCode.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QListWidget>

// The codification is dereferenced at once, so the document must have one, and it must outlive the
// dialog.
COpenCodeStackDialog::COpenCodeStackDialog(CKestDoc& doc, CentreOn centreOn, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_codification(*CodificationOf(&doc)),
      m_centreOn(std::move(centreOn)) {}

QListWidget* COpenCodeStackDialog::List() const {
    return qobject_cast<QListWidget*>(platform::FindControl(this, kList));
}

// Absent parts leave no separator behind: code "101" with object "Mur" and description "haie"
// gives "101 Mur", a tab and "haie"; without an object it gives "101", a tab and "haie".
std::string COpenCodeStackDialog::LineOf(const CCode& code) {
    std::string line = code.m_strCode;
    if (code.m_pCode && !code.m_pCode->m_strObjectName.empty()) line += " " + code.m_pCode->m_strObjectName;
    if (!code.m_strDescription.empty()) line += "\t" + code.m_strDescription;
    return line;
}

bool COpenCodeStackDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (QListWidget* list = List()) {
        // Signals stay blocked while the list fills, so adding lines can't pass for a choice and
        // move the view.
        const QSignalBlocker quiet(list);
        for (std::size_t i = 0; i < m_codification.GetOpenCodeCount(); ++i)
            if (const CCode* code = m_codification.GetOpenCodeAt(i))
                list->addItem(QString::fromStdString(LineOf(*code)));
    }
    return result;
}

bool COpenCodeStackDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kList &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        OnSelChange();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void COpenCodeStackDialog::OnSelChange() {
    const QListWidget* list = List();
    // A missing list and a list without a current line both end as -1 and do nothing.
    const int row = list ? list->currentRow() : -1;
    if (row < 0) return;
    // The stack may have changed under the dialog: the line is looked up
    // again, and a code that has gone, or has no observation yet, moves
    // nothing.
    const CCode* code = m_codification.GetOpenCodeAt(static_cast<std::size_t>(row));
    if (!code || !code->m_pLastVisee || !m_centreOn) return;
    // The array lives just for this call, so a callee that needs the point later must copy it. The
    // factor of 1.0 leaves the scale as it is.
    const double at[3] = {code->m_pLastVisee->m_dXpt, code->m_pLastVisee->m_dYpt, code->m_pLastVisee->m_dZpt};
    m_centreOn(at, 1.0);
}
