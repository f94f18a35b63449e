#include "ui/XEntryFieldPopups.h"

#include "ui/CDialogClavier.h"
#include "ui/DialogScaling.h"
#include "ui/fields/GEntryField.h"
#include "ui/fields/XPicture.h"

#include "platform/gui/EditControl.h"

namespace {

bool Ask(const std::function<bool()>& question) {
    return question && question();
}

bool OnDoubleClick(const XEntryFieldPopupServices& services, GEntryField& field,
                   platform::EditControl& edit) {
    if (edit.isReadOnly()) return false;
    if (field.m_nFormulaFlags != 0) {
        if (!services.editFormula) return false;
        field.ReadControl();
        std::string formula;
        field.FormatValue(formula);
        if (!services.editFormula(formula, field.m_nFormulaFlags, edit.window())) return false;
        field.SetValueFromText(formula);
        edit.SetText(QString::fromStdString(formula));
        edit.setModified(true);
        return true;
    }
    if (!Ask(services.isDocumentOpen) || !IsLargeFontLayout() ||
        field.m_nId == static_cast<unsigned>(CDialogClavier::kEditId) || field.m_nType < 1 ||
        field.m_nType > 5)
        return false;

    field.ReadControl();
    std::string before;
    field.FormatValue(before);
    int result = platform::kIdCancel;
    {
        CDialogClavier keypad(QStringLiteral("Valeur"), field, true, edit.window());
        result = keypad.DoModal();
    }
    // The keypad borrowed the mask for its own edit.
    if (field.m_pPicture) field.m_pPicture->SetControl(&edit);
    if (result != platform::kIdOk) return false;

    // The control shows the typed value; the variable keeps its value until
    // the dialog reads its fields.
    field.UpdateControl(0);
    std::string typed;
    field.FormatValue(typed);
    field.SetValueFromText(before);
    edit.SetText(QString::fromStdString(typed));
    edit.setModified(true);
    return true;
}

} // namespace

void InstallEntryFieldPopups(XEntryFieldPopupServices services) {
    GEntryField::SetPopupHandler(
        [services = std::move(services)](GEntryField& field, platform::EditControl& edit) {
            return OnDoubleClick(services, field, edit);
        });
}

void RemoveEntryFieldPopups() {
    GEntryField::SetPopupHandler(nullptr);
}
