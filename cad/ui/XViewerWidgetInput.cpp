/*
 * Turns Qt mouse and key events into the integers the DWG and DGN views take. Each function
 * depends on its arguments alone, so they can be called in any order.
 */
#include "cad/ui/XViewerWidgetInput.h"

#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"

#include <QKeyEvent>
#include <QPointF>

// MouseFlagsOf builds its result from the CDwgViewer constants alone; this equality is what lets
// the DGN view read the same value.
static_assert(CDgnViewer::kLButton == CDwgViewer::kLButton && CDgnViewer::kShift == CDwgViewer::kShift &&
                  CDgnViewer::kControl == CDwgViewer::kControl && CDgnViewer::kAlt == CDwgViewer::kAlt,
              "both views read the same flags");

// The cast drops the fraction toward zero: 12.9 gives 12 and -0.5 gives 0.
XDevicePoint DevicePointOf(const QPointF& p) {
    return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}

unsigned MouseFlagsOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    unsigned f = 0;
    if (b & Qt::LeftButton) f |= CDwgViewer::kLButton;
    if (m & Qt::ShiftModifier) f |= CDwgViewer::kShift;
    if (m & Qt::ControlModifier) f |= CDwgViewer::kControl;
    if (m & Qt::AltModifier) f |= CDwgViewer::kAlt;
    return f;
}

unsigned ConsoleCharOf(const QKeyEvent& e) {
    // The named keys are tested before the text, whose control characters below 32 would end as 0.
    if (e.key() == Qt::Key_Escape) return 27;
    if (e.key() == Qt::Key_Backspace) return 8;
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) return 13;
    if (e.key() == Qt::Key_Tab) return '\t';
    if (!e.text().isEmpty() && e.text()[0].unicode() >= 32) return e.text()[0].unicode();
    return 0;
}
