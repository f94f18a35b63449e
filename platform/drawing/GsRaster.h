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
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>

namespace platform::drawing {

// Whether a painter drawing into that picture can be bypassed: a 32-bit
// image, no transform and plain source-over painting without antialiasing.
bool CanRasterDirectly(const class QPainter& painter);

// Draws the lines into the picture, clipped to the rectangle (in pixels).
void RasterLines(QImage& image, const QRect& clip, const QLineF* lines, std::size_t count, QRgb color);

// Chains of points already on the painter's grid, each point its x and y
// in whole 64ths of a pixel (within 2^30 of zero): a chain of count points
// is the lines from each point to the next, back to the first when closed
// (and more than two), a point alone when it has one.
struct GridChain {
    const std::int32_t* xy;
    std::uint32_t count;
    bool closed;
    // Lines of two points each, one after the other, rather than one line
    // through all the points.
    bool pairs = false;
};

// The area's pixels set to an opaque colour, written straight: what the
// painter's fill of it leaves, in either of the formats it draws into.
void FillOpaque(QImage& image, const QRect& area, QRgb pixel);

// Draws the chains' lines as RasterLines draws the same lines, clipped to
// the rectangle.
void RasterGridChains(QImage& image, const QRect& clip, const GridChain* chains, std::size_t count,
                      QRgb color);

// A polygon of whole-pixel corners filled with the colour of its one-pixel
// outline, as the painter lights it: the pixels whose centre is inside (even
// and odd), and those each edge passes through from its first corner up to
// its second, one more where two edges meet without touching. False, with
// nothing drawn, when the polygon comes within a pixel of the picture's edge
// or has fewer than three corners.
bool RasterPolygon(QImage& image, const QPoint* corners, std::size_t count, QRgb color);

// The outline of an upright rectangle drawn with a pen that many pixels
// wide and bevelled corners: the pixels whose centre lies in the band. The
// corners go on the painter's grid of 1/64 pixel; false, with nothing drawn,
// when the band comes within a pixel of the picture's edge.
bool RasterFrame(QImage& image, const QRectF& rect, double width, QRgb color);

} // namespace platform::drawing
