/*
 * Shows the caller's text in one field and writes it back on OK only once CheckViseeList returns
 * 0, so a refusal or a Cancel leaves that string unchanged.
 */
#include "view/ui/CSelectionParViseesDialog.h"

#include "view/CSelectionCommandsPart.h"

#include <QLineEdit>

CSelectionParViseesDialog::CSelectionParViseesDialog(const CKestDoc& doc, std::string& text, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_doc(doc), m_strText(text) {}

bool CSelectionParViseesDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kListe))) {
        // Bounds the starting text too: a longer one is cut to 255 characters.
        edit->setMaxLength(kMaxText);
        edit->setText(QString::fromStdString(m_strText));
    }
    return result;
}

void CSelectionParViseesDialog::OnOK() {
    const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kListe));
    const std::string text = edit ? edit->text().toStdString() : std::string();
    // The reader has told what it refused; the list stays to be mended.
    if (CheckViseeList(m_doc, text) != 0) return;
    m_strText = text;
    GModalDialog::OnOK();
}
