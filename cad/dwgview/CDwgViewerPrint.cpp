// Printing and preview of the DWG view: the plot of what the view shows.
#include "cad/dwgview/CDwgViewer.h"

#include "document/CKestDoc.h"
#include "platform/drawing/GsView.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

using platform::drawing::GsDevice;
using platform::drawing::GsView;

void CDwgViewer::Print(bool preview) {
    if (m_print) m_print(preview);
}

bool CDwgViewer::PrintPage(QPainter& painter, const QRect& printable, bool preview) {
    platform::drawing::Database* db = m_pDocument ? m_pDocument->m_pDwgDatabase.get() : nullptr;
    GsView* screen = GetGsView();
    if (!db || !screen || printable.width() <= 0 || printable.height() <= 0) return false;
    const double fw = screen->FieldWidth(), fh = screen->FieldHeight();
    if (!(fw > 0) || !(fh > 0)) return false;
    if (!m_pPrintDevice) {
        m_pPrintDevice = std::make_unique<GsDevice>(db);
        m_pPrintDevice->SetProperty("EnableSoftwareHLR", m_settings.softwareHlr);
    }
    // Paper is white: the light palette, whose entry 7 is black; a printer
    // gets entry 255 a shade off white so that it still prints.
    GsDevice::Palette palette = GsDevice::StandardPalette(0xFFFFFF);
    palette[0] = 0xFFFFFF;
    if (!preview) palette[255] = 0xFAFAFA;
    m_pPrintDevice->SetLogicalPalette(palette);
    m_pPrintDevice->SetBackgroundColor(0xFFFFFF);

    // Scale to fit, centred.
    const double k = std::min(printable.width() / fw, printable.height() / fh);
    const int dw = std::max(1, static_cast<int>(std::floor(fw * k))),
              dh = std::max(1, static_cast<int>(std::floor(fh * k)));
    const int left = printable.left() + (printable.width() - dw) / 2;
    const int top = printable.top() + (printable.height() - dh) / 2;
    m_pPrintDevice->SetOutputRect(0, 0, dw, dh);
    m_pPrintDevice->ActiveView().SetView(screen->Position(), screen->Target(), screen->UpVector(), fw, fh);

    painter.save();
    painter.setClipRect(QRect(left, top, dw, dh));
    painter.translate(left, top);
    m_pPrintDevice->Update(painter);
    painter.restore();
    return true;
}

void CDwgViewer::EndPrinting() {
    m_pPrintDevice.reset();
    // The screen keeps its own device: only its picture is painted again.
    RequestRedraw();
}
