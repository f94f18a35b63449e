// Which permanent ribbon categories a view shows: the rules by view kind,
// document and instrument links, apart from the windows that apply them.
#pragma once

#include <cstdint>

struct XRibbonState {
    bool hasDocument = false;
    bool hasPath = false; // the document was saved under a name
    int viewKind = 0;
    int viewMode = 0;
    bool dgnMode = false;
    // The document's main instrument link, its GNSS antenna link and its detector.
    bool linkRunning = false;
    int linkProtocol = 0;
    bool antennaRunning = false;
    bool detectorRunning = false;
    int detectorFamily = 0;
};

// Whether the category (by its name's id) is shown; false for an id that is
// not a permanent category.
bool IsCategoryShown(std::int32_t category, const XRibbonState& state);
