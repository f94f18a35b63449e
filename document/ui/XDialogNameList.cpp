/*
 * Lets name-list code fill either a list box or a combo box through one interface. The control is
 * looked up once, at construction, and held as a raw pointer, so the object must not be used after
 * its dialog is gone.
 */
#include "document/ui/XDialogNameList.h"

#include "platform/gui/Controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>

XDialogNameList::XDialogNameList(QWidget* dialog, int controlId)
    : m_pDialog(dialog), m_pControl(dialog ? platform::FindControl(dialog, controlId) : nullptr) {}

bool XDialogNameList::IsListBox() const {
    return m_pControl && platform::IsControlClass(m_pControl, "listbox");
}

void XDialogNameList::AddName(const std::string& name) {
    const QString text = QString::fromStdString(name);
    if (auto* list = qobject_cast<QListWidget*>(m_pControl))
        list->addItem(text);
    else if (auto* combo = qobject_cast<QComboBox*>(m_pControl))
        combo->addItem(text);
}

int XDialogNameList::TextWidth(const std::string& name) const {
    if (!m_pDialog) return 0;
    return QFontMetrics(m_pDialog->font()).horizontalAdvance(QString::fromStdString(name));
}

void XDialogNameList::SetDropDownWidth(int pixels) {
    // Widens the popup list, not the combo box itself; a list box is left alone.
    if (auto* combo = qobject_cast<QComboBox*>(m_pControl)) combo->view()->setMinimumWidth(pixels);
}
