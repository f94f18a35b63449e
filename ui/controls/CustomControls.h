// The custom control classes of the dialog templates and the functions that
// set them up.
//
// RegisterCustomControls makes the eight classes known to the template
// factory once per run: "VexaGroup" (tab group), "VexaGrid", "VexaButton"
// (picture button), "BtnMesure" (measure button), "BubbleCtrl" (level
// display), "VexaBitmap" (picture), "VexaStopper" and "VexaLookup" (edit
// with a lookup button). Their pictures come from the icon cache by the
// control's own id.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

void RegisterCustomControls();

// Button text with its label layout: "label|<format hex>,<margin>".
void SetControlTextLayout(QWidget* control, const QString& label, unsigned format, int margin);
// The same text set on a key of the typing pads: the colour is the format,
// the style the margin.
inline void SetColoredControlText(QWidget* control, const QString& text, unsigned colour, int style) {
    SetControlTextLayout(control, text, colour, style);
}
void SetMesureButtonValues(QWidget* control, double first, double second, int state);
void SetMesureButtonLimits(QWidget* control, double lengthFactor, double tolerance);
// 1 turns on long-press reporting of a button.
void SetCustomControlState(QWidget* control, std::uint8_t state);
bool IsLongPressButton(const QWidget* control);

// Label, format and margin of a button text; format 0 when it has no layout.
struct ControlTextLayout {
    QString label;
    unsigned format = 0;
    int margin = 0;
    bool hasLayout = false;
};
// With firstBar, the label ends at the first "|" (the level display).
ControlTextLayout SplitControlText(const QString& text, bool firstBar = false);

// The milliseconds clock of the long press (a test gives its own).
void SetControlTickSource(std::function<std::int64_t()> source);
std::int64_t ControlTickCount();

// The application's measuring-mode value, which colours the measure
// button's ball.
void SetMeasuringModeValue(int value);
int MeasuringModeValue();
