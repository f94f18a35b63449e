// GNSS positions brought into the site's plane: the geodetic projection
// (type 14), the Helmert transformation (15) and the GNSS calibration (16),
// and the application of a fitted calibration that the document's own
// calibration command shares. Each routine runs one record against the
// record's document and returns a CalculResult; the dispatcher gives back
// what a run ending in 2 or 7 wrote.
#pragma once

#include <vector>

class CAssociationEllipseProjection;
class CCalculVavo;
class CHelmert;
class CStationDocument;
class CStationVavo;
class CVisee;

// The GNSS positions of the sights, then of the stations, converted by the
// system (with the grids it holds), corrected for pole tilt, passed through
// the fit (its scale switch chooses the form) and shifted in height. Known
// coordinates are only compared, with the coordinate tolerance, differences
// beyond it reported at level 1. A position that does not convert is said
// and leaves its sight or station as it was.
void ApplyGnssCalibration(CStationDocument& document, const CHelmert& fit, double heightShift,
                          const std::vector<CVisee*>& sights, const std::vector<CStationVavo*>& stations,
                          CAssociationEllipseProjection& system);

// Type 14: the listed sights, and on request every GNSS-positioned station,
// converted into a named system; known coordinates compared (1 or 7).
int CalculProjectionGeodesique(CCalculVavo& calcul);
// Type 15: a similarity fitted on before/after pairs moves the listed sights
// that are not known in plan (1 or 7).
int CalculHelmert(CCalculVavo& calcul);
// Type 16: a similarity and a height shift fitted between converted GNSS
// positions and the known coordinates of a reference station or of reference
// points, then applied to the listed sights and on request to every
// GNSS-positioned station (1 or 7).
int CalculCalibrationGPS(CCalculVavo& calcul);
