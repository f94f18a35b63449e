// The tab group of the dialog templates.
//
// Its window text lists the tabs: columns, rows, then "id=label" items
// ("3,1,601=Dossier,602=GeoFoncier,603=Option"); items fill the rows in
// order and the column of the selected tab rotates so that it stands in the
// front row, next to the page. A label that starts with "!" is disabled.
// The control only draws, selects and answers; it tells its parent when the
// user picks another tab, and the dialog shows the controls of that page.
#pragma once

#include "platform/gui/Controls.h"

#include <QRect>

#include <cstdint>
#include <vector>

class VexaGroup : public platform::TextWidget {
public:
    struct Item {
        int id = 0;
        QString label;
        bool enabled = true;
    };

    explicit VexaGroup(QWidget* parent);

    // Select: with wParam -1, lParam holds the column (low word) and row
    // (high word); otherwise wParam is an item id. 1 when a new item was
    // selected, 0 when none has the id, it is disabled or already selected.
    int Select(int wParam, std::uint32_t lParam = 0);
    // The id of the selected item, 0 when the selection points to none.
    int SelectedId() const;
    // The page below the tabs, shrunk by 2, in global (screen) coordinates.
    QRect PageRect() const;
    // 0 when no item has the id, else 1.
    int EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;

    int Columns() const;
    int Rows() const;
    std::vector<Item> Items() const;
    int RowHeight() const;
    int TabWidth() const;
    // The item shown at a visual row (0: the front row) and column.
    int ItemAt(int visualRow, int column) const;
    int SelectedRow() const;
    int SelectedColumn() const;
    // Where a tab is drawn, in client pixels.
    QRect TabRect(int visualRow, int column) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent*) override { update(0, 0, width(), TabAreaHeight()); }
    void focusOutEvent(QFocusEvent*) override { update(0, 0, width(), TabAreaHeight()); }

private:
    int TabAreaHeight() const { return Rows() * RowHeight() + 3; }
    std::uint16_t m_selection = 0; // row * 256 + column
};
