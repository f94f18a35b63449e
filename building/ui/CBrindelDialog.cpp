/*
 * Lists the document's networks by name and hands the chosen one back through the caller's
 * pointer, which the installed document callback turns into its return value.
 */
#include "building/ui/CBrindelDialog.h"

#include "document/XDocSketch.h"

#include <QListWidget>

bool CBrindelDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListe));
    if (!list || !m_pDoc) return result;
    list->clear();
    const CReseau* shown = m_ppReseau ? *m_ppReseau : nullptr;
    int selected = -1;
    for (std::ptrdiff_t i = 0; i < m_pDoc->m_arrReseaux.GetCount(); ++i) {
        const CReseau* network = m_pDoc->m_arrReseaux[i];
        // A null network still gets a row, with an empty name, because OnOK uses the row number as
        // the index into the array.
        const std::string name = network ? network->m_strName : std::string();
        list->addItem(QString::fromStdString(name));
        // Of networks of one name the first is the one shown.
        if (shown && selected < 0 && name == shown->m_strName) selected = static_cast<int>(i);
    }
    if (selected >= 0) list->setCurrentRow(selected);
    return result;
}

void CBrindelDialog::OnOK() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListe));
    // A list can have a current row with nothing selected; that counts as no choice and leaves the
    // caller's pointer alone.
    const int row = list && !list->selectedItems().isEmpty() ? list->currentRow() : -1;
    if (m_ppReseau && m_pDoc && row >= 0 && row < m_pDoc->m_arrReseaux.GetCount())
        *m_ppReseau = m_pDoc->m_arrReseaux[row];
    GDialog::OnOK();
}

void InstallReseauChoiceDialog(CKestDoc& doc, QWidget* parent) {
    CKestDoc* site = &doc;
    // The callback keeps both raw pointers, so document and parent must outlive it. OK without a
    // selection returns the initial network, Cancel returns null.
    SketchOf(&doc)->m_chooseReseau = [site, parent](CReseau* initial) -> CReseau* {
        CReseau* chosen = initial;
        CBrindelDialog dialog(parent);
        dialog.m_pDoc = SketchOf(site);
        dialog.m_ppReseau = &chosen;
        return dialog.DoModal() == platform::kIdOk ? chosen : nullptr;
    };
}
