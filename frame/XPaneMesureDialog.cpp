/*
 * Shares the pane's content area out among five buttons, and picks a spot on the screen for a pane
 * floated without a rectangle. A resize of the content reaches eventFilter, which calls
 * ArrangeButtons; that applies the rectangles ComputeLayout works out from width and height alone.
 * FloatPane and showEvent share m_bPlaced, so the automatic placing happens once until FloatPane
 * gets an empty rectangle again.
 */
#include "frame/XPaneMesureDialog.h"

#include "platform/gui/Dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>

XPaneMesureDialog::XPaneMesureDialog(QWidget* parent) : XPaneDialog(kTemplateId, parent) {
    setObjectName(QStringLiteral("pane%1").arg(kWindowId));
    setWindowTitle(QStringLiteral("Mesures"));
    if (QWidget* area = widget()) area->installEventFilter(this);
}

XPaneMesureDialog::Layout XPaneMesureDialog::ComputeLayout(int W, int H) {
    Layout l;
    auto& b = l.buttons;
    const auto t = [](double v) { return static_cast<int>(v); }; // toward zero
    if (W <= H) {
        if (H <= 2 * W) {
            // Three buttons, the first a square of half the height: 100 x 160 gives s = 80 and a =
            // 120, so heights of 80, 40 and 40.
            const int s = H / 2, a = t(1.5 * s);
            b[0] = QRect(0, 0, s, s);
            b[1] = QRect(0, s, s, a - s);
            b[2] = QRect(0, a, s, 2 * s - a);
        } else {
            const int a = t(1.5 * W), c = t(2.5 * W);
            b[0] = QRect(0, 0, W, W);
            b[1] = QRect(0, W, W, a - W);
            b[2] = QRect(0, a, W, 2 * W - a);
            // The last two show only where they fit: at 100 x 260, c is 250, so the fourth shows
            // and the fifth, which needs more than 300, stays hidden.
            if (H > c) b[3] = QRect(0, 2 * W, W, c - 2 * W);
            if (H > t(3.0 * W)) b[4] = QRect(0, c, W, 3 * W - c);
        }
    } else if (W <= 0) {
        l.moved = false;
    } else if (3 * H < W) {
        // A large square, then two columns of two; the lower row takes the odd pixel: H = 61 gives
        // 30 and 31.
        const int h = H / 2;
        b[0] = QRect(0, 0, H, H);
        b[1] = QRect(H, 0, H, h);
        b[2] = QRect(2 * H, 0, H, h);
        b[3] = QRect(H, h, H, H - h);
        b[4] = QRect(2 * H, h, H, H - h);
    } else if (2 * H < W) {
        const int h = H / 2;
        b[0] = QRect(0, 0, H, H);
        b[1] = QRect(H, 0, H, h);
        b[2] = QRect(H, h, H, H - h);
    } else {
        // Here H < W <= 2 * H, so the square of side W / 2 is never taller than the pane.
        const int s = W / 2, h = s / 2;
        b[0] = QRect(0, 0, s, s);
        b[1] = QRect(s, 0, s, h);
        b[2] = QRect(s, h, s, s - h);
    }
    return l;
}

void XPaneMesureDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isFloating() && (features() & QDockWidget::DockWidgetClosable)) {
        hide();
        event->accept();
        return;
    }
    XPaneDialog::keyPressEvent(event);
}

void XPaneMesureDialog::FloatPane(const QRect& rect) {
    Float(rect);
    m_bPlaced = !rect.isEmpty();
}

void XPaneMesureDialog::showEvent(QShowEvent* event) {
    XPaneDialog::showEvent(event);
    QWidget* frame = parentWidget() ? parentWidget()->window() : nullptr;
    // A docked show leaves m_bPlaced as it was, so the pane can still be placed at its first
    // floating show.
    if (m_bPlaced || !isFloating() || !frame) return;
    m_bPlaced = true;
    // At the right of the main window's working area, below its ribbon: a
    // window manager's title bar above it stays on the screen.
    QWidget* area = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(frame)) area = main->centralWidget();
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect work = area ? QRect(area->mapToGlobal(QPoint(0, 0)), area->size()) : frame->geometry();
    QRect r(QPoint(0, 0), size());
    r.moveTopRight(QPoint(work.right() - 16, work.top() + title + 8));
    if (const QScreen* screen = frame->screen()) {
        const QRect free = screen->availableGeometry().adjusted(0, title, 0, 0);
        if (r.right() > free.right()) r.moveRight(free.right());
        // The left edge is set after the right one, so it wins when the pane is wider than the
        // screen.
        if (r.left() < free.left()) r.moveLeft(free.left());
        if (r.top() < free.top()) r.moveTop(free.top());
    }
    move(r.topLeft());
}

void XPaneMesureDialog::ArrangeButtons() {
    QWidget* area = widget();
    if (!area || m_bArranging) return;
    // Placing the buttons may resize the content again: one pass at a time.
    m_bArranging = true;
    const Layout l = ComputeLayout(area->width(), area->height());
    if (!l.moved) {
        m_bArranging = false;
        return;
    }
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        QWidget* button = GetDlgItem(kButtons[i]);
        if (!button) continue;
        const QRect& r = l.buttons[i];
        // Rectangles ComputeLayout did not set are empty, which hides their buttons.
        if (r.isEmpty()) {
            button->hide();
            continue;
        }
        button->setGeometry(r);
        button->show();
    }
    m_bArranging = false;
}

bool XPaneMesureDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::Resize) ArrangeButtons();
    return XPaneDialog::eventFilter(watched, event);
}
