/*
 * Shows the field book's observations as a grid and lets the user edit, delete, copy, paste,
 * search and filter them. The rows come from one of three sources: the document's array, the
 * pointers left by the category filter, or a list of pointers handed in by a caller; GetRowVisee
 * turns a record number into an observation for the source in use. Changes go to the field book,
 * and UpdateAllViews then sends hints that OnUpdate answers. Two of the sources hold bare
 * pointers, so views must be told of a removal before the observation is destroyed.
 */
#include "fieldbook/ui/CCarnetView.h"

#include "document/CKestSrvrItem.h"
#include "document/XDocCadastre.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XUndoRecording.h"
#include "fieldbook/CCarnetColumns.h"
#include "fieldbook/CVisee.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gui/Beep.h"
#include "platform/text/Text.h"
#include "settings/FormatAngle.h"
#include "settings/Texts.h"
#include "settings/XFormat.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "settings/XValueType.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr unsigned kMbError = 0x10;
constexpr unsigned kMbInformation = 0x40;
constexpr int kDoubleType = 4; // the dictionary's code of a double

// Panes 0 and 1 show the records of band 0, panes 2 and above those of band 2.
int BandOf(int pane) {
    return pane >= 2 ? 2 : 0;
}

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor FromColourRef(std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// One handler serves all the views. It is empty until set, which is why SetListFilter tests it
// before calling.
std::function<void(const std::string&, int)>& FilterButtonHandler() {
    static std::function<void(const std::string&, int)> handler;
    return handler;
}

// The wait cursor while a paste runs, restored however it ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

CCarnetView::CCarnetView(CKestDoc* doc, QWidget* parent, const std::string& layout)
    : KestArrayView(kViewKind, layout, nullptr, parent), m_pKestDoc(doc), m_pFieldBook(FieldBookOf(doc)),
      m_pDrawing(DrawingOf(doc)), m_pCadastre(CadastreOf(doc)), m_pSelection(SelectionOf(doc)) {
    XDocFieldBook* fieldBook = FieldBookOf(doc);
    XDocDrawing* drawing = DrawingOf(doc);
    SetDictionary(&m_dico);
    SetViewClassName(kClassName);
    setObjectName(kClassName);
    SetDocument(fieldBook);
    // Built once over m_filtered; later filters assign new contents to that same vector and do not
    // rebuild this object.
    m_pFilteredRows = std::make_unique<XPointerRows<CVisee>>(m_filtered);
    if (fieldBook)
        m_pDocRows = std::make_unique<XObjectRows<XObArray<CVisee>, CVisee>>(fieldBook->m_arrVisees);
    SetArray(m_pDocRows.get());
    m_strClipboardFormat = CKestSrvrItem::FormatName(CKestSrvrItem::Visee);
    m_strFilterCaption = GetString(58733);
    BuildColumns(layout);
    if (fieldBook) drawing->AddView(this);
}

CCarnetView::~CCarnetView() {
    // An edit still open is reconciled like any other before the bases keep it.
    if (EditorModified()) CCarnetView::EndCellEdit();
    if (m_pKestDoc) m_pDrawing->RemoveView(this);
}

int CCarnetView::BuildColumns(const std::string& kind) {
    int added = 0;
    for (const XCarnetColumn& c : GetCarnetColumns(kind))
        if (AddColumn(c.title, c.variable, c.format, c.picture, c.width, c.flags)) ++added;
    // The layout is applied once, after the last column, and not at all when no column was
    // accepted.
    if (added > 0) ApplyLayout();
    return added;
}

void CCarnetView::OnUpdate(const void* sender, int hint, const void*) {
    switch (hint) {
    case kViewKind:
        if (sender != this) RedrawAll();
        return;
    case kHintRemoved:
        // Sent to the other views: this one counts its rows when the removal ends.
        if (sender == this) return;
        [[fallthrough]];
    case kHintRows:
        // The filtered array holds pointers into the document's: it follows
        // any change of the rows, whichever window made it.
        if (IsFilteredArrayShown()) m_filtered = FilterCarnet(*m_pFieldBook, m_hide);
        // The rows are counted after m_filtered has been refilled, so that the count matches the
        // pointers about to be drawn.
        RedrawAll();
        return;
    case 8:
    case 13:
    case 15:
    case 16:
        RedrawAll();
        return;
    default:
        return;
    }
}

void CCarnetView::RedrawAll() {
    UpdateRowCounts();
    update();
}

// Goes back to the document's rows and drops the other two sources' contents. m_bListFilter is
// left alone: the callers clear it themselves.
void CCarnetView::ShowDocumentArray() {
    m_filtered.clear();
    m_pList = nullptr;
    SetArray(m_pDocRows.get());
    m_bInsertAllowed = true;
}

void CCarnetView::OnInitialUpdate() {
    m_hide = {};
    m_bListFilter = false;
    ShowDocumentArray();
    // The filters are cleared and the rows set before the base runs, and the columns are fitted
    // last, when there is content to measure.
    KestArrayView::OnInitialUpdate();
    FitColumnsToContent();
}

// Gives null for a negative record, one past the end or an unknown source, so callers test the
// result. The source is told by comparing m_pRows with the row objects, not by m_bListFilter.
CVisee* CCarnetView::GetRowVisee(int record) const {
    if (!m_pRows || record < 0 || static_cast<std::size_t>(record) >= m_pRows->GetCount()) return nullptr;
    if (m_pRows == m_pFilteredRows.get()) return m_filtered[static_cast<std::size_t>(record)];
    if (m_pRows == m_pDocRows.get()) return m_pFieldBook->m_arrVisees.GetAt(record);
    if (m_pRows == m_pListRows.get() && m_pList) return (*m_pList)[static_cast<std::size_t>(record)];
    return nullptr;
}

void CCarnetView::ShowViseeList(std::vector<CVisee*>* list) {
    if (!list) {
        SetListFilter(false);
        m_pList = nullptr;
        m_pListRows.reset();
        ShowDocumentArray();
    } else {
        m_hide = {};
        m_filtered.clear();
        // The vector is not copied: it belongs to the caller and must live as long as this view
        // shows it. A null list brings the document's rows back.
        m_pList = list;
        m_pListRows = std::make_unique<XPointerRows<CVisee>>(*list);
        SetArray(m_pListRows.get());
        SetListFilter(true);
    }
    SetFirstRecord(0);
    RedrawAll();
}

int CCarnetView::GetCurrentRecord() const {
    return EditOrCurrentRecord();
}

std::vector<int> CCarnetView::GetSelectedRecords() const {
    return MarkedOrCurrentRecords();
}

// Gives an observation only when exactly one record is selected; none or several give a null row,
// and the answer is still true.
bool CCarnetView::GetPropertiesRow(XEntity*& row) const {
    const std::vector<int> records = GetSelectedRecords();
    row = records.size() == 1 ? GetRowVisee(records[0]) : nullptr;
    return true;
}

std::vector<const CVisee*> CCarnetView::SelectedVisees() const {
    std::vector<const CVisee*> list;
    for (int r : GetSelectedRecords())
        if (const CVisee* v = GetRowVisee(r)) list.push_back(v);
    return list;
}

// Holds one entry per record, null ones included, because FindNext uses a position in this list as
// a record number.
std::vector<const CVisee*> CCarnetView::DisplayedVisees() const {
    std::vector<const CVisee*> list;
    const std::size_t n = m_pRows ? m_pRows->GetCount() : 0;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        list.push_back(GetRowVisee(static_cast<int>(i)));
    return list;
}

void CCarnetView::BeginDrawRow(QPainter& dc, int pane, int row) {
    KestArrayView::BeginDrawRow(dc, pane, row);
    if (!m_pKestDoc) return;
    // The row is relative to the first record its band shows: with first record 40, row 3 is
    // record 43.
    const CVisee* v = GetRowVisee(m_rows.GetFirstRecord(BandOf(pane)) + row);
    if (!v) return;
    // What is known of a row is a tint of its colour: a full colour (the
    // known points' blue) would read as the selection.
    const QColor known = FromColourRef(GetCarnetRowColour(*v, m_pFieldBook->GetViseeOptions()));
    // Set after the base has begun the row; DrawCustomCell fills its cells with this background.
    dc.setBackground(KnowledgeTint(known));
}

void CCarnetView::DrawSelectionMark(QPainter& dc, const QRect& rect, bool on) {
    if (!on) return;
    // Darker than any tint of a known row, the text still readable through it;
    // the row's frame in the full colour tells it from a known row's tint.
    QColor c = palette().color(QPalette::Highlight);
    const QColor frame = c;
    c.setAlpha(150);
    dc.fillRect(rect, c);
    dc.fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), frame);
    // QRect::bottom() is the last line inside the rectangle, so a strip two high starts one above
    // it: for top 100 and height 20 it covers 118 and 119.
    dc.fillRect(QRect(rect.left(), rect.bottom() - 1, rect.width(), 2), frame);
}

// One third of the colour and two thirds of white: pure blue (0, 0, 255) becomes (170, 170, 255).
QColor CCarnetView::KnowledgeTint(const QColor& colour) {
    return QColor((colour.red() + 2 * 255) / 3, (colour.green() + 2 * 255) / 3,
                  (colour.blue() + 2 * 255) / 3);
}

std::string CCarnetView::GetRowTitle(int pane, int row) {
    if (!m_pKestDoc) return {};
    const int record = m_rows.GetFirstRecord(BandOf(pane)) + row;
    const CVisee* v = GetRowVisee(record);
    if (!v) return {};
    const bool selected =
        m_rows.IsRecordMarked(static_cast<std::size_t>(record)) || record == GetCurrentRecord();
    return GetCarnetRowMarker(*v, selected, m_pFieldBook->GetViseeOptions().m_bShowViseeHorsTolerance != 0,
                              m_pFieldBook->GetTolerances());
}

bool CCarnetView::DrawCustomCell(const std::string& variable, QPainter& dc, int pane, int row,
                                 const std::string& format, const QRect& rect) {
    dc.fillRect(rect, dc.background());
    const CVisee* v = m_pKestDoc ? GetRowVisee(m_rows.GetFirstRecord(BandOf(pane)) + row) : nullptr;
    if (v && platform::text::EqualsNoCase(variable, "V0")) {
        // When no V0 can be computed the cell stays empty, with the row's tint already painted.
        if (std::optional<double> v0 = ComputeCarnetV0(*v, *m_pFieldBook)) {
            double value = *v0;
            dc.setPen(Qt::black);
            XFormat::DrawValue(dc, kDoubleType, &value, format, rect.adjusted(2, 0, -2, 0));
        }
        return true;
    }
    if (v && platform::text::EqualsNoCase(variable, "SCU")) {
        dc.setPen(Qt::black);
        dc.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QString::fromStdString(GetCarnetScuName(*v, *m_pFieldBook)));
        return true;
    }
    // Reached without an observation or for a variable other than V0 and SCU: the window colour
    // covers the tint painted above.
    dc.fillRect(rect, palette().color(QPalette::Window));
    return true;
}

bool CCarnetView::EndCellEdit() {
    CVisee* v = GetRowVisee(EditRecord());
    if (!v) {
        platform::Beep();
        return false;
    }
    CVisee old;
    // The old values are taken before the base writes the edit into the observation, since
    // ApplyEdit needs them to work from.
    old.CopyMeasurement(*v);
    const std::string oldPoint = v->m_strPoint;
    // When the base refuses the edit, nothing is renamed and neither the contours nor the extents
    // are touched.
    if (!KestArrayView::EndCellEdit()) return false;
    v->ApplyEdit(old);
    if (v->m_strPoint != oldPoint) v->RenamePoint(oldPoint, v->m_strPoint);
    // The boundaries through the point name it anew, and so do the
    // attachment points of the cadastral documents.
    if (m_pKestDoc) {
        m_pCadastre->UpdateContoursUsingVisee(*v);
        if (v->m_strPoint != oldPoint) m_pCadastre->RenamePointInDMPCs(oldPoint, v->m_strPoint);
    }
    v->UpdateExtents();
    RedrawAll();
    return true;
}

std::string CCarnetView::GetSelectionText() {
    std::string text;
    bool truncated = false;
    const int lines = AppendCarnetSelectionText(SelectedVisees(), text, truncated);
    // A truncated text is announced but still returned, so a copy carries the part that was
    // appended.
    if (truncated) {
        // The table text is a translation: its marker is replaced, never used as a format.
        std::string message = GetString(54240);
        if (const std::size_t at = message.find("%d"); at != std::string::npos)
            message.replace(at, 2, std::to_string(lines));
        XMessageBox(kMbInformation, "%s", message.c_str());
    }
    return text;
}

bool CCarnetView::DeleteSelection(bool ask) {
    if (IsFilteredArrayShown()) {
        platform::Beep();
        return false;
    }
    return KestArrayView::DeleteSelection(ask);
}

namespace {

// The drawing's undo steps were made over the field book as it was: once it
// changes, none is offered again, and the status bar says so.
void EndDrawingHistory(CKestDoc& doc) {
    // History is ended only when there is a step to undo or redo for this document; otherwise the
    // call does nothing.
    const XUndoRecording* undo = GetUndoRecording();
    if (undo && (undo->CanUndo(doc) || undo->CanRedo(doc))) EndUndoHistory(doc);
}

} // namespace

bool CCarnetView::InsertRowAt(int index) {
    if (IsFilteredArrayShown() || !m_pRows || !m_pKestDoc) {
        platform::Beep();
        return false;
    }
    if (!m_pFieldBook->InsertNewVisee(index)) return false;
    // Comes after the insertion has succeeded, so a refused one leaves the undo steps on offer.
    EndDrawingHistory(*m_pKestDoc);
    m_pFieldBook->UpdateAllViews(nullptr, kHintRows);
    m_pFieldBook->SetModifiedFlag(true);
    return true;
}

bool CCarnetView::RemoveRow(int index) {
    if (IsFilteredArrayShown()) {
        platform::Beep();
        return false;
    }
    CVisee* v = GetRowVisee(index);
    if (!v || !v->ConfirmDelete()) return false;
    // With a caller's list shown, the row is left to the base: this branch neither takes the
    // observation out of the field book nor ends the undo history.
    if (m_bListFilter) {
        m_pFieldBook->UpdateAllViews(this, kHintRemoved, v);
        return KestArrayView::RemoveRow(index);
    }
    EndDrawingHistory(*m_pKestDoc);
    // The order matters. The observation leaves the array first, so views that filter again on the
    // hint no longer find it, while removed keeps it alive until they have finished. The index is
    // looked up in the document's array, which is where RemoveViseeAt counts.
    std::unique_ptr<CVisee> removed = m_pFieldBook->RemoveViseeAt(m_pFieldBook->GetViseeIndex(v));
    // The other views let go of the observation before it is destroyed.
    m_pFieldBook->UpdateAllViews(this, kHintRemoved, v);
    removed.reset();
    m_pFieldBook->SetModifiedFlag(true);
    return true;
}

// Setting true also ends the undo history and marks the document; setting false clears
// m_bDataModified alone and leaves the document's modified flag as it is.
void CCarnetView::SetDocumentModified(bool modified) {
    if (!m_pKestDoc) return;
    if (modified) {
        EndDrawingHistory(*m_pKestDoc);
        m_pFieldBook->SetModifiedFlag(true);
    }
    m_pFieldBook->m_bDataModified = modified;
}

// The result has no owner yet: the clipboard or the QDrag it is given to takes it over. It carries
// the rows as bytes in the private format; plain text is added by CopyToClipboard alone.
QMimeData* CCarnetView::MakeMimeData(const std::vector<const CVisee*>& rows) const {
    auto* mime = new QMimeData;
    const CKestSrvrItem item(m_pKestDoc, CKestSrvrItem::Visee, {rows.begin(), rows.end()});
    const std::string bytes = item.GetClipboardData();
    mime->setData(QString::fromStdString(m_strClipboardFormat),
                  QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    return mime;
}

void CCarnetView::CopyToClipboard(bool cut) {
    const std::vector<const CVisee*> rows = SelectedVisees();
    if (rows.empty()) return;
    QMimeData* mime = MakeMimeData(rows);
    mime->setText(QString::fromStdString(GetSelectionText()));
    QApplication::clipboard()->setMimeData(mime);
    // Rows are deleted after the clipboard has its copy. That copy is made of bytes and text, so
    // it does not depend on the observations, and it stays if the deletion is refused.
    if (cut) DeleteSelection(true);
}

bool CCarnetView::PasteFromClipboard() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const QString format = QString::fromStdString(m_strClipboardFormat);
    if (!m_pKestDoc || !mime || !mime->hasFormat(format)) return false;
    WaitCursor wait;
    const QByteArray data = mime->data(format);
    std::vector<std::unique_ptr<CVisee>> list;
    try {
        // The whole clipboard is read before the first row is added, so data that fails to read
        // changes nothing in the field book.
        list = ReadCarnetClipboard(std::string(data.constData(), static_cast<std::size_t>(data.size())));
    } catch (const platform::ArchiveError& e) {
        XMessageBox(kMbError, "%s", e.what());
        return false;
    }
    const CVisee* current = GetRowVisee(GetCurrentRecord());
    // Rows go in before the current one, or at the end when there is none.
    std::ptrdiff_t position =
        current ? m_pFieldBook->GetViseeIndex(current) : m_pFieldBook->m_arrVisees.GetCount();
    // The position advances only when AddVisee returns 1. Pasting three rows at 5, where the
    // second returns something else, passes 5, 6 and 6.
    for (std::unique_ptr<CVisee>& v : list)
        if (m_pFieldBook->AddVisee(v, position) == 1) ++position; // the copied order stays
    m_pFieldBook->UpdateAllViews(nullptr, kHintRows);
    RedrawAll();
    return true;
}

// The three shortcuts count as handled whether or not anything was copied or pasted, so the base
// does not see them.
bool CCarnetView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        if (key == Qt::Key_C) {
            CopyToClipboard(false);
            return true;
        }
        if (key == Qt::Key_X) {
            CopyToClipboard(true);
            return true;
        }
        if (key == Qt::Key_V) {
            PasteFromClipboard();
            return true;
        }
    }
    return KestArrayView::OnKeyDown(key, modifiers);
}

// One text for all the views: a search set in one window continues in another.
std::string& CCarnetView::SearchText() {
    static std::string text;
    return text;
}

void CCarnetView::SetSearchText(const std::string& text) {
    SearchText() = CutToChars(text, kCarnetSearchMax);
}

bool CCarnetView::FindNext(bool fromStart) {
    const int current = GetCurrentRecord();
    // A search that goes on needs a current record and starts just after it: from record 7 it
    // begins at 8.
    if (!fromStart && current < 0) return false;
    const std::size_t start = fromStart ? 0 : static_cast<std::size_t>(current) + 1;
    const std::optional<std::size_t> match =
        FindCarnetMatch(DisplayedVisees(), start, m_nSearchMode, SearchText());
    if (!match) return false;
    // The match becomes the first row shown; the selection stays as it was.
    m_rows.SetFirstRecord(static_cast<int>(*match));
    RedrawAll();
    UpdateRowScrollPos(m_rows.GetCurrentBand());
    return true;
}

void CCarnetView::ApplyCategoryFilter() {
    // Has to come first: SetListFilter allows insertion again, which would undo the refusal set
    // below for filtered rows.
    if (m_bListFilter) SetListFilter(false);
    if (!m_pKestDoc) return;
    if (!m_hide.Any()) {
        ShowDocumentArray();
    } else {
        m_filtered = FilterCarnet(*m_pFieldBook, m_hide);
        SetArray(m_pFilteredRows.get());
        m_bInsertAllowed = false;
    }
    // Record numbers now stand for other observations, so the view goes back to the first row and
    // selects it.
    SetFirstRecord(0);
    m_rows.SelectRow(0, 0);
    RedrawAll();
}

void CCarnetView::SetFilterButtonHandler(std::function<void(const std::string&, int)> handler) {
    FilterButtonHandler() = std::move(handler);
}

void CCarnetView::SetListFilter(bool on) {
    m_bListFilter = on;
    m_strFilterCaption = GetString(on ? 58732 : 58733);
    if (FilterButtonHandler()) FilterButtonHandler()(m_strFilterCaption, on ? 6 : 5);
    m_bInsertAllowed = true;
}

void CCarnetView::mouseMoveEvent(QMouseEvent* event) {
    // A drag starts only with the left button held over the current row, and not while filtered
    // rows are shown, the grid is tracking or an editor is open; other moves go to the base.
    if ((event->buttons() & Qt::LeftButton) && !IsFilteredArrayShown() && !IsTracking() && !m_pEditor) {
        XGridRect r;
        const int band = m_rows.GetCurrentBand(), row = m_rows.GetCurrentRow();
        if (row >= 0 && GetCellRect(band, -1, row, &r, true) && ToQRect(r).contains(event->pos())) {
            StartDrag();
            return;
        }
    }
    KestArrayView::mouseMoveEvent(event);
}

void CCarnetView::StartDrag() {
    const std::vector<const CVisee*> rows = SelectedVisees();
    if (rows.empty()) return;
    // Qt takes over the drag object and its data, so neither is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeMimeData(rows));
    // The field book keeps its rows whatever the drop reports.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}
