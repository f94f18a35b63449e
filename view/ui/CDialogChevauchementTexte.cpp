/*
 * Asks for the layers to examine, a percentage and an exclusion layer. The percentage is edited in
 * a member copy, and ValidateData writes to the caller's variables after its three checks have
 * passed, so a refused entry leaves them as they were.
 */
#include "view/ui/CDialogChevauchementTexte.h"

#include "ui/XMessageBox.h"
#include "view/ui/ViewOptionDialogSupport.h"

#include <QListWidget>

using namespace kst::view;

CDialogChevauchementTexte::CDialogChevauchementTexte(const CKestDoc* doc, std::vector<std::string>& layers,
                                                     std::int32_t& percent, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_pDoc(doc), m_layers(layers), m_percent(percent), m_nPercent(percent) {}

bool CDialogChevauchementTexte::OnInitDialog() {
    AddField(kPercent, &m_nPercent);
    const bool result = GModalDialog::OnInitDialog();
    FillCodificationLayers(m_pDoc, this, kLayers);
    FillCodificationLayers(m_pDoc, this, kExclusion);
    AllowManyRows(this, kLayers);
    // This must follow the filling of the combo, since the name is looked for among its entries.
    ChooseComboName(this, kExclusion, "POUB");
    return result;
}

bool CDialogChevauchementTexte::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kSelectAll && platform::CommandCode(wParam) == 0) {
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kLayers))) list->selectAll();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CDialogChevauchementTexte::ValidateData() {
    const std::vector<std::string> chosen = SelectedRows(this, kLayers);
    if (chosen.empty()) {
        XMessageBoxId(kMbIconExclamation, 54217);
        return false;
    }
    // Both ends are accepted: 1 and 100 pass, 0 and 101 are refused.
    if (m_nPercent < 1 || m_nPercent > 100) {
        XMessageBoxId(kMbIconExclamation, 54218);
        return false;
    }
    const std::string exclusion = ComboName(this, kExclusion);
    if (exclusion.empty()) {
        XMessageBoxId(kMbIconStop, 54219);
        return false;
    }
    // Names are appended, so anything already in the caller's vector stays in front. A chosen name
    // the document has no layer for is skipped.
    for (const std::string& name : chosen)
        if (HasLayer(m_pDoc, name)) m_layers.push_back(name);
    // The exclusion layer goes in last, and the caller can tell it from the others by that
    // position alone; keep this after the loop.
    m_layers.push_back(exclusion);
    m_percent = m_nPercent;
    return true;
}
