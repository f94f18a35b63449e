// Arcs and circles written straight into the picture of a painter device
// whose pen is a thin solid line: the chords the painter's polyline would
// get, each lit in whole numbers where the painter's line lights it,
// without the painter's cost per polyline.
#pragma once

#include "entities/XDeviceContext.h"

#include <cstddef>
#include <cstdint>

class QImage;
class XEntity;
class XEntityView;

// The counter-clockwise arc from start to end (equal angles: the whole
// turn). False, with nothing drawn, when the device cannot take the pixels
// or the arc is a dot or empty at this scale: the caller draws it itself.
bool DrawArcPixels(XDeviceContext& dc, const XEntityView& view, const double centre[3], double start,
                   double end, double radius);

// The same arc in the pen the entity's DrawWithPen selects, lit without the
// device selecting it and putting the previous one back: many small
// entities of as many colours would spend more on their pens than on their
// pixels. False, with nothing drawn, where DrawArcPixels in that pen would
// be, or when the entity keeps its pens itself: the caller draws it.
bool DrawArcPixelsInEntityPen(const XEntity& entity, XDeviceContext& dc, const XEntityView& view,
                              const double centre[3], double start, double end, double radius);

// The chords of an arc of this sweep, q being 1 less the pixel's length
// over the radius: floor(sweep / 2 acos q) + 1 (at most a million), each
// at most a pixel inside the curve as the painter's polyline has them.
// Settled where it can be without the library's acos, which costs more
// than the rest of an arc's setting up.
int ArcChordCount(double sweep, double q);

// Chords between whole pixels, ends[2i] to ends[2i + 1], each lit in the
// pixels the painter's one-pixel line lights, clipped to the picture;
// colour is 0xAARRGGBB.
void LightChords(QImage& image, const XDevicePoint* ends, std::size_t count, std::uint32_t colour);
