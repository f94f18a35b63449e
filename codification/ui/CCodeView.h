// The code table: one row per code of the document's codification, in its
// stored order, one column per field of the record "CODE" (and BLOCK of the
// code's main offset). Codes are edited in place, reordered by dragging a
// row, copied and pasted through the clipboard, inserted through the code
// creation dialog and opened by a double click. Rows are the codification's
// own codes: every change of the rows is a change of the codification.
//
// The view lives as long as its window; the document outlives it.
#pragma once

#include "codification/ui/CCodeViewHooks.h"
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
class CCreationIconeDialog;
class XPopupMenu;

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

    // The rows become the codes of the list, which the caller keeps (a
    // picker's share of the codification); none: the codification again.
    // The selection is cleared.
    void ShowCodeList(std::vector<CCode*>* codes);
    // The code of a record of the array, or none.
    CCode* GetRowCode(int record) const;
    // The selected codes in selection order (the current one without marks).
    std::vector<CCode*> GetSelectedCodes() const;
    // The records of those codes, in the same order.
    std::vector<std::uint32_t> SelectedRecords() const;
    CCode* GetCurrentCode() const;
    int GetCurrentRecord() const;
    // The offset bound to "DEPORT" by the last row binding.
    CDeport* GetBoundDeport() const { return m_pDeport; }
    // The light grey of the codes hidden from the selection boxes.
    static constexpr unsigned kHiddenRowColour = 0xDCDCDC;

    // --- The table's commands, its row menu and the codification's
    // verification (CCodeViewCommands.cpp) ---
    static constexpr const char* kCodeScope = "CCodeView";
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    std::vector<std::string> CommandScopes() const override;
    std::string PasteFormat() const override { return m_strClipboardFormat; }
    bool IsCommandEnabled(std::uint32_t id) const override;
    void RunCommand(std::uint32_t id);
    // The row menu, in its order; the commands of its own items are
    // kMenuSelectable, kMenuHidden, kMenuLabels and kMenuLegend.
    XPopupMenu BuildRowMenu() const;
    void ShowRowMenu(const QPoint& global);
    void OnGridRightClick(Qt::KeyboardModifiers modifiers, QPoint point) override;
    static constexpr int kMenuSelectable = -16;
    static constexpr int kMenuHidden = -17;
    static constexpr int kMenuLabels = -18;
    static constexpr int kMenuLegend = -19;
    // Makes the first code whose name starts with the text current; the
    // text seen last is kept, and the same text again does nothing.
    bool FindCode(const std::string& text);
    // The icons of the block codes drawn as the dialog chose; how many
    // files were written.
    int CreateBlockIcons(const CCreationIconeDialog& choice);
    // The legend of the selected codes in the drawing, a picture and a
    // line of text per code with an icon; how many codes were placed.
    int GenerateCodeList();
    // The seams to the windows and operations of the folders above.
    static CCodeViewHooks SetHooks(CCodeViewHooks hooks);
    static const CCodeViewHooks& Hooks();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class DocRows;
    class ListRows;
    // A row's code bound: its main offset to "DEPORT", its kind text rebuilt.
    void BindRow(XDico& dico, CCode* code);
    void RedrawAll();
    void OnFindSymbol();
    void OnRenameCode();
    void OnLayers(std::uint32_t id);
    void OnRenameLayers();
    void OnStyles(std::uint32_t id);
    void OnAssociatedCode();
    void OnAttributeBlock();
    void OnThemeOrClass(bool theme);
    void OnComment();
    void OnPolylineWidth();
    void OnTable();
    void OnVerify();
    void OnBlockIcons();

    CKestDoc* m_pKestDoc;
    XDico m_dico;
    std::unique_ptr<DocRows> m_pDocRows;
    std::vector<CCode*>* m_pCodeList = nullptr;
    std::unique_ptr<ListRows> m_pListRows;
    CDeport* m_pDeport = nullptr;
    std::string m_strClipboardFormat;
};
