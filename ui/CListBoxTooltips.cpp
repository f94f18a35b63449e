/*
 * Turns mouse moves over a list into calls of the editor's OnListMouseMove with the list's id and
 * the item's row.
 */
#include "ui/CListBoxTooltips.h"

#include "ui/CFormuleDialog.h"

#include "platform/gui/Controls.h"

#include <QListWidget>
#include <QMouseEvent>

CListBoxTooltips::CListBoxTooltips(QListWidget* list, CFormuleDialog* editor)
    : QObject(list), m_pList(list), m_pEditor(editor) {
    // Without tracking, moves arrive only while a button is held. The filter sits on the viewport,
    // which receives the mouse events and whose coordinates itemAt expects.
    list->setMouseTracking(true);
    list->viewport()->setMouseTracking(true);
    list->viewport()->installEventFilter(this);
}

void CListBoxTooltips::OnMouseMove(const QPoint& point) {
    QListWidgetItem* item = m_pList->itemAt(point);
    if (!item) return;
    m_pEditor->OnListMouseMove(platform::ControlId(m_pList), m_pList->row(item));
}

bool CListBoxTooltips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) OnMouseMove(static_cast<QMouseEvent*>(event)->pos());
    return QObject::eventFilter(watched, event);
}
