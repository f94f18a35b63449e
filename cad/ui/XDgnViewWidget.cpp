#include "cad/ui/XDgnViewWidget.h"

#include "cad/dgnview/CDgnViewer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

XDgnViewWidget::XDgnViewWidget(std::unique_ptr<CDgnViewer> view, QWidget* parent)
    : XCadViewWidget(std::move(view), parent) {
    Viewer()->m_postRedraw = [this] { update(); };
}

CDgnViewer* XDgnViewWidget::Viewer() const {
    return static_cast<CDgnViewer*>(View());
}

void XDgnViewWidget::mouseMoveEvent(QMouseEvent* event) {
    platform::drawing::Point3d world;
    const XDevicePoint p{static_cast<int>(event->localPos().x()), static_cast<int>(event->localPos().y())};
    if (Viewer()->SnapMouse(p, world, false)) update();
    XCadViewWidget::mouseMoveEvent(event);
}

void XDgnViewWidget::wheelEvent(QWheelEvent* event) {
    const XDevicePoint p{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
    Viewer()->OnMouseWheel(0, event->angleDelta().y(), p);
    update();
    event->accept();
}

void XDgnViewWidget::keyPressEvent(QKeyEvent* event) {
    const unsigned key = VirtualKeyOf(event->key());
    if (key == 0x74 || key == 0x78) {
        Viewer()->OnKeyDown(key, static_cast<unsigned>(event->count()), 0);
        return;
    }
    XCadViewWidget::keyPressEvent(event);
}
