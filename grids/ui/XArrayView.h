// The grid over one of the document's object arrays: one object per row, one
// column per dictionary variable. A row's object is made the current
// instance of the grid's category to draw or edit its cells; the cell
// editor is laid over the edited cell, Tab and Enter move it through the
// row and on to the next record, Escape ends it. A multi-line column is
// edited in a taller editor whose Up and Down first walk its lines and
// where Ctrl+Enter breaks the line. The top and bottom row
// bands each show a window of records; in multiple selection, rows are
// marked by click, Ctrl-click and Shift-click, and Delete removes the
// marked records after a question.
//
// An edit in progress is written back when it ends, also when the grid is
// destroyed; text the field cannot read leaves the object and the
// document's modified flag as they were.
#pragma once

#include "grids/XArrayRows.h"
#include "grids/ui/XListeViewEdit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class XDocFieldBook;
class GEntryField;
class QLineEdit;
class QMimeData;
class QPushButton;
class XDico;
struct XDicoVariable;
class XRowArray;
namespace platform {
class Archive;
class EditControl;
class MultiLineEdit;
} // namespace platform

class XArrayView : public XListeViewEdit {
public:
    // Multiple selection when multiple is set; rows given later with SetArray.
    XArrayView(const std::string& layoutName, XDico* dico, bool multiple, QWidget* parent = nullptr);
    ~XArrayView() override;

    void SetArray(XRowArray* rows);
    XRowArray* GetArray() const { return m_pRows; }
    void SetDocument(XDocFieldBook* doc) { m_pDoc = doc; }
    void SetDictionary(XDico* dico) { m_pDico = dico; }
    void SetCategory(std::string category) { m_category = category.substr(0, 19); }
    XDocFieldBook* GetDocument() const { return m_pDoc; }
    // For a grid in a dialog: the document and the rows, then the control's place.
    void AttachToControl(QWidget* control, XDocFieldBook* doc, XRowArray* rows);
    const std::string& Category() const { return m_category; }
    XArrayRows& Rows() { return m_rows; }
    int EditRecord() const;
    // The record being edited, else the current one (-1 for none).
    int EditOrCurrentRecord() const;
    // The marked records of a multiple selection, else the current record;
    // keep (when given) tells which of them count, else every mark and a
    // current record that exists.
    std::vector<int> MarkedOrCurrentRecords(const std::function<bool(int)>& keep = nullptr) const;
    // Sticky modifiers of the touch layout.
    bool m_bStickyCtrl = false;
    bool m_bStickyShift = false;

    // XGridGeometry, XListeView, XListeViewRsc
    int GetRowHeight(int row) override;
    bool IsRowResizable(int row) override { return true; }
    void SetRowHeight(int row, int height) override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    void DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect) override;
    void DrawTitleCell(QPainter& dc, int pane, int column, int row, const QRect& rect,
                       const std::string& text) override;
    void RedrawPane(int pane, bool withTitleRow, bool withTitleColumn) override;
    bool IsCellSelected(int pane, int column, int row) override;
    void OnCornerClick() override;
    void OnCornerCtrlClick() override;
    // The rows of the first band as the grid draws them, onto pages of the
    // given rectangle (device units at dpi): the title row heads each page,
    // the columns shrink to the page's width. newPage starts the next page
    // and may refuse. The number of pages drawn.
    int PrintRows(QPainter& painter, const QRect& page, int dpi, const std::function<bool()>& newPage);
    void OnCellMouseDown(int pane, int row, int column) override;
    void UpdateScrollBar(int direction) override;
    void UpdateRowScrollPos(int pane) override;
    bool ClickCell(int pane, int column, int row, int hitCode, const QPoint* point) override;
    void OnInsertKey() override;
    void OnDeleteKey() override;
    void OnInitialUpdate() override;
    void OnVScroll(int band, int code, int position) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void RecalcLayout() override;

    virtual bool DrawCustomCell(const std::string& variable, QPainter& dc, int pane, int row,
                                const std::string& format, const QRect& rect);
    virtual void EndEdit(int pane, int column, int row);
    virtual void SelectRow(int band, int row);
    virtual bool ScrollRows(int band, int code, int amount);
    virtual int GetRowCount(int band) { return m_rows.GetRowCount(band); }
    virtual bool IsRowMarked(int band, int row) { return m_rows.IsRowMarked(band, row); }

    // Rows.
    virtual bool DeleteSelection(bool confirm);
    virtual bool InsertRowAfterCurrent();
    virtual bool InsertRowAt(int index) { return false; }
    virtual bool RemoveRow(int index);
    void SetDocumentModified(bool modified) override;
    virtual std::string GetSelectionText() { return {}; }
    virtual void CopyToClipboard();
    virtual void NotifyParent() {}

    // Dragging rows. The grid's clipboard format, as a MIME type; empty
    // refuses drops.
    void SetClipboardFormat(std::string mimeType);
    const std::string& GetClipboardFormat() const { return m_clipboardFormat; }
    // The data of a drag of the record (the table view's records in
    // archive form; none by default), marked as made by this program.
    virtual std::string GetDragBytes(int record) { return {}; }
    QMimeData* MakeDragData(int record);
    // Starts a drag of the record from this grid (a press on its row title
    // moved away).
    void StartRowDrag(int record);
    // The state of a drag from this grid, for a table view that runs the
    // drag itself: the record dragged, until EndRowDrag.
    void BeginRowDrag(int record);
    void EndRowDrag();
    // What a drop of this data at the point would do: Qt::IgnoreAction
    // when the grid does not take it.
    Qt::DropAction DropActionAt(const QMimeData* data, QPoint point, Qt::KeyboardModifiers modifiers);
    // Takes the dropped data at the point; false when it was refused.
    bool Drop(const QMimeData* data, QPoint point, Qt::KeyboardModifiers modifiers);
    // Reads the dropped records; by default moves the record dragged from
    // this grid to the drop place.
    virtual bool DropRows(platform::Archive& archive);
    bool IsDraggingFromHere() const { return m_bDragFromHere; }
    bool SelectRowObject(int index);
    void SetFirstRecord(int index);
    // Keeps the row counts of the bands in step with the array and the window.
    virtual void UpdateRowCounts();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Moves the editor by Tab (backwards with Shift+Tab) or Up/Down.
    void MoveEditor(bool backwards) override;
    void MoveEditorVertically(bool up) override;
    void OnEditorOpening() override;
    void StartEditing(int record, int column);
    void ScrollRecordIntoView(int record);
    bool Shift(Qt::KeyboardModifiers m) const { return m_bStickyShift || (m & Qt::ShiftModifier); }
    bool Ctrl(Qt::KeyboardModifiers m) const { return m_bStickyCtrl || (m & Qt::ControlModifier); }
    void CloseFrame();

    XRowArray* m_pRows = nullptr;
    XDocFieldBook* m_pDoc = nullptr;
    std::string m_category;
    XArrayRows m_rows;
    Qt::KeyboardModifiers m_clickModifiers;
    std::string m_clipboardFormat;
    bool m_bDragFromHere = false;
    int m_dragRecord = -1;
    int m_dropRecord = -1;
    int m_dragPressRecord = -1; // a press on a row title that may become a drag
    QPoint m_dragPress;
};
