/*
 * Shows survey stations as grid rows, where a record number is an index into the station list, and
 * runs the commands on the chosen ones. Rows come from the document's field book or, without a
 * document, from a station list that is only displayed; m_pKestDoc being null is what switches
 * editing off. Menu commands enter through OnCommand, which filters them through a command table
 * before calling the matching handler. Handlers change stations through the field book, then call
 * RedrawAll to bring row counts and display up to date. Station pointers are borrowed from the
 * list and must not be used after a deletion.
 */
#include "compute/ui/CStationView.h"

#include "compute/CStationList.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CCalculLatLonChoixProjectionDialog.h"
#include "compute/ui/CCalculV0Dialog.h"
#include "compute/ui/CRenommerStationDialog.h"
#include "compute/ui/CStationConnaissances.h"
#include "document/CKestSrvrItem.h"
#include "document/ExternalPointTable.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "grids/data/CDataSet.h"
#include "platform/gui/Beep.h"
#include "reports/ui/ReportCommands.h"
#include "settings/InstrumentSections.h"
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
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr unsigned kAskLatLon = 58745, kOtherSystem = 53001, kGridNotLoaded = 59482;
constexpr unsigned kAskExport = 54312, kCannotOpenSource = 54268;
constexpr unsigned kNoneMissing = 58800, kSomeMissing = 58801, kFirstNameTaken = 26212;
// A rename of more stations than this shows its progress.
constexpr std::size_t kRenameProgressFrom = 200;

// The title is a text number resolved by GetString when the columns are built; the variable is the
// name under which the cell's value is looked up.
struct Column {
    unsigned title;
    const char* variable;
    const char* format;
    const char* font;
    int width;
    int options;
};

// Three sections in the manner of spreadsheet formats: positive, negative in red, zero in blue.
// The HT column has its own variant, where zero is red as well.
constexpr const char* kCoordinate = "# ##0.000;[Rouge]-# ##0.000;[Bleu]# ##0.000";
const Column kColumns[] = {
    {59409, "NUMST", "", "", 51, 9},
    {59410, "REPRISE", "", "", 51, 1},
    {59411, "CODE", "", "", 71, 9},
    {59412, "V0", "0.0000", "*12.4", 71, 1},
    {59413, "XST", kCoordinate, "*12.3", 71, 33},
    {59414, "YST", kCoordinate, "*12.3", 71, 33},
    {59415, "ZST", kCoordinate, "*12.3", 71, 33},
    {59416, "LATITUDEST", "ddmmss", "*12.9", 57, 1},
    {59417, "LONGITUDEST", "ddmmss", "*12.9", 57, 1},
    {59418, "HAUTEURST", kCoordinate, "*12.3", 71, 33},
    {59419, "HT", "# ##0.000;[Rouge]-# ##0.000;[Rouge]# ##0.000", "*12.3", 57, 1},
    {24491, "APPAREIL", "", "", 51, 1},
    {24492, "NOSERIE", "", "", 51, 1},
    {24493, "MARQUE", "", "", 51, 1},
};

// Panes 0 and 1 share the rows of band 0, panes 2 and up those of band 2: pane 3 gives 2, pane 1
// gives 0. A pane number must go through here before it is used to ask for a band's first record.
int BandOf(int pane) {
    return pane >= 2 ? 2 : 0;
}

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor FromColourRef(std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The text goes through "%s" so that a percent sign in it is not taken for a format.
bool Ask(const std::string& question) {
    return XMessageBox(kMbYesNo | kMbIconQuestion, "%s", question.c_str()) == platform::kIdYes;
}

// Qt keeps override cursors on a stack, so each set needs its restore; the destructor provides it
// on early returns too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The program's progress bar for the time of a long command.
class Progress {
public:
    // A null m_app turns every later call into a no-op, which covers both a bar not wanted and a
    // program without services.
    Progress(bool shown, const std::string& caption) : m_app(shown ? GetAppServices() : nullptr) {
        if (m_app) m_app->BeginProgress(caption);
    }
    ~Progress() {
        if (m_app) m_app->EndProgress();
    }
    // A copy would end the same bar twice.
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Step(std::size_t done, std::size_t total, const std::string& text) {
        // Whole percent, rounded down: 50 of 200 gives 25. A total of 0 is divided as 1.
        if (m_app) m_app->StepProgress(static_cast<int>(done * 100 / (total ? total : 1)), text);
    }

private:
    XAppServices* m_app;
};

// The stations of a station document, for a grid that only shows them.
class XStationDocumentRows : public XRowArray {
public:
    // Keeps a reference, so the document has to outlive this object.
    explicit XStationDocumentRows(const CStationDocument& document) : m_document(document) {}
    std::size_t GetCount() const override { return m_document.GetStationCount(); }
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        CStationVavo* s = index < GetCount() ? m_document.GetStationAt(index) : nullptr;
        return s && dico.SetCategory(category.c_str(), s) != 0;
    }
    // Left empty, like the two below, so that sorting, removing or moving rows in the grid cannot
    // alter the document.
    void Reorder(const std::vector<std::size_t>&) override {}
    void RemoveRow(std::size_t) override {}
    void MoveRow(std::size_t, std::size_t) override {}

private:
    const CStationDocument& m_document;
};

// One reader serves all views. Being a local static, it is built at the first call, so it can be
// set before any view exists.
std::function<std::string(std::uint32_t)>& RibbonReader() {
    static std::function<std::string(std::uint32_t)> reader;
    return reader;
}

} // namespace

// Without a field book the view gets its columns but no rows; AttachToDocument can supply them
// later.
CStationView::CStationView(CKestDoc* doc, QWidget* parent)
    : KestArrayView(kViewKind, "STATION", &m_dico, parent), m_pKestDoc(doc), m_pFieldBook(FieldBookOf(doc)),
      m_pDrawing(DrawingOf(doc)), m_pStations(FieldBookOf(doc)) {
    XDocFieldBook* fieldBook = FieldBookOf(doc);
    XDocDrawing* drawing = DrawingOf(doc);
    SetViewClassName(kClassName);
    setObjectName(kClassName);
    SetCategory("STATION");
    SetDocument(fieldBook);
    setAcceptDrops(true);
    m_strClipboardFormat = CKestSrvrItem::FormatName(CKestSrvrItem::Station);
    SetClipboardFormat(m_strClipboardFormat);
    BuildColumns();
    if (fieldBook) {
        // Wraps the field book's own array rather than a copy, so stations added or deleted there
        // show after the next UpdateRowCounts.
        m_pStationRows =
            std::make_unique<XObjectRows<XObArray<CStationVavo>, CStationVavo>>(fieldBook->m_arrStations);
        drawing->AddView(this);
        OnInitialUpdate();
    }
}

CStationView::~CStationView() {
    // A cell still being edited is stored first, while the view is still registered with the
    // drawing. Virtual dispatch no longer reaches a derived class here, which the qualified name
    // makes plain.
    if (EditorModified()) CStationView::EndCellEdit();
    if (m_pKestDoc) m_pDrawing->RemoveView(this);
}

int CStationView::BuildColumns() {
    int added = 0;
    for (const Column& c : kColumns)
        if (AddColumn(GetString(c.title), c.variable, c.format, c.font, c.width, c.options)) ++added;
    // Laid out once after the whole table, and only if a column was really added.
    if (added > 0) ApplyLayout();
    return added;
}

void CStationView::AttachToDocument(QWidget* control, const CStationDocument* document) {
    // A view that has its own document ignores the argument and keeps showing its field book.
    // Otherwise both m_pStations, read by GetRowStation, and the grid's rows must point to the
    // same list, or colours and markers would belong to other stations than the cells.
    if (!m_pKestDoc && document) {
        m_pStations = document;
        m_pStationRows = std::make_unique<XStationDocumentRows>(*document);
    }
    AttachToControl(control, m_pFieldBook, m_pStationRows.get());
    OnInitialUpdate();
}

void CStationView::OnInitialUpdate() {
    // Reached from the constructor and again from AttachToDocument; the array is set only when it
    // differs from the one in place.
    if (m_pStationRows && GetArray() != m_pStationRows.get()) SetArray(m_pStationRows.get());
    KestArrayView::OnInitialUpdate();
    // Comes after the base class's update, once the rows are attached.
    FitColumnsToContent();
}

void CStationView::RedrawAll() {
    ++m_nRedraws;
    // Counts first: the repaint would otherwise work with the number of rows from before an
    // insertion or deletion.
    UpdateRowCounts();
    RedrawPane(-1, true, true);
    update();
}

void CStationView::OnUpdate(const void* sender, int hint, const void*) {
    switch (hint) {
    case kViewKind:
        // A view that sent this hint itself is skipped; the other hints redraw whoever sent them.
        if (sender != this) RedrawAll();
        return;
    case 8:
    case 13:
    case 15:
        RedrawAll();
        return;
    case kHintPageDown:
        OnVScroll(m_rows.GetCurrentBand(), 3, 0);
        return;
    default:
        return;
    }
}

// ---- rows ----

CStationVavo* CStationView::GetRowStation(int record) const {
    // The sign is tested before the cast. A negative record, such as the one for no current row,
    // and one past the end both give null, and callers rely on that instead of checking ranges
    // themselves.
    if (!m_pStations || record < 0 || static_cast<std::size_t>(record) >= m_pStations->GetStationCount())
        return nullptr;
    return m_pStations->GetStationAt(static_cast<std::size_t>(record));
}

int CStationView::GetCurrentRecord() const {
    return EditOrCurrentRecord();
}

std::vector<int> CStationView::GetSelectedRecords() const {
    return MarkedOrCurrentRecords();
}

// Records without a station are dropped, so the result can be shorter than GetSelectedRecords. The
// pointers are borrowed and end with their stations.
std::vector<CStationVavo*> CStationView::GetSelectedStations() const {
    std::vector<CStationVavo*> stations;
    for (int r : GetSelectedRecords())
        if (CStationVavo* s = GetRowStation(r)) stations.push_back(s);
    return stations;
}

void CStationView::SetCurrentRecord(int record) {
    if (!GetRowStation(record)) return;
    UpdateRowCounts();
    m_rows.ClearMarkedRows();
    // Scrolling comes before the band and its first record are read, because it changes them. With
    // record 37 and a band starting at 30, the row selected is 7.
    ScrollRecordIntoView(record);
    const int band = m_rows.GetCurrentBand();
    m_rows.SelectRow(band, record - m_rows.GetFirstRecord(band));
    UpdateRowScrollPos(band);
}

bool CStationView::GetPropertiesRow(XEntity*& row) const {
    const std::vector<int> records = GetSelectedRecords();
    // Properties concern one station only: none or several selected give null, yet the answer
    // remains true.
    row = records.size() == 1 ? GetRowStation(records[0]) : nullptr;
    return true;
}

std::uint32_t CStationView::GetRowColor(int record) const {
    const CStationVavo* s = GetRowStation(record);
    XAppServices* app = GetAppServices();
    if (!s) return kStationRowWhite;
    // Stands in for the program's options when no services are available; built once, since this
    // runs for each row drawn.
    static const XGeneralOptions defaults;
    return GetStationRowColour(*s, app ? app->GetOptions() : defaults);
}

std::string CStationView::GetRowMarker(int record) const {
    const CStationVavo* s = GetRowStation(record);
    if (!s) return {};
    // The current row counts as selected even when it is not marked, which matches what the
    // commands act on.
    const bool selected =
        m_rows.IsRecordMarked(static_cast<std::size_t>(record)) || record == GetCurrentRecord();
    return GetStationRowMarker(*s, selected);
}

void CStationView::BeginDrawRow(QPainter& dc, int pane, int row) {
    // The base class goes first so that the station's colour is the background left on the
    // painter.
    KestArrayView::BeginDrawRow(dc, pane, row);
    dc.setBackground(FromColourRef(GetRowColor(m_rows.GetFirstRecord(BandOf(pane)) + row)));
}

std::string CStationView::GetRowTitle(int pane, int row) {
    return GetRowMarker(m_rows.GetFirstRecord(BandOf(pane)) + row);
}

bool CStationView::EndCellEdit() {
    // Stands for both cases that cannot be edited: a view without a document, and a record with no
    // station.
    CStationVavo* s = m_pKestDoc ? GetRowStation(EditRecord()) : nullptr;
    if (!s) {
        platform::Beep();
        return false;
    }
    CStationVavo before(m_pFieldBook);
    // Has to be taken before the base class writes the cell, because ApplyEdit and the name test
    // below compare the station with its former state.
    before = *s;
    if (!KestArrayView::EndCellEdit()) return false;
    s->ApplyEdit(before);
    m_pFieldBook->UpdateDrawing(*s);
    // Other views may show the name too. The null sender leaves no view out, this one included.
    if (s->m_strNumSt != before.m_strNumSt) m_pFieldBook->UpdateAllViews(nullptr, kHintRenamed);
    RedrawAll();
    return true;
}

bool CStationView::InsertRowAt(int index) {
    // Refused for a list that is only shown, and when the grid is displaying some other array than
    // the station rows.
    if (!m_pKestDoc || GetArray() != m_pStationRows.get()) return false;
    m_pFieldBook->InsertStation(index);
    UpdateRowCounts();
    return true;
}

bool CStationView::RemoveRow(int index) {
    CStationVavo* s = m_pKestDoc ? GetRowStation(index) : nullptr;
    // CanDelete has the last word, so a row can stay although its removal was asked for; false
    // tells the caller.
    if (!s || !s->CanDelete()) return false;
    m_pFieldBook->DeleteStation(s, true);
    SetDocumentModified(true);
    return true;
}

void CStationView::SetDocumentModified(bool modified) {
    if (!m_pKestDoc) return;
    // True marks both the document and its data. False clears only the data mark: the document's
    // own flag stays up, as other changes may still have to be saved.
    if (modified) m_pFieldBook->SetModifiedFlag(true);
    m_pFieldBook->m_bDataModified = modified;
}

// ---- clipboard and drags ----

std::string CStationView::GetSelectionText() {
    std::string text;
    bool first = true;
    for (CStationVavo* s : GetSelectedStations()) {
        // Tested before each row, so the row that crosses the limit is kept whole and the text can
        // end a little above kCopyTextMax.
        if (text.size() > kCopyTextMax) break;
        if (!first) text += "\n";
        first = false;
        s->AppendClipboardRow(text);
    }
    return text;
}

// Carries only the station format; CopyToClipboard adds the plain text. The object is handed to
// the clipboard or the drag, which takes ownership, so the caller must not delete it.
QMimeData* CStationView::MakeMimeData(const std::vector<CStationVavo*>& stations) const {
    auto* mime = new QMimeData;
    const CKestSrvrItem item(m_pKestDoc, CKestSrvrItem::Station, {stations.begin(), stations.end()});
    const std::string bytes = item.GetClipboardData();
    // The size is given explicitly so that a zero byte in the data does not cut it short.
    mime->setData(QString::fromStdString(m_strClipboardFormat),
                  QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    return mime;
}

void CStationView::CopyToClipboard(bool cut) {
    const std::vector<CStationVavo*> stations = GetSelectedStations();
    if (stations.empty()) return;
    QMimeData* mime = MakeMimeData(stations);
    mime->setText(QString::fromStdString(GetSelectionText()));
    QApplication::clipboard()->setMimeData(mime);
    // Last, because the data and the text above are made from the stations this removes.
    if (cut) DeleteSelection(true);
}

// Common path of Paste and dropEvent. True means the data could be read, even when the field book
// kept none of the stations.
bool CStationView::FileMimeData(const QMimeData& data) {
    const QString format = QString::fromStdString(m_strClipboardFormat);
    if (!m_pKestDoc || !data.hasFormat(format)) return false;
    // Owns the stations read until the field book takes them; those it leaves are freed with the
    // vector.
    std::vector<std::unique_ptr<CStationVavo>> stations;
    std::string error;
    {
        WaitCursor wait;
        const QByteArray raw = data.data(format);
        // Everything is read before anything is added, so unreadable data leaves the field book as
        // it was.
        if (!CKestSrvrItem::ReadStations(std::string(raw.constData(), static_cast<std::size_t>(raw.size())),
                                         m_pKestDoc, stations, error)) {
            XMessageBox(kMbIconError, "%s", error.c_str());
            return false;
        }
        // A station of the same name and instrument height stays out.
        for (std::unique_ptr<CStationVavo>& s : stations)
            m_pFieldBook->AddStation(s, -1, false);
    }
    RedrawAll();
    return true;
}

bool CStationView::Paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // The clipboard can answer null.
    return mime && FileMimeData(*mime);
}

bool CStationView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        // The comma makes the result true whatever the command did, so the key is used up even
        // when a paste finds nothing to insert.
        if (key == Qt::Key_C) return CopyToClipboard(false), true;
        if (key == Qt::Key_X) return CopyToClipboard(true), true;
        if (key == Qt::Key_V) return Paste(), true;
    }
    return KestArrayView::OnKeyDown(key, modifiers);
}

void CStationView::mouseDoubleClickEvent(QMouseEvent* event) {
    KestArrayView::mouseDoubleClickEvent(event);
    // If the base class answered the double click by opening a cell editor, nothing more happens.
    if (event->button() == Qt::LeftButton && !EditorWidget()) OnLButtonDblClk();
}

void CStationView::mouseMoveEvent(QMouseEvent* event) {
    const int current = GetCurrentRecord();
    // Only the left button alone starts a drag, never during a cell edit. The test on m_nDragRow
    // stops a second one, since exec below runs its own event loop and mouse moves can arrive
    // meanwhile.
    if (event->buttons() == Qt::LeftButton && !EditorWidget() && m_pKestDoc && current >= 0 &&
        m_nDragRow < 0) {
        int pane = 0, column = 0, row = 0;
        HitTest(XGridPoint{event->pos().x(), event->pos().y()}, pane, column, row);
        // The pointer has to be on the current record; moving over another row is left to the base
        // class.
        if (row >= 0 && m_rows.GetRecordIndex(BandOf(pane), row) == current) {
            CStationVavo* dragged = GetRowStation(current);
            m_nDragRow = current;
            auto* drag = new QDrag(this);
            drag->setMimeData(MakeMimeData({dragged}));
            // Returns only when the drop is over. The list may have changed by then, so the row is
            // looked up again and compared with the pointer before the station is touched.
            const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
            // A move into another window takes the station from the list.
            if (action == Qt::MoveAction && m_nDragRow >= 0 && GetRowStation(m_nDragRow) == dragged &&
                dragged->CanDelete()) {
                m_pFieldBook->DeleteStation(dragged, true);
                SetDocumentModified(true);
                RedrawAll();
            }
            // Allows the next drag; reached whether the drop was taken, refused or cancelled.
            m_nDragRow = -1;
            return;
        }
    }
    KestArrayView::mouseMoveEvent(event);
}

// A drag that began in this view is refused here, in dragMoveEvent and in dropEvent, so a station
// cannot be dropped back on its own list.
void CStationView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() != this && event->mimeData()->hasFormat(QString::fromStdString(m_strClipboardFormat)))
        event->acceptProposedAction();
}

void CStationView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this && event->mimeData()->hasFormat(QString::fromStdString(m_strClipboardFormat)))
        event->acceptProposedAction();
}

void CStationView::dropEvent(QDropEvent* event) {
    // Accepted only once the stations are read, so a failed drop is not reported to its source as
    // a move that would delete the station there.
    if (event->source() != this && FileMimeData(*event->mimeData())) event->acceptProposedAction();
}

// ---- commands ----

void CStationView::OnConnaissances() {
    CStationVavo* s = m_pKestDoc ? GetRowStation(GetCurrentRecord()) : nullptr;
    if (!s) {
        platform::Beep();
        return;
    }
    CStationConnaissances dialog(*s, *m_pKestDoc, this);
    if (dialog.Run() == platform::kIdOk) {
        // The dialog's OK left the confirmed values in m_dX0st, m_dY0st and m_dZ0st. Known
        // coordinates are set from them again before drawing; those not marked known keep what
        // they have.
        if (s->m_nFlags & CStationVavo::kKnownXY) s->m_dXst = s->m_dX0st, s->m_dYst = s->m_dY0st;
        if (s->m_nFlags & CStationVavo::kKnownZ) s->m_dZst = s->m_dZ0st;
        m_pFieldBook->UpdateDrawing(*s);
        SetDocumentModified(true);
    }
    // Needed after Cancel too, because the dialog worked on the station directly.
    RedrawAll();
}

void CStationView::OnCalculV0() {
    if (!m_pKestDoc) return;
    // Without a station there is nothing to orient: the dialog does not open.
    if (m_pFieldBook->m_arrStations.IsEmpty()) {
        platform::Beep();
        return;
    }
    // Null means no particular station is imposed, unlike the call from the station's own dialog.
    CCalculV0Dialog dialog(*m_pKestDoc, nullptr, this);
    dialog.Run();
    RedrawAll();
}

void CStationView::OnMiseAJourStations() {
    if (!m_pKestDoc) return;
    const int n = m_pFieldBook->CreateMissingStations();
    if (n > 0)
        XMessageBox(kMbIconInformation, "%s", FillText(GetString(kSomeMissing), {std::to_string(n)}).c_str());
    else
        XMessageBox(kMbIconInformation, "%s", GetString(kNoneMissing).c_str());
    RedrawAll();
}

// A name passed in skips the dialog. An empty name or an empty selection ends the command without
// a message.
void CStationView::OnRenommer(const std::string* given) {
    if (!m_pKestDoc) return;
    std::string name;
    if (given) {
        name = *given;
    } else {
        CRenommerStationDialog dialog(&name, this);
        if (dialog.Run() != platform::kIdOk) return;
    }
    const std::vector<CStationVavo*> stations = GetSelectedStations();
    if (name.empty() || stations.empty()) return;
    // Declared outside the block so that the cursor and the progress bar are gone before a message
    // appears.
    XSeriesRenameResult result;
    {
        WaitCursor wait;
        // The bar is there from exactly 200 stations: 199 are renamed without it.
        Progress progress(stations.size() >= kRenameProgressFrom, GetString(6703));
        result = RenameStationSeries(*m_pFieldBook, stations, name, [&](std::size_t done, std::size_t total) {
            // The callback counts from 1, so done - 1 is the index of the station just handled.
            progress.Step(done, total, stations[done - 1]->m_strNumSt);
        });
    }
    if (result == XSeriesRenameResult::kFirstNameTaken)
        XMessageBox(kMbIconInformation, "%s", FillText(GetFormatString(kFirstNameTaken), {name}).c_str());
    // This view is left out as sender because it redraws itself just below.
    if (result == XSeriesRenameResult::kRenamed) m_pFieldBook->UpdateAllViews(this, kHintRenamed);
    RedrawAll();
}

void CStationView::OnCalculLatLon() {
    const std::vector<CStationVavo*> stations = GetSelectedStations();
    // The question comes last, so nobody is asked to confirm a command with nothing to convert.
    if (!m_pKestDoc || stations.empty() || !Ask(GetString(kAskLatLon))) return;
    std::string name, grid, geoid;
    // The stored choice fills the dialog, which writes the user's own into the same three strings.
    ReadKeyGPSGrilles(name, grid, geoid);
    CCalculLatLonChoixProjectionDialog dialog(&name, &grid, &geoid, this);
    if (dialog.Run() != platform::kIdOk) {
        RedrawAll();
        return;
    }
    // An object of this command alone: loading grids into it does not disturb the document's
    // coordinate system.
    auto system = std::make_unique<CAssociationEllipseProjection>();
    // A system the table does not hold is not converted in another one.
    // The geoid is the one chosen in the dialog or none (below): the
    // system's own, which the dialog showed as missing, is not opened.
    if (!system->Load(name, false) || system->m_strNom != name) {
        const CAssociationEllipseProjection* current = m_pFieldBook->GetCoordinateSystem();
        XMessageBox(kMbIconInformation, "%s",
                    FillText(GetString(kOtherSystem), {current ? current->m_strNom : std::string()}).c_str());
        RedrawAll();
        return;
    }
    for (const std::string* file : {&grid, &geoid}) {
        // An empty name means the grid was not wanted and is no error. A named one that fails to
        // load ends the command before any station has changed.
        if (file->empty()) continue;
        const bool loaded =
            file == &grid ? system->LoadGrilleTransformation(*file) : system->LoadGrilleGeoide(*file);
        if (!loaded) {
            XMessageBox(kMbIconError, "%s", FillText(GetString(kGridNotLoaded), {*file}).c_str());
            RedrawAll();
            return;
        }
    }
    bool converted = false;
    {
        WaitCursor wait;
        Progress progress(true, "Station xxxxxxxxxxxxxxxx");
        std::size_t done = 0;
        for (CStationVavo* s : stations) {
            // Incremented first: with 4 stations the bar goes 25, 50, 75, 100.
            progress.Step(++done, stations.size(), FillText(GetString(52121), {s->m_strNumSt}));
            double longitude = 0, latitude = 0, height = 0;
            // The height converted is ZST plus HT: 100.000 and 1.500 give 101.500, so HAUTEURST
            // refers to the raised point, not to ZST. Results go through local variables, so a
            // station that cannot be converted keeps its former position and the loop goes on.
            if (!system->PlanaireToGeographiqueWGS84(s->m_dXst, s->m_dYst, s->m_dZst + s->m_dHt, longitude,
                                                     latitude, height))
                continue;
            s->m_dLatitudeSt = latitude;
            s->m_dLongitudeSt = longitude;
            s->m_dHauteurSt = height;
            s->m_nLatitudeTag = s->m_nLongitudeTag = 0;
            converted = true;
        }
    }
    // The data are marked only if at least one station received a new position.
    if (converted) m_pFieldBook->MarkDataModified();
    RedrawAll();
}

void CStationView::OnExporterBase() {
    const std::vector<CStationVavo*> stations = GetSelectedStations();
    if (!m_pKestDoc || stations.empty() || !Ask(GetString(kAskExport))) return;
    CDataSet set;
    // Without program services the set keeps the column names it was created with.
    if (XAppServices* app = GetAppServices()) set.SetColumnNames(app->GetOptions());
    bool x = false, y = false, z = false;
    // The external table is checked before the export starts, so a source that cannot be used ends
    // here with nothing written.
    if (!set.DetectPointColumns(nullptr, x, y, z)) {
        XMessageBox(kMbIconError, "%s", GetString(kCannotOpenSource).c_str());
        return;
    }
    int written = 0;
    WaitCursor wait;
    ExportStationsToExternalTable(*m_pFieldBook, stations, set, written);
}

// Shared by all station views: a text searched in one can be continued in another.
std::string& CStationView::SearchText() {
    static std::string text;
    return text;
}

void CStationView::SetRibbonReader(std::function<std::string(std::uint32_t)> reader) {
    RibbonReader() = std::move(reader);
}

bool CStationView::Search(std::size_t start) {
    if (!m_pKestDoc || SearchText().empty()) return false;
    // Goes in as the place to start and comes back as the station found. When nothing matches, the
    // current row is left where it is.
    std::ptrdiff_t index = static_cast<std::ptrdiff_t>(start);
    if (!m_pFieldBook->FindStationByPrefix(SearchText(), index)) return false;
    SetCurrentRecord(static_cast<int>(index));
    RedrawAll();
    return true;
}

void CStationView::OnRecherche(const std::string* given) {
    // The argument wins, then the ribbon box, and with no reader set the text is empty.
    std::string text = given ? *given : RibbonReader() ? RibbonReader()(kRechercheBox) : std::string();
    text = CutToChars(text, kSearchMax);
    // The same text sent again does not restart from the top, so the row reached with the
    // next-match command is kept. The comparison follows the cut, since the stored text is cut
    // too.
    if (text == SearchText()) return;
    SearchText() = text;
    // An emptied box only clears the search, which also disables the next-match command.
    if (!text.empty()) Search(0);
}

void CStationView::OnRechercheSuivant() {
    const int current = GetCurrentRecord();
    if (SearchText().empty() || current < 0) return;
    // Begins one past the current record, or the same station would be found again: from record 4
    // the search starts at 5.
    Search(static_cast<std::size_t>(current) + 1);
}

void CStationView::OnImprimer() {
    RunReportCommand(kPrintStations, m_pKestDoc, this);
}

namespace {

// OnCommand consults this table before its switch, so a new command needs an entry here as well as
// a case there.
const XCommandTable kStationCommands(CStationView::kCommandScope, XCommandTable::kView,
                                     {CStationView::kAjouterStation, CStationView::kSupprimerStation,
                                      CStationView::kConnaissances, CStationView::kMiseAJourStations,
                                      CStationView::kCalculV0, CStationView::kRenommer,
                                      CStationView::kCalculLatLon, CStationView::kExporterBase,
                                      CStationView::kRecherche, CStationView::kRechercheBox,
                                      CStationView::kRechercheSuivant, CStationView::kImprimer,
                                      CStationView::kCopy, CStationView::kCut, CStationView::kPaste, 1275});

} // namespace

std::vector<std::string> CStationView::CommandScopes() const {
    // The view's own scope comes before that of the grid it builds on.
    return {kCommandScope, KestArrayView::kCommandScope};
}

bool CStationView::IsCommandEnabled(std::uint32_t id) const {
    // The only command with a condition of its own; the rest are decided by the base class.
    if (id == kRechercheSuivant) return !SearchText().empty();
    return KestArrayView::IsCommandEnabled(id);
}

bool CStationView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (const std::uint32_t id = platform::CommandId(wParam);
        kStationCommands.Holds(id) && !IsCommandEnabled(id)) {
        // A disabled command is used up rather than passed on. The beep is kept for real use: a
        // probe has to stay silent.
        if (!XCommandRegistry::IsProbing()) platform::Beep();
        return true;
    }
    switch (kStationCommands.Take(platform::CommandId(wParam))) {
    case XCommandTake::kPass:
        return KestArrayView::OnCommand(wParam, sender);
    // A probe only asks whether the view takes the command, so it is answered before any handler
    // can run.
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    const int id = static_cast<int>(platform::CommandId(wParam));
    // What acts on the chosen stations says so when none is chosen.
    if ((id == kConnaissances || id == kCalculLatLon || id == kExporterBase) &&
        GetSelectedStations().empty()) {
        // Renaming is not in this test: OnRenommer asks for the name first and then returns
        // quietly if no station is chosen.
        XMessageBox(kMbIconInformation, "%s", GetString(79769).c_str());
        return true;
    }
    switch (id) {
    case kAjouterStation:
        InsertRowAfterCurrent();
        // InsertRowAt only updates the row counts; the repaint is made here.
        RedrawAll();
        return true;
    case kSupprimerStation:
        DeleteSelection(true);
        return true;
    case kConnaissances:
        OnConnaissances();
        return true;
    case kMiseAJourStations:
        OnMiseAJourStations();
        return true;
    case kCalculV0:
        OnCalculV0();
        return true;
    case kRenommer:
        OnRenommer();
        return true;
    case kCalculLatLon:
        OnCalculLatLon();
        return true;
    case kExporterBase:
        OnExporterBase();
        return true;
    case kRecherche:
    case kRechercheBox:
        OnRecherche();
        return true;
    case kRechercheSuivant:
        OnRechercheSuivant();
        return true;
    case kImprimer:
        OnImprimer();
        return true;
    case kCopy:
        CopyToClipboard(false);
        return true;
    case kCut:
        CopyToClipboard(true);
        return true;
    case kPaste:
        Paste();
        return true;
    default:
        // A listed command without a case is handed back, and false keeps it from passing for
        // handled.
        kStationCommands.Decline(platform::CommandId(wParam));
        return false;
    }
}
