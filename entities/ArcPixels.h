// Arcs and circles written straight into the picture of a painter device
// whose pen is a thin solid line: chords chosen from the pixel radius so
// that none strays more than half a pixel inside the curve, all of an arc
// lit in one pass instead of a painter polyline.
#pragma once

class XDeviceContext;
class XEntityView;

// The counter-clockwise arc from start to end (equal angles: the whole
// turn). False, with nothing drawn, when the device cannot take the pixels
// or the arc is a dot or empty at this scale: the caller draws it itself.
bool DrawArcPixels(XDeviceContext& dc, const XEntityView& view, const double centre[3], double start,
                   double end, double radius);
