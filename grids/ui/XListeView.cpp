/*
 * Gives the grid its Qt side: a widget that lays out scroll bars and split handles, paints up to
 * four panes and turns mouse, key and wheel events into grid actions. Panes 0 and 1 are the upper
 * left and right, 2 and 3 the lower ones; m_xs and m_ys hold the split positions in pixels, and a
 * value below 1 means no split. RecalcLayout must run after a change of size or split, before
 * repainting. A left press fills m_drag, moves update it through TrackMouse, and LeftButtonUp
 * applies it. Index -1 stands for the title row or title column throughout.
 */
#include "grids/ui/XListeView.h"

#include "platform/gui/Controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Bars 100 and 101 are horizontal and 102 and 103 vertical; within each pair the second belongs to
// the part beyond the split. An id less 100 is the index in m_pBars.
constexpr int kBarIdFirst = 100;
constexpr int kSizeBoxId = 104;

// The scroll bar's actions as the grid's scroll codes.
int CodeOfAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return 0;
    case QAbstractSlider::SliderSingleStepAdd:
        return 1;
    case QAbstractSlider::SliderPageStepSub:
        return 2;
    case QAbstractSlider::SliderPageStepAdd:
        return 3;
    case QAbstractSlider::SliderMove:
        return 5;
    case QAbstractSlider::SliderToMinimum:
        return 6;
    case QAbstractSlider::SliderToMaximum:
        return 7;
    default:
        return -1;
    }
}

} // namespace

XBlackHandle::XBlackHandle(QWidget* grid) : QWidget(grid) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // Without a cursor of its own the handle would take over whatever shape UpdateCursor last set
    // on the grid.
    setCursor(Qt::ArrowCursor);
    // A child created after its parent is already visible stays hidden until shown, and
    // RecalcLayout can create handles at any time.
    show();
}

// The cast yields null if the parent is not an XListeView, and the press is then dropped.
void XBlackHandle::mousePressEvent(QMouseEvent* event) {
    if (auto* grid = dynamic_cast<XListeView*>(parentWidget()))
        if (event->button() == Qt::LeftButton) grid->LeftButtonDown(event->pos(), event->modifiers());
}

// Qt sends moves to the widget that was pressed until the button is released, so they arrive here
// and not at the grid.
void XBlackHandle::mouseMoveEvent(QMouseEvent* event) {
    if (auto* grid = dynamic_cast<XListeView*>(parentWidget())) grid->TrackMouse(event->pos());
}

void XBlackHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (auto* grid = dynamic_cast<XListeView*>(parentWidget()))
        if (event->button() == Qt::LeftButton) grid->LeftButtonUp(event->pos(), event->modifiers());
}

XListeView::XListeView(QWidget* parent) : QWidget(parent) {
    // Moves are needed even with no button down, for UpdateCursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // update area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pLongPress = new QTimer(this);
    // Fires once per start. Starting it again while it runs begins the wait anew, which TrackMouse
    // relies on.
    m_pLongPress->setSingleShot(true);
    connect(m_pLongPress, &QTimer::timeout, this, [this] { OnLongPress(); });
}

XListeView::~XListeView() = default;

// Puts the grid in the place of an existing control, taking over its parent, geometry and id. With
// a null control only the initialisation is done and the grid stays where it is.
void XListeView::SubclassGrid(QWidget* control) {
    m_bEmbedded = true;
    if (control) {
        QWidget* parent = control->parentWidget();
        setParent(parent);
        setGeometry(control->geometry());
        // The id must be read while the old control still exists; deleteLater removes it once
        // control is back in the event loop.
        platform::SetControlIdentity(this, platform::ControlId(control), "VexaGrid");
        control->hide();
        control->deleteLater();
        // setParent hides a widget, so it has to be shown again.
        show();
    }
    OnInitialUpdate();
    // Keeps a first showEvent that comes later from running OnInitialUpdate again.
    m_bInitialised = true;
    ApplyLayout();
}

void XListeView::showEvent(QShowEvent* event) {
    if (!m_bInitialised) {
        m_bInitialised = true;
        // The client size and the bars are set up before OnInitialUpdate runs, so it can already
        // use them.
        RecalcLayout();
        OnInitialUpdate();
    }
    QWidget::showEvent(event);
}

int XListeView::BarThickness() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Null for an id outside 100 to 103, and also for a bar that RecalcLayout has not created or has
// removed.
QScrollBar* XListeView::ScrollBar(int id) const {
    return id >= kBarIdFirst && id < kBarIdFirst + 4 ? m_pBars[static_cast<std::size_t>(id - kBarIdFirst)]
                                                     : nullptr;
}

// The font is kept apart from the widget's own; paintEvent sets it on the painter.
void XListeView::SetGridFontObject(const QFont& font) {
    m_font = font;
    update();
}

void XListeView::ConnectBar(QScrollBar* bar, int id) {
    platform::SetControlIdentity(bar, id, "SCROLLBAR");
    // Keeps the keyboard focus in the grid when a bar is clicked.
    bar->setFocusPolicy(Qt::NoFocus);
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, id](int action) {
        const int code = CodeOfAction(action);
        if (code < 0) return;
        // Read now, while the action is under way, because the bar may have another position when
        // the queued call runs.
        const int position = bar->sliderPosition();
        // The bar moves itself after this signal; the grid sets the position
        // it really took once the action is over.
        QMetaObject::invokeMethod(
            this,
            [this, id, code, position] {
                // The first argument is a pane on the wanted side of the split: bar 103 scrolls
                // pane 2, bar 101 pane 1, and bars 100 and 102 pane 0.
                if (id >= 102)
                    OnVScroll(id == 102 ? 0 : 2, code, position);
                else
                    OnHScroll(id == 100 ? 0 : 1, code, position);
            },
            Qt::QueuedConnection);
    });
}

// Creates, places or deletes the bars, the corner box and the handles to match the current size,
// permissions and splits. It can be called repeatedly, since existing widgets are kept and only
// moved.
void XListeView::RecalcLayout() {
    const int thickness = BarThickness();
    SetClientSize(width(), height(), thickness);
    bool horizontal = true, vertical = true;
    GetScrollBarPermissions(horizontal, vertical);
    bool rowSplit = false, columnSplit = false;
    GetSplitPermissions(rowSplit, columnSplit);

    // The second bar of each direction exists only while that direction is split. Setting a
    // deleted bar to null matters, because ScrollBar and the next call test the pointer.
    const bool wanted[4] = {horizontal, horizontal && m_xs >= 1, vertical, vertical && m_ys >= 1};
    for (int i = 0; i < 4; ++i) {
        QScrollBar*& bar = m_pBars[static_cast<std::size_t>(i)];
        if (!wanted[i]) {
            delete bar;
            bar = nullptr;
        } else if (!bar) {
            bar = new QScrollBar(i < 2 ? Qt::Horizontal : Qt::Vertical, this);
            ConnectBar(bar, kBarIdFirst + i);
            bar->show();
        }
    }
    const int w = width(), h = height();
    const int bottom = h - thickness, right = w - thickness;
    // A bar stops short of the corner when the other direction has one too; otherwise it runs to
    // the edge.
    const int hEnd = vertical ? right : w;
    const int vEnd = horizontal ? bottom : h;
    if (m_pBars[0]) {
        // Without a split, 3 pixels are left free for the handle that starts one. With a split at
        // 150, width 400 and thickness 17, the first bar has x -1 and width 148, the handle takes
        // 147 and 148, and the second bar starts at 149 with width 234, ending at the corner box
        // at 383.
        const int x0 = columnSplit && m_xs < 1 ? 3 : -1;
        const int x1 = m_xs >= 1 ? m_xs - 3 : hEnd;
        // A small window can make the difference negative, so it is held at 0.
        m_pBars[0]->setGeometry(x0, bottom, std::max(x1 - x0, 0), thickness);
    }
    if (m_pBars[1]) m_pBars[1]->setGeometry(m_xs - 1, bottom, std::max(hEnd - m_xs + 1, 0), thickness);
    if (m_pBars[2]) {
        const int y0 = rowSplit && m_ys < 1 ? 3 : -1;
        const int y1 = m_ys >= 1 ? m_ys - 3 : vEnd;
        m_pBars[2]->setGeometry(right, y0, thickness, std::max(y1 - y0, 0));
    }
    if (m_pBars[3]) m_pBars[3]->setGeometry(right, m_ys - 1, thickness, std::max(vEnd - m_ys + 1, 0));

    // The corner square belongs to neither bar, so a disabled widget covers it while both
    // directions have bars.
    if (horizontal && vertical) {
        if (!m_pSizeBox) {
            m_pSizeBox = new QWidget(this);
            m_pSizeBox->setAutoFillBackground(true);
            m_pSizeBox->setEnabled(false);
            platform::SetControlIdentity(m_pSizeBox, kSizeBoxId, "SCROLLBAR");
            m_pSizeBox->show();
        }
        m_pSizeBox->setGeometry(right, bottom, thickness, thickness);
    } else {
        delete m_pSizeBox;
        m_pSizeBox = nullptr;
    }

    if (horizontal && columnSplit) {
        if (!m_pColumnHandle) m_pColumnHandle = new XBlackHandle(this);
        // Unsplit, the handle waits at the edge, ready to be pulled out; split, it sits in the gap
        // between the two bars.
        if (m_xs < 1)
            m_pColumnHandle->setGeometry(0, bottom, 3, thickness);
        else
            m_pColumnHandle->setGeometry(m_xs - 3, bottom, 2, thickness);
    } else {
        delete m_pColumnHandle;
        m_pColumnHandle = nullptr;
    }
    if (vertical && rowSplit) {
        if (!m_pRowHandle) m_pRowHandle = new XBlackHandle(this);
        if (m_ys < 1)
            m_pRowHandle->setGeometry(right, 0, thickness, 3);
        else
            m_pRowHandle->setGeometry(right, m_ys - 3, thickness, 2);
    } else {
        delete m_pRowHandle;
        m_pRowHandle = nullptr;
    }
    // New or resized bars need their range and position set: 0 is the horizontal direction, 1 the
    // vertical.
    UpdateScrollBar(0);
    UpdateScrollBar(1);
}

void XListeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A minimised window has no useful size, so the layout is left as it was.
    if (isMinimized()) return;
    RecalcLayout();
    RedrawPane(-1, true, true);
}

// A pane outside 0 to 3 repaints the whole widget; a pane without a rectangle repaints nothing.
void XListeView::RedrawPane(int pane, bool withTitleRow, bool withTitleColumn) {
    XGridRect r;
    if (pane < 0 || pane > 3)
        update();
    else if (GetPaneRect(pane, r, withTitleRow, withTitleColumn))
        update(ToQRect(r));
}

// Only the left panes, 0 and 2, carry row titles, so 1 and 3 are passed over. A negative pane
// repaints both left ones.
void XListeView::RedrawRowTitles(int pane) {
    for (int p = 0; p < 4; ++p) {
        if ((pane >= 0 && p != pane) || !PaneExists(p) || p == 1 || p == 3) continue;
        XGridRect r;
        if (GetPaneRect(p, r, false, true)) update(QRect(r.left, r.top, GetColumnWidth(-1) + 2, r.Height()));
    }
}

// The default title counts from 1, so column 0 reads "1".
std::string XListeView::GetColumnTitle(int column) {
    return std::to_string(column + 1);
}

void XListeView::DrawCell(QPainter& dc, int, int, int, const QRect& rect) {
    dc.fillRect(rect, palette().color(QPalette::Base));
}

void XListeView::DrawTitleCell(QPainter& dc, int, int column, int, const QRect& rect,
                               const std::string& text) {
    const QPalette& pal = palette();
    dc.fillRect(rect, pal.color(QPalette::Button));
    dc.setPen(pal.color(QPalette::Light));
    // Light lines above and left, dark ones below and right, make the cell look raised. The dark
    // ones come second and win at the shared corners.
    dc.drawLine(rect.topLeft(), rect.topRight());
    dc.drawLine(rect.topLeft(), rect.bottomLeft());
    dc.setPen(pal.color(QPalette::Dark));
    dc.drawLine(rect.bottomLeft(), rect.bottomRight());
    dc.drawLine(rect.topRight(), rect.bottomRight());
    QRect textRect = rect;
    // Row titles and the corner cell have column -1 and are kept out of the search test.
    if (column >= 0 && IsColumnSearchable(column)) {
        // The search square at the title's left, with its arrow.
        const QRect square(rect.left(), rect.top(), rect.height(), rect.height());
        // drawRect's outline reaches one pixel past the given size, hence 2 taken off at the right
        // and bottom and 1 at the left and top.
        dc.drawRect(square.adjusted(1, 1, -2, -2));
        dc.setPen(pal.color(QPalette::ButtonText));
        dc.drawText(square, Qt::AlignCenter, QStringLiteral("\u25B8"));
        textRect.setLeft(square.right() + 1);
    }
    dc.setPen(pal.color(QPalette::ButtonText));
    dc.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
}

void XListeView::DrawSelectionMark(QPainter& dc, const QRect& rect, bool on) {
    if (!on) return;
    QColor c = palette().color(QPalette::Highlight);
    // Partly transparent, because the mark goes over a cell that is already drawn and its content
    // must stay readable.
    c.setAlpha(90);
    dc.fillRect(rect, c);
}

// A negative pane stands for all four, as the same cell can be visible on both sides of a split.
void XListeView::InvalidateCell(int pane, int column, int row) {
    for (int p = 0; p < 4; ++p) {
        if (pane >= 0 && p != pane) continue;
        XGridRect r;
        if (GetCellRect(p, column, row, &r, true)) update(ToQRect(r));
    }
}

void XListeView::ApplyLayout() {
    // An embedded grid may be set up before its dialog is visible, so it is not held back by
    // isVisible().
    if (isVisible() || m_bEmbedded) RedrawPane(-1, true, true);
}

// Call this before changing the selection and RepaintSelectionChanges after it. Together they
// repaint only the cells whose state differs, not whole panes.
void XListeView::SnapshotSelection() {
    for (int p = 0; p < 4; ++p) {
        Snapshot& s = m_snapshots[static_cast<std::size_t>(p)];
        s = Snapshot{};
        if (!PaneExists(p)) continue;
        GetPaneOrigin(p, s.firstColumn, s.firstRow);
        GetPageSize(p, s.columns, s.rows);
        // Cells are stored row by row: with 5 columns, the cell at row 2, column 3 of the page is
        // entry 13.
        s.cells.resize(static_cast<std::size_t>(s.columns * s.rows));
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c)
                s.cells[static_cast<std::size_t>(r * s.columns + c)] =
                    IsCellSelected(p, s.firstColumn + c, s.firstRow + r) ? 1 : 0;
    }
    m_bSnapshot = true;
}

void XListeView::RepaintSelectionChanges() {
    if (!m_bSnapshot) return;
    for (int p = 0; p < 4; ++p) {
        Snapshot& s = m_snapshots[static_cast<std::size_t>(p)];
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c) {
                // Uses the origin saved in the snapshot, so the same cells are compared even if
                // the pane has scrolled since. Cells that came into view in between are not looked
                // at.
                const bool now = IsCellSelected(p, s.firstColumn + c, s.firstRow + r);
                if (now == (s.cells[static_cast<std::size_t>(r * s.columns + c)] != 0)) continue;
                XGridRect rect;
                if (GetCellRect(p, s.firstColumn + c, s.firstRow + r, &rect, true)) update(ToQRect(rect));
            }
        s = Snapshot{};
    }
    // A second call without a new snapshot does nothing.
    m_bSnapshot = false;
}

// SetOrigin tells what moved: 0 nothing, 1 the rows, 2 the columns, anything else both. Only the
// affected panes are repainted.
void XListeView::ScrollTo(int pane, int column, int row) {
    const int changed = SetOrigin(pane, column, row);
    if (changed == 0) return;
    // Panes side by side share their rows and panes above each other their columns, so both of
    // such a pair must follow. Scrolling rows in pane 3 repaints 2 and 3; scrolling columns there
    // repaints 1 and 3.
    const int band = (pane == 2 || pane == 3) ? 2 : 0;
    const int side = (pane == 1 || pane == 3) ? 1 : 0;
    if (changed == 1) {
        // The title row does not move when rows scroll, but the row titles do; for columns it is
        // the other way round.
        RedrawPane(band, false, true);
        RedrawPane(band + 1, false, true);
        UpdateScrollBar(1);
    } else if (changed == 2) {
        RedrawPane(side, true, false);
        RedrawPane(side + 2, true, false);
        UpdateScrollBar(0);
    } else {
        RedrawPane(-1, true, true);
        UpdateScrollBar(0);
        UpdateScrollBar(1);
    }
}

// Paints from back to front: background, split bars, panes, and last the drag marker, which would
// otherwise be covered by cells.
void XListeView::paintEvent(QPaintEvent* event) {
    QPainter dc(this);
    dc.setFont(m_font);
    const QPalette& pal = palette();
    dc.fillRect(event->rect(), pal.color(QPalette::Base));
    if (m_xs >= 1) {
        // A split at 150 gives dark lines at 146 and 149 with the filled strip at 147 and 148, in
        // line with the handle placed by RecalcLayout.
        dc.fillRect(QRect(m_xs - 3, m_client.top, 2, m_client.Height()), pal.color(QPalette::Button));
        dc.setPen(pal.color(QPalette::Dark));
        dc.drawLine(m_xs - 4, m_client.top, m_xs - 4, m_client.bottom);
        dc.drawLine(m_xs - 1, m_client.top, m_xs - 1, m_client.bottom);
    }
    if (m_ys >= 1) {
        dc.fillRect(QRect(m_client.left, m_ys - 3, m_client.Width(), 2), pal.color(QPalette::Button));
        dc.setPen(pal.color(QPalette::Dark));
        dc.drawLine(m_client.left, m_ys - 4, m_client.right, m_ys - 4);
        dc.drawLine(m_client.left, m_ys - 1, m_client.right, m_ys - 1);
    }
    for (int pane = 0; pane < 4; ++pane)
        if (PaneExists(pane)) PaintPane(dc, pane, event->rect());
    PaintRubberBand(dc);
}

void XListeView::PaintPane(QPainter& dc, int pane, const QRect& update) {
    XGridRect pr;
    if (!GetPaneRect(pane, pr, true, true)) return;
    const QRect paneRect = ToQRect(pr);
    if (!paneRect.intersects(update)) return;
    dc.save();
    // The last column and row may run past the pane, so without the clip they would be drawn over
    // the split bar and the next pane.
    dc.setClipRect(paneRect.intersected(update));
    const QPalette& pal = palette();
    const bool left = pane == 0 || pane == 2;
    const bool top = pane == 0 || pane == 1;
    const bool titleRow = top && HasTitleRow();
    const bool titleColumn = left && HasTitleColumn();

    // The visible columns and rows with their positions.
    struct Span {
        int index, start, size;
    };
    std::vector<Span> columns, rows;
    int firstColumn = 0, firstRow = 0;
    GetPaneOrigin(pane, firstColumn, firstRow);
    // Stops at the pane's right edge, at the first column with a width below 1, or at kWalkLimit,
    // which bounds the walk in any case.
    for (int c = firstColumn, x = FirstColumnX(pane); x < pr.right && columns.size() < kWalkLimit; ++c) {
        const int w = GetColumnWidth(c);
        if (w < 1) break;
        columns.push_back({c, x, w});
        // One pixel between columns is kept for the grid line: a column at 20 with width 60 has
        // its line at 80, and the next starts at 81.
        x += w + 1;
    }
    for (int r = firstRow, y = FirstRowY(pane); y < pr.bottom && rows.size() < kWalkLimit; ++r) {
        const int h = GetRowHeight(r);
        if (h < 1) break;
        rows.push_back({r, y, h});
        y += h + 1;
    }
    // The first pixel after the last cell and its line. Grid lines end there, so the empty area
    // beyond stays blank; with no columns it is simply the start.
    const int cellsRight =
        columns.empty() ? FirstColumnX(pane) : columns.back().start + columns.back().size + 1;
    const int cellsBottom = rows.empty() ? FirstRowY(pane) : rows.back().start + rows.back().size + 1;

    // Titles can be placed at coordinate 0 because only the top panes have a title row and only
    // the left panes a title column.
    if (titleRow && titleColumn)
        DrawTitleCell(dc, pane, -1, -1, QRect(0, 0, GetColumnWidth(-1), GetRowHeight(-1)), "");
    if (titleColumn)
        for (const Span& r : rows)
            DrawTitleCell(dc, pane, -1, r.index, QRect(0, r.start, GetColumnWidth(-1), r.size),
                          GetRowTitle(pane, r.index));
    if (titleRow)
        for (const Span& c : columns)
            DrawTitleCell(dc, pane, c.index, -1, QRect(c.start, 0, c.size, GetRowHeight(-1)),
                          GetColumnTitle(c.index));
    if (HasGridLines()) {
        dc.setPen(pal.color(QPalette::Button));
        for (const Span& r : rows)
            dc.drawLine(FirstColumnX(pane), r.start + r.size, cellsRight - 1, r.start + r.size);
        for (const Span& c : columns)
            dc.drawLine(c.start + c.size, FirstRowY(pane), c.start + c.size, cellsBottom - 1);
    }
    dc.setPen(pal.color(QPalette::Text));
    for (const Span& r : rows) {
        bool begun = false;
        for (const Span& c : columns) {
            const QRect cell(c.start, r.start, c.size, r.size);
            if (!cell.intersects(update)) continue;
            // BeginDrawRow is called once per row, before its first cell that needs painting, and
            // not at all for a row outside the update area.
            if (!begun) {
                BeginDrawRow(dc, pane, r.index);
                begun = true;
            }
            DrawCell(dc, pane, c.index, r.index, cell);
            // The mark must follow DrawCell, which would otherwise paint over it.
            if (IsCellSelected(pane, c.index, r.index)) DrawSelectionMark(dc, cell, true);
        }
    }
    dc.restore();
}

void XListeView::PaintRubberBand(QPainter& dc) {
    if (m_drag.kind == DragKind::None) return;
    const QPalette& pal = palette();
    switch (m_drag.kind) {
    case DragKind::ColumnSplit:
        dc.fillRect(QRect(m_drag.current.x() - 2, m_client.top, 4, m_client.Height()),
                    pal.color(QPalette::Dark));
        break;
    case DragKind::RowSplit:
        dc.fillRect(QRect(m_client.left, m_drag.current.y() - 2, m_client.Width(), 4),
                    pal.color(QPalette::Dark));
        break;
    case DragKind::ColumnWidth:
        dc.setPen(Qt::black);
        dc.drawLine(m_drag.current.x(), m_client.top, m_drag.current.x(), m_client.bottom);
        // Set when the drag began on the corner where a column border and a row border meet, so
        // both directions are shown.
        if (m_drag.both) dc.drawLine(m_client.left, m_drag.current.y(), m_client.right, m_drag.current.y());
        break;
    case DragKind::RowHeight:
        dc.setPen(Qt::black);
        dc.drawLine(m_client.left, m_drag.current.y(), m_client.right, m_drag.current.y());
        break;
    case DragKind::MoveColumn:
    case DragKind::MoveRow: {
        XGridRect cell;
        const bool column = m_drag.kind == DragKind::MoveColumn;
        // The moving frame has the size of the title cell being dragged: row -1 for a column,
        // column -1 for a row.
        GetCellRect(m_drag.pane, column ? m_drag.index : -1, column ? -1 : m_drag.index, &cell, false);
        QRect r = ToQRect(cell);
        if (column)
            r.moveLeft(m_drag.current.x() - m_drag.grab);
        else
            r.moveTop(m_drag.current.y() - m_drag.grab);
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        dc.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    }
    default:
        break;
    }
}

void XListeView::UpdateCursor(QPoint point, Qt::KeyboardModifiers modifiers) {
    int pane = 0, column = 0, row = 0;
    const int hit = HitTest({point.x(), point.y()}, pane, column, row);
    const bool ctrl = modifiers & Qt::ControlModifier;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The combined cases come first, as the single tests below would also match them. A row border
    // on its own counts only with Ctrl, just as in LeftButtonDown.
    if (((hit & kHitColumnSplit) && (hit & kHitRowSplit)) ||
        ((hit & kHitColumnBorder) && (hit & kHitRowBorder)))
        shape = Qt::SizeAllCursor;
    else if ((hit & kHitRowBorder) && ctrl)
        shape = Qt::SizeVerCursor;
    else if (hit & kHitColumnBorder)
        shape = Qt::SizeHorCursor;
    else if (hit & kHitRowSplit)
        shape = Qt::SplitVCursor;
    else if (hit & kHitColumnSplit)
        shape = Qt::SplitHCursor;
    setCursor(shape);
}

void XListeView::LeftButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    setFocus(Qt::MouseFocusReason);
    int pane = 0, column = 0, row = 0;
    const int hit = HitTest({point.x(), point.y()}, pane, column, row);
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int splitOrMove = kHitColumnSplit | kHitRowSplit | kHitColumnTitle | kHitRowTitle;
    // Data rows hear of the press before ClickCell decides whether it is dealt with; presses on
    // splits and titles are left out.
    if (PaneExists(pane) && row >= 0 && !(hit & splitOrMove)) OnCellMouseDown(pane, row, column);
    // A press that ClickCell takes ends here, so no drag begins.
    if (ClickCell(pane, column, row, hit, &point)) {
        UpdateRowScrollPos(pane);
        return;
    }
    // Built in a local and copied to m_drag only at the end, so the branches that return early
    // leave no half-filled drag behind.
    Drag d;
    d.pane = pane;
    d.press = d.current = point;
    if (hit & (kHitColumnSplit | kHitRowSplit)) {
        // Where both splits cross, the column split is the one dragged.
        d.kind = (hit & kHitColumnSplit) ? DragKind::ColumnSplit : DragKind::RowSplit;
        d.min = 0;
        d.max = (hit & kHitColumnSplit) ? m_client.right : m_client.bottom;
    } else if ((hit & kHitColumnBorder) || ((hit & kHitRowBorder) && ctrl)) {
        const bool width = hit & kHitColumnBorder;
        d.kind = width ? DragKind::ColumnWidth : DragKind::RowHeight;
        d.both = width && (hit & kHitRowBorder);
        d.index = width ? column : row;
        const XGridPoint o = GetCellOrigin(pane, width ? column : -1, width ? -1 : row);
        d.origin = width ? o.x : o.y;
        int min = 0, max = 0;
        if (width)
            GetColumnWidthLimits(column, min, max);
        else
            GetRowHeightLimits(row, min, max);
        // The size limits become pointer positions: a column starting at 100 with limits 10 and
        // 300 can be dragged from 110 to 400.
        d.min = d.origin + min;
        d.max = d.origin + max;
    } else if (hit & (kHitColumnTitle | kHitRowTitle)) {
        const bool moveColumn = hit & kHitColumnTitle;
        if (moveColumn && IsColumnSearchable(column)) {
            const XGridPoint o = GetCellOrigin(pane, column, -1);
            // A press on the search square edits the title cell, row -1, and returns in any case,
            // so it cannot turn into a column move.
            if (point.x() - o.x < GetRowHeight(-1)) {
                if (GetCellRect(pane, column, -1, nullptr, false))
                    BeginEdit(pane, column, -1);
                else
                    ClickCell(-1, -1, -1, 0, nullptr);
                return;
            }
        }
        d.kind = moveColumn ? DragKind::MoveColumn : DragKind::MoveRow;
        d.index = moveColumn ? column : row;
        const XGridPoint o = GetCellOrigin(pane, moveColumn ? column : -1, moveColumn ? -1 : row);
        d.grab = moveColumn ? point.x() - o.x : point.y() - o.y;
        // Only columns have the long press; OnLongPress also checks the drag kind.
        if (moveColumn) m_pLongPress->start(kLongPressMs);
    } else {
        // What is left is the corner cell or a plain cell that ClickCell did not take, and neither
        // starts a drag.
        if (column == -1 && row == -1) {
            if (ctrl)
                OnCornerCtrlClick();
            else
                OnCornerClick();
        } else {
            UpdateRowScrollPos(pane);
            RedrawRowTitles(pane);
        }
        return;
    }
    m_drag = d;
    update();
}

void XListeView::TrackMouse(QPoint point) {
    if (m_drag.kind == DragKind::None) return;
    // Each real movement restarts the wait, so the long press comes only after the pointer has
    // rested.
    if (m_drag.kind == DragKind::MoveColumn && point != m_drag.current) m_pLongPress->start(kLongPressMs);
    const bool alongX = m_drag.kind == DragKind::ColumnSplit || m_drag.kind == DragKind::ColumnWidth ||
                        m_drag.kind == DragKind::MoveColumn;
    QPoint p = point;
    // Moves of titles are not limited; splits and borders are held within min and max along their
    // own direction. With a range of 110 to 400, a pointer at 450 counts as 400.
    if (m_drag.kind != DragKind::MoveColumn && m_drag.kind != DragKind::MoveRow) {
        if (alongX)
            p.setX(std::clamp(p.x(), m_drag.min, m_drag.max));
        else
            p.setY(std::clamp(p.y(), m_drag.min, m_drag.max));
    }
    m_drag.current = p;
    update();
}

void XListeView::EndDrag() {
    // The timer must stop with the drag, or it could fire during a later one.
    m_pLongPress->stop();
    m_drag = Drag{};
    update();
}

void XListeView::OnLongPress() {
    if (m_drag.kind != DragKind::MoveColumn) return;
    // EndDrag clears m_drag, so the press position is copied first.
    const QPoint press = m_drag.press;
    EndDrag();
    RedrawPane(-1, true, true);
    // Acts as a right click at the point first pressed. As the drag is already over, the coming
    // button release does nothing.
    OnRightButtonDown(press, Qt::NoModifier);
}

void XListeView::LeftButtonUp(QPoint point, Qt::KeyboardModifiers modifiers) {
    if (m_drag.kind == DragKind::None) return;
    // Brings the release point under the same limits as the moves. It may also restart the
    // long-press timer, which EndDrag stops right after.
    TrackMouse(point);
    // A copy is needed because EndDrag resets m_drag before the result is applied.
    const Drag d = m_drag;
    EndDrag();
    switch (d.kind) {
    case DragKind::ColumnSplit:
    case DragKind::RowSplit: {
        const bool column = d.kind == DragKind::ColumnSplit;
        const int position = SplitPositionForRelease(column, column ? d.current.x() : d.current.y());
        // A reference, so the assignment below changes the grid's own split; the layout is rebuilt
        // only if it really moved.
        int& split = column ? m_xs : m_ys;
        if (position != split) {
            split = position;
            RecalcLayout();
            RedrawPane(-1, true, true);
        }
        break;
    }
    case DragKind::ColumnWidth:
        // The width is the distance from the column's left edge: an origin of 100 and a release at
        // 185 ask for 85, subject to the column's limits.
        SetColumnWidth(d.index, ClampColumnWidth(d.index, d.current.x() - d.origin));
        // The title row starts at 0, so the y position is its height. TrackMouse did not limit y
        // here, so ClampRowHeight does, and Ctrl must still be held at release.
        if (d.both && (modifiers & Qt::ControlModifier)) SetRowHeight(-1, ClampRowHeight(-1, d.current.y()));
        RedrawPane(-1, true, true);
        break;
    case DragKind::RowHeight:
        SetRowHeight(d.index, ClampRowHeight(d.index, d.current.y() - d.origin));
        RedrawPane(-1, true, true);
        break;
    case DragKind::MoveColumn:
    case DragKind::MoveRow: {
        const bool column = d.kind == DragKind::MoveColumn;
        int pane = 0, c = 0, r = 0;
        // The target is the cell under the leading edge of the dragged title, not under the
        // pointer: grabbed 30 pixels in and released at 260, the test is made at 231.
        const QPoint at = column ? QPoint(d.current.x() - d.grab + 1, d.current.y())
                                 : QPoint(d.current.x(), d.current.y() - d.grab + 1);
        HitTest({at.x(), at.y()}, pane, c, r);
        const int to = column ? c : r;
        // A title index or the title's own place moves nothing, so a simple click on a title
        // leaves the order alone.
        if (to >= 0 && to != d.index) {
            if (column)
                MoveColumn(d.index, to);
            else
                MoveRow(d.index, to);
        }
        RedrawPane(-1, true, true);
        break;
    }
    default:
        break;
    }
}

void XListeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        LeftButtonDown(event->pos(), event->modifiers());
    else if (event->button() == Qt::RightButton)
        OnRightButtonDown(event->pos(), event->modifiers());
}

void XListeView::mouseMoveEvent(QMouseEvent* event) {
    // During a drag the cursor keeps the shape it had at the press.
    if (m_drag.kind != DragKind::None)
        TrackMouse(event->pos());
    else
        UpdateCursor(event->pos(), event->modifiers());
}

void XListeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) LeftButtonUp(event->pos(), event->modifiers());
}

void XListeView::keyPressEvent(QKeyEvent* event) {
    // A key the grid does not use goes to QWidget, which lets the parent have it.
    if (!OnKeyDown(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
}

void XListeView::wheelEvent(QWheelEvent* event) {
    OnWheel(event->angleDelta().y());
    // Accepted in any case, so a scrolling parent does not move along with the grid.
    event->accept();
}
