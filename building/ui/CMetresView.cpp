/*
 * Shows a quote's lines in an editable grid below a bar with its header fields and totals, and
 * carries out the commands on them. The view holds the quote; the grid reaches the lines through a
 * row adapter that refers to the same vector, and the bar reads and writes the same quote. After a
 * cell edit or a calculation, ComputeTotals runs before FillDialogBar, which merely displays the
 * stored sums. The window around both asks about unsaved changes before it closes.
 */
#include "building/ui/CMetresView.h"

#include "building/quantities/XCritereDocument.h"
#include "building/ui/CImpressionMetresDialog.h"
#include "building/ui/CMetresArticleDialog.h"
#include "building/ui/CMetresExportDialog.h"
#include "building/ui/CMetresLignesTypesDialog.h"
#include "building/ui/CMetresPrint.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "grids/ui/ArrayClipboard.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "reports/engine/XReport.h"
#include "settings/ExportSections.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressDialog>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// The quote's lines as the grid's rows.
class LineRows : public XRowArray {
public:
    // Keeps a reference to the quote's own vector, so the quote must outlive this adapter and a
    // change made here is a change to the quote.
    explicit LineRows(std::vector<std::unique_ptr<CArticle>>& lines) : m_lines(lines) {}
    std::size_t GetCount() const override { return m_lines.size(); }
    // Binds the line itself rather than a copy; an index past the end returns false and leaves the
    // dictionary untouched.
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        return index < m_lines.size() && dico.SetCategory(category.c_str(), m_lines[index].get());
    }
    // The order must name each line exactly once, because the pointers are moved out of the old
    // vector as they are read. With lines A, B, C, the order 2, 0, 1 gives C, A, B.
    void Reorder(const std::vector<std::size_t>& order) override {
        std::vector<std::unique_ptr<CArticle>> reordered;
        for (std::size_t i : order)
            if (i < m_lines.size()) reordered.push_back(std::move(m_lines[i]));
        if (reordered.size() == m_lines.size()) m_lines = std::move(reordered);
    }
    void RemoveRow(std::size_t index) override {
        if (index < m_lines.size()) m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // The target index counts the rows after the line has been taken out. With A, B, C, D, moving
    // 0 to 2 first leaves B, C, D and then gives B, C, A, D. A target past the end appends the
    // line.
    void MoveRow(std::size_t from, std::size_t to) override {
        if (from >= m_lines.size()) return;
        auto line = std::move(m_lines[from]);
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(from));
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(std::min(to, m_lines.size())),
                       std::move(line));
    }

private:
    std::vector<std::unique_ptr<CArticle>>& m_lines;
};

struct Column {
    const char* title;
    const char* variable;
    std::uint32_t flags;
};
// The second text names the LIGNE variable that the column shows. Changing the order here changes
// the order in which BuildColumns adds the columns.
const Column kColumns[] = {
    {"Code", "CODEAR", kColShown},
    {"Libellé", "LIBELLE", kColShown | kColMultiline},
    {"Unité", "UNITE", kColShown},
    {"Quantité", "QTEAR", kColShown},
    {"P.U. HT", "HT", kColShown},
    {"Taux TVA", "TAUXTVA", kColShown},
    {"TVA", "TVA", kColShown | kColNotEditable},
    {"Net HT", "NETHT", kColShown | kColNotEditable},
    {"Net TTC", "NETTTC", kColShown | kColNotEditable},
    {"Remise", "REMISEAR", kColShown},
};

struct TextField {
    int id;
    std::string CPiece::*member;
};
// Used in both directions: FillDialogBar copies the members to the controls and the bar's
// OnCommand copies the controls to the members, so one new pair serves both.
const TextField kTextFields[] = {
    {CMetresDialogBar::kCode, &CPiece::m_strCodeClient}, {CMetresDialogBar::kNom, &CPiece::m_strNom},
    {CMetresDialogBar::kAdresse, &CPiece::m_strAdresse}, {CMetresDialogBar::kCp, &CPiece::m_strCp},
    {CMetresDialogBar::kVille, &CPiece::m_strVille},     {CMetresDialogBar::kRef, &CPiece::m_strRef},
    {CMetresDialogBar::kComment, &CPiece::m_strComment}, {CMetresDialogBar::kNumero, &CPiece::m_strNumero},
};

QString Amount(double v) {
    return QString::fromStdString(platform::text::Format("%.2lf", v));
}

QString DateText(const XDate& date) {
    // An unset date gives an empty field rather than zeros. A set one is padded, so day 5 of month
    // 3 starts with 05/03.
    if (!date.IsSet()) return {};
    int d = 0, m = 0, y = 0;
    date.GetDate(d, m, y);
    return QString::fromStdString(platform::text::Format("%02d/%02d/%04d", d, m, y));
}

std::string DefaultModelFolder() {
    return GetDefaultModelesPath();
}

// The file dialogs of the quantities files.
bool AskQuantitiesFile(bool forSave, bool fromModel, std::string& path) {
    // The model folder is proposed only for a model, from the service when one is installed;
    // otherwise the empty folder leaves the starting place to Qt.
    const QString folder = fromModel
                               ? QString::fromStdString(CMetresView::CommandServices().modelFolder
                                                            ? CMetresView::CommandServices().modelFolder()
                                                            : DefaultModelFolder())
                               : QString();
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder, QStringLiteral("Kest (*.vmf)"));
    // Added when the name is typed without an extension, so "devis" becomes "devis.vmf".
    dialog.setDefaultSuffix(QStringLiteral("vmf"));
    dialog.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening needs a file that exists, whereas saving may name a new one.
    if (!forSave) dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

} // namespace

// ---- the bar -----------------------------------------------------------------

CMetresDialogBar::CMetresDialogBar(CMetresView& view, QWidget* parent)
    : GDialog(kTemplateId, parent), m_view(view) {
    // Plain widget flags make the bar a child that CMetresWindow can lay out above the grid,
    // instead of a window of its own.
    setWindowFlags(Qt::Widget);
}

bool CMetresDialogBar::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // The date and the discount rate are read when their field loses the focus, not at each change
    // like the text fields: a half-typed date such as 12/0 cannot be parsed yet.
    for (int id : {kDate, kTauxRemise})
        if (QWidget* w = GetDlgItem(id)) w->installEventFilter(this);
    return result;
}

bool CMetresDialogBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == GetDlgItem(kDate)) ReadDate();
        if (watched == GetDlgItem(kTauxRemise)) ReadTauxRemise();
    }
    // The event is passed on after the reading, so the field still gets its own focus handling.
    return GDialog::eventFilter(watched, event);
}

void CMetresDialogBar::ReadDate() {
    int d = 0, m = 0, y = 0;
    const std::string text = platform::ControlText(GetDlgItem(kDate)).trimmed().toStdString();
    // All three numbers must be read and form a valid date. Otherwise nothing is stored and the
    // field shows the quote's date again, also when it was emptied.
    if (std::sscanf(text.c_str(), "%d/%d/%d", &d, &m, &y) != 3 || !XDate::IsValid(d, m, y)) {
        platform::SetControlText(GetDlgItem(kDate), DateText(m_view.GetPiece().m_date));
        return;
    }
    XDate date;
    date.SetDate(d, m, y);
    CPiece& quote = m_view.GetPiece();
    // Compared first, so that merely passing through the field does not mark the quote as
    // modified.
    if (!(date == quote.m_date)) {
        quote.m_date = date;
        quote.m_bModified = true;
    }
}

void CMetresDialogBar::ReadTauxRemise() {
    std::string text = platform::ControlText(GetDlgItem(kTauxRemise)).trimmed().toStdString();
    // A decimal comma is accepted by turning it into a point: "5,5" becomes "5.5", and the rate
    // stored below is 0.055.
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double percent = std::strtod(text.c_str(), &end);
    CPiece& quote = m_view.GetPiece();
    // The whole text must be a number, so "5%" is refused. The test for empty text is needed
    // because strtod then stops at once on the terminator, which would look like a complete
    // number.
    if (end && *end == '\0' && !text.empty()) {
        const double rate = percent / 100.0;
        if (rate != quote.m_dTauxRem) {
            quote.m_dTauxRem = rate;
            quote.m_bModified = true;
        }
    }
    // Done for refused text too: refilling the bar then replaces it with the stored rate.
    quote.ComputeTotals();
    m_view.FillDialogBar();
}

bool CMetresDialogBar::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    CPiece& quote = m_view.GetPiece();
    // FillDialogBar raises m_bDisplaying while it writes the controls, so a change notice coming
    // from that is not taken for typing.
    if (code == platform::kNotifyChange && !m_bDisplaying) {
        for (const TextField& f : kTextFields)
            if (f.id == id) {
                const std::string text = platform::ControlText(GetDlgItem(id)).toStdString();
                if (quote.*f.member != text) {
                    quote.*f.member = text;
                    quote.m_bModified = true;
                }
                return true;
            }
    }
    if (code == platform::kNotifyClicked && (id == kFrancs || id == kEuros)) {
        // Only the currency mark changes, 1 for euros and 0 for francs; the amounts are not
        // converted.
        quote.m_nMonnaie = id == kEuros ? 1 : 0;
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

// ---- the view ----------------------------------------------------------------

CMetresView::Services& CMetresView::CommandServices() {
    static Services services;
    return services;
}

CMetresView::CMetresView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "LIGNE", &m_dico, parent), m_pKestDoc(doc) {
    SetViewClassName(kClassName);
    SetCategory("LIGNE");
    SetDocument(doc);
    SetClipboardFormat(CKestSrvrItem::FormatName(CKestSrvrItem::Article));
    BuildColumns();
    m_pLineRows = std::make_unique<LineRows>(m_piece.m_lignes);
    // The static initialiser runs once per program, so later views leave the asker alone. The
    // previous asker can be learnt here only by replacing it, hence the exchange and the putting
    // back.
    static const bool asker = [] {
        CPiece::FileNameAsker previous = CPiece::SetFileNameAsker(&AskQuantitiesFile);
        // An asker installed before (the tests') stays.
        if (previous) CPiece::SetFileNameAsker(std::move(previous));
        return true;
    }();
    static_cast<void>(asker);
    // Comes last because it hands the row adapter built above to the grid.
    OnInitialUpdate();
}

CMetresView::~CMetresView() {
    // The row adapter belongs to this class and is destroyed before the base class, so the grid
    // must let go of it first.
    SetArray(nullptr);
}

void CMetresView::BuildColumns() {
    int added = 0;
    for (const Column& c : kColumns)
        if (AddColumn(c.title, c.variable, "", "", 71, c.flags)) ++added;
    // The layout is applied once, after the last column, and not at all when no column was added.
    if (added > 0) ApplyLayout();
}

void CMetresView::OnInitialUpdate() {
    // The rows are attached before the base class does its initial update, so that it already
    // finds them. The comparison avoids attaching the same array again when this is called another
    // time.
    if (m_pLineRows && GetArray() != m_pLineRows.get()) SetArray(m_pLineRows.get());
    KestArrayView::OnInitialUpdate();
    FillDialogBar();
}

void CMetresView::RefreshRows() {
    // The row counts are renewed before the redraw, since lines may have been added or removed.
    UpdateRowCounts();
    RedrawPane(-1, true, true);
    update();
}

void CMetresView::FillDialogBar() {
    // There is no bar yet when the constructor calls OnInitialUpdate; CMetresWindow fills it again
    // once it has handed the bar over.
    if (!m_pBar) return;
    CMetresDialogBar& bar = *m_pBar;
    bar.m_bDisplaying = true;
    for (const TextField& f : kTextFields)
        platform::SetControlText(bar.GetDlgItem(f.id), QString::fromStdString(m_piece.*f.member));
    if (auto* b = qobject_cast<QAbstractButton*>(bar.GetDlgItem(CMetresDialogBar::kFrancs)))
        b->setChecked(m_piece.m_nMonnaie == 0);
    if (auto* b = qobject_cast<QAbstractButton*>(bar.GetDlgItem(CMetresDialogBar::kEuros)))
        b->setChecked(m_piece.m_nMonnaie == 1);
    platform::SetControlText(bar.GetDlgItem(CMetresDialogBar::kDate), DateText(m_piece.m_date));
    platform::SetControlText(bar.GetDlgItem(CMetresDialogBar::kTotalHt), Amount(m_piece.m_dNetHt));
    platform::SetControlText(bar.GetDlgItem(CMetresDialogBar::kTotalTva), Amount(m_piece.m_dTTva));
    platform::SetControlText(bar.GetDlgItem(CMetresDialogBar::kTotalTtc), Amount(m_piece.m_dNetTtc));
    // The rate is stored as a fraction and shown as a percentage: 0.05 appears as 5.00, the
    // reverse of ReadTauxRemise.
    platform::SetControlText(bar.GetDlgItem(CMetresDialogBar::kTauxRemise), Amount(m_piece.m_dTauxRem * 100));
    platform::SetControlText(bar.GetDlgItem(CMetresDialogBar::kRemise), Amount(m_piece.m_dTRemise));
    bar.m_bDisplaying = false;
}

// Sub-totals and totals are green and other lines white. Records outside the quote are white too,
// so rows beyond the last line can be drawn without a line behind them.
std::uint32_t CMetresView::GetRowColor(int record) const {
    if (record < 0 || static_cast<std::size_t>(record) >= m_piece.m_lignes.size()) return 0xFFFFFF;
    const CArticle& l = *m_piece.m_lignes[static_cast<std::size_t>(record)];
    const bool total = l.IsKind(CArticle::kBitSousTotal) || l.IsKind(CArticle::kBitSousTotalMasquant) ||
                       l.IsKind(CArticle::kBitTotal);
    return total ? 0x00FF00 : 0xFFFFFF;
}

void CMetresView::BeginDrawRow(QPainter& dc, int pane, int row) {
    KestArrayView::BeginDrawRow(dc, pane, row);
    // The row counts from the first record displayed in its pane: with first record 10, row 3 is
    // record 13. Panes from 2 upwards take their first record from pane 2, the others from pane 0.
    const std::uint32_t c = GetRowColor(m_rows.GetFirstRecord(pane >= 2 ? 2 : 0) + row);
    // The colour holds red in its lowest byte, then green, then blue: 0x00FF00 splits into 0, 255,
    // 0.
    dc.setBackground(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
}

bool CMetresView::EndCellEdit() {
    // When the base class does not end the edit, totals and bar stay as they are. After a finished
    // edit the totals are worked out first, because the bar only copies them.
    if (!KestArrayView::EndCellEdit()) return false;
    m_piece.ComputeTotals();
    FillDialogBar();
    RedrawPane(-1, false, false);
    repaint();
    return true;
}

// The quote's own flag is raised here but not lowered: passing false clears the document's data
// flag and leaves the quote marked until it is dealt with itself. Without a document only the
// quote is marked.
void CMetresView::SetDocumentModified(bool modified) {
    if (modified) m_piece.m_bModified = true;
    if (!m_pKestDoc) return;
    if (modified) m_pKestDoc->SetModifiedFlag(true);
    m_pKestDoc->m_bDataModified = modified;
}

int CMetresView::GetCurrentRecord() const {
    return EditOrCurrentRecord();
}

// Records that have no line behind them are removed, so the callers can index the lines without
// testing again. The result may be empty.
std::vector<int> CMetresView::GetSelectedRecords() const {
    std::vector<int> out = MarkedOrCurrentRecords();
    out.erase(std::remove_if(
                  out.begin(), out.end(),
                  [this](int r) { return r < 0 || static_cast<std::size_t>(r) >= m_piece.m_lignes.size(); }),
              out.end());
    return out;
}

std::string CMetresView::GetSelectionText() {
    std::string text;
    for (int r : GetSelectedRecords()) {
        std::string line;
        m_piece.m_lignes[static_cast<std::size_t>(r)]->FormatLine(line);
        if (!text.empty()) text += "\n";
        text += line;
        // Tested after a line is added, so the text ends with a whole line and may exceed the
        // limit by part of that line.
        if (text.size() > 32500) break;
    }
    return text;
}

bool CMetresView::InsertRowAt(int index) {
    auto line = std::make_unique<CArticle>();
    // The dialog works on a line that is not in the quote yet; on Cancel it is simply destroyed
    // and the quote stays unchanged.
    CMetresArticleDialog dialog(XCritereDocument::GetCurrent(), *line, this);
    if (dialog.DoModal() != platform::kIdOk) return false;
    m_piece.m_bModified = true;
    std::vector<std::unique_ptr<CArticle>> one;
    one.push_back(std::move(line));
    // The quote takes ownership of the line. The position is held within the list: with 4 lines,
    // index 9 becomes 4, the end, and -1 becomes 0.
    m_piece.InsertLines(std::move(one), std::clamp(index, 0, static_cast<int>(m_piece.m_lignes.size())));
    return true;
}

bool CMetresView::EditCurrentLine() {
    const int record = GetCurrentRecord();
    if (record < 0 || static_cast<std::size_t>(record) >= m_piece.m_lignes.size()) {
        platform::Beep();
        return false;
    }
    // The dialog receives the quote's own line, not a copy, which is why the bar and rows are
    // refreshed below whatever the answer.
    CMetresArticleDialog dialog(XCritereDocument::GetCurrent(),
                                *m_piece.m_lignes[static_cast<std::size_t>(record)], this);
    const bool ok = dialog.DoModal() == platform::kIdOk;
    if (ok) m_piece.m_bModified = true;
    FillDialogBar();
    RefreshRows();
    return ok;
}

void CMetresView::CopyToClipboard(bool cut) {
    std::vector<const platform::Serializable*> lines;
    for (int r : GetSelectedRecords())
        lines.push_back(m_piece.m_lignes[static_cast<std::size_t>(r)].get());
    if (lines.empty()) return;
    const CKestSrvrItem item(m_pKestDoc, CKestSrvrItem::Article, lines);
    // Records and plain text are both produced while the lines still exist. The deletion of a cut
    // must follow, because the list above holds bare pointers into the quote.
    PutRecordsOnClipboard(item.GetFormatName(), item.GetClipboardData(), GetSelectionText());
    if (cut) DeleteSelection(true);
}

std::string CMetresView::GetDragBytes(int record) {
    // A drag carries the selected lines, or the line dragged when it is not
    // among them.
    if (record < 0 || static_cast<std::size_t>(record) >= m_piece.m_lignes.size()) return {};
    std::vector<int> records = GetSelectedRecords();
    if (std::find(records.begin(), records.end(), record) == records.end()) records = {record};
    std::vector<const platform::Serializable*> lines;
    for (int r : records)
        lines.push_back(m_piece.m_lignes[static_cast<std::size_t>(r)].get());
    return CKestSrvrItem(m_pKestDoc, CKestSrvrItem::Article, lines).GetClipboardData();
}

bool CMetresView::DropRows(platform::Archive&) {
    // Whatever the drop did elsewhere, the lines stay where they are here.
    return false;
}

bool CMetresView::FindNext() {
    const Services& s = CommandServices();
    const std::string text = s.searchText ? s.searchText() : std::string();
    const int current = GetCurrentRecord();
    if (text.empty() || current < 0) return false;
    // The search begins after the current line, does not return to the top, and compares the start
    // of the code with case respected: "AB" finds "AB12" but neither "CAB" nor "ab12".
    for (std::size_t i = static_cast<std::size_t>(current) + 1; i < m_piece.m_lignes.size(); ++i)
        if (m_piece.m_lignes[i]->m_strCode.compare(0, text.size(), text) == 0) {
            // Old marks are dropped first, since a later command on the selection would otherwise
            // take them along with the line found.
            m_rows.ClearMarkedRows();
            SetFirstRecord(static_cast<int>(i));
            SelectRow(m_rows.GetCurrentBand(), 0);
            RefreshRows();
            return true;
        }
    return false;
}

void CMetresView::ImportDrawingAndCalculate() {
    if (XShowMessage(kMbYesNo | kMbIconQuestion, GetString(54288)) != kIdYes || !m_pKestDoc) return;
    // The site's drawing is cleared by the transfer only once it brings one.
    const auto& import = CommandServices().importFromAutocad;
    if (!import) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(54227));
        return;
    }
    // The quantities are worked out again only after a successful import; otherwise the quote
    // keeps its values.
    if (!import(*m_pKestDoc)) return;
    Calculate();
}

bool CMetresView::Paste() {
    std::string raw;
    if (!ClipboardRecords(CKestSrvrItem::FormatName(CKestSrvrItem::Article), raw)) return false;
    std::vector<std::unique_ptr<CArticle>> lines;
    try {
        lines = CPiece::ReadArticleList(raw);
    } catch (const std::exception& e) {
        // Any program may put bytes under the format: nothing half read is taken.
        XShowMessage(kMbOk | kMbIconError, e.what());
        return false;
    }
    // The lines are moved into the quote at the current record, after the whole list has been
    // read.
    m_piece.InsertLines(std::move(lines), GetCurrentRecord());
    RefreshRows();
    return true;
}

bool CMetresView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // While a cell is being edited these keys go to the base class, so they do not copy, cut or
    // paste whole lines.
    if ((modifiers & Qt::ControlModifier) && !EditorWidget()) {
        if (key == Qt::Key_C) return CopyToClipboard(false), true;
        if (key == Qt::Key_X) return CopyToClipboard(true), true;
        if (key == Qt::Key_V) return Paste(), true;
    }
    return KestArrayView::OnKeyDown(key, modifiers);
}

void CMetresView::Calculate() {
    // One walk of the drawing per criterion: the progress follows the lines.
    QProgressDialog progress(QStringLiteral("Calcul du métré"), QString(), 0,
                             static_cast<int>(m_piece.m_lignes.size()), this);
    // Modal, because QProgressDialog processes events in setValue, and the user could otherwise
    // change the lines during the calculation.
    progress.setWindowModality(Qt::WindowModal);
    // A calculation expected to take less than half a second shows no dialog.
    progress.setMinimumDuration(500);
    m_piece.EvaluateQuantities(
        [&progress](std::size_t index, std::size_t) { progress.setValue(static_cast<int>(index)); });
    progress.setValue(progress.maximum());
    // The totals rest on the quantities just evaluated, so they follow the evaluation and precede
    // the display.
    m_piece.ComputeTotals();
    FillDialogBar();
    RefreshRows();
}

void CMetresView::PrintDevis() {
    const Services& s = CommandServices();
    CImpressionMetresDialog dialog(s.configFolder ? s.configFolder() : GetConfigFolder(), {}, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    XReportJob job(dialog.GetModel(), "Devis", dialog.IsPreview(), 0);
    if (!job.IsValid()) return;
    job.SetCopies(dialog.GetCopies(), false);
    // Without a document there is no dossier header, and PrintDevisLines then leaves DOSSIER
    // unbound.
    PrintDevisLines(m_piece, m_pKestDoc ? &m_pKestDoc->m_header : nullptr, job);
}

void CMetresView::SaveLignesTypes() {
    std::vector<const CArticle*> selection;
    for (int r : GetSelectedRecords())
        selection.push_back(m_piece.m_lignes[static_cast<std::size_t>(r)].get());
    // Checked before the title is asked, so the user does not type one for nothing.
    if (selection.empty()) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(54286));
        return;
    }
    CMetresLignesTypesDialog dialog(this);
    if (dialog.DoModal() != platform::kIdOk) return;
    const Services& s = CommandServices();
    CPiece::SaveLignesTypes(s.modelFolder ? s.modelFolder() : DefaultModelFolder(), dialog.GetTitle(),
                            selection);
}

void CMetresView::InsertLignesTypes() {
    const Services& s = CommandServices();
    const std::string folder = s.modelFolder ? s.modelFolder() : DefaultModelFolder();
    std::string path;
    if (s.openLigneTypes) {
        path = s.openLigneTypes(this, folder);
    } else {
        QFileDialog dialog(this, QString(), QString::fromStdString(folder), QStringLiteral("Métrés (*.lty)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("lty"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front().toStdString();
    }
    // An empty path means that the choice was cancelled, from the service as well as from the
    // dialog.
    if (path.empty()) return;
    if (m_piece.InsertLignesTypes(path, GetCurrentRecord())) RefreshRows();
}

// The file is read into a separate quote first, so a cancelled or failed load leaves the lines on
// screen as they were.
void CMetresView::OpenMetres(bool fromModel) {
    // A quote with lines is replaced here only once the user agreed to leave it.
    if (!m_piece.m_lignes.empty() && m_piece.m_bModified) {
        const std::string name = m_piece.m_strPath.empty() ? "courant" : m_piece.m_strPath;
        const int answer = XShowMessage(0x03 | kMbIconQuestion, FillMessage(GetString(54152), {name}));
        if (answer == kIdCancel) return;
        // Yes continues only if the save succeeded; a failed save stops the opening and keeps the
        // unsaved lines.
        if (answer == kIdYes && !m_piece.Save(m_piece.m_strPath)) return;
    }
    CPiece read;
    if (!read.Load({}, fromModel)) return;
    m_piece.DeleteArticles();
    m_piece.TakeContents(read);
    m_piece.m_strPath = read.m_strPath;
    // Cleared last, once the contents and path match the file just read.
    m_piece.m_bModified = false;
    FillDialogBar();
    RefreshRows();
}

void CMetresView::Export() {
    std::string path;
    std::uint8_t ostrelan = 1;
    ReadKeyExportDevis(path, ostrelan);
    // Without a stored path the settings are asked first and then read again, because the dialog
    // writes them on OK. Still having no path, for instance after Cancel, ends the export.
    if (path.empty()) {
        ExportSettings();
        ReadKeyExportDevis(path, ostrelan);
        if (path.empty()) return;
    }
    m_piece.ExportDevis();
}

void CMetresView::ExportSettings() {
    CMetresExportDialog(this).DoModal();
}

bool CMetresView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Only clicks are treated as commands here; other notices, and clicks with an unlisted number,
    // go to the base class.
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case 6363:
            InsertRowAfterCurrent();
            return true;
        case 6369:
            DeleteSelection(true);
            return true;
        case 6370:
        case 6366:
            PrintDevis();
            return true;
        case 6377:
            OpenMetres(false);
            return true;
        case 6373:
            OpenMetres(true);
            return true;
        case 6374:
            m_piece.Save(m_piece.m_strPath);
            return true;
        case 6375:
            m_piece.Save({});
            return true;
        case 6376:
            EditCurrentLine();
            return true;
        case 6421:
            // The frame of the window, never the main window around it.
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (qobject_cast<QMdiSubWindow*>(w)) {
                    w->close();
                    break;
                }
            return true;
        case 6379:
            Calculate();
            return true;
        case 6382:
            Export();
            return true;
        case 6383:
            ExportSettings();
            return true;
        case 6441:
            SaveLignesTypes();
            return true;
        case 6440:
            InsertLignesTypes();
            return true;
        // Counted as handled without any action, so it does not reach the base class.
        case 6100:
            return true;
        case 6101:
            FindNext();
            return true;
        case 6378:
            // A line break inside the label being typed; other cells are one line.
            if (auto* multi = qobject_cast<QPlainTextEdit*>(EditorWidget()))
                multi->insertPlainText(QStringLiteral("\n"));
            else if (QLineEdit* editor = Editor())
                editor->insert(QStringLiteral("\n"));
            return true;
        case 6496:
            ImportDrawingAndCalculate();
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

// ---- the window --------------------------------------------------------------

CMetresWindow::CMetresWindow(CKestDoc* doc, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pView = new CMetresView(doc, this);
    m_pBar = new CMetresDialogBar(*m_pView, this);
    m_pBar->Create();
    // The bar keeps the height of its template above the grid.
    m_pBar->setFixedHeight(std::max(m_pBar->height(), m_pBar->sizeHint().height()));
    m_pView->SetDialogBar(m_pBar);
    layout->addWidget(m_pBar);
    // The stretch of 1 gives the grid the height the fixed bar leaves.
    layout->addWidget(m_pView, 1);
    m_pView->FillDialogBar();
}

// An unmodified quote closes without a question. Otherwise Cancel keeps the window, No closes it
// without saving, and Yes closes it only if the save succeeds.
bool CMetresWindow::CanClose() {
    CPiece& quote = m_pView->GetPiece();
    if (!quote.m_bModified) return true;
    const std::string name = quote.m_strPath.empty() ? "courant" : quote.m_strPath;
    const int answer = XShowMessage(0x03 | kMbIconQuestion, FillMessage(GetString(54152), {name}));
    if (answer == kIdCancel) return false;
    return answer != kIdYes || quote.Save(quote.m_strPath);
}

// Ignoring the event is what keeps the window open in Qt, whether the close came from the user or
// from the close command of the view.
void CMetresWindow::closeEvent(QCloseEvent* event) {
    if (CanClose())
        event->accept();
    else
        event->ignore();
}
