// The automatic placement of a node's altitude text (mode 4 "Placement avec
// non chevauchement par cadran" of CCodeVertex::GenerateAltitudeText): the
// eight rectangles tried around the point, the first free one taken, else
// the overflow layer, else no text.
#pragma once

#include <functional>
#include <string>
#include <vector>

class XAlignement;

struct AltitudeRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // lower left, upper right
};

struct AltitudePlace {
    enum Align { kLeft, kCentre, kRight };
    bool made = false;     // false: every place taken and no overflow layer
    bool overflow = false; // on the overflow layer, with the text angle
    double x = 0, y = 0;   // the text's insertion point
    Align align = kLeft;
};

// The width the placement assumes: characters x height x 4/5.
double AltitudeTextWidth(const std::string& text, double height);

// Tries, around (x, y) at the distance |d|: right above, right centred,
// right below, centred above, centred below, left above, left centred, left
// below; `occupied` says whether the document holds an entity in a
// rectangle. The centred texts are centred on x, the left ones end at
// x - |d|. All taken: at (x + |d|, y + |d2|) when the overflow layer exists.
AltitudePlace PlaceAltitudeText(double x, double y, double width, double height, double d, double d2,
                                bool overflowLayer, const std::function<bool(const AltitudeRect&)>& occupied);

// What CCodeVertex::GenerateAltitudeText needs beside the node: the mode (1
// fixed, 2 along the alignments and curves, 4 no overlap by quadrant), the
// document's two placement distances and overflow layer (empty: none), the
// document's entity test for mode 4, the alignments whose nearest one turns
// the texts of other objects in mode 2, and the loading of a codification
// when the document has none (false: none could be loaded).
struct AltitudeTextRequest {
    int mode = 1;
    double d = 0, d2 = 0;
    std::string overflowLayer;
    std::function<bool(const AltitudeRect&)> occupied;
    std::vector<const XAlignement*> alignments;
    std::function<bool()> loadCodification;
};
