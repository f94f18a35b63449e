// The program's spreadsheet-like grid window: a row of column titles, a
// column of row titles and the cells, split into up to four panes by one
// vertical and one horizontal split bar, with its own scroll bars (ids 100
// to 103), size box (104) and split handles. It holds no data: sizes,
// titles, permissions, cell pictures and selection come from the virtual
// operations (geometry from XGridGeometry), which the grids above override.
//
// Drags (split bars, column widths, row heights, moved columns) are a state
// machine driven by the mouse events, the rubber band painted over the
// grid; no event loop of its own runs. A selection change repaints only the
// cells whose state changed.
#pragma once

#include "grids/XGridGeometry.h"

#include <QElapsedTimer>
#include <QFont>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QScrollBar;
class QTimer;

// A split handle: a small black child window that passes its presses on to
// the grid as presses at the same place.
class XBlackHandle : public QWidget {
public:
    explicit XBlackHandle(QWidget* grid);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class XListeView : public QWidget, public XGridGeometry {
public:
    explicit XListeView(QWidget* parent = nullptr);
    ~XListeView() override;

    // Takes the place of a control window of a dialog (same geometry, id
    // and parent), then runs OnInitialUpdate and ApplyLayout.
    void SubclassGrid(QWidget* control);
    bool IsEmbedded() const { return m_bEmbedded; }

    // Sets a pane's scroll origin (negative keeps) and repaints what changed.
    void ScrollTo(int pane, int column, int row);
    QScrollBar* ScrollBar(int id) const; // 100..103, null when absent
    QWidget* SizeBox() const { return m_pSizeBox; }
    const QFont& GridFont() const { return m_font; }
    void SetGridFontObject(const QFont& font);
    bool IsTracking() const { return m_drag.kind != DragKind::None; }
    QRect ToQRect(const XGridRect& r) const { return QRect(r.left, r.top, r.Width(), r.Height()); }

    // Virtual operations with their defaults.
    virtual void RedrawPane(int pane, bool withTitleRow, bool withTitleColumn);
    virtual void RedrawRowTitles(int pane);
    virtual void OnCornerClick() {}
    virtual void OnCornerCtrlClick() {}
    virtual bool IsColumnSortable(int column) { return false; }
    virtual bool IsColumnFilterable(int column) { return false; }
    virtual bool IsColumnSearchable(int column) { return false; }
    virtual bool HasColumnMenu() { return true; }
    virtual void SetColumnWidth(int column, int width) {}
    virtual void SetRowHeight(int row, int height) {}
    virtual void SetColumnTitle(int column, const std::string& text) {}
    virtual bool MoveColumn(int from, int to) { return false; }
    virtual bool MoveRow(int from, int to) { return false; }
    virtual std::string GetColumnTitle(int column);
    virtual std::string GetRowTitle(int pane, int row) { return {}; }
    virtual bool HasGridLines() { return true; }
    virtual void BeginDrawRow(QPainter& dc, int pane, int row) {}
    virtual void DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect);
    virtual void DrawTitleCell(QPainter& dc, int pane, int column, int row, const QRect& rect,
                               const std::string& text);
    virtual bool IsCellSelected(int pane, int column, int row) { return false; }
    virtual void UpdateScrollBar(int direction) {}
    virtual void UpdateRowScrollPos(int pane) {}
    // point is null for a click made by the keyboard.
    virtual bool ClickCell(int pane, int column, int row, int hitCode, const QPoint* point) { return false; }
    virtual void BeginEdit(int pane, int column, int row) {}
    virtual void InvalidateCell(int pane, int column, int row);
    virtual void ApplyLayout();
    virtual void SnapshotSelection();
    virtual void RepaintSelectionChanges();
    virtual void OnCellMouseDown(int pane, int row, int column) {}
    virtual void DrawSelectionMark(QPainter& dc, const QRect& rect, bool on);
    virtual void OnInsertKey() {}
    virtual void OnDeleteKey() {}
    virtual void RecalcLayout();
    virtual void OnInitialUpdate() {}
    // The scroll bars' actions, with the codes of XArrayRows (vertical) and
    // of the horizontal bars (0 line left, 1 line right, 2 page left, 3 page
    // right, 4/5 thumb, 6 left end, 7 right end).
    virtual void OnVScroll(int band, int code, int position) {}
    virtual void OnHScroll(int side, int code, int position) {}
    // A right button press (also the long press on a column title).
    virtual void OnRightButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {}
    // Keys the grid handles; false hands the key to the default handling.
    virtual bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) { return false; }
    virtual void OnWheel(int delta) {}

    // The left press of Part of the grid, public for the split handles and tests.
    void LeftButtonDown(QPoint point, Qt::KeyboardModifiers modifiers);
    void TrackMouse(QPoint point);
    void LeftButtonUp(QPoint point, Qt::KeyboardModifiers modifiers);

    // How long a still press on a movable column title waits before it
    // opens the column menu.
    static constexpr int kLongPressMs = 3000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

    int BarThickness() const;
    void PaintPane(QPainter& dc, int pane, const QRect& update);

private:
    enum class DragKind { None, ColumnSplit, RowSplit, ColumnWidth, RowHeight, MoveColumn, MoveRow };
    struct Drag {
        DragKind kind = DragKind::None;
        int pane = 0;
        int index = 0;        // column or row being sized or moved
        QPoint press;         // where the button went down
        QPoint current;       // where the mouse is
        int origin = 0;       // left (top) edge of the sized cell
        int min = 0, max = 0; // where the mouse may take the line
        int grab = 0;         // offset of the press inside a moved cell
        bool both = false;    // a width and a height at a shared corner
    };
    void UpdateCursor(QPoint point, Qt::KeyboardModifiers modifiers);
    void EndDrag();
    void OnLongPress();
    void PaintRubberBand(QPainter& dc);
    void ConnectBar(QScrollBar* bar, int id);

    std::array<QScrollBar*, 4> m_pBars{};
    QWidget* m_pSizeBox = nullptr;
    XBlackHandle* m_pColumnHandle = nullptr;
    XBlackHandle* m_pRowHandle = nullptr;
    QFont m_font;
    bool m_bEmbedded = false;
    bool m_bInitialised = false;
    Drag m_drag;
    QTimer* m_pLongPress = nullptr;
    // One byte per visible cell of each pane, taken before a selection change.
    struct Snapshot {
        int firstColumn = 0, firstRow = 0, columns = 0, rows = 0;
        std::vector<std::uint8_t> cells;
    };
    std::array<Snapshot, 4> m_snapshots{};
    bool m_bSnapshot = false;
};
