// The code table: one row per code of the document's codification, in its
// stored order, one column per field of the record "CODE" (and BLOCK of the
// code's main offset). Codes are edited in place, reordered by dragging a
// row, copied and pasted through the clipboard, inserted through the code
// creation dialog and opened by a double click. Rows are the codification's
// own codes: every change of the rows is a change of the codification.
//
// The view lives as long as its window; the document outlives it.
#pragma once

#include "document/XDocumentView.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <memory>
#include <string>
#include <vector>

class CCode;
class CDeport;
class CKestDoc;

class CCodeView : public KestArrayView, public XDocumentView {
public:
    static constexpr int kViewKind = 520;
    static constexpr const char* kClassName = "CCodeView";
    static constexpr int kHintSorted = 48;
    static constexpr int kHintRemoved = 49;

    explicit CCodeView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CCodeView() override;

    // The columns of the record "CODE" the layout lacks, and the sortable
    // bit on the named columns; the count of columns added and flags set.
    int DefineColumns();

    // XDocumentView
    void OnUpdate(const void* sender, int hint, const void* object) override;

    void OnInitialUpdate() override;
    void BeginDrawRow(QPainter& dc, int pane, int row) override;
    void DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect) override;
    bool EndCellEdit() override;
    std::string GetSelectionText() override;
    bool InsertRowAt(int index) override;
    void SetDocumentModified(bool modified) override;
    void CopyToClipboard() override { CopyToClipboard(false); }
    void CopyToClipboard(bool cut);
    // The codes of the clipboard after the current row, in the clipboard's
    // order; false when it holds none.
    bool PasteFromClipboard();
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    std::string GetDragBytes(int record) override;

    // The code of a record of the array, or none.
    CCode* GetRowCode(int record) const;
    // The selected codes in selection order (the current one without marks).
    std::vector<CCode*> GetSelectedCodes() const;
    CCode* GetCurrentCode() const;
    int GetCurrentRecord() const;
    // The offset bound to "DEPORT" by the last row binding.
    CDeport* GetBoundDeport() const { return m_pDeport; }
    // The light grey of the codes hidden from the selection boxes.
    static constexpr unsigned kHiddenRowColour = 0xDCDCDC;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Rows;
    void RedrawAll();

    CKestDoc* m_pKestDoc;
    XDico m_dico;
    std::unique_ptr<Rows> m_pDocRows;
    CDeport* m_pDeport = nullptr;
    std::string m_strClipboardFormat;
};
