/*
 * Shows the field book's calculations as a grid, lets the user add, edit, move, copy and run them,
 * and offers the results after a run. m_pCalculRows presents m_arrCalculs to the grid, so there is
 * no second list to keep in step. Edits through dialogs, paste and drops change that array and
 * then call AfterChange, which marks the data modified and refreshes the rows. Commands enter by
 * OnCommand, which checks that they are enabled before running them. During a drag, mouseMoveEvent
 * and dropEvent share m_nDragRow to settle which of them moves or removes the record.
 */
#include "compute/ui/CCalculView.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "compute/ui/CCalculDialog.h"
#include "compute/ui/CDialogFormule.h"
#include "document/CKestSrvrItem.h"
#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "reports/ui/CImpressionDonneesDialog.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// What an edit may change, so that Cancel gives it back.
struct CalculSnapshot {
    std::int16_t type;
    std::uint16_t flags;
    double weighting;
    std::string formula;
    // A count is enough because RemoveAddedStations undoes additions by cutting the end of the
    // array.
    std::size_t stations;
};

// The label is left out of the snapshot: BeginDrawRow derives it again from the type whenever the
// row is drawn.
CalculSnapshot Take(const CKestDoc& doc, const CCalculVavo& c) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    return {c.m_nType, c.m_wFlags, c.m_dPonderation, c.m_strFormule,
            static_cast<std::size_t>(fieldBook.m_arrStations.GetCount())};
}

// The stations a dialog filed while it was open (the reference sights make
// them at once) go again when the dialog is cancelled.
void RemoveAddedStations(CKestDoc& doc, std::size_t count) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // Relies on new stations being at the end of the array. With 5 stations before and 7 now,
    // indexes 6 and 5 are removed and the first five stay untouched.
    while (static_cast<std::size_t>(fieldBook.m_arrStations.GetCount()) > count)
        fieldBook.m_arrStations.RemoveAt(fieldBook.m_arrStations.GetCount() - 1);
}

// The record under a point of the grid, -1 for none.
int RecordAt(XArrayView& view, const XArrayRows& rows, QPoint point) {
    int pane = 0, column = 0, row = 0;
    view.HitTest(XGridPoint{point.x(), point.y()}, pane, column, row);
    // Panes 0 and 1 use record band 0, and panes from 2 upwards use band 2; the drawing methods
    // make the same choice.
    return row < 0 ? -1 : rows.GetRecordIndex(pane >= 2 ? 2 : 0, row);
}

// Writing, testing and reading the clipboard data all take the format name from here, so the two
// ends of a copy or a drag agree on it.
QString FormatName() {
    return QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Calcul));
}

} // namespace

CCalculView::CCalculView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "CALCUL", &m_dico, parent), m_pKestDoc(doc), m_pFieldBook(FieldBookOf(doc)) {
    XDocFieldBook* fieldBook = FieldBookOf(doc);
    SetViewClassName("CCalculView");
    SetCategory("CALCUL");
    setAcceptDrops(true);
    bool added = AddColumn(GetString(59420), "LABEL", "", "", 93, 41);
    // The |= operator evaluates its right side even when added is already true, so all three
    // columns are requested; a short-circuiting || would skip the later ones.
    added |= AddColumn(GetString(59421), "ALTI", GetString(34037), "", 43, 57);
    added |= AddColumn(GetString(59422), "FORMULE", "", "", 750, 1);
    if (added) ApplyLayout();
    SetDocument(fieldBook);
    // Without a field book m_pCalculRows stays null and the grid gets no array. The other methods
    // therefore test the document, or GetArray, before they touch the records.
    if (fieldBook) {
        m_pCalculRows =
            std::make_unique<XObjectRows<XObArray<CCalculVavo>, CCalculVavo>>(fieldBook->m_arrCalculs);
        // Called from the constructor, this runs the version of this class, even if a derived
        // class overrides it.
        OnInitialUpdate();
    }
}

CCalculView::~CCalculView() = default;

void CCalculView::OnInitialUpdate() {
    // The comparison keeps a repeated call from setting the same array again.
    if (m_pCalculRows && GetArray() != m_pCalculRows.get()) SetArray(m_pCalculRows.get());
    KestArrayView::OnInitialUpdate();
}

void CCalculView::AfterChange() {
    if (m_pKestDoc) m_pFieldBook->MarkDataModified();
    // The row counts are brought up to date before the redraw, since the array may have grown or
    // shrunk.
    UpdateRowCounts();
    RedrawPane(-1, true, true);
    update();
}

// ---- rows ----

void CCalculView::BeginDrawRow(QPainter& dc, int pane, int row) {
    // Every drawn row shows its type's name; a type without one shows nothing.
    const int band = pane >= 2 ? 2 : 0;
    const int index = m_rows.GetRecordIndex(band, row);
    // A grid row need not have a record behind it, so the index is checked at both ends before the
    // record is read.
    if (m_pKestDoc && index >= 0 && index < m_pFieldBook->m_arrCalculs.GetCount()) {
        CCalculVavo* c = m_pFieldBook->m_arrCalculs[index];
        // The label is written into the record itself just before the base class draws the row. It
        // is cut to kLabelSize - 1 characters, and a shorter name is kept whole.
        c->m_strLabel = CalculTypeLabel(c->m_nType).substr(0, CCalculVavo::kLabelSize - 1);
    }
    KestArrayView::BeginDrawRow(dc, pane, row);
}

void CCalculView::DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect) {
    const XWorkSheetColumn* c = GetColumn(column);
    const int index = m_rows.GetRecordIndex(pane >= 2 ? 2 : 0, row);
    // Only the ALTI column of an existing record is drawn here; everything else goes to the base
    // class.
    if (!c || c->variable != "ALTI" || !m_pKestDoc || index < 0 ||
        index >= m_pFieldBook->m_arrCalculs.GetCount())
        return KestArrayView::DrawCell(dc, pane, column, row, rect);
    // "[!=0]Oui;Non" names its two answers without quotes, which the number
    // formats do not read: the sheet shows the section the option selects.
    std::string format = c->format;
    // The bracketed condition is removed only when it opens the format. In "[!=0]Oui;Non" the ']'
    // is at 4, so five characters go and "Oui;Non" remains; the semicolon is then at 3, which
    // gives "Oui" when the flag is set and "Non" when it is not. A format without a semicolon
    // shows its whole text when the flag is set and nothing otherwise.
    if (const std::size_t close = format.find(']'); format.rfind('[', 0) == 0 && close != std::string::npos)
        format.erase(0, close + 1);
    const std::size_t semicolon = format.find(';');
    const bool on = m_pFieldBook->m_arrCalculs[index]->TestFlag(1);
    const std::string text = semicolon == std::string::npos ? (on ? format : std::string())
                             : on                           ? format.substr(0, semicolon)
                                                            : format.substr(semicolon + 1);
    // The base class does not draw this cell, so its background has to be painted here before the
    // text.
    dc.fillRect(rect, Qt::white);
    dc.setPen(Qt::black);
    dc.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(text));
}

// The row is used directly as an index into m_arrCalculs. One outside the array gives a beep and
// leaves the selection alone.
void CCalculView::SelectRowObject(int row) {
    if (!m_pKestDoc || row < 0 || row >= m_pFieldBook->m_arrCalculs.GetCount()) {
        platform::Beep();
        return;
    }
    XArrayView::SelectRowObject(row);
    CCalculVavo* c = m_pFieldBook->m_arrCalculs[row];
    // Types 0 to 18 pass. Others, such as -1 or 19, lose their label and give a beep, but the row
    // has already been selected by then.
    if (c->m_nType < 0 || (c->m_nType > 17 && c->m_nType != 18)) {
        c->m_strLabel.clear();
        platform::Beep();
        return;
    }
    c->m_strLabel = CalculTypeLabel(c->m_nType).substr(0, CCalculVavo::kLabelSize - 1);
}

// InsertRow returns the number of rows it added, 0 or 1, and this turns it into success or
// failure.
bool CCalculView::InsertRowAt(int index) {
    return InsertRow(index) == 1;
}

int CCalculView::InsertRow(int row) {
    if (!m_pKestDoc || !GetArray()) return 0;
    CKestDoc& doc = *m_pKestDoc;
    // Type 11 is the value the choice dialog starts from; after OK the same variable holds the
    // type to create.
    std::int16_t type = 11;
    if (CDialogChoixCalcul(doc, type, this).Run() != platform::kIdOk) return 0;
    return InsertNewCalcul(row, type);
}

int CCalculView::InsertNewCalcul(int row, int type) {
    if (!m_pKestDoc || !GetArray()) return 0;
    CKestDoc& doc = *m_pKestDoc;
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // The new calculation stays owned by this pointer until the dialog returns OK, so each early
    // return discards it without touching the sheet.
    std::unique_ptr<CCalculVavo> calcul = MakeNewCalcul(&fieldBook, type);
    // A type that needs stations is refused before its dialog opens when the field book has none.
    if (fieldBook.m_arrStations.IsEmpty() && CalculNeedsStations(type)) {
        platform::Beep();
        return 0;
    }
    const char sep = calcul->GetSeparator();
    // Type 0 starts with a formula naming all the stations. Type 11 names only the batch
    // candidates and, when there are none, keeps the formula it was made with.
    if (type == 0) {
        std::vector<std::string> names;
        for (const CStationVavo* s : fieldBook.m_arrStations.Items())
            names.push_back(s->m_strNumSt);
        calcul->m_strFormule = MakeListFormula(sep, names);
    } else if (type == 11) {
        std::vector<std::string> names;
        for (const CStationVavo* s : BatchCandidates(fieldBook))
            names.push_back(s->m_strNumSt);
        if (!names.empty()) calcul->m_strFormule = MakeListFormula(sep, names);
        // Flag 3 is the inverse of the option: a m_bCalculPointDetail of 0 sets it, any other
        // value clears it.
        calcul->SetFlag(3, fieldBook.GetViseeOptions().m_bCalculPointDetail == 0);
    }
    // Counted before the dialog opens, because the dialog may file stations that a cancel must
    // remove.
    const std::size_t stations = static_cast<std::size_t>(fieldBook.m_arrStations.GetCount());
    if (OpenCalculDialog(doc, *calcul, this) != platform::kIdOk) {
        calcul->ClearWork();
        RemoveAddedStations(doc, stations);
        return 0;
    }
    const int count = static_cast<int>(fieldBook.m_arrCalculs.GetCount());
    // With 4 records, row -1 becomes 0 and inserts at the top, row 2 inserts before the third
    // record, and row 9 becomes 4, which appends.
    const int at = std::clamp(row, 0, count);
    if (at >= count)
        fieldBook.m_arrCalculs.Add(std::move(calcul));
    else
        fieldBook.m_arrCalculs.InsertAt(at, std::move(calcul));
    AfterChange();
    return 1;
}

void CCalculView::OnLButtonDblClk() {
    if (!m_pKestDoc) return;
    const int index = CurrentRecord();
    if (index < 0 || index >= m_pFieldBook->m_arrCalculs.GetCount()) return;
    CCalculVavo& calcul = *m_pFieldBook->m_arrCalculs[index];
    // The dialog edits the record of the sheet itself, not a copy, so its state has to be saved
    // before the dialog opens.
    const CalculSnapshot before = Take(*m_pKestDoc, calcul);
    if (OpenCalculDialog(*m_pKestDoc, calcul, this) != platform::kIdOk) {
        // Cancel gives the record back as it was, and the stations the
        // reference sights filed meanwhile go again.
        calcul.ClearWork();
        calcul.m_nType = before.type;
        calcul.m_wFlags = before.flags;
        calcul.m_dPonderation = before.weighting;
        calcul.m_strFormule = before.formula;
        RemoveAddedStations(*m_pKestDoc, before.stations);
    }
    AfterChange();
}

void CCalculView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class handles the click first; OnLButtonDblClk then opens whichever record is
    // current.
    KestArrayView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) OnLButtonDblClk();
}

// ---- running ----

unsigned CCalculView::ResultQuestionId(int outcome) {
    // Any outcome other than stopped or failed gets the text for a finished run.
    return outcome == kCalculStopped ? 25001 : outcome == kCalculFailed ? 25000 : 25002;
}

void CCalculView::AskForResults(int outcome) {
    const unsigned id = ResultQuestionId(outcome);
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(id).c_str()) != platform::kIdYes) return;
    // The frame command is sent only after a Yes; without application services the answer has no
    // effect.
    if (XAppServices* app = GetAppServices()) app->SendFrameCommand(56426);
}

void CCalculView::OnExecuterFormule() {
    if (!m_pKestDoc) return;
    const int index = CurrentRecord();
    if (index < 0 || index >= m_pFieldBook->m_arrCalculs.GetCount()) return;
    CCalculVavo& calcul = *m_pFieldBook->m_arrCalculs[index];
    calcul.SetDocument(m_pFieldBook);
    const int result = calcul.Execute();
    // The grid is redrawn before the question, which holds the user until it is answered.
    RedrawPane(-1, false, false);
    AskForResults(result);
}

void CCalculView::OnExecuterTout() {
    if (!m_pKestDoc) return;
    const CalculRunOutcome outcome = ExecuteAllCalculs(*m_pFieldBook);
    RedrawPane(-1, false, false);
    // The question says how the run really ended.
    AskForResults(outcome.stopped || outcome.escaped ? kCalculStopped
                  : outcome.anyFailed                ? kCalculFailed
                                                     : kCalculDone);
}

void CCalculView::OnImprimerFormules() {
    if (!m_pKestDoc) return;
    std::string list = "-";
    CImpressionDonneesDialog(list, kCalculPrintKind, *m_pKestDoc, this).Run();
}

void CCalculView::OnReinitialiserCarnet() {
    if (!m_pKestDoc) return;
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(54238).c_str()) != platform::kIdYes) return;
    // This clears coordinates in the field book and leaves the calculations alone. The number of
    // rows does not change, so a plain update replaces AfterChange.
    m_pFieldBook->ClearComputedCoords();
    m_pFieldBook->MarkDataModified();
    update();
}

// ---- clipboard and drags ----

std::vector<int> CCalculView::SelectedRows() const {
    std::vector<int> rows;
    const int count = m_pKestDoc ? static_cast<int>(m_pFieldBook->m_arrCalculs.GetCount()) : 0;
    // Marks count only in a multiple selection that has some; otherwise the current record alone
    // is returned. Marks beyond the array are dropped and the rest sorted into sheet order: with 6
    // records, marks 5, 1 and 9 give 1 and 5.
    if (m_rows.IsMultipleSelection() && !m_rows.Marks().empty()) {
        for (std::uint32_t m : m_rows.Marks())
            if (static_cast<int>(m) < count) rows.push_back(static_cast<int>(m));
        std::sort(rows.begin(), rows.end());
    } else if (const int current = m_rows.GetRecordIndex(-1, -1); current >= 0 && current < count) {
        rows.push_back(current);
    }
    return rows;
}

std::string CCalculView::GetSelectionText() {
    std::string text;
    for (int row : SelectedRows()) {
        const CCalculVavo& c = *m_pFieldBook->m_arrCalculs[row];
        // One line per record, with tabs between the type name, the state of flag 1 and the
        // formula. SelectedRows returns nothing without a document, so the record access needs no
        // test of its own.
        text +=
            CalculTypeName(c.m_nType) + "\t" + (c.TestFlag(1) ? "Oui" : "Non") + "\t" + c.m_strFormule + "\n";
    }
    return text;
}

std::unique_ptr<QMimeData> CCalculView::MakeMimeData(const std::vector<int>& rows) const {
    // The records are only borrowed while they are turned into bytes. The result holds its own
    // copy of those bytes, so it stays valid when the records are later removed.
    std::vector<const platform::Serializable*> records;
    for (int row : rows)
        if (m_pKestDoc && row >= 0 && row < m_pFieldBook->m_arrCalculs.GetCount())
            records.push_back(m_pFieldBook->m_arrCalculs[row]);
    CKestSrvrItem item(m_pKestDoc, CKestSrvrItem::Calcul, records);
    auto data = std::make_unique<QMimeData>();
    const std::string bytes = item.GetClipboardData();
    // The size is passed explicitly because the data may contain zero bytes, which would end a
    // plain C string early.
    data->setData(FormatName(), QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    return data;
}

bool CCalculView::InsertMimeData(const QMimeData& data, int row) {
    if (!m_pKestDoc || !data.hasFormat(FormatName())) return false;
    const QByteArray raw = data.data(FormatName());
    std::vector<std::unique_ptr<CCalculVavo>> calculs;
    std::string error;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The whole block is read into a local list first; if reading fails, the field book has not
    // been changed.
    const bool read = CKestSrvrItem::ReadCalculs(
        std::string(raw.constData(), static_cast<std::size_t>(raw.size())), m_pKestDoc, calculs, error);
    // Restored before the result is tested, so the wait cursor is gone on both paths and does not
    // cover the error message.
    QGuiApplication::restoreOverrideCursor();
    if (!read) {
        XMessageBox(kMbIconError, "%s", error.c_str());
        return false;
    }
    // The block keeps the order it was copied in.
    std::ptrdiff_t at = row;
    for (auto& c : calculs) {
        const std::ptrdiff_t count = m_pFieldBook->m_arrCalculs.GetCount();
        // An index inside the array inserts there and then advances: two records at row 1 of 3
        // land at 1 and 2. A negative row appends each record.
        m_pFieldBook->InsertCalcul(std::move(c), at >= 0 && at < count ? at : -1);
        if (at >= 0 && at < count) ++at;
    }
    AfterChange();
    return true;
}

void CCalculView::CopyToClipboard() {
    Copy(false);
}

void CCalculView::Copy(bool cut) {
    const std::vector<int> rows = SelectedRows();
    // With nothing selected the clipboard keeps what it held.
    if (rows.empty()) return;
    std::unique_ptr<QMimeData> data = MakeMimeData(rows);
    // The text form goes along with the records so that programs which do not know the record
    // format can still paste something.
    data->setText(QString::fromStdString(GetSelectionText()));
    // The clipboard takes ownership of the data, hence the release.
    QApplication::clipboard()->setMimeData(data.release());
    // Deletion comes last, once the records have been written to the clipboard data.
    if (cut) DeleteSelection(true);
}

void CCalculView::Paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The clipboard may be empty or hold something else; both are ignored without a message.
    if (!data || !data->hasFormat(FormatName())) return;
    InsertMimeData(*data, CurrentRecord());
}

void CCalculView::mouseMoveEvent(QMouseEvent* event) {
    const int current = CurrentRecord();
    // A drag starts only with the left button alone, outside a tracking operation and with a
    // current record. A non-negative m_nDragRow means a drag is already under way and prevents a
    // second one.
    if (event->buttons() == Qt::LeftButton && !IsTracking() && current >= 0 && m_nDragRow < 0) {
        // The pointer must also be over the current record, so a movement that began elsewhere
        // does not carry it off.
        if (RecordAt(*this, m_rows, event->pos()) == current) {
            m_nDragRow = current;
            auto* drag = new QDrag(this);
            drag->setMimeData(MakeMimeData({current}).release());
            // exec returns only when the drag is over, so a drop on this same sheet runs dropEvent
            // before the next line. That drop sets m_nDragRow to -1, which makes the test below
            // skip the removal.
            const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
            // A move into another window takes the record from this sheet;
            // a move inside the sheet was done by the drop.
            if (action == Qt::MoveAction && m_nDragRow >= 0 && m_pKestDoc &&
                m_nDragRow < m_pFieldBook->m_arrCalculs.GetCount()) {
                m_pFieldBook->m_arrCalculs.RemoveAt(m_nDragRow);
                AfterChange();
            }
            // Reset whatever the outcome; otherwise no further drag could start.
            m_nDragRow = -1;
            return;
        }
    }
    KestArrayView::mouseMoveEvent(event);
}

void CCalculView::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends the later move and drop events only to a widget that accepted the enter event, so
    // other formats are turned away here.
    if (event->mimeData()->hasFormat(FormatName())) event->acceptProposedAction();
}

void CCalculView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(FormatName())) event->acceptProposedAction();
}

void CCalculView::dropEvent(QDropEvent* event) {
    int row = RecordAt(*this, m_rows, event->pos());
    // A drop outside the rows counts as a drop after the last record.
    if (row < 0) row = m_pKestDoc ? static_cast<int>(m_pFieldBook->m_arrCalculs.GetCount()) : 0;
    // Taking the row out shifts the ones below it up by one, so a target further down is reduced
    // by one: row 1 dropped on row 4 goes to 3, while row 3 dropped on row 0 goes to 0.
    if (m_nDragRow >= 0 && event->source() == this && event->dropAction() == Qt::MoveAction && m_pKestDoc) {
        // Inside the sheet a move is a move of the row itself.
        m_pCalculRows->MoveRow(static_cast<std::size_t>(m_nDragRow),
                               static_cast<std::size_t>(row > m_nDragRow ? row - 1 : row));
        // Clearing the row and reporting a copy both tell mouseMoveEvent that nothing is left to
        // remove; otherwise it would delete a record after the move.
        m_nDragRow = -1;
        event->setDropAction(Qt::CopyAction);
        event->accept();
        AfterChange();
        return;
    }
    // Copies inside the sheet and drops from elsewhere insert new records. The action is accepted
    // only if they went in, so a failed read is not reported to the source as a completed move.
    if (InsertMimeData(*event->mimeData(), row)) event->acceptProposedAction();
}

// ---- commands ----

bool CCalculView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // These keys call Copy and Paste directly, without the enabled test of OnCommand. Only Control
    // is tested, so adding Shift makes no difference, and the comma expressions return true after
    // the void calls.
    if (modifiers & Qt::ControlModifier) {
        if (key == Qt::Key_C) return Copy(false), true;
        if (key == Qt::Key_X) return Copy(true), true;
        if (key == Qt::Key_V) return Paste(), true;
    }
    return KestArrayView::OnKeyDown(key, modifiers);
}

namespace {

// OnCommand consults this table before its own switch, so a command added to the view has to be
// entered in both places.
const XCommandTable kCalculCommands(CCalculView::kCommandScope, XCommandTable::kView,
                                    {CCalculView::kAjouterFormule, CCalculView::kSupprimerFormule,
                                     CCalculView::kImprimerFormules, CCalculView::kExecuterFormule,
                                     CCalculView::kExecuterTout, CCalculView::kCalculerVisees,
                                     CCalculView::kReinitialiserCarnet, CCalculView::kCopy, CCalculView::kCut,
                                     CCalculView::kPaste});

} // namespace

std::vector<std::string> CCalculView::CommandScopes() const {
    return {kCommandScope, KestArrayView::kCommandScope};
}

std::string CCalculView::PasteFormat() const {
    return FormatName().toStdString();
}

bool CCalculView::IsCommandEnabled(std::uint32_t id) const {
    switch (id) {
    case kSupprimerFormule:
    case kExecuterFormule:
        // This depends on the number of records, not on a current one; OnExecuterFormule still
        // checks the current index itself.
        return m_pKestDoc && m_pFieldBook->m_arrCalculs.GetCount() > 0;
    default:
        return KestArrayView::IsCommandEnabled(id);
    }
}

bool CCalculView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (const std::uint32_t id = platform::CommandId(wParam);
        kCalculCommands.Holds(id) && !IsCommandEnabled(id)) {
        // A disabled command is consumed here instead of going on to the base class. The beep is
        // left out while the registry is only probing.
        if (!XCommandRegistry::IsProbing()) platform::Beep();
        return true;
    }
    // A probe is answered with true and must not reach the switch below, which would carry the
    // command out.
    switch (kCalculCommands.Take(platform::CommandId(wParam))) {
    case XCommandTake::kPass:
        return KestArrayView::OnCommand(wParam, sender);
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    switch (static_cast<int>(platform::CommandId(wParam))) {
    case kAjouterFormule:
        InsertRowAfterCurrent();
        return true;
    case kSupprimerFormule:
        DeleteSelection(true);
        return true;
    case kImprimerFormules:
        OnImprimerFormules();
        return true;
    case kExecuterFormule:
        OnExecuterFormule();
        return true;
    case kExecuterTout:
        OnExecuterTout();
        return true;
    case kCalculerVisees:
        // Without a document the computation is skipped, but the refresh and the status text still
        // follow.
        if (m_pKestDoc) m_pFieldBook->CalculVisees();
        update();
        if (XAppServices* app = GetAppServices()) app->SetStatusText(GetString(79768));
        return true;
    case kReinitialiserCarnet:
        OnReinitialiserCarnet();
        return true;
    case kCopy:
        Copy(false);
        return true;
    case kCut:
        Copy(true);
        return true;
    case kPaste:
        Paste();
        return true;
    default:
        return KestArrayView::OnCommand(wParam, sender);
    }
}
