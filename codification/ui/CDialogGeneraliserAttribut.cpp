/*
 * Binds up to five caller-owned flags to dialog fields and appends the chosen theme names to a
 * caller-owned list. The themes come from the document when the dialog opens and start out
 * selected; two buttons select or clear them together. Nothing reaches the theme list before OnOK,
 * so a cancelled dialog leaves it as it was.
 */
#include "codification/ui/CDialogGeneraliserAttribut.h"

#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "platform/gui/Commands.h"

#include <QListWidget>

CDialogGeneraliserAttribut::CDialogGeneraliserAttribut(CKestDoc* doc, std::array<std::int16_t*, 5> flags,
                                                       std::vector<std::string>* themes, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_flags(flags), m_pThemes(themes) {}

bool CDialogGeneraliserAttribut::OnInitDialog() {
    // A null flag pointer is skipped, so its control has no variable behind it.
    for (int i = 0; i < 5; ++i)
        if (m_flags[static_cast<std::size_t>(i)])
            AddField(static_cast<unsigned>(kFlagIds[i]), m_flags[static_cast<std::size_t>(i)], 0, 0);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes))) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        if (m_pDoc)
            for (const std::string& theme : CodificationOf(m_pDoc)->GetThemeList())
                list->addItem(QString::fromStdString(theme));
    }
    SelectAll(true);
    return GDialog::OnInitDialog();
}

void CDialogGeneraliserAttribut::SelectAll(bool on) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes));
    if (!list) return;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(on);
}

bool CDialogGeneraliserAttribut::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const auto id = static_cast<int>(platform::CommandId(wParam));
        // Both buttons share one call: the comparison with kAll is itself the new selection state.
        if (id == kAll || id == kNone) {
            SelectAll(id == kAll);
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogGeneraliserAttribut::OnOK() {
    GetFirstInvalidField();
    // Names are added after whatever the caller's list already holds; with a null list the
    // selection is dropped.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes)); list && m_pThemes)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) m_pThemes->push_back(list->item(i)->text().toStdString());
    GDialog::OnOK();
}
