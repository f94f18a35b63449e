/*
 * Reads and fills the lists of the option dialogs by control id. Each helper finds its control
 * through Item and casts it to the widget class it needs, so a missing control, or one of another
 * class, leaves it with nothing to do or an empty answer.
 */
#include "view/ui/ViewOptionDialogSupport.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Dialog.h"

#include <QComboBox>
#include <QListWidget>

namespace kst::view {

namespace {
QWidget* Item(QWidget* dialog, int id) {
    // Callers pass a plain widget; if it is not a platform dialog the result is null, which the
    // casts in the callers let through as null.
    auto* d = dynamic_cast<platform::Dialog*>(dialog);
    return d ? d->GetDlgItem(id) : nullptr;
}
} // namespace

void FillCodificationLayers(const CKestDoc* doc, QWidget* dialog, int controlId) {
    if (!doc) return;
    XDialogNameList names(dialog, controlId);
    DrawingOf(doc)->FillLayerList(names);
    // Filling an empty combo box makes its first layer current, so the choice is cleared
    // afterwards. For a list box the cast gives null and this is skipped.
    if (auto* combo = qobject_cast<QComboBox*>(Item(dialog, controlId))) combo->setCurrentIndex(-1);
}

void ChooseComboName(QWidget* dialog, int controlId, const std::string& name) {
    if (auto* combo = qobject_cast<QComboBox*>(Item(dialog, controlId)))
        combo->setCurrentIndex(name.empty() ? -1 : combo->findText(QString::fromStdString(name)));
}

std::string ComboName(QWidget* dialog, int controlId) {
    auto* combo = qobject_cast<QComboBox*>(Item(dialog, controlId));
    // An editable combo box can hold typed text while its index is -1, so the index counts only
    // for one that cannot be edited.
    if (!combo || (!combo->isEditable() && combo->currentIndex() < 0)) return {};
    return combo->currentText().trimmed().toStdString();
}

std::vector<std::string> SelectedRows(QWidget* dialog, int controlId) {
    std::vector<std::string> rows;
    if (auto* list = qobject_cast<QListWidget*>(Item(dialog, controlId)))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

void AllowManyRows(QWidget* dialog, int controlId) {
    if (auto* list = qobject_cast<QListWidget*>(Item(dialog, controlId)))
        list->setSelectionMode(QAbstractItemView::MultiSelection);
}

bool HasLayer(const CKestDoc* doc, const std::string& name) {
    return doc && !name.empty() && DrawingOf(doc)->FindLayer(name) != nullptr;
}

} // namespace kst::view
