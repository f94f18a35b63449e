#include "cad/ui/XDwgViewWidget.h"

#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/CNamedViewsDlg.h"
#include "cad/ui/CPageSetupDlg.h"
#include "cad/ui/XViewerWidgetInput.h"
#include "platform/gui/FrameView.h"
#include "platform/print/PrintDevice.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPanGesture>
#include <QPinchGesture>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWheelEvent>

#include <cmath>

XDwgViewWidget::XDwgViewWidget(std::unique_ptr<CDwgViewer> view, QWidget* parent)
    : XCadViewWidget(std::move(view), parent) {
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
    Viewer()->m_print = [this](bool preview) { PrintView(preview); };
    Viewer()->m_namedViewsDialog = [this](XNamedViewsChoice& choice) {
        CNamedViewsDlg dialog(choice, window());
        return dialog.Run() == platform::kIdOk;
    };
    Viewer()->m_pageSetupDialog = [this](XPageSetup& setup) {
        CPageSetupDlg dialog(setup, window());
        return dialog.Run() == platform::kIdOk;
    };
}

void XDwgViewWidget::PrintView(bool preview) {
    CDwgViewer* viewer = Viewer();
    platform::print::PrinterChoice choice;
    if (!viewer->OnPreparePrinting(choice)) return;
    QPrinter printer(QPrinter::HighResolution);
    platform::print::ApplyChoice(printer, choice);
    auto paint = [viewer, preview](QPrinter* target) {
        QPainter painter(target);
        viewer->PrintPlot(painter, platform::print::MetricsOf(*target), preview);
    };
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
        dialog.exec();
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) paint(&printer);
    }
    viewer->EndPrinting();
}

CDwgViewer* XDwgViewWidget::Viewer() const {
    return static_cast<CDwgViewer*>(View());
}

bool XDwgViewWidget::event(QEvent* e) {
    if (e->type() == QEvent::Gesture) return OnGesture(static_cast<QGestureEvent*>(e));
    return XCadViewWidget::event(e);
}

bool XDwgViewWidget::OnGesture(QGestureEvent* e) {
    if (auto* pan = static_cast<QPanGesture*>(e->gesture(Qt::PanGesture))) {
        const QPointF to = mapFromGlobal(pan->hotSpot().toPoint());
        Viewer()->OnGesturePan(DevicePointOf(to - pan->delta()), DevicePointOf(to));
    }
    if (auto* pinch = static_cast<QPinchGesture*>(e->gesture(Qt::PinchGesture))) {
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
            // The change of the fingers' distance, in pixels of a 100-pixel span.
            const int change = static_cast<int>(std::lround((pinch->scaleFactor() - 1.0) * 100));
            Viewer()->OnPinchZoom(DevicePointOf(mapFromGlobal(pinch->centerPoint().toPoint())), change);
        }
    }
    e->accept();
    return true;
}

void XDwgViewWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        XCadViewWidget::mousePressEvent(e);
        return;
    }
    Viewer()->m_bRightClickMode = platform::TakeRightClick();
    Viewer()->OnLButtonDown(MouseFlagsOf(e->modifiers(), e->buttons()), DevicePointOf(e->localPos()));
}

void XDwgViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        Viewer()->OnLButtonUp(MouseFlagsOf(e->modifiers(), e->buttons()), DevicePointOf(e->localPos()));
}

void XDwgViewWidget::mouseMoveEvent(QMouseEvent* e) {
    Viewer()->OnMouseMove(MouseFlagsOf(e->modifiers(), e->buttons()), DevicePointOf(e->localPos()));
}

void XDwgViewWidget::wheelEvent(QWheelEvent* e) {
    Viewer()->OnMouseWheel(MouseFlagsOf(e->modifiers(), e->buttons()), e->angleDelta().y(),
                           DevicePointOf(e->position()));
    e->accept();
}

void XDwgViewWidget::keyPressEvent(QKeyEvent* e) {
    const unsigned key = VirtualKeyOf(e->key());
    if (key) Viewer()->OnKeyDown(key, static_cast<unsigned>(e->count()), 0);
    const unsigned ch = ConsoleCharOf(*e);
    if (ch && key != 46) Viewer()->OnChar(ch, static_cast<unsigned>(e->count()), 0);
}
