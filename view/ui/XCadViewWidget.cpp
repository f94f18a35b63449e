/*
 * Hosts a CCadView in a Qt widget: translates Qt mouse, key, focus, size and paint events into the
 * view's Windows-style calls, and serves the view as its window for repaints, cursor, questions
 * and picks. The constructor attaches the widget and installs the view's dialog hooks, which
 * capture the widget; the destructor has to undo both before the view is destroyed. Commands come
 * in through OnCommand, from the floating buttons or from the frame. TrackPick runs a nested event
 * loop, during which a filter takes the mouse from the normal handlers.
 */
#include "view/ui/XCadViewWidget.h"

#include "view/CCadView.h"
#include "view/CCadViewCommandUpdate.h"

#include "codification/ui/CDialogSelectCode.h"
#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XUndoRecording.h"
#include "document/ui/CDialogCreerPointConnu.h"
#include "document/ui/CDialogCreerVisee.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "ui/XPopupMenu.h"
#include "ui/controls/VexaButton.h"
#include "view/ui/CDialogAccrochage.h"
#include "view/ui/CDialogZoom.h"
#include "view/ui/CGenerationBarPane.h"
#include "view/ui/ViewOptionDialogHooks.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

namespace {
XDevicePoint At(const QPointF& p) {
    // The cast drops the fraction, so 10.7 becomes 10.
    return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}
unsigned KeyFlags(Qt::KeyboardModifiers m) {
    // The bits add up: Shift with Control gives 0xC. The left button's bit is added by
    // mouseMoveEvent alone.
    unsigned f = 0;
    if (m & Qt::ShiftModifier) f |= 0x4;   // MK_SHIFT
    if (m & Qt::ControlModifier) f |= 0x8; // MK_CONTROL
    if (m & Qt::AltModifier) f |= 0x20;
    return f;
}
} // namespace

unsigned VirtualKeyOf(int k) {
    // Qt numbers digits and letters by their ASCII codes, letters in upper case, and these equal
    // the Windows virtual-key codes, so they pass unchanged.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<unsigned>(k);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<unsigned>(k);
    // Function keys run on from 112, so F5 gives 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112u + static_cast<unsigned>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    default:
        // Zero stands for a key without a translation; the key handlers then skip the view's key
        // call.
        return 0;
    }
}

XCadViewWidget::XCadViewWidget(std::unique_ptr<CCadView> view, QWidget* parent)
    : QWidget(parent), m_pView(std::move(view)) {
    // Qt no longer clears the background before a paint, so the view's OnPaint has to cover the
    // whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt would send moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(50, 50);
    m_pView->SetWindow(this);
    m_pCommand = new QLabel(this);
    m_pCommand->setStyleSheet("QLabel { background: rgb(255, 255, 0); color: black; border: 1px solid black; "
                              "padding: 1px; }");
    m_pCommand->hide();
    m_pView->CommandLine().m_refresh = [this](const std::string& t) { ShowCommand(t); };
    for (int id : {824, 820, 912, 975, 818}) {
        auto* button = new VexaButton(this);
        platform::SetControlIdentity(button, id, QStringLiteral("VexaButton"));
        // The buttons' clicks come back to this widget's OnCommand under their control id.
        button->SetNotifyWindow(this);
        // A click on a button must not take the keyboard focus from the view, which would then get
        // OnKillFocus.
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons[id] = button;
    }
    m_buttons[975]->hide();
    m_pView->m_onFloatingButtons = [this] { RefreshFloatingButtons(); };
    m_pView->m_runZoomPad = [this] {
        CDialogZoom pad(*m_pView, this);
        return pad.RunPad();
    };
    m_pView->m_runSnapDialog = [this](CCadView::XSnapSettings& settings) {
        CDialogAccrochage dialog(settings, this);
        return dialog.Run() == platform::kIdOk;
    };
    InstallOptionDialogs(*m_pView, this);
    m_pView->m_runKnownPointDialog = [this](XKnownPointAnswer& a) {
        // The dialog works on an int, so the flag goes through a local and is copied back after
        // the run, on Cancel as well.
        int update = a.update ? 1 : 0;
        CDialogCreerPointConnu dialog(a.point, a.code, update, this);
        const bool ok = dialog.DoModal() == platform::kIdOk;
        a.update = update != 0;
        return ok;
    };
    m_pView->m_runCodePicker = [this](bool symbols, int kind, std::string& name) {
        CKestDoc* doc = m_pView->GetDocument();
        if (!doc) return false;
        return symbols ? RunSymbolPicker(*doc, kind, name, this) : RunCodePicker(*doc, kind, name, this);
    };
    m_pView->m_runSightingDialog = [this](XSightingAnswer& a) {
        int update = a.update ? 1 : 0, knownZ = a.knownZ ? 1 : 0;
        CDialogCreerVisee dialog(FieldBookOf(m_pView->GetDocument()), a.station, a.point, a.code, update,
                                 knownZ, this);
        const bool ok = dialog.DoModal() == platform::kIdOk;
        a.update = update != 0;
        a.knownZ = knownZ != 0;
        return ok;
    };
    m_pView->m_runSelectionMenu = [this](XDevicePoint p) {
        XPopupMenu menu;
        menu.AppendItem(100, ::GetString(24481));
        menu.AppendItem(101, ::GetString(24482));
        menu.AppendItem(102, ::GetString(24483));
        return menu.TrackCommand(this, mapToGlobal(QPoint(p.x, p.y)), false);
    };
    InstallGenerationBar(*m_pView, this);
    // Geometry comes first, because the pictures that the refresh sets are made for the button's
    // size.
    PlaceFloatingButtons();
    RefreshFloatingButtons();
}

XCadViewWidget::~XCadViewWidget() {
    // The window's destruction: the view's panes go while the view is whole.
    m_pView->OnDestroy();
    // A pick still running is told to end; TrackPick then sees that the widget is gone and returns
    // without touching it.
    if (m_pPickLoop) m_pPickLoop->exit(0);
    m_pView->m_onFloatingButtons = nullptr;
    m_pView->m_runZoomPad = nullptr;
    m_pView->m_runSnapDialog = nullptr;
    m_pView->m_runKnownPointDialog = nullptr;
    m_pView->m_runSightingDialog = nullptr;
    // Clears all the option hooks in one step; they hold this widget as a plain pointer.
    m_pView->m_optionDialogs = {};
    m_pView->m_runCodePicker = nullptr;
    m_pView->m_runSelectionMenu = nullptr;
    UninstallGenerationBar(*m_pView);
    // Gives back the mouse grab and the override cursor, which belongs to the whole application
    // and would otherwise outlast the window.
    if (m_bHolding) HoldMouse(false);
    m_pView->CommandLine().m_refresh = nullptr;
    // The view is a member and is destroyed after this body, so it must no longer know the window
    // by then.
    m_pView->SetWindow(nullptr);
}

VexaButton* XCadViewWidget::FloatingButton(int id) const {
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

int XCadViewWidget::ButtonUnit() const {
    XAppServices* app = GetAppServices();
    const int u = app ? app->GetOptions().m_wZoomButtonSize : 48;
    // Without application services, or with a size of zero or less, the unit falls back to 48
    // pixels.
    return u > 0 ? u : 48;
}

namespace {

std::unique_ptr<XEntityEditStep> WatchAdditionsOf(const CCadView& view) {
    CKestDoc* doc = view.GetDocument();
    // Null without a document; the callers just hold the pointer, so the event or command still
    // runs.
    return doc ? XEntityEditStep::WatchAdditions(*doc) : nullptr;
}

} // namespace

bool XCadViewWidget::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress: {
        // Held in a local so that the watch spans the whole handler, including whatever the view
        // does in it, and ends once the handler returns. Moves, key releases and the wheel go
        // unwatched.
        const std::unique_ptr<XEntityEditStep> step = WatchAdditionsOf(*m_pView);
        return QWidget::event(e);
    }
    default:
        return QWidget::event(e);
    }
}

bool XCadViewWidget::OnCommand(std::uint32_t wParam, QWidget*) {
    // Notifications other than a click are left to others by answering false.
    if (platform::CommandCode(wParam) != platform::kNotifyClicked) return false;
    const std::unique_ptr<XEntityEditStep> step = WatchAdditionsOf(*m_pView);
    const int id = static_cast<int>(platform::CommandId(wParam));
    // The floating buttons skip the enabled test below and count as handled whatever the view
    // answers.
    if (m_buttons.count(id)) {
        m_pView->OnCommand(id);
        return true;
    }
    // The frame hands the active view the ribbon's and the menus' commands
    // first: those the view does not answer go on to the application.
    // One the view greys now does not run from a key or a stale button.
    if (!IsCadViewCommandEnabled(*m_pView, static_cast<std::uint32_t>(id))) return false;
    return m_pView->OnCommand(id);
}

void XCadViewWidget::PlaceFloatingButtons() {
    // Fractions of the unit are truncated toward zero, as the buttons were
    // always placed.
    const double u = ButtonUnit();
    // In a view of 800 by 600 with a unit of 48, button 824 spans 752 to 800 at the top. Button
    // 820 runs from 323.2 to 371.2 across and 547.2 to 595.2 down, so it lands at 323, 547 and
    // measures 48 by 48.
    const int w = width(), h = height(), half = w / 2;
    auto place = [&](int id, double l, double t, double r, double b) {
        const int left = static_cast<int>(l), top = static_cast<int>(t);
        m_buttons[id]->setGeometry(left, top, static_cast<int>(r) - left, static_cast<int>(b) - top);
    };
    place(824, w - u, 0, w, u);
    place(975, half - u, 0, half + u, 2 * u);
    place(820, half - 1.6 * u, h - 1.1 * u, half - 0.6 * u, h - 0.1 * u);
    place(912, half - 0.5 * u, h - 1.1 * u, half + 0.5 * u, h - 0.1 * u);
    place(818, half + 0.6 * u, h - 1.1 * u, half + 1.6 * u, h - 0.1 * u);
    for (auto& [id, button] : m_buttons)
        button->raise();
}

void XCadViewWidget::RefreshFloatingButtons() {
    const CCadView& v = *m_pView;
    // Pairs each button with its picture: two follow numbers kept by the view, the other three
    // show the picture of their own id.
    const std::pair<int, int> pictures[] = {
        {824, v.m_nZoomButtonImage}, {912, v.m_nLinkButtonImage}, {820, 820}, {818, 818}, {975, 975}};
    // A picture is set only when it differs from the present one or none is loaded, so repeated
    // refreshes cost little.
    for (const auto& [id, picture] : pictures)
        if (m_buttons[id]->BaseId() != static_cast<unsigned>(picture) || !m_buttons[id]->HasPicture())
            m_buttons[id]->SetPicture(static_cast<unsigned>(picture));
    for (int id : {820, 912, 818})
        m_buttons[id]->setVisible(v.m_bZoomShortcutsShown);
    m_buttons[975]->setVisible(v.m_bCodeMeasureShown);
}

std::string XCadViewWidget::ViewClassName() const {
    return m_pView->ViewClassName();
}

int XCadViewWidget::ViewMode() const {
    return m_pView ? m_pView->GetMode() : 0;
}

std::vector<std::string> XCadViewWidget::CommandScopes() const {
    return m_pView->CommandScopes();
}

int XCadViewWidget::CommandCheck(std::uint32_t id) const {
    return m_pView->CommandCheck(static_cast<int>(id));
}

bool XCadViewWidget::IsCommandEnabled(std::uint32_t id) const {
    return m_pView->IsCommandEnabled(static_cast<int>(id));
}

void XCadViewWidget::InvalidateRect(const XDeviceRect* r, bool) {
    // The right and bottom edges are exclusive, and QRect wants a size: 10, 20, 110, 70 becomes
    // 100 by 50 at 10, 20.
    if (r)
        update(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
    else
        update();
}

bool XCadViewWidget::AskYesNo(const std::string& text) {
    // Whatever closes the box other than Yes counts as no.
    return QMessageBox::question(this, QString(), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void XCadViewWidget::SetPaneText(std::uint32_t pane, const std::string& text) {
    platform::SetFramePaneText(pane, text);
}

void XCadViewWidget::MoveCursor(XDevicePoint p) {
    // The pointer is moved only while it is over this widget, so it is not pulled away from
    // another window.
    if (underMouse()) QCursor::setPos(mapToGlobal(QPoint(p.x, p.y)));
}

namespace {

// The mouse of the view while the user picks: moves go to the pick, the
// press is swallowed, the left release ends it; hiding or closing the view
// ends it without a point.
class PickFilter : public QObject {
public:
    // Keeps references, not copies: the loop, the callback and the release point must outlive the
    // filter. TrackPick ensures this by keeping the filter on its own stack.
    PickFilter(QEventLoop& loop, const std::function<void(XDevicePoint)>& onMove, XDevicePoint& release)
        : m_loop(loop), m_onMove(onMove), m_release(release) {}

protected:
    // Runs before the widget's own event(), so an event answered with true reaches neither the
    // view nor the additions watch. Keys, wheel and paint get false and go on as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseMove:
            if (m_onMove) m_onMove(At(static_cast<QMouseEvent*>(e)->localPos()));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            // Releasing another button is swallowed too, but the pick goes on.
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return true;
            // The point is written before the loop is told to stop, so it is set by the time
            // TrackPick returns true.
            m_release = At(static_cast<QMouseEvent*>(e)->localPos());
            m_loop.exit(1);
            return true;
        case QEvent::Hide:
        case QEvent::Close:
            // Exit code 0 means no point, 1 a point. The event itself is passed on so that the
            // widget still hides or closes.
            m_loop.exit(0);
            return false;
        default:
            return false;
        }
    }

private:
    QEventLoop& m_loop;
    const std::function<void(XDevicePoint)>& m_onMove;
    XDevicePoint& m_release;
};

} // namespace

bool XCadViewWidget::TrackPick(const std::function<void(XDevicePoint)>& onMove, XDevicePoint& release) {
    // One pick at a time, and not on a hidden view, where the Hide event that ends a pick would
    // not come.
    if (m_pPickLoop || !isVisible()) return false;
    QEventLoop loop;
    PickFilter filter(loop, onMove, release);
    QPointer<XCadViewWidget> self(this);
    installEventFilter(&filter);
    // With the mouse grabbed, moves and the release arrive here even when the pointer is outside
    // the view.
    grabMouse();
    m_pPickLoop = &loop;
    const int result = loop.exec();
    // The window may have gone with its view while the loop ran.
    if (!self) return false;
    m_pPickLoop = nullptr;
    releaseMouse();
    removeEventFilter(&filter);
    return result == 1;
}

bool XCadViewWidget::GetCursorPos(XDevicePoint& p) const {
    // The position is relative to the view but not limited to it: left of or above the view it is
    // negative.
    const QPoint local = mapFromGlobal(QCursor::pos());
    p = {local.x(), local.y()};
    return true;
}

void XCadViewWidget::ShowCommand(const std::string& text) {
    // Hiding keeps the box's size, so the next text starts from the width and height reached so
    // far.
    if (text.empty()) {
        m_pCommand->hide();
        return;
    }
    m_pCommand->setText(QString::fromStdString(text));
    // The box grows to fit its text and does not shrink while it lives.
    const QSize hint = m_pCommand->sizeHint();
    // A box 100 wide stays so for a text needing 60, and becomes 124 wide for one needing 120.
    m_pCommand->resize(std::max(m_pCommand->width(), hint.width() + 4),
                       std::max(m_pCommand->height(), hint.height() + 4));
    m_pCommand->move(0, 0);
    m_pCommand->show();
    m_pCommand->raise();
}

void XCadViewWidget::paintEvent(QPaintEvent*) {
    ++m_nPaints;
    QPainter painter(this);
    m_pView->OnPaint(painter);
}

void XCadViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pView->OnSize(width(), height());
    // The buttons take their new geometry before their pictures are made again below; the other
    // order would fit the pictures to the old size.
    PlaceFloatingButtons();
    // A button's picture is made for its size.
    for (auto& [id, button] : m_buttons)
        if (button->BaseId()) button->SetPicture(button->BaseId());
}

void XCadViewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // In the main window's area the area's activation is the view's: being
    // shown again (another window maximised or restored) is not.
    if (const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea()) return;
    // Reached when the widget is not inside an MDI area, where showing it is what activates the
    // view.
    m_pView->OnActivateView(true);
}

void XCadViewWidget::mousePressEvent(QMouseEvent* e) {
    const unsigned flags = KeyFlags(e->modifiers());
    // A left press becomes a right press when TakeRightClick answers true. The button is tested
    // first, so other presses do not call it.
    if (e->button() == Qt::LeftButton && platform::TakeRightClick())
        m_pView->OnRButtonDown(flags, At(e->localPos()));
    else if (e->button() == Qt::LeftButton)
        m_pView->OnLButtonDown(flags, At(e->localPos()));
    else if (e->button() == Qt::RightButton)
        m_pView->OnRButtonDown(flags, At(e->localPos()));
    else if (e->button() == Qt::MiddleButton)
        m_pView->OnMButtonDown(flags, At(e->localPos()));
}

void XCadViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Other buttons are reported to the view on the press alone.
    if (e->button() == Qt::LeftButton) m_pView->OnLButtonUp(KeyFlags(e->modifiers()), At(e->localPos()));
}

void XCadViewWidget::mouseMoveEvent(QMouseEvent* e) {
    unsigned flags = KeyFlags(e->modifiers());
    // A move has no button of its own, so the held state is read from buttons().
    if (e->buttons() & Qt::LeftButton) flags |= 0x1; // MK_LBUTTON
    m_pView->OnMouseMove(flags, At(e->localPos()));
}

void XCadViewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pView->OnLButtonDblClk(KeyFlags(e->modifiers()), At(e->localPos()));
    else
        mousePressEvent(e);
}

void XCadViewWidget::HoldMouse(bool hold) {
    // Repeating the current state does nothing, which keeps each grab and pushed cursor matched by
    // one release and one restore.
    if (hold == m_bHolding) return;
    m_bHolding = hold;
    if (hold) {
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        grabMouse();
    } else {
        releaseMouse();
        QApplication::restoreOverrideCursor();
    }
}

void XCadViewWidget::wheelEvent(QWheelEvent* e) {
    m_pView->OnMouseWheel(e->angleDelta().y(), At(e->position()));
    // An accepted wheel event does not travel on to the parent widget.
    e->accept();
}

void XCadViewWidget::keyPressEvent(QKeyEvent* e) {
    const unsigned key = VirtualKeyOf(e->key());
    // As in Windows, the key comes first and its character after: the A key without Shift gives
    // key 65, then character 97.
    if (key) m_pView->OnKeyDown(key, static_cast<unsigned>(e->count()), 0);
    const QString text = e->text();
    // Control characters below 8, such as the 1 of Ctrl+A, are not passed on, while backspace (8)
    // is. Delete is excluded by its key code because Qt gives it the text 127, for which Windows
    // sends no character.
    if (!text.isEmpty() && text[0].unicode() >= 8 && key != 46)
        m_pView->OnChar(text[0].unicode(), static_cast<unsigned>(e->count()), 0);
}

void XCadViewWidget::keyReleaseEvent(QKeyEvent* e) {
    // A held key repeats its press only: the view hears it let go once.
    if (e->isAutoRepeat()) return;
    if (const unsigned key = VirtualKeyOf(e->key())) m_pView->OnKeyUp(key, 1, 0);
}

void XCadViewWidget::focusInEvent(QFocusEvent* e) {
    // Qt's own focus handling runs first, then the view is told.
    QWidget::focusInEvent(e);
    m_pView->OnSetFocus();
}

void XCadViewWidget::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    m_pView->OnKillFocus();
}
