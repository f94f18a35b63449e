#include "cad/ui/XDgnViewWidget.h"

#include "cad/dgnview/CDgnViewer.h"
#include "cad/ui/XViewerWidgetInput.h"
#include "platform/gui/FrameView.h"
#include "ui/controls/BitmapRegistry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWheelEvent>

#include <map>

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
        Viewer()->OnLButtonDown(MouseFlagsOf(event->modifiers(), event->buttons()),
                                DevicePointOf(event->localPos()));
    } else if (event->button() == Qt::MiddleButton) {
        Viewer()->OnMButtonDown(MouseFlagsOf(event->modifiers(), event->buttons()),
                                DevicePointOf(event->localPos()));
    } else {
        XCadViewWidget::mousePressEvent(event);
    }
}

void XDgnViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Viewer()->OnLButtonUp(MouseFlagsOf(event->modifiers(), event->buttons()),
                              DevicePointOf(event->localPos()));
    ShowViewCursor();
}

void XDgnViewWidget::mouseMoveEvent(QMouseEvent* event) {
    Viewer()->OnMouseMove(MouseFlagsOf(event->modifiers(), event->buttons()),
                          DevicePointOf(event->localPos()));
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
    const unsigned ch = ConsoleCharOf(*event);
    if (ch && key != 46) Viewer()->OnChar(ch, static_cast<unsigned>(event->count()), 0);
}
