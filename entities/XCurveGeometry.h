// What the arc and the circle do alike about their centre and radius.
#pragma once

#include "entities/XEntityDocument.h"

struct XInsertPlacement;

// The radius of the concentric copy an offset makes: the radius grown by the
// distance, or (distance 0) the radius through the point. With ask, the
// user is asked for the distance first ("Décalage en m"; the proposal is the
// distance, or from the curve to the point). 0 when there is no copy: a
// radius not above 0, or Cancel.
double ConcentricOffsetRadius(XEntityDocument& doc, const double centre[3], double radius,
                              const double point[2], double distance, bool ask);
// How many corners of the rectangle (x1, y1, x2, y2) lie strictly inside the circle.
int CornersInsideCircle(const double rect[4], const double centre[3], double radius);
// Places a centre and radius taken from a block by a reference: null scales
// become 1.0 in the reference, the radius follows the X scale (its magnitude).
void PlaceCentreByInsert(XInsertPlacement& reference, double centre[3], double& radius);
// The centre and radius as drawn: through the insert transform in a block.
void PlaceCentreByTransform(bool inBlock, double centre[3], double& radius);
// Half the angle of a chord of sagitta t on a circle of radius r.
double ChordHalfAngle(double r, double t);

// The concentric copy of a curve, on its layer in its document; null when none.
template <class T> T* MakeConcentricCopy(T& curve, const double point[2], double distance, bool ask) {
    if (!curve.m_pDoc) return nullptr;
    const double radius =
        ConcentricOffsetRadius(*curve.m_pDoc, curve.m_center, curve.m_radius, point, distance, ask);
    if (radius <= 0) return nullptr;
    auto* copy = static_cast<T*>(curve.Clone());
    copy->m_radius = radius;
    copy->UpdateExtents();
    curve.m_pDoc->AddEntityToLayer(curve.m_pLayer, copy, false, true);
    return copy;
}

// A copy on the curve's layer in its document, moved; null without document.
template <class T> T* MakeMovedCopy(T& curve, const double from[3], const double to[3]) {
    if (!curve.m_pDoc) return nullptr;
    auto* copy = static_cast<T*>(curve.Clone());
    curve.m_pDoc->AddEntityToLayer(curve.m_pLayer, copy, false, true);
    copy->Move(from, to);
    return copy;
}
