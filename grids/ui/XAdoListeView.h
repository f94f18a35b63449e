// The editing grid over a database recordset instead of an object array.
//
// It never holds the table: each row band keeps the bookmark of its top
// record and the bookmarks of the rows it shows, and reaches a row by moving
// the recordset to its bookmark, which loads the bound variables the
// columns draw and edit through the dictionary. Drawing a band therefore
// costs one cursor move per row, whatever the size of the table. The
// vertical bars show the cursor's percent position; edits are written back
// with the recordset's Update; a column's search field filters the
// recordset with LIKE and reopens it.
//
// In multiple selection the marks are bookmarks, so a mark follows its
// record when the bands scroll.
#pragma once

#include "grids/data/CObVariant.h"
#include "grids/ui/XArrayView.h"
#include "settings/XTime.h"

#include <memory>
#include <string>
#include <vector>

class XAdoRecordset;

class XAdoListeView : public XArrayView {
public:
    XAdoListeView(const std::string& layoutName, XAdoRecordset* recordset, XDico* dico,
                  const char* reopenConnection = nullptr, QWidget* parent = nullptr);
    ~XAdoListeView() override;

    // Turns a dialog's control into this grid over the recordset, whose
    // variables the dictionary finds through the category.
    bool AttachToControl(QWidget* control, XAdoRecordset* recordset, const char* category);
    XAdoRecordset* GetRecordset() const { return m_pRecordset; }
    const CObVariant& GetTopBookmark(int band) const { return band < 2 ? m_upperTop : m_lowerTop; }
    // The commands 103 first, 104 next, 105 previous and 106 last record.
    bool OnNavigationCommand(int id);
    // The copy (ID_EDIT_COPY) and cut commands; enabled while rows are marked.
    bool CanCopy() const { return !m_marked.empty(); }
    const std::vector<CObVariant>& MarkedBookmarks() const { return m_marked; }

    // The virtual operations, in their slot order.
    virtual void RefreshKeepPosition();
    virtual CObVariant MoveToCurrentRow();
    virtual bool SetRecordset(XAdoRecordset* recordset);
    virtual bool GotoRowBookmark(const CObVariant& bookmark);
    virtual bool ResetRowWindows();
    virtual bool AddRecord() { return false; }
    virtual bool DeleteCurrentRecord();
    virtual int LoadRowWindow(int pane);
    virtual CObVariant MoveToRow(int pane, int row);
    virtual CObVariant GetRowBookmark(int pane, int row);
    virtual bool SearchColumn(const CObVariant& bookmark, const std::string& name, const std::string& text,
                              bool backward);
    virtual bool RecordFirst();
    virtual bool RecordLast();
    virtual bool RecordNext();
    virtual bool RecordPrevious();
    virtual bool RecordMove(long n);
    virtual bool RecordDelete();
    virtual bool RecordHasCurrent();
    virtual void OnRecordsetHook() {}
    virtual bool CanRequery(XAdoRecordset*) { return true; }
    void NotifyParent() override;
    virtual void SetSelectionMode(std::string format);
    virtual void OnDropDone() {}
    // What a drop brings in: nothing here, so no outside bytes are read.
    virtual int ImportDroppedData(platform::Archive&) { return 0; }
    virtual void CopyToClipboard(bool cut);
    virtual void PasteFromClipboard() {}

    // A document's update hint: only 0 (repaint) concerns a recordset grid.
    virtual void OnUpdate(const void* sender, int hint, const void* object);

    // XArrayView and its bases
    void OnInitialUpdate() override;
    void RedrawPane(int pane, bool withTitleRow, bool withTitleColumn) override;
    void OnCornerClick() override;
    int GetRowHeight(int row) override;
    void SetRowHeight(int row, int height) override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    void UpdateScrollBar(int direction) override;
    void UpdateRowScrollPos(int pane) override;
    void OnInsertKey() override;
    void OnDeleteKey() override;
    void LoadLayout(const std::optional<std::string>& name) override;
    void OnLayoutApplied() override;
    bool SearchIncremental(const std::string& variable, const std::string& text) override;
    bool SearchNext(const std::string& variable, const std::string& text) override;
    bool SearchPrevious(const std::string& variable, const std::string& text) override;
    virtual int NextEditableColumn(int column, bool backwards);
    bool EndCellEdit() override;
    void SelectRow(int band, int row) override;
    bool ScrollRows(int band, int code, int amount) override;
    int GetRowCount(int band) override;
    bool IsRowMarked(int band, int row) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool DeleteSelection(bool confirm) override;
    bool InsertRowAfterCurrent() override;
    bool DropRows(platform::Archive& archive) override;
    void UpdateRowCounts() override;

protected:
    bool CreateEditor(int pane, int column, int row) override;
    void BindEditorField(int column, XDicoVariable& record) override;
    void MoveEditor(bool backwards) override;
    void MoveEditorVertically(bool up) override;
    void closeEvent(QCloseEvent* event) override;
    // How many rows fit in the band's first pane.
    int FitRows(int band);
    std::vector<CObVariant>& BandRows(int band) { return band < 2 ? m_upperRows : m_lowerRows; }
    CObVariant& BandTop(int band) { return band < 2 ? m_upperTop : m_lowerTop; }
    bool OnRecord() const;
    void StoreEditedTime();
    void MarkRow(int band, int row, bool keepOthers);

    XAdoRecordset* m_pRecordset;
    std::string m_reopenConnection;
    bool m_bReopenConnection = false;
    CObVariant m_upperTop, m_lowerTop;
    std::vector<CObVariant> m_upperRows, m_lowerRows;
    const CObVariant m_empty;
    CObVariant m_dropBookmark;
    int m_rowHeight = 20;
    std::vector<CObVariant> m_marked;
    int m_dragEffect = 0;
    bool m_bMultiple = false;
    int m_navRow = -1; // the row NextEditableColumn stopped on
    // A column shown as "hh:mm" whose variable is not a time is edited
    // through this time, written back into the variable on the way out.
    XTime m_editTime;
    void* m_pTimeTarget = nullptr;
    int m_timeTargetType = 0;
};
