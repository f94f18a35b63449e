/*
 * Shows the fields of one GIS attribute table as grid rows and turns the user's commands into
 * changes of that table. SetTable wraps the table in a row array that the base grid reads and
 * reorders; new and changed fields pass through one replaceable editor function. Copy, cut and
 * drag serialize the selected fields through CKestSrvrItem, and Paste reads them back. A record
 * number is the field's index in m_arrAttributes. With a document, structural changes go through
 * it, and without one they are made directly on the table.
 */
#include "gis/ui/CShapeRecordView.h"

#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "document/ShapeTableEdits.h"
#include "gis/ShapeFieldTypes.h"
#include "gis/ui/CShapeAttributConnaissances.h"
#include "grids/XWorkSheetRsc.h"
#include "grids/ui/ArrayClipboard.h"
#include "platform/gui/Beep.h"
#include "platform/text/Text.h"
#include "reports/ui/ReportCommands.h"
#include "settings/CShapeAttributeDesc.h"
#include "settings/CShapeRecordDesc.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned kMbError = 0x10;
constexpr std::size_t kMaxSelectionText = 32500;

// Panes 0 and 1 share band 0, and panes from 2 up share band 2. DrawCell needs the band to know
// which record its first row shows.
int BandOf(int pane) {
    return pane >= 2 ? 2 : 0;
}

// Qt stacks override cursors, so each set needs one restore. The destructor gives it on every way
// out of the scope, early returns included.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

struct FieldColumn {
    const char* title;
    const char* variable;
    int width;
};

constexpr FieldColumn kColumns[] = {{"Nom", "SHP_NOM", 101},      {"Type", "SHP_TYPE", 71},
                                    {"Taille", "SHP_TAILLE", 51}, {"Décimales", "SHP_DECIMAL", 51},
                                    {"Editable", "SHP_EDITABLE", 21}, {"Défaut", "SHP_DEFAUT", 251}};

// The one editor shared by all views. It is built on the first call, so replacing it does not
// depend on the order in which static objects are initialised.
CShapeRecordView::FieldEditor& FieldEditorSlot() {
    static CShapeRecordView::FieldEditor editor = [](CShapeAttributeDesc& field, QWidget* parent) {
        // The formulas of the default see the records of the grid's site.
        const auto* view = dynamic_cast<const CShapeRecordView*>(parent);
        // The parent is the view when the call comes from InsertField or EditCurrentField; with
        // another parent the editor gets no document.
        return EditShapeField(field, parent, view ? view->Document() : nullptr);
    };
    return editor;
}

} // namespace

// The table's field array as rows; the view swaps it when the table changes.
// With a site, a removed or moved field takes the values of its records
// along, so that no record keeps a value of a field that is gone.
class CShapeRecordView::FieldRows : public XRowArray {
public:
    // Neither pointer is owned. With a null table the count is 0, and the methods below return
    // before they touch the table.
    FieldRows(CKestDoc* doc, CShapeRecordDesc* table) : m_pDoc(doc), m_pTable(table) {}
    std::size_t GetCount() const override { return m_pTable ? m_pTable->m_arrAttributes.size() : 0; }
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        // The index is checked before the slot is read, and an empty slot is refused like an index
        // past the end.
        return index < GetCount() && m_pTable->m_arrAttributes[index] &&
               dico.SetCategory(category.c_str(), m_pTable->m_arrAttributes[index].get()) != 0;
    }
    // Each entry of the order is the old index of the field that lands there: fields A, B, C with
    // the order 2, 0, 1 become C, A, B. An order of another length than the field list is ignored.
    void Reorder(const std::vector<std::size_t>& order) override {
        if (!m_pTable || order.size() != GetCount()) return;
        if (m_pDoc) {
            ReorderShapeFields(*m_pDoc, *m_pTable, order);
            return;
        }
        auto& fields = m_pTable->m_arrAttributes;
        std::vector<std::unique_ptr<CShapeAttributeDesc>> reordered;
        for (std::size_t i : order)
            if (i < fields.size() && fields[i]) reordered.push_back(std::move(fields[i]));
        if (reordered.size() == order.size()) fields = std::move(reordered);
    }
    void RemoveRow(std::size_t index) override {
        if (index >= GetCount()) return;
        if (m_pDoc)
            RemoveShapeField(*m_pDoc, *m_pTable, index);
        else
            m_pTable->m_arrAttributes.erase(m_pTable->m_arrAttributes.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void MoveRow(std::size_t from, std::size_t to) override {
        if (from >= GetCount()) return;
        if (m_pDoc) {
            MoveShapeField(*m_pDoc, *m_pTable, from, to);
            return;
        }
        auto& fields = m_pTable->m_arrAttributes;
        // The target counts positions after the removal. With A, B, C, D, moving 0 to 2 first
        // leaves B, C, D and then gives B, C, A, D. A target past the end puts the field last,
        // since the shortened size bounds it.
        auto field = std::move(fields[from]);
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(from));
        fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(std::min(to, fields.size())), std::move(field));
    }

private:
    CKestDoc* m_pDoc;
    CShapeRecordDesc* m_pTable;
};

CShapeRecordView::CShapeRecordView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "SHAPE", nullptr, parent), m_pKestDoc(doc) {
    SetDictionary(&m_dico);
    SetCategory("SHAPE");
    SetViewClassName(kClassName);
    setObjectName(kClassName);
    SetDocument(doc);
    // A row array without a table gives the grid zero rows to show until SetTable is called.
    m_pFieldRows = std::make_unique<FieldRows>(doc, nullptr);
    SetArray(m_pFieldRows.get());
    m_strClipboardFormat = CKestSrvrItem::FormatName(CKestSrvrItem::ShapeData);
    SetClipboardFormat(m_strClipboardFormat);
    setAcceptDrops(true);
    CreateDefaultColumns();
    if (doc) doc->AddView(this);
}

CShapeRecordView::~CShapeRecordView() {
    if (m_pKestDoc) m_pKestDoc->RemoveView(this);
}

int CShapeRecordView::CreateDefaultColumns() {
    int added = 0;
    // Only a result below -1 counts as a missing column, so a second call adds nothing that is
    // already there. The layout is applied again only when a column was really added.
    for (const FieldColumn& c : kColumns)
        if (FindColumn(c.variable) < -1 && AddColumn(c.title, c.variable, "", "", c.width, kColShown | kColNotEditable))
            ++added;
    if (added > 0) ApplyLayout();
    return added;
}

void CShapeRecordView::SetTable(CShapeRecordDesc* table) {
    m_pTable = table;
    // The new rows stay in a local until SetArray has switched the grid over. Assigning the member
    // first would destroy the old array while the grid still points to it.
    auto rows = std::make_unique<FieldRows>(m_pKestDoc, table);
    // Marks are record numbers of the table shown before and would select unrelated fields in the
    // new one.
    m_rows.ClearMarkedRows();
    SetArray(rows.get());
    m_pFieldRows = std::move(rows);
    // Every field changes through the field editor only.
    if (XWorkSheetRsc* layout = Layout())
        for (const FieldColumn& c : kColumns)
            if (const int index = layout->FindColumn(c.variable); index >= 0)
                layout->Column(static_cast<std::size_t>(index)).flags |= kColNotEditable;
    RedrawAll();
}

// The swap leaves the former editor in the parameter, which is returned, so a caller can put it
// back later. An empty function turns inserting and editing off.
CShapeRecordView::FieldEditor CShapeRecordView::SetFieldEditor(FieldEditor editor) {
    std::swap(FieldEditorSlot(), editor);
    return editor;
}

bool CShapeRecordView::InsertField(int index) {
    if (!m_pTable) return false;
    // The field stays outside the table until the editor returns true, so a cancelled dialog
    // leaves the table as it was.
    auto field = std::make_unique<CShapeAttributeDesc>("", kShapeString);
    if (!FieldEditorSlot() || !FieldEditorSlot()(*field, this)) return false;
    // Only the lower bound is applied here: -1 becomes 0, while an index past the end is passed on
    // unchanged.
    const std::ptrdiff_t at = std::max(index, 0);
    if (m_pKestDoc)
        m_pKestDoc->InsertShapeField(*m_pTable, at, std::move(field));
    else
        m_pTable->InsertField(at, std::move(field));
    SetDocumentModified(true);
    RedrawAll();
    return true;
}

void CShapeRecordView::EditCurrentField() {
    CShapeAttributeDesc* field = GetRowField(GetCurrentRecord());
    if (!field) {
        platform::Beep();
        return;
    }
    // The editor gets the table's own field and not a copy, so what it writes is in the table at
    // once.
    if (FieldEditorSlot()) FieldEditorSlot()(*field, this);
    RedrawAll();
}

void CShapeRecordView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (GetRowField(GetCurrentRecord())) {
        EditCurrentField();
        event->accept();
        return;
    }
    KestArrayView::mouseDoubleClickEvent(event);
}

// The bounds check that the other methods rely on. The table owns the field returned, so the
// pointer holds only until that field is removed.
CShapeAttributeDesc* CShapeRecordView::GetRowField(int record) const {
    if (!m_pTable || record < 0 || static_cast<std::size_t>(record) >= m_pTable->m_arrAttributes.size())
        return nullptr;
    return m_pTable->m_arrAttributes[static_cast<std::size_t>(record)].get();
}

int CShapeRecordView::GetCurrentRecord() const {
    return EditOrCurrentRecord();
}

// The filter drops records without a field. The callers below therefore dereference GetRowField
// without a further test.
std::vector<int> CShapeRecordView::SelectedRecords() const {
    return MarkedOrCurrentRecords([this](int record) { return GetRowField(record) != nullptr; });
}

std::string CShapeRecordView::TypeText(const CShapeAttributeDesc& field) {
    return ShapeFieldTypeName(field.m_nFieldType, field.m_nSubType);
}

void CShapeRecordView::AppendFieldText(const CShapeAttributeDesc& field, std::string& out) {
    // The longest numbers fit easily: two ints of up to 11 characters, one digit, three tabs and
    // the end mark make 27 bytes. Only bit 0 of m_nEditable counts, so 3 prints 1 and 2 prints 0.
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d\t%d\t%d\t", field.m_nWidth, field.m_nDecimals,
                  (field.m_nEditable & 1) ? 1 : 0);
    out += field.m_strName;
    out += '\t';
    out += numbers;
    out += field.m_strDefault;
    out += '\t';
}

std::string CShapeRecordView::GetSelectionText() {
    std::string text;
    for (int record : SelectedRecords()) {
        if (!text.empty()) text += '\n';
        AppendFieldText(*GetRowField(record), text);
        // The test comes after the append, so the last line is whole and the text may pass the
        // limit by up to that line.
        if (text.size() > kMaxSelectionText) break;
    }
    return text;
}

void CShapeRecordView::CopySelection(bool cut) {
    std::vector<const platform::Serializable*> fields;
    for (int record : SelectedRecords())
        fields.push_back(GetRowField(record));
    // With nothing selected the clipboard keeps what it holds, and a cut deletes nothing.
    if (fields.empty()) return;
    PutRecordsOnClipboard(m_strClipboardFormat,
                          CKestSrvrItem(m_pKestDoc, CKestSrvrItem::ShapeData, fields).GetClipboardData(),
                          GetSelectionText());
    // The fields must be serialized before this point, because the pointers gathered above do not
    // outlive the deletion.
    if (cut) DeleteSelection(true);
}

bool CShapeRecordView::Paste() {
    std::string bytes;
    if (!m_pTable || !ClipboardRecords(m_strClipboardFormat, bytes)) return false;
    WaitCursor wait;
    std::vector<std::unique_ptr<CShapeAttributeDesc>> fields;
    std::string error;
    // All fields are read before the first is inserted, so unreadable bytes leave the table
    // unchanged.
    if (!CKestSrvrItem::ReadShapeFields(bytes, fields, error)) {
        XMessageBox(kMbError, "%s", error.c_str());
        return false;
    }
    // Each field goes after the one pasted before it, so the clipboard's
    // order is kept; without a current row they are appended.
    const int current = GetCurrentRecord();
    std::ptrdiff_t at = current >= 0 ? current : static_cast<std::ptrdiff_t>(m_pTable->m_arrAttributes.size());
    for (std::unique_ptr<CShapeAttributeDesc>& field : fields) {
        // The document widens the records of its GIS and coded objects too.
        const std::size_t placed = m_pKestDoc ? m_pKestDoc->InsertShapeField(*m_pTable, at, std::move(field))
                                              : m_pTable->InsertField(at, std::move(field));
        // The place comes from the insertion's result and not from the index asked for. With
        // current row 1, two fields land at 1 and 2, and the field that was in row 1 ends in row
        // 3.
        at = static_cast<std::ptrdiff_t>(placed) + 1;
    }
    SetDocumentModified(true);
    RedrawAll();
    return true;
}

bool CShapeRecordView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (Ctrl(modifiers)) {
        if (key == Qt::Key_C || key == Qt::Key_Insert) {
            CopySelection(false);
            return true;
        }
        if (key == Qt::Key_X) {
            CopySelection(true);
            return true;
        }
        // The key counts as handled even when Paste finds nothing to insert.
        if (key == Qt::Key_V) {
            Paste();
            return true;
        }
    }
    return KestArrayView::OnKeyDown(key, modifiers);
}

namespace {

// A command needs an entry here and a case in OnCommand's switch. An entry without a case ends in
// the default branch, which declines it.
const XCommandTable kFieldCommands(CShapeRecordView::kCommandScope, XCommandTable::kView,
                                   {CShapeRecordView::kAjouterChamp, CShapeRecordView::kSupprimerChamps,
                                    CShapeRecordView::kModifierChamp, CShapeRecordView::kRedessiner,
                                    CShapeRecordView::kImprimerStations});

} // namespace

std::vector<std::string> CShapeRecordView::CommandScopes() const {
    return {kCommandScope, KestArrayView::kCommandScope};
}

// The table decides first: kPass leaves the command to the base grid, kProbe answers true without
// running anything, and kRun goes on to the switch. Cases that break reach the common redraw at
// the end; those that return have no need of it.
bool CShapeRecordView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    switch (kFieldCommands.Take(platform::CommandId(wParam))) {
    case XCommandTake::kPass:
        return KestArrayView::OnCommand(wParam, sender);
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    switch (static_cast<int>(platform::CommandId(wParam))) {
    case kAjouterChamp:
        InsertRowAfterCurrent();
        break;
    case kSupprimerChamps:
        DeleteSelection(true);
        break;
    case kModifierChamp:
        EditCurrentField();
        return true;
    // The redraw after the switch is all this command does.
    case kRedessiner:
        break;
    case kImprimerStations:
        RunReportCommand(kPrintStations, m_pKestDoc, this);
        return true;
    default:
        kFieldCommands.Decline(platform::CommandId(wParam));
        return false;
    }
    RedrawAll();
    return true;
}

void CShapeRecordView::OnUpdate(const void* sender, int hint, const void*) {
    // The view's own changes are skipped because its methods redraw by themselves.
    if (hint == kViewKind && sender != this) RedrawAll();
}

void CShapeRecordView::DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect) {
    const XWorkSheetColumn* c = GetColumn(column);
    const bool type = c && platform::text::EqualsNoCase(c->variable, "SHP_TYPE");
    const bool editable = c && platform::text::EqualsNoCase(c->variable, "SHP_EDITABLE");
    if (row >= 0 && (type || editable)) {
        // The row counts from the first record of the pane's band: with first record 20, row 3 is
        // record 23.
        const CShapeAttributeDesc* field = GetRowField(m_rows.GetFirstRecord(BandOf(pane)) + row);
        if (field) {
            dc.fillRect(rect, dc.background());
            dc.setPen(Qt::black);
            // Type and editable bit are stored as numbers, so their cells are drawn here as text.
            // Other columns, negative rows and rows without a field go to the base grid.
            const std::string text = type ? TypeText(*field) : (field->m_nEditable & 1) ? "O" : "N";
            dc.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(text));
            return;
        }
    }
    KestArrayView::DrawCell(dc, pane, column, row, rect);
}

bool CShapeRecordView::EndCellEdit() {
    if (!GetRowField(EditRecord())) platform::Beep();
    return false;
}

// Setting and clearing are not symmetrical: true raises both flags of the document, while false
// clears m_bDataModified alone and leaves the document's own modified flag standing.
void CShapeRecordView::SetDocumentModified(bool modified) {
    if (!m_pKestDoc) return;
    if (modified) m_pKestDoc->SetModifiedFlag(true);
    m_pKestDoc->m_bDataModified = modified;
}

// The record under the mouse is ignored. The drag carries the whole selection, in the same bytes
// as CopySelection puts on the clipboard.
std::string CShapeRecordView::GetDragBytes(int) {
    std::vector<const platform::Serializable*> fields;
    for (int record : SelectedRecords())
        fields.push_back(GetRowField(record));
    return CKestSrvrItem(m_pKestDoc, CKestSrvrItem::ShapeData, fields).GetClipboardData();
}

void CShapeRecordView::RedrawAll() {
    ++m_nRedraws;
    // The counts come first, so that the repaint asked for next works with the present number of
    // fields.
    UpdateRowCounts();
    update();
}
