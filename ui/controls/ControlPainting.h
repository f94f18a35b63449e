// Drawing helpers shared by the custom controls.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QString>

// A raised bevel of a width: light on the top and left, dark on the bottom and right.
void DrawBevel(QPainter& p, const QRect& r, const QColor& light, const QColor& dark, int width);
// Text drawn with Windows text-drawing flags (centre 1, right 2, vertical
// centre 4, bottom 8, single line 0x20).
void DrawLabel(QPainter& p, const QRect& r, const QString& text, unsigned flags);
// The greyed form of a picture: face and highlight pixels in the face
// colour, every other pixel in the shadow colour.
QImage TwoTone(const QImage& image, const QPalette& palette);
