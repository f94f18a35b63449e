// The annotations of a polyline's sides: arrows at their ends and their
// lengths written along them.
#pragma once

#include <string>

class XEntityLayer;
class XEntityStyle;
class XPolyline;

// Coincident vertices removed first; on each side A to B, with drawArrows, a
// reference of startBlock at A along the side and one of endBlock at B
// facing back, both scaled by the drawing scale over the reference scale;
// with writeLengths, the plane length ("%.2lf", and " R=%.2lf" with the
// radius of an arc) centred at offset on its left, turned over (and one
// style height further out) when it would read upside down against
// textAngle. Everything goes through the polyline's document onto the two
// layers.
void DrawDimensions(XPolyline& polyline, XEntityLayer* textLayer, XEntityLayer* arrowLayer,
                    XEntityStyle* style, double textHeight, const std::string& endBlock,
                    const std::string& startBlock, double offset, bool writeLengths, bool drawArrows,
                    double textAngle);
