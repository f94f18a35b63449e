#include "cad/ui/XDgnViewWidget.h"

#include "cad/dgnview/CDgnViewer.h"
#include "platform/gui/FrameView.h"
#include "ui/controls/BitmapRegistry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWheelEvent>

#include <map>

namespace {
XDevicePoint At(const QPointF& p) {
    return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}
unsigned Flags(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    unsigned f = 0;
    if (b & Qt::LeftButton) f |= CDgnViewer::kLButton;
    if (m & Qt::ShiftModifier) f |= CDgnViewer::kShift;
    if (m & Qt::ControlModifier) f |= CDgnViewer::kControl;
    if (m & Qt::AltModifier) f |= CDgnViewer::kAlt;
    return f;
}
} // namespace

XDgnViewWidget::XDgnViewWidget(std::unique_ptr<CDgnViewer> view, QWidget* parent)
    : XCadViewWidget(std::move(view), parent) {
    Viewer()->m_postRedraw = [this] { update(); };
}

CDgnViewer* XDgnViewWidget::Viewer() const {
    return static_cast<CDgnViewer*>(View());
}

QCursor XDgnViewWidget::ResourceCursor(int id) {
    static std::map<int, QCursor> cursors;
    if (auto it = cursors.find(id); it != cursors.end()) return it->second;
    BitmapRegistry::InitResources();
    QSvgRenderer svg(QString(":/icons/%1.svg").arg(id));
    QCursor cursor(Qt::ArrowCursor);
    if (svg.isValid()) {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        svg.render(&painter);
        painter.end();
        cursor = QCursor(picture, 16, 16);
    }
    return cursors.emplace(id, cursor).first->second;
}

void XDgnViewWidget::ShowViewCursor() {
    const int id = Viewer()->GetCursorResource();
    if (id == m_nShownCursor) return;
    m_nShownCursor = id;
    if (id == CDgnViewer::kCursorCross)
        setCursor(Qt::CrossCursor);
    else if (id > CDgnViewer::kCursorCross)
        setCursor(ResourceCursor(id));
    else
        setCursor(Qt::ArrowCursor);
}

void XDgnViewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Viewer()->m_bRightClickMode = platform::TakeRightClick();
        Viewer()->OnLButtonDown(Flags(event->modifiers(), event->buttons()), At(event->localPos()));
    } else if (event->button() == Qt::MiddleButton) {
        Viewer()->OnMButtonDown(Flags(event->modifiers(), event->buttons()), At(event->localPos()));
    } else {
        XCadViewWidget::mousePressEvent(event);
    }
}

void XDgnViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Viewer()->OnLButtonUp(Flags(event->modifiers(), event->buttons()), At(event->localPos()));
    ShowViewCursor();
}

void XDgnViewWidget::mouseMoveEvent(QMouseEvent* event) {
    Viewer()->OnMouseMove(Flags(event->modifiers(), event->buttons()), At(event->localPos()));
    ShowViewCursor();
}

void XDgnViewWidget::wheelEvent(QWheelEvent* event) {
    const XDevicePoint p{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
    Viewer()->OnMouseWheel(0, event->angleDelta().y(), p);
    update();
    event->accept();
}

void XDgnViewWidget::keyPressEvent(QKeyEvent* event) {
    const unsigned key = VirtualKeyOf(event->key());
    if (key) Viewer()->OnKeyDown(key, static_cast<unsigned>(event->count()), 0);
    unsigned ch = 0;
    if (event->key() == Qt::Key_Escape)
        ch = 27;
    else if (event->key() == Qt::Key_Backspace)
        ch = 8;
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ch = 13;
    else if (event->key() == Qt::Key_Tab)
        ch = '\t';
    else if (!event->text().isEmpty() && event->text()[0].unicode() >= 32)
        ch = event->text()[0].unicode();
    if (ch && key != 46) Viewer()->OnChar(ch, static_cast<unsigned>(event->count()), 0);
}
