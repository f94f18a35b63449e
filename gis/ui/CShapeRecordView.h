// The field grid of one GIS attribute table: one row per field description,
// in field order, under the record "SHAPE". Fields are copied, cut and
// pasted through the clipboard as the site's field lists, and dragged out;
// they change only through the field editor, never in place.
//
// The view lives as long as its window; the table and the document outlive it.
#pragma once

#include "document/XDocumentView.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class CShapeAttributeDesc;
class CShapeRecordDesc;

class CShapeRecordView : public KestArrayView, public XDocumentView {
public:
    static constexpr int kViewKind = 843;
    static constexpr const char* kClassName = "CShapeRecordView";
    enum : int {
        kAjouterChamp = 56429,
        kSupprimerChamps = 56430,
        kModifierChamp = 56431,
        kRedessiner = 6703,
        kImprimerStations = 6979,
    };
    static constexpr unsigned kPrintStations = 6086;
    static constexpr const char* kCommandScope = "CShapeRecordView";

    explicit CShapeRecordView(CKestDoc* doc, QWidget* parent = nullptr);
    ~CShapeRecordView() override;

    // The six default columns the layout lacks; how many were added.
    int CreateDefaultColumns();
    // Shows the table's fields (none for a null table).
    void SetTable(CShapeRecordDesc* table);
    CShapeRecordDesc* GetTable() const { return m_pTable; }

    // A new field (type text, editable) given to the field editor, inserted
    // at the index on OK (brought into 0..count); false without a table or
    // when the editor was cancelled.
    bool InsertField(int index);
    bool InsertRowAt(int index) override { return InsertField(index); }
    // The current row's field given to the field editor; a beep without one.
    void EditCurrentField();
    // The field editor (the field dialog unless replaced); true on OK.
    // Without one no field is inserted or edited.
    using FieldEditor = std::function<bool(CShapeAttributeDesc& field, QWidget* parent)>;
    static FieldEditor SetFieldEditor(FieldEditor editor);

    // The field of a record of the table, or none.
    CShapeAttributeDesc* GetRowField(int record) const;
    int GetCurrentRecord() const;
    // The selected records holding a field, in selection order (the current
    // one when nothing is marked).
    std::vector<int> SelectedRecords() const;

    // One line per selected field, cut once the text passes 32,500 characters.
    std::string GetSelectionText() override;
    void CopyToClipboard() override { CopySelection(false); }
    void CopySelection(bool cut);
    // The clipboard's fields at the current row, in the clipboard's order
    // (appended without a current row); false when it holds none.
    bool Paste();
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    // Insert after the current row, delete the selection (confirmed), edit
    // the current field, redraw, and the station list's print.
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    std::vector<std::string> CommandScopes() const override;
    // Another view's change of a field table redraws every row.
    void OnUpdate(const void* sender, int hint, const void* object) override;
    CKestDoc* Document() const { return m_pKestDoc; }

    void DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect) override;
    // Fields are not edited in place: nothing is stored.
    bool EndCellEdit() override;
    void SetDocumentModified(bool modified) override;
    // A drag carries the selected fields; the table keeps its own.
    std::string GetDragBytes(int record) override;
    bool DropRows(platform::Archive&) override { return false; }

    // The text of a field's type column: the GDAL subtype name for a subtype,
    // else the type name.
    static std::string TypeText(const CShapeAttributeDesc& field);
    // The field as one line: name, width, precision, editable bit, default,
    // each followed by a tab.
    static void AppendFieldText(const CShapeAttributeDesc& field, std::string& out);

    // How many times every row was redrawn.
    int RedrawCount() const { return m_nRedraws; }

private:
    class FieldRows;
    void RedrawAll();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:

    CKestDoc* m_pKestDoc;
    XDico m_dico;
    CShapeRecordDesc* m_pTable = nullptr;
    std::unique_ptr<FieldRows> m_pFieldRows;
    std::string m_strClipboardFormat;
    int m_nRedraws = 0;
};
