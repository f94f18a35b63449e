/*
 * Adds sorting, column fitting, touch input, printing and command handling to a grid over an array
 * of rows in memory. Selection, closing and update hints leave through three sinks shared by all
 * views, and each sink is tested before it is called, so a view also works with none installed.
 * Cell values are read in two steps: SelectRowObject picks the row, then the dictionary record
 * gives the address of the value, so that order must be kept. Vertical pans are turned into wheel
 * steps, so both scroll through OnWheel.
 */
#include "grids/ui/KestArrayView.h"

#include "document/XAppServices.h"
#include "grids/XArraySort.h"
#include "grids/XRowArray.h"
#include "grids/ui/XGridDialogs.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "settings/FormatAngle.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XDico.h"
#include "settings/XFormat.h"
#include "settings/XGeneralOptions.h"
#include "settings/XValueType.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"
#include "ui/controls/VexaButton.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGestureEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QThread>

#include <algorithm>

namespace {
constexpr unsigned kMbInformation = 0x40;
constexpr unsigned kMbYesNoQuestion = 0x24;
// Travels through the same int as the view kinds that EndCellEdit sends, so a view kind of 48
// could not be told from it.
constexpr int kHintDefaultSort = 48;

// Each sink is a static inside its function, so it exists from the first call on, whatever the
// start-up order. There is one for the whole program, and setting it again replaces the earlier
// one.
std::function<void(KestArrayView&)>& SelectionSink() {
    static std::function<void(KestArrayView&)> sink;
    return sink;
}
std::function<void(KestArrayView&)>& ClosingSink() {
    static std::function<void(KestArrayView&)> sink;
    return sink;
}
std::function<void(KestArrayView&, int)>& UpdateSink() {
    static std::function<void(KestArrayView&, int)> sink;
    return sink;
}
} // namespace

void KestArrayView::SetSelectionSink(std::function<void(KestArrayView&)> sink) {
    SelectionSink() = std::move(sink);
}
void KestArrayView::SetClosingSink(std::function<void(KestArrayView&)> sink) {
    ClosingSink() = std::move(sink);
}
void KestArrayView::SetUpdateSink(std::function<void(KestArrayView&, int)> sink) {
    UpdateSink() = std::move(sink);
}

KestArrayView::KestArrayView(int viewKind, const std::string& layoutName, XDico* dico, QWidget* parent)
    : XArrayView(layoutName, dico, true, parent), m_nViewKind(viewKind) {}

// Derived parts are already destroyed here, and virtual calls go no further than this class. A
// closing sink must therefore not count on a derived view's overrides or members.
KestArrayView::~KestArrayView() {
    // The edit in progress is written back while this view's own handling
    // of it (the update hint) still runs.
    if (EditorModified()) KestArrayView::EndCellEdit();
    if (ClosingSink()) ClosingSink()(*this);
}

namespace {
// One pan at a time, whichever grid it runs over.
struct PanState {
    int row = -1;     // the row under the fingers when the pan began
    int scrolled = 0; // rows scrolled since
} g_pan;

// Gives 48 when there are no application services, and never less than 32, however small the
// option is.
int TouchButtonSize() {
    XAppServices* app = GetAppServices();
    const int size = app ? app->GetOptions().m_wZoomButtonSize : 48;
    return std::max(size, 32);
}
} // namespace

void KestArrayView::OnInitialUpdate() {
    XArrayView::OnInitialUpdate();
    // Zoom and rotate come with the pinch; pan, two-finger tap and press and
    // tap each have their own.
    for (Qt::GestureType g : {Qt::PinchGesture, Qt::PanGesture, Qt::TapGesture, Qt::TapAndHoldGesture})
        grabGesture(g);
    // The buttons are made once, for the large-font layout only; a second initial update finds
    // them and skips this. Their ids 965 and 967 are also the commands that OnCommand toggles.
    if (IsLargeFontLayout() && !m_pShiftButton) {
        m_pShiftButton = new VexaButton(this);
        platform::SetControlIdentity(m_pShiftButton, 965, "VexaButton");
        m_pCtrlButton = new VexaButton(this);
        platform::SetControlIdentity(m_pCtrlButton, 967, "VexaButton");
        PlaceStickyButtons();
        m_pShiftButton->show();
        m_pCtrlButton->show();
    }
}

// Places the pair around the middle of the bottom edge. With w 800, h 600 and s 48, Shift spans x
// 347 to 394, Ctrl 404 to 451, and both y 523 to 570. The -1 is needed because a QRect built from
// two points includes both corners.
QRect KestArrayView::StickyButtonRect(int id, int w, int h, int s) {
    const double left = id == 965 ? w / 2.0 - 1.1 * s : w / 2.0 + 0.1 * s;
    const int x0 = static_cast<int>(left), x1 = static_cast<int>(left + s);
    const int y0 = static_cast<int>(h - 1.6 * s), y1 = static_cast<int>(h - 0.6 * s);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

void KestArrayView::PlaceStickyButtons() {
    // Before the view has a size nothing is placed; the next resizeEvent does it.
    if (!m_pShiftButton || width() <= 0 || height() <= 0) return;
    const int s = TouchButtonSize();
    m_pShiftButton->setGeometry(StickyButtonRect(965, width(), height(), s));
    m_pCtrlButton->setGeometry(StickyButtonRect(967, width(), height(), s));
    // The pictures are drawn to the buttons' width.
    m_pShiftButton->SetPicture(m_bStickyShift ? 964 : 965);
    m_pCtrlButton->SetPicture(m_bStickyCtrl ? 966 : 967);
}

void KestArrayView::resizeEvent(QResizeEvent* event) {
    XArrayView::resizeEvent(event);
    PlaceStickyButtons();
}

bool KestArrayView::event(QEvent* event) {
    if (event->type() != QEvent::Gesture) return XArrayView::event(event);
    auto* gestures = static_cast<QGestureEvent*>(event);
    if (auto* pan = static_cast<QPanGesture*>(gestures->gesture(Qt::PanGesture))) {
        // Qt gives the hot spot in screen coordinates, so it is mapped to the view. The last and
        // current offsets added to it give the step since the previous event, not the whole pan.
        const QPoint hot = mapFromGlobal(pan->hotSpot().toPoint());
        OnGesturePan(hot + pan->lastOffset().toPoint(), hot + pan->offset().toPoint(),
                     pan->state() == Qt::GestureStarted);
        gestures->accept(pan);
    }
    // Rotation, the two-finger tap and press and tap are taken and do nothing.
    for (Qt::GestureType g : {Qt::PinchGesture, Qt::TapGesture, Qt::TapAndHoldGesture})
        if (QGesture* other = gestures->gesture(g)) gestures->accept(other);
    return true;
}

void KestArrayView::OnGesturePan(QPoint from, QPoint to, bool begin) {
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    int pane = 0, column = 0, row = 0;
    HitTest({from.x(), from.y()}, pane, column, row);
    // The larger movement decides the direction, and a tie counts as vertical. A sideways step
    // moves one column per event, whatever its length, and stays between the first and last
    // column.
    if (std::abs(dx) > std::abs(dy)) {
        const int last = std::max(ViewColumnCount() - 1, 0);
        // Panes 1 and 3 share one first column and panes 0 and 2 the other, so a pan moves only
        // the side under the fingers.
        const int side = pane == 1 || pane == 3 ? 1 : 0;
        const int first = m_firstColumn[side] + (dx > 0 ? 1 : -1);
        ScrollTo(side, std::clamp(first, 0, last), -1);
        UpdateScrollBar(0);
        return;
    }
    if (row < 0) return;
    // The first vertical step only records the row under the fingers; scrolling starts with the
    // next one.
    if (begin || g_pan.row < 0) {
        g_pan.row = row;
        g_pan.scrolled = 0;
        return;
    }
    // Rows still to scroll so that the starting row stays under the fingers. A pan begun on row 10
    // that reaches row 8 gives 2; after scrolling, 10 - 2 - 8 is 0 and the grid rests until the
    // fingers move on.
    const int k = (g_pan.row - g_pan.scrolled) - row;
    if (k == 0) return;
    OnWheel(-120 * k);
    // Counted even when OnWheel could only beep, so a pan held at the end of the table does not
    // beep again on every event.
    g_pan.scrolled += k;
}

void KestArrayView::AddColumnMenuItems(XPopupMenu& menu, int column) {
    if (!IsColumnSortable(column)) return;
    menu.AppendItem(1, "&Trier...");
    menu.AppendItem(3, "Tri par défaut");
    menu.AppendSeparator();
}

XPopupMenu KestArrayView::BuildColumnMenu(int column, bool maintainer) {
    XPopupMenu menu = XArrayView::BuildColumnMenu(column, maintainer);
    // An empty menu from the base stays empty, so the fitting entries never make up a menu alone.
    if (menu.IsEmpty()) return menu;
    // After "&Fonte" (and the configuration, in maintainer mode).
    menu.AppendSeparator();
    menu.AppendItem(105, "ajuster colonne au contenu");
    menu.AppendItem(106, "ajuster toutes les colonnes au contenu");
    return menu;
}

void KestArrayView::RunColumnMenuCommand(int command, int record, int pane, int column) {
    switch (command) {
    case 101:
        // Hiding needs a record of 1 or more; anything lower, or a missing layout, only beeps.
        if (record >= 1 && m_pLayout) {
            m_pLayout->SetColumnVisible(static_cast<std::size_t>(record), false, -1);
            ApplyLayout();
        } else {
            platform::Beep();
        }
        return;
    case 104: {
        // The font is compared around the base's handling, so a cancelled or unchanged choice
        // keeps the row height. A new font size of 12 gives rows of 16.
        const XGridFont before = GetGridFont();
        XArrayView::RunColumnMenuCommand(command, record, pane, column);
        if (m_pLayout && !(GetGridFont() == before)) {
            m_pLayout->m_nRowHeight = m_pLayout->GetFontSize() + 4;
            ApplyLayout();
        }
        return;
    }
    case 105:
    case 106: {
        // Command 105 fits the clicked column and 106 every view column. Both measure only the
        // rows of the clicked band, and may narrow a column, which FitColumnsToContent does not.
        const int first = command == 105 ? column : 0;
        const int last = command == 105 ? column : ViewColumnCount() - 1;
        for (int c = std::max(first, 0); c <= last; ++c)
            SetColumnWidth(c, GetColumnAutoWidth(pane >= 2 ? 2 : 0, c) + 4);
        if (m_pLayout) m_pLayout->SetModified();
        ApplyLayout();
        return;
    }
    default:
        XArrayView::RunColumnMenuCommand(command, record, pane, column);
    }
}

void KestArrayView::OnColumnMenuCommand(int command, const std::string& variable) {
    if (command == 1) {
        CArrayTrierDialog dialog(m_strSort, variable, this);
        if (dialog.DoModal() == platform::kIdOk) {
            // The sort comes before ApplyLayout, so the layout is applied to rows already in their
            // new order.
            Sort();
            ApplyLayout();
        }
    } else if (command == 3) {
        // Nothing is sorted here: a yes only sends the hint, and whoever installed the sink acts
        // on it.
        if (XMessageBox(kMbYesNoQuestion, "%s", GetString(25337).c_str()) == platform::kIdYes && UpdateSink())
            UpdateSink()(*this, kHintDefaultSort);
    }
}

bool KestArrayView::Sort() {
    if (!m_pRows || !m_pDico) return false;
    // The editor is closed before the rows change places, while its cell still belongs to the row
    // being edited.
    EndEdit(-1, -1, -1);
    if (!SortRows(*m_pRows, *m_pDico, m_category, m_strSort)) {
        platform::Beep();
        return false;
    }
    // Reached only after a successful sort; a failed one leaves the marks as they were.
    m_rows.ClearMarkedRows();
    RedrawPane(-1, true, true);
    return true;
}

int KestArrayView::GetColumnAutoWidth(int band, int column) {
    const XWorkSheetColumn* c = GetColumn(column);
    if (!c) return 0;
    // -1 means that no value has been measured yet. If it stays so, because the band is empty or
    // no value could be formatted, the column's present width is returned.
    int width = -1;
    const QFontMetrics metrics(GridFont());
    for (int row = 0; row < m_rows.GetRowCount(band) && m_pDico; ++row) {
        // Must come before GetVariable, whose address then refers to this row's value.
        if (!SelectRowObject(m_rows.GetFirstRecord(band) + row)) continue;
        XDicoVariable record;
        if (!m_pDico->GetVariable(c->variable, record) || !record.m_pAddress) continue;
        XFormat format;
        std::string text;
        if (!format.Create(c->format.empty() ? "Standard" : c->format, record.m_nType) ||
            !format.FormatValue(record.m_nType, record.m_pAddress, text, record.m_nDecimals == -1))
            continue;
        const int w = metrics.horizontalAdvance(QString::fromStdString(text));
        width = width < 0 ? w : std::max(width, w);
    }
    return width < 0 ? c->width : width;
}

// The hint goes out only when the base reports success, so a false result sends no update for this
// table.
bool KestArrayView::EndCellEdit() {
    if (!XArrayView::EndCellEdit()) return false;
    if (UpdateSink()) UpdateSink()(*this, m_nViewKind);
    return true;
}

void KestArrayView::NotifyParent() {
    // The sink is called on the program's main thread only; a call from another thread skips it.
    if (QThread::currentThread() == QCoreApplication::instance()->thread() && SelectionSink())
        SelectionSink()(*this);
    if (QWidget* parent = parentWidget(); parent && IsEmbedded()) {
        const std::uint32_t command =
            platform::MakeCommand(static_cast<std::uint32_t>(platform::ControlId(this)), 1);
        // Queued, so the parent reacts after the current event has been handled. The command is
        // worked out beforehand because the grid may be gone by then, in which case the QPointer
        // is null. Having the parent as context drops the call if the parent is destroyed first.
        QMetaObject::invokeMethod(
            parent,
            [parent, command, self = QPointer<QWidget>(this)] {
                platform::SendCommand(parent, command, self);
            },
            Qt::QueuedConnection);
    }
}

void KestArrayView::UpdateFrameForView() {
    platform::UpdateRibbonCategories(m_nViewKind, false, 0);
    NotifyParent();
}

void KestArrayView::RedrawPane(int pane, bool withTitleRow, bool withTitleColumn) {
    XArrayView::RedrawPane(pane, withTitleRow, withTitleColumn);
}

bool KestArrayView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Does the same as command 113.
    if (key == Qt::Key_F4) {
        NotifyParent();
        return true;
    }
    return XArrayView::OnKeyDown(key, modifiers);
}

void KestArrayView::OnWheel(int delta) {
    EndEdit(-1, -1, -1);
    const int band = m_rows.GetCurrentBand();
    if (delta == 0) return;
    // The sign picks the code and the count: 120 gives code 2 with -1 row, -240 gives code 3 with
    // 2 rows. OnGesturePan relies on this when it passes -120 for each row.
    if (!ScrollRows(band, delta > 0 ? 2 : 3, -delta / 120)) {
        platform::Beep();
        return;
    }
    // The band number is also its first pane, and the next number is the pane beside it, so both
    // halves of the scrolled rows are redrawn.
    RedrawPane(band, false, true);
    RedrawPane(band + 1, false, true);
    UpdateRowScrollPos(band);
}

void KestArrayView::mousePressEvent(QMouseEvent* event) {
    // While a right click is pending, a left press is handled as one and the base never sees it as
    // a left press.
    if (event->button() == Qt::LeftButton && platform::TakeRightClick()) {
        OnRightButtonDown(event->pos(), event->modifiers());
        return;
    }
    XArrayView::mousePressEvent(event);
}

namespace {

// Copy, cut and paste are not listed, so this class does not run them, although IsCommandEnabled
// answers for them.
const XCommandTable kArrayCommands(KestArrayView::kCommandScope, XCommandTable::kView,
                                   {113, 6856, 6971, 6972, 965, 967, 57642});
const XCommandTable kPrintCommands(KestArrayView::kPrintScope, XCommandTable::kView, {57607, 57609});

} // namespace

// Returns the larger of title and values plus 8 pixels: a title of 60 and a widest value of 100
// give 108. In a text column, values 500 wide count as 320 and give 328, while a title of 350
// still gives 358.
int KestArrayView::NeededColumnWidth(int column) {
    const XWorkSheetColumn* c = GetColumn(column);
    if (!c) return 0;
    // Titles are drawn in the window's font, cells in the grid's.
    int title =
        std::max(QFontMetrics(font()).horizontalAdvance(QString::fromStdString(GetColumnTitle(column))),
                 QFontMetrics(GridFont()).horizontalAdvance(QString::fromStdString(GetColumnTitle(column))));
    // A searchable column's title needs more room, taken as the height of row -1.
    if (IsColumnSearchable(column)) title += GetRowHeight(-1);
    const QFontMetrics metrics(GridFont());
    const std::string definition = c->format.empty() ? "Standard" : c->format;
    int widest = 0;
    // Raises widest when the text is wider. A definition refused for the type falls back to
    // "Standard", where GetColumnAutoWidth skips the value; if that fails too, widest is left
    // alone.
    auto measure = [&](int type, const void* value, bool stringObject, bool sample) {
        XFormat format;
        std::string text;
        if (!format.Create(definition, type) && !format.Create("Standard", type)) return;
        // An angle's sample would be no angle: its observations give its width.
        if (sample && dynamic_cast<const FormatAngle*>(format.GetFormat())) return;
        if (format.FormatValue(type, value, text, stringObject))
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
    };
    XDicoVariable record;
    if (m_pDico && m_pDico->GetVariable(c->variable, record)) {
        // The format's widest short value: a sign, three digits before the
        // point and every decimal the format keeps.
        const std::int16_t s = -888;
        const std::int32_t l = -888;
        const float f = -888.888888f;
        const double d = -888.888888888;
        switch (record.m_nType) {
        case kVtShort:
            measure(kVtShort, &s, false, true);
            break;
        case kVtLong:
            measure(kVtLong, &l, false, true);
            break;
        case kVtFloat:
            measure(kVtFloat, &f, false, true);
            break;
        case kVtDouble:
            measure(kVtDouble, &d, false, true);
            break;
        // Other types have no sample value, so only their rows count.
        default:
            break;
        }
    }
    // The values of the rows (a long table is sampled at its start).
    const int count = m_pRows ? static_cast<int>(std::min<std::size_t>(m_pRows->GetCount(), 2000)) : 0;
    // Without a dictionary no row is read, and the width comes from the title alone.
    for (int r = 0; r < count && m_pDico; ++r) {
        if (!SelectRowObject(r) || !m_pDico->GetVariable(c->variable, record) || !record.m_pAddress) continue;
        measure(record.m_nType, record.m_pAddress, record.m_nDecimals == -1, false);
    }
    // A long remark would take the whole row: a text column stops at a
    // width of its own, its title always whole.
    if (m_pDico && m_pDico->GetVariable(c->variable, record) && record.m_nType == kVtString)
        widest = std::min(widest, kWidestTextColumn);
    // The cell draws its text 2 pixels inside each side, beside the grid line.
    return std::max(title, widest) + 8;
}

void KestArrayView::FitColumnsToContent() {
    bool widened = false;
    for (int c = 0; c < ViewColumnCount(); ++c) {
        const int need = NeededColumnWidth(c);
        // Only columns that are too narrow change, and the layout is applied once after the loop
        // instead of once per column.
        if (GetColumnWidth(c) < need) {
            SetColumnWidth(c, need);
            widened = true;
        }
    }
    if (widened) ApplyLayout();
}

bool KestArrayView::IsCommandEnabled(std::uint32_t id) const {
    switch (id) {
    case 57634: // Copier
    case 57635: // Couper
    case 57642: // Tout sélectionner
        return m_pRows && m_pRows->GetCount() > 0;
    case 57637: { // Coller
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // A view that names no format accepts any text on the clipboard; one that names a format
        // needs exactly that one.
        const std::string format = PasteFormat();
        return data && (format.empty() ? data->hasText() : data->hasFormat(QString::fromStdString(format)));
    }
    default:
        // Ids without a rule here count as enabled, so a derived view that adds commands with
        // conditions has to test them itself.
        return true;
    }
}

bool KestArrayView::PrintGrid(bool preview) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // Used for both the preview and the printer. The preview may ask for its pages again, for
    // instance after a change of orientation, so size and resolution are read from the target on
    // each call.
    auto paint = [this](QPrinter* target) {
        QPainter painter(target);
        // The printable area in device pixels. Only its size is passed on, since the painter's
        // origin already lies at that area's corner.
        const QRect page = target->pageLayout().paintRectPixels(target->resolution());
        PrintRows(painter, QRect(QPoint(0, 0), page.size()), target->resolution(),
                  [target] { return target->newPage(); });
    };
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    paint(&printer);
    return true;
}

bool KestArrayView::OnCommand(std::uint32_t wParam, QWidget*) {
    const std::uint32_t id = platform::CommandId(wParam);
    const std::vector<std::string> scopes = CommandScopes();
    // Print commands are looked at only when the view names the print scope; in other views these
    // ids go on to the tests below.
    if (std::find(scopes.begin(), scopes.end(), kPrintScope) != scopes.end())
        if (const XCommandTake take = kPrintCommands.Take(id); take != XCommandTake::kPass) {
            // A probe also returns true here, but without opening a dialog.
            if (take == XCommandTake::kRun) PrintGrid(id == 57609);
            return true;
        }
    // A command the view greys is not taken: a key that reaches it anyway
    // only beeps.
    if (kArrayCommands.Holds(id) && !IsCommandEnabled(id)) {
        // Probing asks about commands without running them, so it must stay silent; the command
        // still counts as handled.
        if (!XCommandRegistry::IsProbing()) platform::Beep();
        return true;
    }
    if (const XCommandTake take = kArrayCommands.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    switch (id) {
    case 113:
        NotifyParent();
        return true;
    case 6856:
        XMessageBoxId(kMbInformation, 54316, static_cast<long>(m_pRows ? m_pRows->GetCount() : 0));
        return true;
    case 6971:
        if (RunInsertDialog(0)) ApplyLayout();
        return true;
    case 6972:
        if (RunInsertDialog(std::nullopt)) ApplyLayout();
        return true;
    case 57642:
        // "Tout sélectionner" marks every row, as a click in the corner does.
        OnCornerClick();
        return true;
    case 965:
        // The flag changes even when the buttons were never made; only the picture depends on
        // them.
        m_bStickyShift = !m_bStickyShift;
        if (m_pShiftButton) m_pShiftButton->SetPicture(m_bStickyShift ? 964 : 965);
        return true;
    case 967:
        m_bStickyCtrl = !m_bStickyCtrl;
        if (m_pCtrlButton) m_pCtrlButton->SetPicture(m_bStickyCtrl ? 966 : 967);
        return true;
    default:
        return false;
    }
}
