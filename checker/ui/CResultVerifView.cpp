/*
 * Shows the results of the rule checks as a read-only grid, selects the entities behind its rows
 * and runs rules again. The rows are not copied: ResultRows reads the book's m_results by index as
 * the grid asks for them. Code that empties or refills the results must therefore also clear the
 * marked rows and call RefreshRows. Selections go through the document, and a hint sent with
 * UpdateAllViews tells the drawing views whether to redraw or to centre. Commands reach these
 * methods through OnCommand, after kResultCommands has sorted them.
 */
#include "checker/ui/CResultVerifView.h"

#include "checker/rulebook/CCahierDesCharges.h"
#include "checker/ui/CVerifView.h"
#include "document/CKestDoc.h"
#include "grids/XRowArray.h"
#include "platform/gui/Commands.h"
#include "reports/ui/ReportCommands.h"
#include "settings/XCommandRegistry.h"
#include "ui/XPopupMenu.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Drawing views: 12 redraws the selection, 17 centres on its first entity.
constexpr int kHintSelection = 12;
constexpr int kHintCentre = 17;
constexpr int kPrintResults = 6481;

// The book's results as rows: REGLE on the result's rule and, when there is
// one, ENTITE on the failing entity.
class ResultRows : public XRowArray {
public:
    ResultRows(CCahierDesCharges& book, XEntityRecord& record) : m_book(book), m_record(record) {}
    std::size_t GetCount() const override { return m_book.m_results.size(); }
    bool SelectRowObject(XDico& dico, const std::string&, std::size_t index) override {
        // Guards against a row number kept from before the results shrank. A result without a rule
        // is refused as well, since there is nothing to bind to REGLE.
        if (index >= m_book.m_results.size()) return false;
        const CResultVerif& r = *m_book.m_results[index];
        if (!r.m_pRegle) return false;
        dico.SetCategory("REGLE", r.m_pRegle);
        if (r.m_pEntity)
            r.m_pEntity->BindEntityRecord(&dico, m_record);
        else
            // No instance: the row's entity cells are drawn empty, never with
            // the entity of the row drawn before.
            dico.SetCategory("ENTITE");
        return true;
    }
    // Read-only rows.
    void Reorder(const std::vector<std::size_t>&) override {}
    void RemoveRow(std::size_t) override {}
    void MoveRow(std::size_t, std::size_t) override {}

private:
    // Neither is owned here: the book comes from Book() and the record is the view's, so both must
    // outlive this object.
    CCahierDesCharges& m_book;
    XEntityRecord& m_record;
};

struct Column {
    const char* title;
    const char* variable;
    int width;
};
// The part before the dot must be a category that SelectRowObject sets, REGLE or ENTITE; a column
// on another category would have no object bound for its row.
const Column kColumns[] = {
    {"Code", "REGLE.CODE", 100},
    {"Description", "REGLE.DESCRIPTION", 220},
    {"Type", "ENTITE.STYPE", 90},
    {"Calque", "ENTITE.CALQUE", 140},
    {"Type de ligne", "ENTITE.TYPELIGNE", 120},
    {"Couleur", "ENTITE.COULEUR", 80},
};

// Lets Book() return a reference even without a document. It is one static object, shared by the
// views that have none.
CCahierDesCharges& NoBook() {
    static CCahierDesCharges book;
    return book;
}

} // namespace

// A hook shared by all these views, empty until other code sets it; command 6485 calls it with the
// view.
std::function<void(CResultVerifView&)>& CResultVerifView::ActivateDrawing() {
    static std::function<void(CResultVerifView&)> activate;
    return activate;
}

CResultVerifView::CResultVerifView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "RESVERIF", &m_dico, parent), m_pKestDoc(doc) {
    SetViewClassName(kClassName);
    SetCategory("REGLE");
    SetDocument(doc);
    // Both records are registered in m_dico before BuildColumns, whose columns refer to their
    // variables by name.
    CRegle prototype;
    CRegle::RegisterRecord(m_dico, &prototype);
    m_entityRecord.Register(m_dico);
    BuildColumns();
    m_pResultRows = std::make_unique<ResultRows>(Book(), m_entityRecord);
    SetArray(m_pResultRows.get());
    if (doc) doc->AddView(this);
    OnInitialUpdate();
}

// The document must stop notifying the view before it goes. The grid base is destroyed after
// m_pResultRows, so it has to let go of that array here or it would keep a dangling pointer.
CResultVerifView::~CResultVerifView() {
    if (m_pKestDoc) m_pKestDoc->RemoveView(this);
    SetArray(nullptr);
}

CCahierDesCharges& CResultVerifView::Book() {
    return m_pKestDoc ? m_pKestDoc->m_cahierDesCharges : NoBook();
}

void CResultVerifView::BuildColumns() {
    int added = 0;
    for (const Column& c : kColumns)
        if (AddColumn(c.title, c.variable, "", "", c.width, kColShown | kColNotEditable)) ++added;
    // The layout is applied once after the loop, and only if at least one column was accepted.
    if (added > 0) ApplyLayout();
}

void CResultVerifView::OnInitialUpdate() {
    // The base update must find the result rows in place, so they are set again if the grid holds
    // another array.
    if (m_pResultRows && GetArray() != m_pResultRows.get()) SetArray(m_pResultRows.get());
    KestArrayView::OnInitialUpdate();
}

void CResultVerifView::RefreshRows() {
    // The counts come first: redrawing with the old ones would ask for rows that no longer exist.
    UpdateRowCounts();
    RedrawPane(-1, true, true);
    update();
}

void CResultVerifView::OnUpdate(const void*, int hint, const void*) {
    // 5: entities deleted or regenerated; 6: rules deleted or book replaced.
    if (hint != 5 && hint != 6) return;
    // The results point to rules and entities that these hints report as deleted or replaced. They
    // are all dropped, not just the affected ones, so that no row follows a stale pointer.
    Book().DeleteResults();
    m_rows.ClearMarkedRows();
    RefreshRows();
}

bool CResultVerifView::DrawCustomCell(const std::string&, QPainter& dc, int, int, const std::string&,
                                      const QRect& rect) {
    // A field without instance: the entity of a result without entity.
    dc.fillRect(rect, dc.background());
    return true;
}

// True marks both the document and its data as modified; false clears m_bDataModified alone and
// leaves the document's own modified flag as it is.
void CResultVerifView::SetDocumentModified(bool modified) {
    if (!m_pKestDoc) return;
    if (modified) m_pKestDoc->SetModifiedFlag(true);
    m_pKestDoc->m_bDataModified = modified;
}

std::vector<int> CResultVerifView::GetSelectedRecords() const {
    std::vector<int> out;
    // Marked rows win over the current row, which is used when nothing is marked or multiple
    // selection is off.
    if (m_rows.IsMultipleSelection() && !m_rows.Marks().empty()) {
        for (std::uint32_t m : m_rows.Marks())
            out.push_back(static_cast<int>(m));
    } else if (const int current = m_rows.GetRecordIndex(-1, -1); current >= 0) {
        out.push_back(current);
    }
    const int count = static_cast<int>(m_pKestDoc ? m_pKestDoc->m_cahierDesCharges.m_results.size() : 0);
    // Callers index m_results with these numbers without checking them again, so out-of-range ones
    // are removed here: with 3 results, marks 1 and 5 give just 1. Without a document the count is
    // 0 and the list is empty.
    out.erase(std::remove_if(out.begin(), out.end(), [count](int r) { return r < 0 || r >= count; }),
              out.end());
    return out;
}

// Replaces the document's selection with the entities of the results that match. Results without
// an entity are skipped before the predicate is called, and the const_cast is needed because a
// result stores its entity as const.
void CResultVerifView::SelectWhere(const std::function<bool(const CResultVerif&)>& which, int hint) {
    if (!m_pKestDoc) return;
    m_pKestDoc->ClearSelection();
    for (const auto& r : Book().m_results)
        if (r->m_pEntity && which(*r)) m_pKestDoc->Select(const_cast<XEntity*>(r->m_pEntity));
    m_pKestDoc->UpdateAllViews(this, hint);
}

void CResultVerifView::SelectAll() {
    SelectWhere([](const CResultVerif&) { return true; }, kHintSelection);
}

void CResultVerifView::SelectRowEntities() {
    if (!m_pKestDoc) return;
    // With no row selected, the document's selection is still cleared and the views are told to
    // redraw.
    const std::vector<int> rows = GetSelectedRecords();
    m_pKestDoc->ClearSelection();
    for (int r : rows)
        if (const XEntity* e = Book().m_results[static_cast<std::size_t>(r)]->m_pEntity)
            m_pKestDoc->Select(const_cast<XEntity*>(e));
    // Centring makes sense for a single row; for several, the views just redraw the selection.
    m_pKestDoc->UpdateAllViews(this, rows.size() == 1 ? kHintCentre : kHintSelection);
}

void CResultVerifView::SelectRuleEntities() {
    const std::vector<int> rows = GetSelectedRecords();
    if (rows.empty()) return;
    // The first selected row decides the rule, even when the marked rows belong to several. Rules
    // are then compared by address, so two rules with the same code stay distinct.
    const CRegle* rule = Book().m_results[static_cast<std::size_t>(rows.front())]->m_pRegle;
    SelectWhere([rule](const CResultVerif& r) { return r.m_pRegle == rule; }, kHintSelection);
}

void CResultVerifView::Rerun(const std::vector<CRegle*>& rules) {
    // Every run empties the results first: a second run never doubles them.
    m_rows.ClearMarkedRows();
    Book().DeleteResults();
    Book().Run(rules);
    RefreshRows();
}

void CResultVerifView::VerifyRule() {
    const std::vector<int> rows = GetSelectedRecords();
    if (rows.empty() || !m_pKestDoc) return;
    // The rule is read before Rerun, which deletes the result that leads to it; the pointer is to
    // the rule itself and stays usable for the run.
    CRegle* rule = Book().m_results[static_cast<std::size_t>(rows.front())]->m_pRegle;
    if (!rule) return;
    m_pKestDoc->ClearSelection();
    Rerun({rule});
    m_pKestDoc->UpdateAllViews(this, kHintSelection);
}

void CResultVerifView::VerifyRulesWithErrors() {
    // The list has to be taken before DeleteResults, as it depends on the errors found by the last
    // run.
    const std::vector<CRegle*> rules = Book().RulesWithErrors();
    // No result, no rule to run again (an empty list would run them all).
    m_rows.ClearMarkedRows();
    Book().DeleteResults();
    if (!rules.empty()) Book().Run(rules);
    RefreshRows();
    if (m_pKestDoc) m_pKestDoc->UpdateAllViews(this, kHintSelection);
}

void CResultVerifView::VerifyAll() {
    Rerun({});
}

void CResultVerifView::ShowRule() {
    const std::vector<int> rows = GetSelectedRecords();
    if (rows.empty()) return;
    CRegle* rule = Book().m_results[static_cast<std::size_t>(rows.front())]->m_pRegle;
    if (!rule) return;
    if (m_pKestDoc) m_pKestDoc->ClearSelection();
    // The results stay as they are until the next run.
    if (CVerifView::EditRule(*rule, this)) Book().m_bModified = true;
    // The rows read the rule itself, so an edited code or description shows at once without a new
    // run.
    RefreshRows();
}

XPopupMenu CResultVerifView::BuildRowMenu() const {
    XPopupMenu menu;
    menu.AppendItem(kMenuSelectAll, "&Tout sélectionner...");
    menu.AppendItem(kMenuSelectRule, "&Sélectionner la règle...");
    menu.AppendItem(kMenuSelectEntities, "&Sélectionner l'entité...");
    menu.AppendSeparator();
    menu.AppendItem(kMenuVerifyRule, "&Vérifier la règle...");
    menu.AppendItem(kMenuShowRule, "&Afficher la règle...");
    return menu;
}

void CResultVerifView::OnGridRightClick(Qt::KeyboardModifiers, QPoint point) {
    // A result of 0 means the menu was closed without a choice. The rule display is called
    // directly; the other entries are sent to OnCommand as clicks and so take the same path as
    // commands from elsewhere.
    const int command = BuildRowMenu().TrackCommand(this, mapToGlobal(point), false);
    if (command == kMenuShowRule)
        ShowRule();
    else if (command)
        OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(command), platform::kNotifyClicked), this);
}

void CResultVerifView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handles the click first, so that the selected rows read next take it into account.
    KestArrayView::mouseDoubleClickEvent(event);
    SelectRowEntities();
}

namespace {

// These are the same ten ids as in the switch of OnCommand. Take decides before the switch is
// reached, so an id added to one has to be added to the other.
const XCommandTable kResultCommands(CResultVerifView::kClassName, XCommandTable::kView,
                                    {6478, 6475, 6479, 6474, 6476, 6477, 6494, 6493, 6485, 1275});

} // namespace

bool CResultVerifView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    switch (kResultCommands.Take(platform::CommandId(wParam))) {
    case XCommandTake::kPass:
        return KestArrayView::OnCommand(wParam, sender);
    // A probe is answered with true and runs nothing.
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case 6478:
            RunReportCommand(kPrintResults, m_pKestDoc, this);
            return true;
        case 6475:
            SelectAll();
            return true;
        case 6479:
            SelectRowEntities();
            return true;
        case 6474:
            SelectRuleEntities();
            return true;
        case 6476:
        case 1275:
            return true;
        case 6477:
            VerifyRule();
            return true;
        case 6494:
            VerifyRulesWithErrors();
            return true;
        case 6493:
            VerifyAll();
            return true;
        case 6485:
            // With no hook set, the command does nothing but still counts as handled.
            if (ActivateDrawing()) ActivateDrawing()(*this);
            return true;
        default:
            break;
        }
    }
    return KestArrayView::OnCommand(wParam, sender);
}
