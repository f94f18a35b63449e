// The lists of the formula editor that show the help of the item under the
// mouse: attached to a list widget, it reports every mouse move over an item
// to the editor.
#pragma once

#include <QObject>

class CFormuleDialog;
class QListWidget;

class CListBoxTooltips : public QObject {
public:
    // Watches the list for the editor; the list owns the watcher.
    CListBoxTooltips(QListWidget* list, CFormuleDialog* editor);

    // The mouse at point (the list's coordinates): the item under it, if
    // any, shows its help.
    void OnMouseMove(const QPoint& point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_pList;
    CFormuleDialog* m_pEditor;
};
