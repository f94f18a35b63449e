// A child frame whose client area is a dynamic splitter: at most two rows
// and two columns of panes, each a new view of the template's view class.
// Splitting adds a row or a column of views; a pane the user drags down to
// the minimum size (10 by 10) closes again. A frame class templates may use;
// none of the program's does.
#pragma once

#include "frame/XMDIChildWnd.h"

#include <functional>

class CKestDoc;
class QSplitter;

class CSplitFrame : public XMDIChildWnd {
public:
    static constexpr int kMaxRows = 2;
    static constexpr int kMaxColumns = 2;
    static constexpr int kMinPaneSize = 10;
    // The control id of the pane at (row, column) is kFirstPaneId + 16 row + column.
    static constexpr int kFirstPaneId = 59648;

    explicit CSplitFrame(const XDocTemplate* docTemplate);

    // Creates the splitter with one pane filled by the template's view
    // class; false when the template makes no view.
    bool OnCreateClient(CKestDoc* doc);

    // A second row or column of new views; false at the limit.
    bool SplitRow();
    bool SplitColumn();
    // Closes a row or a column; the last pane stays.
    bool DeleteRow(int row);
    bool DeleteColumn(int column);

    int RowCount() const;
    int ColumnCount() const;
    QWidget* Pane(int row, int column) const;
    QSplitter* Splitter() const { return m_wndSplitter; }

private:
    QSplitter* NewRow();
    void NumberPanes();
    // A pane dragged below the minimum size closes.
    void OnSplitterMoved(QSplitter* moved);

    CKestDoc* m_pDoc = nullptr;
    QSplitter* m_wndSplitter = nullptr;
};
