// How the drawing entities make polylines.
//
// The polyline entity lives above the entities (surfaces/entities), so an
// entity that turns itself into a polyline, or writes its exchange text
// through one, reaches it through this interface, which the polyline library
// installs at start-up. Without one installed, no polyline is made.
#pragma once

#include "entities/XEntityExtents.h"

#include <cmath>
#include <memory>
#include <vector>

class XEntity;

// A vertex of a polyline to make, with the edge that starts at it.
struct XPolylineMakerVertex {
    double x = 0, y = 0, z = 0;
    // The edge to the next vertex is an arc of this centre and radius.
    bool arc = false;
    double cx = 0, cy = 0, cz = 0, radius = 0;
    // With an arc: its bulge; NaN asks for the counter-clockwise arc to the
    // next vertex, whatever its sweep.
    double bulge = std::nan("");
    // Widths of the edge at its start and at its end (world units).
    double startWidth = 0, endWidth = 0;
};

class XPolylineMaker {
public:
    virtual ~XPolylineMaker() = default;
    // A new polyline (kind 4) of the extents and vertices, on no layer and
    // in no document; the caller owns it.
    virtual std::unique_ptr<XEntity> Make(const XEntityExtents& extents,
                                          const std::vector<XPolylineMakerVertex>& vertices, bool closed) = 0;
    // A copy whose arcs are chords within the sagitta; null when it gives up.
    virtual std::unique_ptr<XEntity> CloneWithArcsAsSegments(const XEntity& polyline,
                                                             double chordDistance) = 0;

    // The installed maker; null when none. Set returns the previous one.
    static XPolylineMaker* Get();
    static XPolylineMaker* Set(XPolylineMaker* maker);
};

// The exchange text of a curve written through the polyline that follows
// it: the polyline takes the curve's colour, line type and scale, its arcs
// become chords of the application's chord distance, and the chord copy's
// text becomes the curve's. True, with an empty text, when no copy is made.
bool WriteJsonThroughPolyline(XEntity& curve, const std::vector<XPolylineMakerVertex>& vertices, bool closed);

// The polyline form of a curve, placed on the curve's layer in its document
// (which mirrors it), with the curve's colour, line type and scale; null
// without a document or without a polyline maker. The curve is left as it is.
XEntity* MakePolylineOnLayer(XEntity& curve, const XEntityExtents& extents,
                             const std::vector<XPolylineMakerVertex>& vertices, bool closed);
