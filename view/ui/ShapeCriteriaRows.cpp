/*
 * Small helpers for combo boxes and tick boxes that accept a null widget and then do nothing or
 * answer empty or false.
 */
#include "view/ui/ShapeCriteriaRows.h"

#include <QCheckBox>
#include <QComboBox>

void FillShapeCombo(QComboBox* combo, const std::vector<std::string>& items, bool select) {
    if (!combo) return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    // Qt makes the first item added to an empty combo box current, so "none chosen" has to be set
    // explicitly. The blocker still covers this change.
    combo->setCurrentIndex(select && !items.empty() ? 0 : -1);
}

std::string ChosenText(const QComboBox* combo) {
    return combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
}

bool IsTicked(const QWidget* box) {
    const auto* check = qobject_cast<const QCheckBox*>(box);
    return check && check->isChecked();
}
