// What the stake-out choice (dialog 447) offers for the drawing at hand: the
// terrain-model choice only with a surface to stake out, the segment, offset,
// axis and platform choices only with polylines or lines to designate.
#pragma once

#include <string>

class CKestDoc;

struct XImplantationChoices {
    // Distinct layers of the entity list holding a triangulated surface (a
    // polyline with faces), polylines, and lines.
    int surfaceLayers = 0;
    int polylineLayers = 0;
    int lineLayers = 0;
    // The surface layer's name when there is exactly one.
    std::string surfaceLayerName;

    bool HasSurface() const { return surfaceLayers > 0; }
    bool HasSegments() const { return polylineLayers > 0 || lineLayers > 0; }
};

XImplantationChoices ImplantationChoicesOf(const CKestDoc& doc);
