/*
 * Builds a grid of views from nested splitters: one vertical splitter holds the rows, and each row
 * is a horizontal splitter holding its columns. The first pane must exist before anything can be
 * split, and every split asks the template for new views on the same document. Each change of the
 * grid ends by renumbering the panes, and a drag of a handle may close a row or column.
 */
#include "frame/CSplitFrame.h"

#include "frame/XDocTemplate.h"
#include "platform/gui/Controls.h"

#include <QPointer>
#include <QSplitter>
#include <QTimer>

CSplitFrame::CSplitFrame(const XDocTemplate* docTemplate) : XMDIChildWnd(docTemplate) {}

// Works once: a second call finds the splitter and returns false. When no view is made nothing has
// been stored, so the call can be repeated.
bool CSplitFrame::OnCreateClient(CKestDoc* doc) {
    if (m_wndSplitter || !Template()) return false;
    QWidget* view = Template()->MakeView(doc);
    if (!view) return false;
    m_pDoc = doc;
    // Rows in a vertical splitter, the columns of each row in a horizontal one.
    m_wndSplitter = new QSplitter(Qt::Vertical);
    // A pane then stops at its minimum size instead of collapsing to 0, which is the size
    // OnSplitterMoved looks for.
    m_wndSplitter->setChildrenCollapsible(false);
    QSplitter* row = NewRow();
    row->addWidget(view);
    m_wndSplitter->addWidget(row);
    NumberPanes();
    setWidget(m_wndSplitter);
    connect(m_wndSplitter, &QSplitter::splitterMoved, this, [this] { OnSplitterMoved(m_wndSplitter); });
    return true;
}

QSplitter* CSplitFrame::NewRow() {
    auto* row = new QSplitter(Qt::Horizontal);
    row->setChildrenCollapsible(false);
    connect(row, &QSplitter::splitterMoved, this, [this, row] { OnSplitterMoved(row); });
    return row;
}

int CSplitFrame::RowCount() const {
    return m_wndSplitter ? m_wndSplitter->count() : 0;
}

// Row 0 speaks for all rows, so every change of columns must be made in each row alike.
int CSplitFrame::ColumnCount() const {
    return RowCount() ? static_cast<QSplitter*>(m_wndSplitter->widget(0))->count() : 0;
}

QWidget* CSplitFrame::Pane(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return nullptr;
    return static_cast<QSplitter*>(m_wndSplitter->widget(row))->widget(column);
}

bool CSplitFrame::SplitRow() {
    if (!m_wndSplitter || RowCount() >= kMaxRows) return false;
    QSplitter* row = NewRow();
    for (int c = 0; c < ColumnCount(); ++c) {
        QWidget* view = Template()->MakeView(m_pDoc);
        if (!view) {
            // The row has no parent yet; deleting it also deletes the views already added to it.
            delete row;
            return false;
        }
        row->addWidget(view);
    }
    m_wndSplitter->addWidget(row);
    NumberPanes();
    return true;
}

bool CSplitFrame::SplitColumn() {
    if (!m_wndSplitter || ColumnCount() >= kMaxColumns) return false;
    // All views are made before any is placed, so a failure leaves the rows with equal column
    // counts.
    std::vector<QWidget*> views;
    for (int r = 0; r < RowCount(); ++r) {
        QWidget* view = Template()->MakeView(m_pDoc);
        if (!view) {
            for (QWidget* v : views)
                delete v;
            return false;
        }
        views.push_back(view);
    }
    for (int r = 0; r < RowCount(); ++r)
        static_cast<QSplitter*>(m_wndSplitter->widget(r))->addWidget(views[static_cast<std::size_t>(r)]);
    NumberPanes();
    return true;
}

bool CSplitFrame::DeleteRow(int row) {
    if (row < 0 || row >= RowCount() || RowCount() == 1) return false;
    // Deleted at once, not later, so that the row is out of the count when the panes are
    // renumbered.
    delete m_wndSplitter->widget(row);
    NumberPanes();
    return true;
}

bool CSplitFrame::DeleteColumn(int column) {
    if (column < 0 || column >= ColumnCount() || ColumnCount() == 1) return false;
    for (int r = 0; r < RowCount(); ++r)
        delete static_cast<QSplitter*>(m_wndSplitter->widget(r))->widget(column);
    NumberPanes();
    return true;
}

void CSplitFrame::NumberPanes() {
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColumnCount(); ++c)
            if (QWidget* pane = Pane(r, c)) {
                pane->setMinimumSize(kMinPaneSize, kMinPaneSize);
                // Row 1, column 1 gets 59648 + 16 + 1 = 59665. After row 0 is deleted the same
                // pane is in row 0 and becomes 59649.
                platform::SetControlIdentity(pane, kFirstPaneId + 16 * r + c,
                                             pane->metaObject()->className());
            }
}

void CSplitFrame::OnSplitterMoved(QSplitter* moved) {
    // Panes cannot shrink below their minimum: one held there was dragged
    // away and closes, its neighbour taking the room.
    const QList<int> sizes = moved->sizes();
    const bool rows = moved == m_wndSplitter;
    // With column sizes 10 and 390, index 0 is at the minimum and column 0 closes in every row.
    // DeleteRow and DeleteColumn refuse the last one.
    for (int i = static_cast<int>(sizes.size()) - 1; i >= 0; --i)
        if (sizes[i] <= kMinPaneSize) {
            // After the drag's own event: its handle goes with the pane.
            QPointer<CSplitFrame> self(this);
            QTimer::singleShot(0, this, [self, rows, i] {
                if (self) rows ? self->DeleteRow(i) : self->DeleteColumn(i);
            });
            return;
        }
    // The columns keep one width in every row.
    if (!rows)
        for (int r = 0; r < RowCount(); ++r)
            if (auto* row = static_cast<QSplitter*>(m_wndSplitter->widget(r)); row != moved)
                row->setSizes(sizes);
}
