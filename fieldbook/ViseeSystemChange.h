// The field book's change of coordinate system: the chosen observations'
// plane coordinates from one system of the table to another, through the
// geographic and geocentric coordinates of the departure datum and the
// difference of the two systems' datum shifts (or a datum-shift grid's
// translations), with their latitude and longitude on the arrival datum.
//
// Every observation is converted into a copy first and the results are
// written only when all of them converted: a point outside the grid leaves
// the whole field book in the system it was in.
#pragma once

#include <span>

class CAssociationEllipseProjection;
class CTableParametresProjection;
class CVisee;
struct GrilleTransformation;

struct XSystemChange {
    const CTableParametresProjection* table = nullptr;
    int depart = -1;  // index of the table's systems
    int arrivee = -1; // likewise
    // True: each observation keeps its Z (only the planimetry converts).
    bool altitude = true;
    // The loaded datum-shift grid, or none. A grid that failed to load is
    // given as loaded = false and stops the change.
    const GrilleTransformation* grid = nullptr;
};

enum class XSystemChangeResult {
    kConverted,   // every observation converted and written
    kOutsideGrid, // the grid gave no shift at a point (54266 shown): nothing written
    kFailed,      // a conversion failed (a point outside its projection): nothing written
    kRefused,     // no table or a system index outside it
};

XSystemChangeResult ChangeSystemOfVisees(std::span<CVisee* const> visees, const XSystemChange& change);
