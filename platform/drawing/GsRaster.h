// One-pixel lines written straight into a 32-bit picture.
//
// A survey plan is mostly short lines of a single pixel's width; handing
// them to the painter one batch per colour still costs it a stroker pass per
// line. These lines light the same pixels as the painter's aliased cosmetic
// pen (each column or row of the major axis sampled at its centre, both ends
// drawn), so a picture does not change with the path that drew it.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRect>

#include <cstddef>

namespace platform::drawing {

// Whether a painter drawing into that picture can be bypassed: a 32-bit
// image, no transform and plain source-over painting without antialiasing.
bool CanRasterDirectly(const class QPainter& painter);

// Draws the lines into the picture, clipped to the rectangle (in pixels).
void RasterLines(QImage& image, const QRect& clip, const QLineF* lines, std::size_t count, QRgb color);

} // namespace platform::drawing
