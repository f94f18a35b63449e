/*
 * Shows one shares table of the document at a time as an editable grid and runs the commands on
 * it. TableRows reads through a reference to m_pTable, so pointing m_pTable elsewhere changes what
 * the grid shows; SetArray and RefreshRows then bring the grid up to date. Commands reach
 * OnCommand, which screens them before its switch calls a handler. Handlers such as OnCompute and
 * AppendRows call ComputeShares before RefreshRows, so that the redraw shows fresh figures. Copy,
 * cut and drag write rows through CKestSrvrItem, while paste and drop read a complete list before
 * AppendRows adds it.
 */
#include "building/ui/CTantiemeView.h"

#include "building/shares/CTantieme.h"
#include "building/shares/CTantiemeDrawing.h"
#include "building/ui/CTantiemeDialogs.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "grids/ui/ArrayClipboard.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "reports/ui/ReportCommands.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>

#include <algorithm>

namespace {

constexpr const char* kScope = "TantiemeView";

// OnCommand asks this table about an id before it reaches the switch, so a new command needs its
// id here as well as a case there.
const XCommandTable kTantiemeCommands(kScope, XCommandTable::kView,
                                      {6445, 6446, 6447, 6448, 6449, 6450, 6451, 6454, 6455, 6456, 32946,
                                       57634, 57635, 57637, 57856, 1344});

// The current table's rows as the grid's rows; no table, no rows.
class TableRows : public XRowArray {
public:
    // Keeps a reference to the view's pointer, not a copy of it: when the view picks another
    // table, this object follows without being rebuilt. The pointer must outlive it.
    explicit TableRows(CTantieme*& table) : m_table(table) {}
    std::size_t GetCount() const override { return m_table ? m_table->m_arrElements.size() : 0; }
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        return index < GetCount() && dico.SetCategory(category.c_str(), m_table->m_arrElements[index].get());
    }
    void Reorder(const std::vector<std::size_t>& order) override {
        if (!m_table) return;
        auto& rows = m_table->m_arrElements;
        std::vector<std::unique_ptr<CElement>> reordered;
        // A row already taken leaves a null slot, so an index that comes twice is taken once, and
        // an index beyond the end is passed over. For three rows the order {2, 2, 0} takes two
        // rows, the sizes differ and the order is not accepted.
        for (std::size_t i : order)
            if (i < rows.size() && rows[i]) reordered.push_back(std::move(rows[i]));
        if (reordered.size() == rows.size()) {
            rows = std::move(reordered);
        } else {
            // An order that misses rows puts back what it took.
            for (auto& r : reordered)
                for (auto& slot : rows)
                    if (!slot) {
                        // There are as many empty slots as rows taken, so each row finds a place
                        // and none is lost.
                        slot = std::move(r);
                        break;
                    }
        }
    }
    void RemoveRow(std::size_t index) override {
        if (index < GetCount())
            m_table->m_arrElements.erase(m_table->m_arrElements.begin() + std::ptrdiff_t(index));
    }
    void MoveRow(std::size_t, std::size_t) override {
        // A move of rows inside the window changes nothing: the regroup
        // command puts a unit's rows together.
    }

private:
    CTantieme*& m_table;
};

struct Column {
    const char* title;
    const char* variable;
    const char* display;
    const char* entry;
    int width;
    std::uint32_t flags;
};
const Column kColumns[] = {
    {"N° Lot", "LOT", "", "", 51, 9},
    {"Désignation", "DESIGNATION", "", "", 51, 9},
    {"Bâtiment", "BATIMENT", "", "", 71, 1},
    {"Etage", "ETAGE", "", "", 71, 1},
    {"Couleur", "COULEUR", "0", "", 71, 1},
    {"S. Brute", "SURFBRUTE", "0.00", "*12.2", 71, 1},
    {"Total S. Brutes", "STOTALSURFB", "0.00", "*12.2", 71, 1},
    {"Coefficient", "COEFF", "0.00", "*12.2", 71, 1},
    {"S. Pondérée", "SURFPOND", "0.00", "*12.2", 71, 1},
    {"Total S. Pondérées", "STOTALSURFP", "0.00", "*12.2", 71, 1},
    {"Tantième", "TANTIEME", "0.00", "*12.2", 71, 1},
};

// The categories have to exist before the view names one and adds its columns. The objects bound
// here are static because the registration outlives this call, and the lookup makes a second
// window skip the binding.
void RegisterRecords() {
    XDico dico;
    if (!XDico::FindCategory("TANTIEME")) {
        static CElement row;
        CElement::BindRecord(dico, &row);
    }
    if (!XDico::FindCategory("COPROPRIETE")) {
        static CTantieme table;
        CTantieme::BindRecord(dico, &table);
    }
}

} // namespace

// Finds the ribbon's table box by its object name, first in the view's own window and then in the
// other top-level ones; null when none has it. It returns a reference to the function, so the
// lookup can be replaced, and callers test it for being empty.
std::function<QComboBox*(QWidget*)>& CTantiemeView::TableComboFinder() {
    static std::function<QComboBox*(QWidget*)> finder = [](QWidget* view) -> QComboBox* {
        const QString name = QStringLiteral("32946");
        if (view && view->window())
            if (auto* c = view->window()->findChild<QComboBox*>(name)) return c;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* c = top->findChild<QComboBox*>(name)) return c;
        return nullptr;
    };
    return finder;
}

// Like the combo finder, a replaceable function; by default it runs report command 6453 on the
// document.
std::function<void(CKestDoc*, QWidget*)>& CTantiemeView::PrintTantiemes() {
    static std::function<void(CKestDoc*, QWidget*)> print = [](CKestDoc* doc, QWidget* view) {
        RunReportCommand(6453, doc, view);
    };
    return print;
}

CTantiemeView::CTantiemeView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "TANTIEME", &m_dico, parent), m_pKestDoc(doc) {
    RegisterRecords();
    SetViewClassName(kClassName);
    SetCategory("TANTIEME");
    SetDocument(doc);
    SetClipboardFormat(CKestSrvrItem::FormatName(CKestSrvrItem::Tantieme));
    BuildColumns();
    // The rows object must exist before OnInitialUpdate, which hands it to the grid.
    m_pTableRows = std::make_unique<TableRows>(m_pTable);
    OnInitialUpdate();
}

CTantiemeView::~CTantiemeView() {
    // The rows object belongs to this class and is destroyed before the base class is, so the grid
    // has to let go of it first.
    SetArray(nullptr);
}

std::string CTantiemeView::PasteFormat() const {
    return CKestSrvrItem::FormatName(CKestSrvrItem::Tantieme);
}

// Commands that work on rows need a table with at least one row. OnCommand asks here first, so a
// refused command never reaches its handler.
bool CTantiemeView::IsCommandEnabled(std::uint32_t id) const {
    switch (id) {
    case 6455: // the last table stays
        return m_pTable && m_pKestDoc && m_pKestDoc->m_arrTantiemes.GetCount() > 1;
    case 6446:
    case 6449:
    case 6450:
        return m_pTable && !m_pTable->m_arrElements.empty();
    default:
        return KestArrayView::IsCommandEnabled(id);
    }
}

std::vector<std::string> CTantiemeView::CommandScopes() const {
    return {kScope, KestArrayView::kCommandScope, KestArrayView::kPrintScope};
}

void CTantiemeView::BuildColumns() {
    int added = 0;
    for (const Column& c : kColumns)
        if (AddColumn(c.title, c.variable, c.display, c.entry, c.width, c.flags)) ++added;
    if (added > 0) ApplyLayout();
}

void CTantiemeView::OnInitialUpdate() {
    if (m_pKestDoc) {
        // The window needs a table to show: a document without one gets a first table with a base
        // of 1000, so index 0 below exists.
        if (m_pKestDoc->m_arrTantiemes.IsEmpty()) {
            auto table = std::make_unique<CTantieme>();
            table->m_strName = GetString(54108);
            table->m_nBase = 1000;
            m_pKestDoc->m_arrTantiemes.Add(std::move(table));
        }
        m_pTable = m_pKestDoc->m_arrTantiemes[0];
    }
    // Sets the rows only when the grid does not hold them yet, as this method may run again after
    // the constructor.
    if (GetArray() != m_pTableRows.get()) SetArray(m_pTableRows.get());
    KestArrayView::OnInitialUpdate();
    FitColumnsToContent();
    FillTableCombo();
}

// Makes the table at this index current; an index outside the array changes nothing. The rows
// object stays the same, but it now reads another table, so the grid is given it again and its
// rows are counted anew.
void CTantiemeView::SelectTable(int index) {
    if (!m_pKestDoc || index < 0 || index >= int(m_pKestDoc->m_arrTantiemes.GetCount())) return;
    m_pTable = m_pKestDoc->m_arrTantiemes[index];
    SetArray(m_pTableRows.get());
    RefreshRows();
    FitColumnsToContent();
}

void CTantiemeView::RefreshRows() {
    UpdateRowCounts();
    RedrawPane(-1, true, true);
    update();
}

// Gives the row's background as 0x00BBGGRR. Colours below 8 or above 255, colours the palette does
// not give, and records outside the table come out white.
std::uint32_t CTantiemeView::GetRowColor(int record) const {
    if (!m_pTable || record < 0 || std::size_t(record) >= m_pTable->m_arrElements.size()) return 0xFFFFFF;
    const int colour = m_pTable->m_arrElements[std::size_t(record)]->m_nCouleur;
    std::uint32_t c = 0xFFFFFF;
    if (colour >= 8 && colour <= 255 && m_pKestDoc && m_pKestDoc->GetPaletteColor(colour, c)) return c;
    return 0xFFFFFF;
}

void CTantiemeView::BeginDrawRow(QPainter& dc, int pane, int row) {
    KestArrayView::BeginDrawRow(dc, pane, row);
    // Panes 2 and 3 scroll from their own first record, the others from that of pane 0. If the
    // first record is 40, row 3 of the pane is record 43.
    const std::uint32_t c = GetRowColor(m_rows.GetFirstRecord(pane >= 2 ? 2 : 0) + row);
    // The lowest byte is red: 0x0000FF gives QColor(255, 0, 0).
    dc.setBackground(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
}

int CTantiemeView::GetCurrentRecord() const {
    return EditOrCurrentRecord();
}

std::vector<int> CTantiemeView::GetSelectedRecords() const {
    std::vector<int> out = MarkedOrCurrentRecords();
    const std::size_t count = m_pTable ? m_pTable->m_arrElements.size() : 0;
    // The grid may name records the table does not have. After this filter callers can index
    // m_arrElements without a check, and without a table the result is empty.
    std::erase_if(out, [count](int r) { return r < 0 || std::size_t(r) >= count; });
    return out;
}

bool CTantiemeView::InsertRowAt(int index) {
    if (!GetArray() || !m_pTable) return false;
    auto& rows = m_pTable->m_arrElements;
    auto row = std::make_unique<CElement>();
    // After the clamp the index is a valid insertion point: for 5 rows, 9 becomes 5 and -1 becomes
    // 0.
    index = std::clamp(index, 0, int(rows.size()));
    // A new row continues the one above it, with the same lot, colour and coefficient. Inserted at
    // the top it keeps the defaults of CElement.
    if (index > 0) {
        const CElement& before = *rows[std::size_t(index - 1)];
        row->m_strLot = before.m_strLot;
        row->m_nCouleur = before.m_nCouleur;
        row->m_dCoeff = before.m_dCoeff;
    }
    rows.insert(rows.begin() + index, std::move(row));
    SetDocumentModified(true);
    return true;
}

// Removing rows changes the totals the shares rest on, so they are computed again, even when the
// user declined the deletion.
bool CTantiemeView::DeleteSelection(bool confirm) {
    const bool deleted = KestArrayView::DeleteSelection(confirm);
    if (m_pTable) {
        m_pTable->ComputeShares();
        RefreshRows();
    }
    return deleted;
}

bool CTantiemeView::EndCellEdit() {
    // The record is checked before the base class stores the text, because the code below keeps a
    // pointer to that row.
    const int record = EditRecord();
    if (!m_pTable || record < 0 || std::size_t(record) >= m_pTable->m_arrElements.size()) {
        platform::Beep();
        return false;
    }
    CElement* row = m_pTable->m_arrElements[std::size_t(record)].get();
    // Lot and colour are copied before the base class writes the cell; comparing them afterwards
    // tells which of the two was edited.
    const std::string lot = row->m_strLot;
    const std::int32_t colour = row->m_nCouleur;
    const bool stored = KestArrayView::EndCellEdit();
    if (row->m_strLot == lot) {
        // Rows of one lot share one colour. When one of three rows of lot 4 goes from 11 to 20,
        // the other two become 20 as well.
        if (row->m_nCouleur != colour)
            for (const auto& other : m_pTable->m_arrElements)
                if (other.get() != row && other->m_strLot == lot) other->m_nCouleur = row->m_nCouleur;
    } else {
        // A row renamed to a lot that already exists takes the colour of the first other row of
        // that lot; with a new lot name it keeps its own.
        for (const auto& other : m_pTable->m_arrElements)
            if (other.get() != row && other->m_strLot == row->m_strLot) {
                row->m_nCouleur = other->m_nCouleur;
                break;
            }
    }
    // The row's weighted surface comes first, since the shares of the table are computed after it.
    row->ComputeWeightedSurface();
    m_pTable->ComputeShares();
    RefreshRows();
    return stored;
}

// Setting the flag marks the document and its data as modified; clearing it resets only the data
// flag and leaves the document's own as it is.
void CTantiemeView::SetDocumentModified(bool modified) {
    if (!m_pKestDoc) return;
    if (modified) m_pKestDoc->SetModifiedFlag(true);
    m_pKestDoc->m_bDataModified = modified;
}

void CTantiemeView::NotifyParent() {
    // The combo box is filled again with the grid's own notification, so that it lists this
    // window's tables.
    KestArrayView::NotifyParent();
    FillTableCombo();
}

std::string CTantiemeView::GetSelectionText() {
    std::string text;
    for (int r : GetSelectedRecords()) {
        if (!text.empty()) text += "\n";
        m_pTable->m_arrElements[std::size_t(r)]->AppendExportLine(text);
        // The limit is tested after a row is appended: the row that passes 32500 characters is
        // kept whole and the rest are left out.
        if (text.size() > 32500) break;
    }
    return text;
}

// Every record must be a valid index into the current table; CopyToClipboard and GetDragBytes
// filter theirs beforehand.
std::string CTantiemeView::SelectedRowsData(const std::vector<int>& records) const {
    std::vector<const platform::Serializable*> rows;
    for (int r : records)
        rows.push_back(m_pTable->m_arrElements[std::size_t(r)].get());
    return CKestSrvrItem(m_pKestDoc, CKestSrvrItem::Tantieme, rows).GetClipboardData();
}

void CTantiemeView::CopyToClipboard(bool cut) {
    const std::vector<int> records = GetSelectedRecords();
    if (records.empty()) return;
    PutRecordsOnClipboard(CKestSrvrItem::FormatName(CKestSrvrItem::Tantieme), SelectedRowsData(records),
                          GetSelectionText());
    // The rows are on the clipboard before they are deleted, and the deletion asks the user first.
    if (cut) DeleteSelection(true);
}

// Takes ownership of the rows and puts them at the end of the table. Shares are computed once,
// after the last row, not once per row.
void CTantiemeView::AppendRows(std::vector<std::unique_ptr<CElement>> rows) {
    if (!m_pTable) return;
    for (auto& r : rows)
        m_pTable->m_arrElements.push_back(std::move(r));
    m_pTable->ComputeShares();
    RefreshRows();
}

bool CTantiemeView::PasteFromClipboard() {
    std::string raw;
    if (!ClipboardRecords(CKestSrvrItem::FormatName(CKestSrvrItem::Tantieme), raw)) return false;
    std::vector<std::unique_ptr<CElement>> rows;
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows are read into a local list, so the table is untouched until the whole read has
    // succeeded.
    const bool read = CKestSrvrItem::ReadTantiemes(raw, m_pKestDoc, rows, error);
    QApplication::restoreOverrideCursor();
    if (!read) {
        // Any program may put bytes under the format: nothing half read is taken.
        XShowMessage(kMbOk | kMbIconError, "Les lignes du presse-papiers sont illisibles : " + error);
        return false;
    }
    AppendRows(std::move(rows));
    return true;
}

std::string CTantiemeView::GetDragBytes(int record) {
    // A drag carries the selected rows, or the row dragged when it is not
    // among them; what it carries is a copy.
    std::vector<int> records = GetSelectedRecords();
    if (std::find(records.begin(), records.end(), record) == records.end()) records = {record};
    // The dragged record comes from the caller unchecked, unlike the selected ones, so it is
    // filtered here. An empty string means there is nothing to drag.
    std::erase_if(records, [this](int r) {
        return !m_pTable || r < 0 || std::size_t(r) >= m_pTable->m_arrElements.size();
    });
    return records.empty() ? std::string() : SelectedRowsData(records);
}

bool CTantiemeView::DropRows(platform::Archive& archive) {
    // Rows moved inside the window stay where they are.
    if (IsDraggingFromHere()) return false;
    // Every row is read before one is added: damaged data throws, and the
    // grid tells the user, with the table as it was.
    std::vector<std::unique_ptr<CElement>> read, rows;
    archive.ReadObjectArray(read);
    // Bytes left after the list mean that the data is not what was expected, so nothing of it is
    // added.
    if (archive.Remaining() != 0)
        throw platform::ArchiveError(platform::ArchiveCause::Generic, "données en trop");
    // An object list can hold null entries; they are dropped, because the code on the rows uses
    // them without a check.
    for (auto& r : read)
        if (r) rows.push_back(std::move(r));
    AppendRows(std::move(rows));
    return true;
}

void CTantiemeView::FillTableCombo() {
    QComboBox* combo = TableComboFinder() ? TableComboFinder()(this) : nullptr;
    if (!combo || !m_pTable || !m_pKestDoc) return;
    // The combo box is the ribbon's, one for every shares window: the window
    // that last filled it hears its choices.
    static QMetaObject::Connection chosen;
    // Without this, filling the box twice would connect it twice and one choice would run
    // OnTableCombo two times. On the first call there is no connection yet and nothing happens.
    QObject::disconnect(chosen);
    chosen = QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                              [this](int) { OnTableCombo(); });
    // Clearing and filling the box changes its index; with its signals blocked, no listener takes
    // that for a choice.
    const QSignalBlocker quiet(combo);
    combo->clear();
    int current = 0;
    for (std::ptrdiff_t i = 0; i < m_pKestDoc->m_arrTantiemes.GetCount(); ++i) {
        combo->addItem(QString::fromStdString(m_pKestDoc->m_arrTantiemes[i]->m_strName));
        // The current table is recognised by its address, so two tables of the same name are told
        // apart.
        if (m_pKestDoc->m_arrTantiemes[i] == m_pTable) current = int(i);
    }
    combo->setCurrentIndex(current);
}

void CTantiemeView::OnTableCombo() {
    QComboBox* combo = TableComboFinder() ? TableComboFinder()(this) : nullptr;
    if (!combo || !m_pKestDoc) return;
    const int index = combo->currentIndex();
    // The items were added in the order of the array, so the position in the box is the index of
    // the table.
    if (index >= 0 && index < int(m_pKestDoc->m_arrTantiemes.GetCount())) SelectTable(index);
}

void CTantiemeView::OnEditTable() {
    if (!m_pTable) return;
    CTantiemeBaseDialog dialog(*m_pTable, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    SetDocumentModified(true);
    // The dialog may have changed the base, on which the shares depend; the name may have changed
    // too, so the combo box is filled again below.
    m_pTable->ComputeShares();
    RefreshRows();
    FillTableCombo();
}

// Brings the rows of each lot together behind its first row. Lots A B A B become A A B B: for the
// first A, the row at 2 moves to 1, and the B rows are then neighbours.
void CTantiemeView::OnRegroupLots() {
    if (!m_pTable) return;
    auto& rows = m_pTable->m_arrElements;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const std::string lot = rows[i]->m_strLot;
        for (std::size_t k = i + 1; k < rows.size(); ++k) {
            if (rows[k]->m_strLot != lot) continue;
            // The neighbour already has the same lot; the next round of the outer loop goes on
            // from it.
            if (k == i + 1) break;
            auto row = std::move(rows[k]);
            // The erase and the insert shift only the rows between i and k. Slot k then holds a
            // row already looked at, so the scan can go on at k + 1.
            rows.erase(rows.begin() + std::ptrdiff_t(k));
            rows.insert(rows.begin() + std::ptrdiff_t(i + 1), std::move(row));
        }
    }
    m_pTable->ComputeShares();
    RefreshRows();
}

void CTantiemeView::OnCompute() {
    if (!m_pTable) return;
    m_pTable->ComputeShares();
    RefreshRows();
}

void CTantiemeView::OnGenerateDrawing() {
    if (!m_pTable || !m_pKestDoc) return;
    XTantiemeDrawingSeams seams;
    CKestDoc* doc = m_pKestDoc;
    // A codification already loaded is kept; only a document without one tries to load it, and the
    // result tells whether there is one.
    seams.ensureCodification = [doc](XEntityDocument&) {
        return !doc->GetCodificationName().empty() || doc->LoadCodification(nullptr);
    };
    seams.moveLayerToHead = [doc](const std::string& layer) { doc->MoveLayer(0, layer); };
    // The settings are edited in place by the dialog, and the point is copied out only after OK;
    // Cancel returns false and leaves it as it was.
    seams.dialog = [this, doc](CTantiemeDrawingSettings& settings, double point[2]) {
        CTantiemeGenererDessinDialog dialog(*doc, settings, this);
        if (dialog.DoModal() != platform::kIdOk) return false;
        point[0] = dialog.m_point[0];
        point[1] = dialog.m_point[1];
        return true;
    };
    GenerateTantiemeDrawing(*m_pTable, *m_pKestDoc, seams);
}

void CTantiemeView::OnNewTable() {
    if (!m_pKestDoc) return;
    // The new table stays local until OK, so Cancel discards it and the document is not touched.
    auto table = std::make_unique<CTantieme>();
    table->m_nBase = 1000;
    CTantiemeBaseDialog dialog(*table, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    SetDocumentModified(true);
    // The document's array takes the ownership; the pointer it returns becomes the current table.
    m_pTable = m_pKestDoc->m_arrTantiemes.Add(std::move(table));
    SetArray(m_pTableRows.get());
    RefreshRows();
    FillTableCombo();
}

void CTantiemeView::OnDeleteTable() {
    // One table has to remain, since index 0 becomes current after the removal.
    if (!m_pKestDoc || m_pKestDoc->m_arrTantiemes.GetCount() <= 1 || !m_pTable) {
        platform::Beep();
        return;
    }
    if (XShowMessage(0x04 | kMbIconQuestion, GetString(54315)) != kIdYes) return;
    // The grid lets go of the rows before they and their table are removed, so that it cannot read
    // them in between.
    SetArray(nullptr);
    m_pTable->m_arrElements.clear();
    m_pKestDoc->m_arrTantiemes.Remove(m_pTable);
    m_pTable = m_pKestDoc->m_arrTantiemes[0];
    SetArray(m_pTableRows.get());
    RefreshRows();
    FillTableCombo();
}

void CTantiemeView::OnAddFromContours() {
    if (!m_pTable || !m_pKestDoc) return;
    CAjouterContourDialog dialog(*m_pKestDoc, *m_pTable, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    // The dialog stores only the surface and the coefficient of the new rows; their shares come
    // from this call.
    m_pTable->ComputeShares();
    RefreshRows();
}

bool CTantiemeView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // With a cell editor open the keys go to the base class, so Ctrl+C does not copy whole rows
    // while text is being edited.
    if ((modifiers & Qt::ControlModifier) && !EditorWidget()) {
        if (key == Qt::Key_C) return CopyToClipboard(false), true;
        if (key == Qt::Key_X) return CopyToClipboard(true), true;
        if (key == Qt::Key_V) return PasteFromClipboard(), true;
    }
    return KestArrayView::OnKeyDown(key, modifiers);
}

bool CTantiemeView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const std::uint32_t id = platform::CommandId(wParam);
    // A disabled command is answered as handled, so it does not travel on to the base class. The
    // beep is left out while the registry is only probing.
    if (kTantiemeCommands.Holds(id) && !IsCommandEnabled(id)) {
        if (!XCommandRegistry::IsProbing()) platform::Beep();
        return true;
    }
    const XCommandTake take = kTantiemeCommands.Take(id);
    // A probe asks whether the command is taken here: it gets its answer and nothing is run.
    if (take == XCommandTake::kProbe) return true;
    // What the table does not give to this view to run goes to the grid's own commands.
    if (take != XCommandTake::kRun) return KestArrayView::OnCommand(wParam, sender);
    switch (id) {
    case 6445:
        InsertRowAfterCurrent();
        break;
    case 6446:
        DeleteSelection(true);
        break;
    case 6447:
        if (PrintTantiemes()) PrintTantiemes()(m_pKestDoc, this);
        break;
    case 6448:
        OnEditTable();
        break;
    case 6449:
        OnRegroupLots();
        break;
    case 6450:
        OnCompute();
        break;
    case 6451:
        OnGenerateDrawing();
        break;
    case 6454:
        OnNewTable();
        break;
    case 6455:
        OnDeleteTable();
        break;
    case 6456:
        OnAddFromContours();
        break;
    case 32946:
        OnTableCombo();
        break;
    case 57634:
        CopyToClipboard(false);
        break;
    case 57635:
        CopyToClipboard(true);
        break;
    case 57637:
        PasteFromClipboard();
        break;
    case 57856:
        // No object server can be started here: the insertion fails as it
        // does when the object is not registered.
        XShowMessage(kMbOk | kMbIconInformation, GetString(1346));
        break;
    case 1344:
        // No object is ever active in place.
        break;
    default:
        break;
    }
    return true;
}
