#include "cad/ui/XDwgViewWidget.h"

#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/CNamedViewsDlg.h"
#include "cad/ui/CPageSetupDlg.h"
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

namespace {
XDevicePoint At(const QPointF& p) {
    return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}
unsigned Flags(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    unsigned f = 0;
    if (b & Qt::LeftButton) f |= CDwgViewer::kLButton;
    if (m & Qt::ShiftModifier) f |= CDwgViewer::kShift;
    if (m & Qt::ControlModifier) f |= CDwgViewer::kControl;
    if (m & Qt::AltModifier) f |= CDwgViewer::kAlt;
    return f;
}
} // namespace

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
        Viewer()->OnGesturePan(At(to - pan->delta()), At(to));
    }
    if (auto* pinch = static_cast<QPinchGesture*>(e->gesture(Qt::PinchGesture))) {
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
            // The change of the fingers' distance, in pixels of a 100-pixel span.
            const int change = static_cast<int>(std::lround((pinch->scaleFactor() - 1.0) * 100));
            Viewer()->OnPinchZoom(At(mapFromGlobal(pinch->centerPoint().toPoint())), change);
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
    Viewer()->OnLButtonDown(Flags(e->modifiers(), e->buttons()), At(e->localPos()));
}

void XDwgViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        Viewer()->OnLButtonUp(Flags(e->modifiers(), e->buttons()), At(e->localPos()));
}

void XDwgViewWidget::mouseMoveEvent(QMouseEvent* e) {
    Viewer()->OnMouseMove(Flags(e->modifiers(), e->buttons()), At(e->localPos()));
}

void XDwgViewWidget::wheelEvent(QWheelEvent* e) {
    Viewer()->OnMouseWheel(Flags(e->modifiers(), e->buttons()), e->angleDelta().y(), At(e->position()));
    e->accept();
}

void XDwgViewWidget::keyPressEvent(QKeyEvent* e) {
    const unsigned key = VirtualKeyOf(e->key());
    if (key) Viewer()->OnKeyDown(key, static_cast<unsigned>(e->count()), 0);
    unsigned ch = 0;
    if (e->key() == Qt::Key_Escape)
        ch = 27;
    else if (e->key() == Qt::Key_Backspace)
        ch = 8;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ch = 13;
    else if (e->key() == Qt::Key_Tab)
        ch = '\t';
    else if (!e->text().isEmpty() && e->text()[0].unicode() >= 32)
        ch = e->text()[0].unicode();
    if (ch && key != 46) Viewer()->OnChar(ch, static_cast<unsigned>(e->count()), 0);
}
