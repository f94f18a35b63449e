/*
 * Shows codes as the rows of a sheet and lets the user edit, insert, copy and paste them. The rows
 * come from the codification's own array or, after ShowCodeList, from a list supplied by the
 * caller; both row sources end in BindRow, which binds the data that belongs to a code besides its
 * own members. Drawing, selection and editing turn a record number into a code through GetRowCode,
 * which follows the same choice of source. The view is registered with the drawing from
 * construction to destruction and refreshes itself on the hints it receives.
 */
#include "codification/ui/CCodeView.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/CodeNames.h"
#include "document/CKestSrvrItem.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "grids/ui/ArrayClipboard.h"
#include "platform/gui/Beep.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kMbError = 0x10;
constexpr unsigned kMbInformation = 0x40;

// The row band of a pane: panes 0 and 1 show the top band, 2 and 3 the bottom one.
int BandOf(int pane) {
    return pane >= 2 ? 2 : 0;
}

// Shows the wait cursor for the life of the object, so an early return also restores it. Qt stacks
// override cursors, so each set needs exactly one restore.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A column the view provides by default. The variable is the key by which DefineColumns looks for
// an existing column, and the title is a text number that GetString resolves when the column is
// added.
struct CodeColumn {
    const char* variable;
    std::uint32_t title;
    int width;
    const char* format;
    std::uint32_t flags;
};

// clang-format off
constexpr CodeColumn kColumns[] = {
    {"CODE", 58918, 51, "", 0x1001},          {"TYPE", 25125, 91, "", 0x1001},
    {"CLASSE", 58919, 91, "", 0x1001},        {"THEME", 58920, 91, "", 0x1001},
    {"DESCRIPTION", 58921, 150, "", 0x1001},  {"BLOCK", 58922, 91, "", 0x0021},
    {"SYMBATTRIBUT", 57854, 91, "", 0x1021},  {"CODEASSOCIE", 57855, 91, "", 0x0021},
    {"TABLE", 25358, 91, "", 0x0021},         {"STYLENUMERO", 25328, 91, "", 0x1021},
    {"STYLEALTI", 25329, 91, "", 0x1021},     {"PLANPOINT", 25330, 91, "", 0x1021},
    {"PLANNUMERO", 25331, 91, "", 0x1021},    {"PLANALTI", 25332, 91, "", 0x1021},
    {"PLANATTRIBUT", 25333, 91, "", 0x1021},  {"COULEURPOINT", 25334, 91, "0", 0x1001},
    {"COULEURNUMERO", 25335, 91, "0", 0x1001}, {"COULEURALTI", 25336, 91, "0", 0x1001},
};
// clang-format on
constexpr const char* kSortable[] = {"CODE",        "TYPE",         "CLASSE", "THEME",
                                     "DESCRIPTION", "SYMBATTRIBUT", "BLOCK"};

} // namespace

// The codification's codes as rows: binding a row also binds its main
// offset to "DEPORT" and rebuilds its kind text.
class CCodeView::DocRows : public XObjectRows<XObArray<CCode>, CCode> {
public:
    DocRows(XObArray<CCode>& codes, CCodeView& view) : XObjectRows(codes), m_codes(codes), m_view(view) {}
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        // The base class binds the code itself first; if it refuses the index, no offset is bound
        // either.
        if (!XObjectRows::SelectRowObject(dico, category, index)) return false;
        m_view.BindRow(dico, m_codes.GetAt(static_cast<std::ptrdiff_t>(index)));
        return true;
    }

private:
    XObArray<CCode>& m_codes;
    CCodeView& m_view;
};

// A picker's own list of the codification's codes, bound as the table's rows.
class CCodeView::ListRows : public XPointerRows<CCode> {
public:
    // Only a reference to the caller's vector is kept, so the vector must outlive this object.
    ListRows(std::vector<CCode*>& codes, CCodeView& view)
        : XPointerRows(codes), m_codes(codes), m_view(view) {}
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        if (!XPointerRows::SelectRowObject(dico, category, index)) return false;
        m_view.BindRow(dico, m_codes[index]);
        return true;
    }

private:
    std::vector<CCode*>& m_codes;
    CCodeView& m_view;
};

void CCodeView::BindRow(XDico& dico, CCode* code) {
    // Kinds from 4 up have no offset bound here: m_pDeport and the "DEPORT" category stay as they
    // were, and the user hears a beep.
    if (code->m_nType >= 4) {
        platform::Beep();
        return;
    }
    m_pDeport = code->GetDeport(0);
    dico.SetCategory("DEPORT", m_pDeport);
    code->UpdateTypeText();
}

// Shows the given codes, or those of the codification again when the pointer is null. The vector
// is used in place, not copied, so the caller must keep it alive while it is shown. Marks are
// dropped because they are row numbers: row 5 of one source is another code in the other.
void CCodeView::ShowCodeList(std::vector<CCode*>* codes) {
    m_pCodeList = codes;
    m_pListRows = codes ? std::make_unique<ListRows>(*codes, *this) : nullptr;
    m_rows.ClearMarkedRows();
    SetArray(m_pListRows ? static_cast<XRowArray*>(m_pListRows.get()) : m_pDocRows.get());
}

CCodeView::CCodeView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "CODE", nullptr, parent), m_pKestDoc(doc) {
    SetDictionary(&m_dico);
    SetCategory("CODE");
    SetViewClassName(kClassName);
    setObjectName(kClassName);
    SetDocument(FieldBookOf(doc));
    // Without a document there is no row source, and the view starts on a null array.
    if (doc) m_pDocRows = std::make_unique<DocRows>(CodificationOf(doc)->m_arrCodes, *this);
    SetArray(m_pDocRows.get());
    m_strClipboardFormat = CKestSrvrItem::FormatName(CKestSrvrItem::Code);
    SetClipboardFormat(m_strClipboardFormat);
    setAcceptDrops(true);
    DefineColumns();
    // The drawing holds the view from here on; the destructor takes it out again.
    if (doc) DrawingOf(doc)->AddView(this);
}

CCodeView::~CCodeView() {
    // An edit still open is committed while the row sources and the document link exist. The
    // qualified call names the version that runs: within a destructor, an override in a derived
    // class is no longer reached.
    if (EditorModified()) CCodeView::EndCellEdit();
    if (m_pKestDoc) DrawingOf(m_pKestDoc)->RemoveView(this);
}

// Adds the default columns the layout lacks and makes the sortable ones sortable, also in a layout
// that already had them. Returns the number of changes, and a second call on a complete layout
// changes nothing and returns 0.
int CCodeView::DefineColumns() {
    int changed = 0;
    for (const CodeColumn& c : kColumns)
        if (FindColumn(c.variable) < -1 &&
            AddColumn(GetString(c.title), c.variable, c.format, "", c.width, c.flags))
            ++changed;
    if (XWorkSheetRsc* layout = Layout()) {
        for (const char* variable : kSortable) {
            const int record = layout->FindColumn(variable);
            if (record < 0) continue;
            XWorkSheetColumn& column = layout->Column(static_cast<std::size_t>(record));
            if (column.flags & kColSortable) continue;
            column.flags |= kColSortable;
            layout->SetModified();
            ++changed;
        }
    }
    if (changed) ApplyLayout();
    return changed;
}

void CCodeView::OnInitialUpdate() {
    // Chosen again here so that a list given by ShowCodeList before the first display stays in
    // use.
    SetArray(m_pListRows ? static_cast<XRowArray*>(m_pListRows.get()) : m_pDocRows.get());
    KestArrayView::OnInitialUpdate();
    FitColumnsToContent();
}

// After a sort the codification's codes are put in their stored order and the view's own sort is
// forgotten, since the rows now follow that order. After a removal only the layout and the rows
// are refreshed. Other hints are ignored.
void CCodeView::OnUpdate(const void*, int hint, const void*) {
    if (hint == kHintSorted) {
        if (XAppServices* app = GetAppServices())
            if (CKestDoc* current = app->GetCurrentDocument()) CodificationOf(current)->SortCodesByOrder();
        m_strSort.clear();
        ApplyLayout();
        RedrawAll();
    } else if (hint == kHintRemoved) {
        ApplyLayout();
        RedrawAll();
    }
}

void CCodeView::RedrawAll() {
    // Counted before the repaint is requested, so that the paint that follows works with the new
    // number of rows.
    UpdateRowCounts();
    update();
}

// The one place where a record number becomes a code. A caller's list goes before the
// codification, and a number outside the source gives null: with 3 codes, records -1 and 3 both
// do. Callers rely on this for blank rows and for a view without a current record.
CCode* CCodeView::GetRowCode(int record) const {
    if (m_pCodeList)
        return record >= 0 && record < static_cast<int>(m_pCodeList->size())
                   ? (*m_pCodeList)[static_cast<std::size_t>(record)]
                   : nullptr;
    if (!m_pKestDoc || !m_pRows || record < 0 || record >= CodificationOf(m_pKestDoc)->m_arrCodes.GetCount())
        return nullptr;
    return CodificationOf(m_pKestDoc)->m_arrCodes.GetAt(record);
}

int CCodeView::GetCurrentRecord() const {
    return EditOrCurrentRecord();
}

CCode* CCodeView::GetCurrentCode() const {
    return GetRowCode(GetCurrentRecord());
}

std::vector<CCode*> CCodeView::GetSelectedCodes() const {
    std::vector<CCode*> codes;
    // No null check is needed, because SelectedRecords asks only for records that GetRowCode can
    // resolve.
    for (std::uint32_t record : SelectedRecords())
        codes.push_back(GetRowCode(static_cast<int>(record)));
    return codes;
}

std::vector<std::uint32_t> CCodeView::SelectedRecords() const {
    std::vector<std::uint32_t> records;
    for (int record : MarkedOrCurrentRecords([this](int r) { return GetRowCode(r) != nullptr; }))
        records.push_back(static_cast<std::uint32_t>(record));
    return records;
}

void CCodeView::BeginDrawRow(QPainter& dc, int pane, int row) {
    KestArrayView::BeginDrawRow(dc, pane, row);
    // The row counts from the top of its band: with first record 40, row 2 is record 42.
    const CCode* code = GetRowCode(m_rows.GetFirstRecord(BandOf(pane)) + row);
    // Set after the base class so that this colour holds for the row. DrawCell also uses it to
    // blank a cell. A row without a code is white.
    dc.setBackground(code && code->TestOption(16) ? QColor(220, 220, 220) : QColor(Qt::white));
}

void CCodeView::DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect) {
    const XWorkSheetColumn* c = GetColumn(column);
    if (c && row >= 0 && platform::text::EqualsNoCase(c->variable, "SYMBATTRIBUT")) {
        const CCode* code = GetRowCode(m_rows.GetFirstRecord(BandOf(pane)) + row);
        // The attribute symbol means something only with the attribute option, so the cell is left
        // blank without it, even if the code still holds a value.
        if (code && !code->TestOption(CCode::kAttribut)) {
            dc.fillRect(rect, dc.background());
            return;
        }
    }
    KestArrayView::DrawCell(dc, pane, column, row, rect);
}

bool CCodeView::EndCellEdit() {
    CCode* code = GetRowCode(EditRecord());
    if (!code) {
        platform::Beep();
        return false;
    }
    // Copied before the base class commits, because the commit writes the typed text into the code
    // and the old values are needed for the comparisons and the undo below.
    const std::string theme = code->m_strTheme;
    const std::string name = code->m_strCode;
    if (!KestArrayView::EndCellEdit()) return false;
    // A code's name is also its icon's file name.
    if (code->m_strCode != name && !IsValidCodeName(code->m_strCode)) {
        // The text goes in as an argument of "%s", so a percent sign typed in the name is not read
        // as a format.
        XMessageBox(kMbInformation, "%s",
                    ("Nom de code invalide: " + code->m_strCode +
                     "\nSeuls les lettres sans accent, les chiffres et '_' sont permis.")
                        .c_str());
        // Only the name is put back. The edit still counts as ended and the method returns true.
        code->m_strCode = name;
    }
    // The typed theme may be new, or the old one may have lost its last code, so the application's
    // list is built again, but only after a change.
    if (code->m_strTheme != theme)
        if (XAppServices* app = GetAppServices())
            if (CKestDoc* current = app->GetCurrentDocument())
                app->SetThemeList(CodificationOf(current)->GetThemeList());
    return true;
}

// Setting marks both the drawing and the codification; clearing resets only the codification's
// flag, because the drawing may have other changes to save.
void CCodeView::SetDocumentModified(bool modified) {
    if (!m_pKestDoc) return;
    if (modified) DrawingOf(m_pKestDoc)->SetModifiedFlag(true);
    CodificationOf(m_pKestDoc)->m_bCodificationModified = modified;
}

bool CCodeView::InsertRowAt(int index) {
    // A picker's list holds a share of the codification: its row numbers
    // are no places in the codification.
    if (!m_pRows || !m_pKestDoc || m_pCodeList) return false;
    auto code = std::make_unique<CCode>(CodificationOf(m_pKestDoc));
    // Until the insertion below the new code belongs to the local pointer, so a cancelled dialog
    // discards it and leaves the codification unchanged.
    if (!code->EditNew()) return false;
    const std::ptrdiff_t count = CodificationOf(m_pKestDoc)->m_arrCodes.GetCount();
    // An index outside the array is brought to its nearest end: with 3 codes, -1 inserts at 0 and
    // 10 appends at 3. The array takes ownership.
    CodificationOf(m_pKestDoc)
        ->m_arrCodes.InsertAt(std::clamp<std::ptrdiff_t>(index, 0, count), std::move(code));
    DrawingOf(m_pKestDoc)->SetModifiedFlag(true);
    CodificationOf(m_pKestDoc)->m_bCodificationModified = true;
    RedrawAll();
    return true;
}

std::string CCodeView::GetSelectionText() {
    std::string text;
    for (const CCode* code : GetSelectedCodes()) {
        if (!text.empty()) text += '\n';
        std::string line;
        code->FormatExportLine(line);
        // Line ends are stripped from each export line and one '\n' is put between codes, so the
        // text has no blank line between them and none at its end.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        text += line;
    }
    return text;
}

void CCodeView::CopyToClipboard(bool cut) {
    const std::vector<CCode*> codes = GetSelectedCodes();
    if (codes.empty()) return;
    const CKestSrvrItem item(m_pKestDoc, CKestSrvrItem::Code, {codes.begin(), codes.end()});
    PutRecordsOnClipboard(m_strClipboardFormat, item.GetClipboardData(), GetSelectionText());
    // Deleted last, since the clipboard data and the text are both made from the selected codes.
    if (cut) DeleteSelection(true);
}

bool CCodeView::PasteFromClipboard() {
    std::string bytes;
    if (!m_pKestDoc || m_pCodeList || !ClipboardRecords(m_strClipboardFormat, bytes)) return false;
    WaitCursor wait;
    std::vector<std::unique_ptr<CCode>> codes;
    std::string error;
    // All codes are read into a local list before the first is inserted, so unreadable data stops
    // the paste before this loop adds anything.
    if (!CKestSrvrItem::ReadCodes(bytes, m_pKestDoc, codes, error)) {
        XMessageBox(kMbError, "%s", error.c_str());
        return false;
    }
    // Each code goes after the one pasted before it, so the clipboard's
    // order is kept.
    std::ptrdiff_t row = GetCurrentRecord();
    for (std::unique_ptr<CCode>& code : codes) {
        const std::ptrdiff_t count = CodificationOf(m_pKestDoc)->m_arrCodes.GetCount();
        // The place the code will take, worked out before the call because the call can change the
        // count. With 5 codes and row 1 current, the first goes to 2 and the next to 3; with row 4
        // or no current row, it goes to the end, at 5.
        const std::ptrdiff_t at = row >= 0 && row < count - 1 ? row + 1 : count;
        const int answer = CodificationOf(m_pKestDoc)->ResolveDuplicateCode(std::move(code), row);
        // An answer of 2 ends the paste but keeps the codes already added. An answer of 7 skips
        // this code and leaves row alone, so the next one takes its place.
        if (answer == 2) break;
        if (answer == 7) continue;
        row = at;
    }
    RedrawAll();
    return true;
}

bool CCodeView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (Ctrl(modifiers)) {
        if (key == Qt::Key_C || key == Qt::Key_Insert) {
            CopyToClipboard(false);
            return true;
        }
        if (key == Qt::Key_X) {
            CopyToClipboard(true);
            return true;
        }
        if (key == Qt::Key_V) {
            // The key counts as handled even when the paste is refused, so the base class does not
            // see it.
            PasteFromClipboard();
            return true;
        }
    }
    return KestArrayView::OnKeyDown(key, modifiers);
}

std::string CCodeView::GetDragBytes(int) {
    return CKestSrvrItem(m_pKestDoc, CKestSrvrItem::Code, {}).GetClipboardData();
}

void CCodeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Works on the current record, not on the position of the click. The whole view is redrawn
    // because the dialog can change several columns at once. Without a current code the base class
    // handles the event.
    if (CCode* code = GetCurrentCode()) {
        code->Edit();
        RedrawAll();
        event->accept();
        return;
    }
    KestArrayView::mouseDoubleClickEvent(event);
}
