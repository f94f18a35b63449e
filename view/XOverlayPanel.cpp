#include "platform/text/Text.h"
#include "view/XFieldOverlay.h"

#include <cmath>

using platform::drawing::Vector3d;
using platform::text::Format;

platform::drawing::TextStyle PanelStyle(const XOverlayInputs& in, double size) {
    platform::drawing::TextStyle style = in.font;
    style.bold = true;
    style.italic = false;
    style.charSet = 0;
    style.pitchAndFamily = 0x20;
    style.size = size;
    return style;
}

double DrawInstrumentPanel(const XOverlayFrame& f, const XOverlayInputs& in) {
    const XOverlayInputs::Panel& panel = in.panel;
    platform::drawing::ViewportDrawer& d = *f.drawer;
    const double u = f.h / 25, x1 = f.ll.x() + u / 5, x2 = f.ll.x() + 2 * u;
    double y = f.ur.y() - f.top;
    const platform::drawing::TextStyle style = PanelStyle(in, 0.6 * u);
    const Vector3d along = f.toWorld.block<3, 1>(0, 0).normalized();
    d.SetTrueColor(f.contrast);
    auto text = [&](double x, const std::string& s) {
        d.StyledText(f.ToWorld(x, y), Vector3d::UnitZ(), along, s, style);
    };
    auto row = [&](const char* label, const std::string& value) {
        text(x1, label);
        text(x2, value);
        y -= u;
    };

    if (panel.geoidOffset != 0) {
        text(x1, "Offset géoïde");
        y -= u;
    }
    if (panel.xyCalibration || panel.zCalibration != 0) {
        text(x1, panel.zCalibration == 0 ? "Calibration XY"
                 : panel.xyCalibration   ? "Calibration XYZ"
                                         : "Calibration Z");
        y -= u;
    }
    if (panel.hasPlane) {
        text(x1, panel.planeName);
        y -= u;
    }
    const bool alertOn = (panel.coordinateBits & (1 << 7)) != 0;
    bool above = false;
    double excess = 0;
    if (panel.rowsOn) {
        const int c = panel.coordinateBits, g = panel.gpsBits, st = panel.stationBits;
        const auto& m = panel.last;
        if (c & (1 << 8)) {
            text(x1, "St");
            if (panel.hasStation) text(x2, panel.stationName);
            y -= u;
        }
        if (c & (1 << 4)) row("No", panel.pointNumber);
        if (c & (1 << 5)) row("Hp", Format("%.3lf", panel.prismHeight));
        if (panel.gnss) {
            if (g & (1 << 0)) row("nbSat", Format("%8d", m.satellites));
            if (g & (1 << 1)) row("HPOS", Format("%8.3lf", m.hpos));
            if (g & (1 << 2)) row("VPOS", Format("%8.3lf", m.vpos));
            if (g & (1 << 3)) row("HDOP", Format("%8.3lf", m.hdop));
            if (g & (1 << 4)) row("VDOP", Format("%8.3lf", m.vdop));
            if (g & (1 << 5)) row("Age", Format("%.2lf", m.age));
        } else {
            if (st & (1 << 0)) row("Az", Format("%8.4lf", m.az));
            if (st & (1 << 1)) row("Dz", Format("%8.4lf", m.dz));
            if (st & (1 << 2)) row("Dsp", Format("%8.3lf", m.dsp));
            if (st & (1 << 3)) row("Dh", Format("%8.3lf", m.dh));
            if (st & (1 << 4)) {
                const double dz = m.dsp >= m.dh ? std::sqrt(m.dsp * m.dsp - m.dh * m.dh) : 0.0;
                row("dZ", Format("%8.3lf", dz));
            }
        }
        if (c & (1 << 0)) row("X", Format("%10.3lf", m.x));
        if (c & (1 << 1)) row("Y", Format("%10.3lf", m.y));
        if (c & (1 << 2)) row("Z", Format("%8.3lf", m.z));
        if ((c & (1 << 3)) && m.depth > 0) row("Prof", Format("%10.3lf", m.depth));
        if ((c & (1 << 6)) && panel.hasStart) {
            const double dist = std::hypot(m.x - panel.start[0], m.y - panel.start[1]);
            text(x1, "Dist");
            text(x2, Format("%10.3lf", dist));
            if (alertOn && dist > panel.distAlert) above = true, excess = dist - panel.distAlert;
        }
    }
    // The alert sounds (only with a state to tell the crossing) when the distance rises above the limit, not
    // again at each repaint while it stays there.
    if (panel.alertRaised) {
        if (above && !*panel.alertRaised && panel.alert) panel.alert(excess);
        *panel.alertRaised = above;
    }
    return y;
}
