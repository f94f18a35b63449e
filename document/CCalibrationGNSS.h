// The site's local GNSS calibration: the observations used as calibration
// points (owned by the field book, only referred to here), the Helmert fit
// between their GNSS and local positions, and the altitude shift.
#pragma once

#include "document/XObArray.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CHelmert.h"

#include <memory>

class CStationDocument;

class CCalibrationGNSS {
public:
    // Deletes the fit, clears the values and takes the calibration flag off
    // every point (refreshing its drawing), then forgets the points.
    void Reset();
    // The embedded record of the site file; reading looks the points up in
    // the document's field book by their serial numbers.
    void Serialize(platform::Archive& ar, CStationDocument& document);

    XRefArray<CVisee> m_arrPoints;
    std::unique_ptr<CHelmert> m_pFit;
    double m_dShiftZ = 0;
    double m_dAux[2] = {0, 0};
};
