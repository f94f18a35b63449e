/*
 * Shows a document's rule book as a grid and carries out the commands on it: editing, inserting,
 * deleting, copying, pasting, file handling and runs. RuleRows adapts the book's m_regles to the
 * grid, so a row's record number is an index into that vector, and selection, drag, clipboard and
 * runs all use that index. Menu commands arrive through OnCommand and the clipboard keys through
 * OnKeyDown, both ending in the same methods. Deleting rows or replacing the book sends hint 6 to
 * the drawing's views, because results hold pointers to rules. A run empties the old results, runs
 * the rules, then asks the windows above, through CommandServices, to show the new ones.
 */
#include "checker/ui/CVerifView.h"

#include "building/quantities/XCritereDocument.h"
#include "building/ui/CMetresCritereDialog.h"
#include "checker/rulebook/CCahierDesCharges.h"
#include "checker/ui/CNomCahierDesChargesDialog.h"
#include "document/CKestSrvrItem.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocRuleBook.h"
#include "fieldbook/ui/CCarnetView.h"
#include "grids/XRowArray.h"
#include "grids/ui/ArrayClipboard.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "reports/ui/ReportCommands.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Update hint 6: the rule book changed; the results, which point to its
// rules, go.
constexpr int kHintRuleBook = 6;
constexpr int kPrintRuleBook = 6480;
constexpr unsigned int kMbYesNoCancel = 0x03;

// The book's rules as rows. Rules leave through the book, which empties
// the results first.
class RuleRows : public XRowArray {
public:
    explicit RuleRows(CCahierDesCharges& book) : m_book(book) {}
    std::size_t GetCount() const override { return m_book.m_regles.size(); }
    // The dico receives a plain pointer to a rule the book still owns; an index past the end
    // answers false.
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        return index < m_book.m_regles.size() &&
               dico.SetCategory(category.c_str(), m_book.m_regles[index].get());
    }
    // order lists old indexes by new position: {2, 0, 1} turns A B C into C A B. It must name each
    // rule exactly once, since the rules are moved out of the old vector and whatever is left
    // there is destroyed with it.
    void Reorder(const std::vector<std::size_t>& order) override {
        if (order.size() != m_book.m_regles.size()) return;
        std::vector<std::unique_ptr<CRegle>> reordered;
        for (std::size_t i : order)
            if (i < m_book.m_regles.size() && m_book.m_regles[i])
                reordered.push_back(std::move(m_book.m_regles[i]));
        m_book.m_regles = std::move(reordered);
    }
    void RemoveRow(std::size_t index) override { m_book.DeleteRulesAt({index}); }
    // The rule is taken out before it is put back, so the target index counts in the shortened
    // list: moving 0 to 2 in A B C D leaves B C D and gives B C A D.
    void MoveRow(std::size_t from, std::size_t to) override {
        if (from >= m_book.m_regles.size()) return;
        auto rule = std::move(m_book.m_regles[from]);
        m_book.m_regles.erase(m_book.m_regles.begin() + static_cast<std::ptrdiff_t>(from));
        m_book.InsertRule(std::move(rule), to);
    }

private:
    // Held by reference, so the book must outlive these rows.
    CCahierDesCharges& m_book;
};

// The heading shown, the field of the record REGLE behind it, and the column's width.
struct Column {
    const char* title;
    const char* variable;
    int width;
};
const Column kColumns[] = {
    {"Code", "CODE", 100},
    {"Description", "DESCRIPTION", 240},
    {"Sélection", "SELECTION", 240},
    {"Critère", "CRITERE", 240},
};

// One empty book shared by every view made without a document, so that Book() can return a
// reference in that case too.
CCahierDesCharges& NoBook() {
    static CCahierDesCharges book;
    return book;
}

// The dialog gets pointers to the rule's own code and description, so nothing has to be copied
// back here afterwards.
bool DefaultRuleEditor(CRegle& rule, QWidget* parent) {
    CMetresCritereDialog::RuleFields fields{&rule.m_strCode, &rule.m_strDescription};
    CMetresCritereDialog dialog(XCritereDocument::GetCurrent(), rule.m_critere, false, parent, false,
                                &fields);
    return dialog.DoModal() == platform::kIdOk;
}

} // namespace

// Returned by reference so that an assignment replaces the editor, for all rule views at once.
std::function<bool(CRegle&, QWidget*)>& CVerifView::RuleEditor() {
    static std::function<bool(CRegle&, QWidget*)> editor = &DefaultRuleEditor;
    return editor;
}

// The function is tested first because calling an empty std::function throws; without an editor
// the answer is false, the same as a cancelled dialog.
bool CVerifView::EditRule(CRegle& rule, QWidget* parent) {
    return RuleEditor() && RuleEditor()(rule, parent);
}

// One set shared by all rule views. Both functions start out empty, so each caller tests its
// function before calling it.
CVerifView::Services& CVerifView::CommandServices() {
    static Services services;
    return services;
}

// The address of m_dico can be given to KestArrayView here only because XVerifViewDico comes first
// in the list of bases and is already constructed. As an ordinary member of this class, the dico
// would not exist yet.
CVerifView::CVerifView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "REGLE", &m_dico, parent), m_pKestDoc(doc) {
    SetViewClassName(kClassName);
    SetCategory("REGLE");
    SetDocument(FieldBookOf(doc));
    CRegle prototype;
    CRegle::RegisterRecord(m_dico, &prototype);
    BuildColumns();
    SetClipboardFormat(CKestSrvrItem::FormatName(CKestSrvrItem::Regle));
    // The rows must exist before OnInitialUpdate below, which hands them to the grid.
    m_pRuleRows = std::make_unique<RuleRows>(Book());
    if (doc) DrawingOf(doc)->AddView(this);
    // A virtual call inside a constructor stops at the class being built, so this runs
    // CVerifView's version even for a derived class.
    OnInitialUpdate();
}

// The order matters. A pending cell edit is ended while the rows and the document are still
// attached, then the drawing forgets the view. The grid's array is cleared last because
// m_pRuleRows, a member, is destroyed before the KestArrayView base, which would otherwise be left
// pointing at freed rows.
CVerifView::~CVerifView() {
    if (EditorModified()) CVerifView::EndCellEdit();
    if (m_pKestDoc) DrawingOf(m_pKestDoc)->RemoveView(this);
    SetArray(nullptr);
}

// Looked up again at each call, not kept in the view.
CCahierDesCharges& CVerifView::Book() {
    return m_pKestDoc ? RuleBookOf(m_pKestDoc)->m_cahierDesCharges : NoBook();
}

void CVerifView::BuildColumns() {
    int added = 0;
    for (const Column& c : kColumns)
        if (AddColumn(c.title, c.variable, "", "", c.width, kColShown)) ++added;
    // The layout is applied once after the loop, and only if the grid took at least one column.
    if (added > 0) ApplyLayout();
}

// Runs from the constructor and may run again; the comparison avoids setting the same rows twice.
void CVerifView::OnInitialUpdate() {
    if (m_pRuleRows && GetArray() != m_pRuleRows.get()) SetArray(m_pRuleRows.get());
    KestArrayView::OnInitialUpdate();
}

void CVerifView::RefreshRows() {
    UpdateRowCounts();
    RedrawPane(-1, true, true);
    update();
}

// Sender and hint are ignored: whatever changed, the row count is read again and the grid redrawn.
void CVerifView::OnUpdate(const void*, int, const void*) {
    RefreshRows();
}

void CVerifView::BeginDrawRow(QPainter& dc, int pane, int row) {
    KestArrayView::BeginDrawRow(dc, pane, row);
    dc.setBackground(Qt::white);
}

void CVerifView::SetDocumentModified(bool modified) {
    // The book has its own file: the site's flag is left alone.
    Book().m_bModified = modified;
}

int CVerifView::GetCurrentRecord() const {
    return EditOrCurrentRecord();
}

// Callers index m_regles with these records without another check, so anything outside the book is
// dropped here: with 3 rules, the marks 2, 3 and -1 leave only 2. Without a document the count is
// 0 and the list is empty.
std::vector<int> CVerifView::GetSelectedRecords() const {
    std::vector<int> out = MarkedOrCurrentRecords();
    const int count =
        static_cast<int>(m_pKestDoc ? RuleBookOf(m_pKestDoc)->m_cahierDesCharges.m_regles.size() : 0);
    out.erase(std::remove_if(out.begin(), out.end(), [count](int r) { return r < 0 || r >= count; }),
              out.end());
    return out;
}

std::string CVerifView::GetSelectionText() {
    std::string text;
    for (int r : GetSelectedRecords()) {
        std::string line;
        Book().m_regles[static_cast<std::size_t>(r)]->FormatLine(line);
        if (!text.empty()) text += "\n";
        text += line;
        // Tested after the line is added, so the text may pass the limit by part of a line: 32490
        // characters plus a newline and a line of 40 make 32531, and the loop stops there.
        if (text.size() > kMaxSelectionText) break;
    }
    return text;
}

// The index is clamped to the book: with 5 rules, 9 becomes 5 and the rule goes at the end. The
// new rule starts with the code of the rule above it, if there is one. It stays outside the book
// until the dialog is accepted, so a cancel changes nothing.
bool CVerifView::InsertRowAt(int index) {
    CCahierDesCharges& book = Book();
    const std::size_t at =
        static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(book.m_regles.size())));
    auto rule = std::make_unique<CRegle>();
    if (at > 0) rule->m_strCode = book.m_regles[at - 1]->m_strCode;
    if (!EditRule(*rule, this)) return false;
    book.m_bModified = true;
    book.InsertRule(std::move(rule), at);
    return true;
}

bool CVerifView::DeleteSelection(bool confirm) {
    // The results point to rules: the views forget them before any goes.
    if (m_pKestDoc) DrawingOf(m_pKestDoc)->UpdateAllViews(this, kHintRuleBook);
    return KestArrayView::DeleteSelection(confirm);
}

// Without a valid current row it beeps and answers false. The book is marked modified only on OK,
// but the rows are redrawn after a cancel as well.
bool CVerifView::EditCurrentRule() {
    const int record = GetCurrentRecord();
    if (record < 0 || static_cast<std::size_t>(record) >= Book().m_regles.size()) {
        platform::Beep();
        return false;
    }
    const bool ok = EditRule(*Book().m_regles[static_cast<std::size_t>(record)], this);
    if (ok) Book().m_bModified = true;
    RefreshRows();
    return ok;
}

std::string CVerifView::GetDragBytes(int record) {
    if (record < 0 || static_cast<std::size_t>(record) >= Book().m_regles.size()) return {};
    std::vector<int> records = GetSelectedRecords();
    // With rows 1 and 2 selected, dragging row 2 offers both, while dragging row 4 offers row 4
    // alone.
    if (std::find(records.begin(), records.end(), record) == records.end()) records = {record};
    std::vector<const platform::Serializable*> rules;
    for (int r : records)
        rules.push_back(Book().m_regles[static_cast<std::size_t>(r)].get());
    return CKestSrvrItem(m_pKestDoc, CKestSrvrItem::Regle, rules).GetClipboardData();
}

bool CVerifView::DropRows(platform::Archive&) {
    // Whatever the drop did elsewhere, the rules stay where they are here.
    return false;
}

// An empty selection leaves the clipboard as it was. A cut copies first and deletes afterwards,
// since the copied bytes are made from the rules themselves; the deletion is asked for with
// confirmation.
void CVerifView::CopyToClipboard(bool cut) {
    std::vector<const platform::Serializable*> rules;
    for (int r : GetSelectedRecords())
        rules.push_back(Book().m_regles[static_cast<std::size_t>(r)].get());
    if (rules.empty()) return;
    const CKestSrvrItem item(m_pKestDoc, CKestSrvrItem::Regle, rules);
    PutRecordsOnClipboard(item.GetFormatName(), item.GetClipboardData(), GetSelectionText());
    if (cut) DeleteSelection(true);
}

bool CVerifView::Paste() {
    std::string raw;
    if (!ClipboardRecords(CKestSrvrItem::FormatName(CKestSrvrItem::Regle), raw)) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::unique_ptr<CRegle>> rules;
    try {
        // The whole list is read into a separate vector before the book is touched, so an
        // exception here leaves the book as it was.
        rules = CCahierDesCharges::ReadRuleList(raw);
    } catch (const std::exception& e) {
        // Restored before the message appears; otherwise the wait cursor would cover the message
        // and remain after this early return.
        QApplication::restoreOverrideCursor();
        // Any program may put bytes under the format: nothing half read is taken.
        XShowMessage(kMbOk | kMbIconError, e.what());
        return false;
    }
    CCahierDesCharges& book = Book();
    // Read once, before the first insertion. With current row 2, pasting A then B puts A at 2,
    // then B at 2, which pushes A to 3. When appending, the size is read anew for each rule: 5,
    // then 6, then 7.
    const int current = GetCurrentRecord();
    // Each rule at the current row's index, so the list ends up reversed
    // there; without a current row they are appended in list order.
    for (auto& rule : rules)
        book.InsertRule(std::move(rule),
                        current >= 0 ? static_cast<std::size_t>(current) : book.m_regles.size());
    QApplication::restoreOverrideCursor();
    RefreshRows();
    return true;
}

void CVerifView::NewNamedBook() {
    std::string name;
    CNomCahierDesChargesDialog dialog(&name, this);
    if (dialog.Run() != platform::kIdOk) return;
    CCahierDesCharges& book = Book();
    // The name is asked for before this step, so cancelling the dialog leaves the open book alone.
    // Close can also refuse, and then nothing is cleared or renamed.
    if (!book.Close()) return;
    book.Clear();
    book.m_strNom = name;
    if (m_pKestDoc) DrawingOf(m_pKestDoc)->UpdateAllViews(this, kHintRuleBook);
    RefreshRows();
}

void CVerifView::OpenBook() {
    // A modified book is offered for saving first, not discarded silently;
    // a failed open keeps the current one (Load reads into a book apart).
    CCahierDesCharges& book = Book();
    if (book.m_bModified) {
        const int answer = XShowMessage(kMbYesNoCancel | kMbIconQuestion, GetString(54178));
        if (answer == kIdCancel) return;
        // Cancel, or a save that fails, stops here with the book still open; answering no goes on
        // to the file choice and gives up the changes if a book is then loaded.
        if (answer == kIdYes && !book.Save(book.m_strPath)) return;
    }
    // A failed load sends no hint 6: the rules are still the same ones, so the results pointing to
    // them remain valid.
    if (!book.Load({}, true)) {
        RefreshRows();
        return;
    }
    if (m_pKestDoc) DrawingOf(m_pKestDoc)->UpdateAllViews(this, kHintRuleBook);
    RefreshRows();
}

void CVerifView::NewBook() {
    if (!Book().Close()) return;
    if (m_pKestDoc) DrawingOf(m_pKestDoc)->UpdateAllViews(this, kHintRuleBook);
    RefreshRows();
}

void CVerifView::RenameBook() {
    // The dialog works on a copy, so a cancel leaves the book's name as it was.
    std::string name = Book().m_strNom;
    CNomCahierDesChargesDialog dialog(&name, this);
    if (dialog.Run() != platform::kIdOk) return;
    Book().m_strNom = name;
    Book().m_bModified = true;
}

void CVerifView::ShowResults() {
    if (m_pKestDoc && CommandServices().showResults) CommandServices().showResults(*m_pKestDoc);
}

// Results of an earlier run are removed first so that they do not mix with the new ones. Run
// without a list takes all the rules.
void CVerifView::VerifyAll() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Book().DeleteResults();
    Book().Run();
    QApplication::restoreOverrideCursor();
    ShowResults();
}

void CVerifView::VerifySelected() {
    std::vector<CRegle*> rules;
    for (int r : GetSelectedRecords())
        rules.push_back(Book().m_regles[static_cast<std::size_t>(r)].get());
    // No selected rule: nothing to run (an empty list would run them all).
    if (rules.empty()) return;
    // This empties the whole result list, including results of rules that are not selected, so the
    // pane then shows this run alone.
    Book().DeleteResults();
    Book().Run(rules);
    ShowResults();
}

void CVerifView::ReplaceDrawingAndVerify() {
    if (XShowMessage(kMbYesNo | kMbIconQuestion, GetString(54318)) != kIdYes || !m_pKestDoc) return;
    // Without a drawing transferred nothing is deleted and nothing runs.
    const auto& import = CommandServices().importFromAutocad;
    if (!import) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(54227));
        return;
    }
    // On failure the service has already shown its message, so none is added here and the old
    // results stay.
    if (!import(*m_pKestDoc)) return;
    VerifyAll();
}

// Looks below the current row for a code that begins with the search text shared with CCarnetView.
// Case counts, and the search does not wrap to the top: "12" finds "120" but not "112" or "1".
// Without a match the selection does not move.
void CVerifView::FindNext() {
    const std::string& text = CCarnetView::SearchText();
    const int current = GetCurrentRecord();
    if (text.empty() || current < 0) return;
    const auto& rules = Book().m_regles;
    for (std::size_t i = static_cast<std::size_t>(current) + 1; i < rules.size(); ++i)
        if (rules[i]->m_strCode.compare(0, text.size(), text) == 0) {
            // Old marks are cleared first, so that commands working on the selection do not still
            // act on the rows marked before the search.
            m_rows.ClearMarkedRows();
            SetFirstRecord(static_cast<int>(i));
            SelectRow(m_rows.GetCurrentBand(), 0);
            RefreshRows();
            return;
        }
}

// An unmodified book closes without a question. Cancel keeps the window open, no closes it without
// saving, and yes closes it only if the save succeeds.
bool CVerifView::CanClose() {
    CCahierDesCharges& book = Book();
    if (!book.m_bModified) return true;
    const int answer = XShowMessage(kMbYesNoCancel | kMbIconQuestion, GetString(54178));
    if (answer == kIdCancel) return false;
    // A save that failed keeps the window: the user sees the book is not saved.
    return answer != kIdYes || book.Save(book.m_strPath);
}

// Qt keeps a widget open when its close event is ignored.
void CVerifView::closeEvent(QCloseEvent* event) {
    if (CanClose())
        event->accept();
    else
        event->ignore();
}

// The grid handles the click first, so the rule opened is the one that is current afterwards.
void CVerifView::mouseDoubleClickEvent(QMouseEvent* event) {
    KestArrayView::mouseDoubleClickEvent(event);
    EditCurrentRule();
}

// These shortcuts act on whole rules only while no cell editor is open; during an edit the keys go
// to the grid's own handling. The comma expressions answer true whatever the command did, so a
// paste that finds no rules still counts as handled.
bool CVerifView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & Qt::ControlModifier) && !EditorWidget()) {
        if (key == Qt::Key_C) return CopyToClipboard(false), true;
        if (key == Qt::Key_X) return CopyToClipboard(true), true;
        if (key == Qt::Key_V) return Paste(), true;
    }
    return KestArrayView::OnKeyDown(key, modifiers);
}

namespace {

// The ids this view answers. Each has a case in the switch of OnCommand, and the two lists must be
// kept in step when a command is added or removed.
const XCommandTable kVerifCommands(CVerifView::kClassName, XCommandTable::kView,
                                   {6457, 6458, 6459, 6460, 6100, 6101, 6463,  6464,  6465,  6466, 6467,
                                    6482, 6468, 6378, 6469, 6484, 6497, 57634, 57635, 57637, 1275});

} // namespace

// The table decides first: kPass hands the command to the grid, kProbe answers true without
// carrying anything out, and kRun goes on to the switch. There only a click notification acts; any
// other notification code falls through to the grid.
bool CVerifView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    switch (kVerifCommands.Take(platform::CommandId(wParam))) {
    case XCommandTake::kPass:
        return KestArrayView::OnCommand(wParam, sender);
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case 6457:
            InsertRowAfterCurrent();
            RefreshRows();
            return true;
        case 6458:
            DeleteSelection(true);
            return true;
        case 6459:
        case 6460:
            RunReportCommand(kPrintRuleBook, m_pKestDoc, this);
            return true;
        // Both ids are taken without any action, which keeps them from reaching the grid.
        case 6100:
        case 1275:
            return true;
        case 6101:
            FindNext();
            return true;
        case 6463:
            NewNamedBook();
            return true;
        case 6464:
            OpenBook();
            return true;
        case 6465:
            Book().Save(Book().m_strPath);
            return true;
        case 6466:
            Book().Save({});
            return true;
        case 6467:
            NewBook();
            return true;
        case 6482:
            RenameBook();
            return true;
        case 6468:
            EditCurrentRule();
            return true;
        case 6378:
            // With no cell editor open, the command is still taken but does nothing.
            if (QLineEdit* editor = Editor()) editor->insert(QStringLiteral("\n"));
            return true;
        case 6469:
            VerifyAll();
            return true;
        case 6484:
            VerifySelected();
            return true;
        case 6497:
            ReplaceDrawingAndVerify();
            return true;
        case 57634:
            CopyToClipboard(false);
            return true;
        case 57635:
            CopyToClipboard(true);
            return true;
        case 57637:
            Paste();
            return true;
        default:
            break;
        }
    }
    return KestArrayView::OnCommand(wParam, sender);
}
