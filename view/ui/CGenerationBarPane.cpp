/*
 * Mirrors the view's m_stepBar in a dock pane and passes the user's clicks back to it.
 * InstallGenerationBar puts open and close hooks on that bar state: open builds and docks the
 * pane, close detaches it and deletes it later. While open, the pane registers onChange, by which
 * the state asks for a control to be shown again, and enterDown, by which it asks whether Enter is
 * held. Both hooks capture the pane, so they must be cleared before it goes.
 */
#include "view/ui/CGenerationBarPane.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "view/CCadView.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace {

// One list serves twice: these buttons are enabled from HasButton in Refresh, and only their
// clicks are accepted in OnCommand.
constexpr int kButtons[] = {XGenerationBar::kNext,   XGenerationBar::kStepQuiet, XGenerationBar::kStepBack,
                            XGenerationBar::kOk,     XGenerationBar::kCancel,    XGenerationBar::kGoTo};

// The cast is valid for key events only, so the caller checks the event type first.
bool IsEnterKey(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CGenerationBarPane::CGenerationBarPane(CCadView& view, QWidget* parent)
    : XPaneDialog(XGenerationBar::kBar, parent), m_pView(&view) {
    setObjectName(QStringLiteral("bar464"));
    platform::SetControlIdentity(this, XGenerationBar::kWindowId, QStringLiteral("DialogBar"));
    setAllowedAreas(Qt::BottomDockWidgetArea);
    // Docked or floating, it goes only with the review.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setWindowTitle(QString());
}

CGenerationBarPane::~CGenerationBarPane() = default;

// The two hooks capture this pane and would dangle after its deletion. With the view pointer null,
// Refresh and OnCommand do nothing during the time left before deleteLater takes effect; a second
// call is harmless.
void CGenerationBarPane::Detach() {
    if (m_pView) {
        m_pView->m_stepBar.onChange = nullptr;
        m_pView->m_stepBar.enterDown = nullptr;
    }
    m_pView = nullptr;
}

void CGenerationBarPane::OnInitPane() {
    if (!m_pView) return;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(XGenerationBar::kOpenCodes))) {
        std::vector<int> stops;
        // The stops are in dialog units and the list takes pixels, so each is measured as a width
        // in the pane's content.
        for (int units : kTabStops)
            stops.push_back(Content()->MapDialogRect(QRect(0, 0, units, 0)).width());
        platform::SetListTabStops(list, std::move(stops));
    }
    m_pView->m_stepBar.onChange = [this](int control) { Refresh(control); };
    // Enter held in the bar makes "&Ok" a step: its state is watched on
    // every control, the one with the focus getting the keys.
    installEventFilter(this);
    // Only the controls that exist now are watched; one added later would need its own filter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    m_pView->m_stepBar.enterDown = [this] { return m_bEnterDown; };
    Refresh(0);
}

// A change of one control refreshes that control alone; the buttons' enabled states are set only
// by a full refresh, control 0.
void CGenerationBarPane::Refresh(int control) {
    if (!m_pView) return;
    const XGenerationBar& bar = m_pView->m_stepBar;
    if (control == 0 || control == XGenerationBar::kVisee)
        platform::SetControlText(GetDlgItem(XGenerationBar::kVisee), Text(bar.Visee()));
    if (control == 0 || control == XGenerationBar::kCode)
        platform::SetControlText(GetDlgItem(XGenerationBar::kCode), Text(bar.Code()));
    if (control == 0 || control == XGenerationBar::kOpenCodes)
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(XGenerationBar::kOpenCodes))) {
            // Clearing and filling can raise selection changes. The flag makes OnCommand drop
            // them, so onSelect hears only of rows changed outside a refill.
            m_bFilling = true;
            list->clear();
            for (const std::string& row : bar.OpenCodes())
                list->addItem(Text(row));
            m_bFilling = false;
        }
    if (control == 0)
        for (int id : kButtons)
            if (QWidget* button = GetDlgItem(id)) button->setEnabled(bar.HasButton(id));
}

bool CGenerationBarPane::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && IsEnterKey(event)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Auto-repeat sends further presses, and on some platforms releases, while the key stays
        // down; ignoring them keeps the flag steady until the real release.
        if (!key->isAutoRepeat()) m_bEnterDown = event->type() == QEvent::KeyPress;
    } else if (event->type() == QEvent::FocusOut) {
        // A release the bar never sees must not leave Enter held.
        m_bEnterDown = false;
    }
    // The filter only observes: the event goes on to the base class, so Enter keeps its usual
    // effect.
    return XPaneDialog::eventFilter(watched, event);
}

bool CGenerationBarPane::OnCommand(std::uint32_t wParam, QWidget*) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (!m_pView) return false;
    XGenerationBar& bar = m_pView->m_stepBar;
    if (id == XGenerationBar::kOpenCodes) {
        // All the list's notifications are claimed here, but only a selection change outside a
        // refill goes further.
        if (code != platform::kNotifySelChange || m_bFilling) return true;
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(XGenerationBar::kOpenCodes));
        // The row passed on is -1 when the list has no current row.
        if (list && bar.onSelect) bar.onSelect(list->currentRow());
        return true;
    }
    if (code != platform::kNotifyClicked) return false;
    for (int button : kButtons)
        if (id == button) {
            // The typed name is stored before the press, so that it is already in the bar state
            // when the button's handler runs.
            if (id == XGenerationBar::kGoTo)
                bar.SetTypedName(
                    platform::ControlText(GetDlgItem(XGenerationBar::kName)).trimmed().toStdString());
            // The press may close the bar: this pane then goes once the
            // click is over.
            bar.Press(id);
            // Nothing of the pane is used after Press, since the close hook may have detached it
            // by then.
            return true;
        }
    return false;
}

void InstallGenerationBar(CCadView& view, QWidget* viewWindow) {
    // Both hooks share this one pointer, so close finds the pane that open made. Being a QPointer,
    // it turns null if the frame destroys the pane first. The owner window is tracked likewise,
    // but the view is held by a plain pointer and must outlive the hooks.
    auto pane = std::make_shared<QPointer<CGenerationBarPane>>();
    QPointer<QWidget> owner(viewWindow);
    CCadView* v = &view;
    view.m_stepBar.close = [pane] {
        CGenerationBarPane* bar = *pane;
        *pane = nullptr;
        // The shared pointer was emptied just before, so a repeated close ends here.
        if (!bar) return;
        bar->Detach();
        if (auto* frame = qobject_cast<QMainWindow*>(bar->parentWidget())) frame->removeDockWidget(bar);
        bar->hide();
        // Deletion waits for the event loop, because close can run from inside the pane's own
        // click handling.
        bar->deleteLater();
    };
    view.m_stepBar.open = [pane, owner, v] {
        QMainWindow* frame = owner ? qobject_cast<QMainWindow*>(owner->window()) : nullptr;
        auto* bar = new CGenerationBarPane(*v, frame);
        // A pane that cannot be created is deleted before being recorded, and false tells the
        // caller that no window opened.
        if (!bar->Create()) {
            delete bar;
            return false;
        }
        *pane = bar;
        if (frame) {
            frame->addDockWidget(Qt::BottomDockWidgetArea, bar);
        } else {
            bar->Float();
        }
        bar->show();
        return true;
    };
}

void UninstallGenerationBar(CCadView& view) {
    // Closing comes first, while the close hook that takes the pane down is still set.
    view.m_stepBar.Close();
    view.m_stepBar.open = nullptr;
    view.m_stepBar.close = nullptr;
}
