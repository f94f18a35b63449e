// The window of a property grid: a two-column tree (name, value) with its
// groups, bold modified values, drop-down lists, "..." buttons, check boxes
// and in-place edits, an optional header and description area. It hands the
// user's actions to the grid's items and redraws what the grid reports.
#pragma once

#include "ui/grid/XMFCPropertyGridCtrl.h"

#include <QHash>
#include <QModelIndex>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class XPropertyGridWidget : public QWidget, public XPropertyGridView {
public:
    explicit XPropertyGridWidget(XMFCPropertyGridCtrl& grid, QWidget* parent = nullptr);
    ~XPropertyGridWidget() override;

    void OnGridRebuilt() override;
    void OnItemChanged(XPropertyGridItem* item) override;
    void OnLayoutChanged() override;

    QTreeWidget* Tree() const { return m_pTree; }
    // The grid item of a row; null for a row whose item is gone.
    XPropertyGridItem* ItemOf(const QTreeWidgetItem* row) const;
    XPropertyGridItem* ItemOf(const QModelIndex& index) const;
    // The rows as the grid shows them now (rebuilds at once when one is pending).
    void Rebuild();

    // Installs the on-screen keypad as the grids' keypad.
    static void InstallKeypad();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The name column keeps a fixed share of the width.
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidgetItem* AddRow(QTreeWidgetItem* parent, XPropertyGridItem* item);
    void ShowRow(QTreeWidgetItem* row, XPropertyGridItem* item);

    XMFCPropertyGridCtrl& m_grid;
    QTreeWidget* m_pTree;
    QLabel* m_pDescription;
    // Rows carry a serial number, so that a row left from before a rebuild finds no item.
    QHash<quint64, XPropertyGridItem*> m_items;
    quint64 m_nSerial = 0;
    QHash<const XPropertyGridItem*, QTreeWidgetItem*> m_rows;
    bool m_bRebuildPending = false;
};
