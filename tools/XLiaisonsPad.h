// What the code operator pad shows: the link kinds the node being drawn or
// edited with the code tool can take, one key each, and how the keys are
// laid out in the height the view gives the pad. The pad's window places
// its keys where Layout says and marks the key of the node's current kind.
#pragma once

#include "entities/XDeviceContext.h"

#include <vector>

class CCodeTool;
class CCodeVertex;
class CKestDoc;

class XLiaisonsPad {
public:
    // The key that switches the pad to its other key set.
    static constexpr int kOtherSet = 35165;
    // Every key of the pad, in the order each layout first hides them.
    static const std::vector<int>& AllButtons();

    // The keys offered for the tool's node, 35165 last; empty when the pad
    // is to be hidden (the setting says never, no coded node is edited, or
    // nothing applies). node receives the node concerned.
    static std::vector<int> AvailableButtons(CCodeTool& tool, CKestDoc& doc, CCodeVertex** node);
    // The key marked for a link kind; 0 for none. square9 tells whether the
    // first "Clore carré" key is among those shown.
    static int MarkedButton(bool alignment, int kind, bool square9);

    struct Layout {
        int columns = 1, rows = 0;
        double f = 1;
        int width = 0, height = 0;         // of the pad
        int cellWidth = 0, cellHeight = 0; // of each key
        // Where each available key goes, in list order (client pixels).
        std::vector<XDevicePoint> positions;
    };
    // The keys of the key rectangle (magnified by the setting's percent)
    // laid out in one column, or two when one column would make them lower
    // than the setting's minimum, within the area's height.
    static Layout LayoutButtons(const XDeviceRect& key, int magnification, int minHeight, int areaHeight,
                                int count);
};
