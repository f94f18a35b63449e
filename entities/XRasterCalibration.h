// What the calibration list of a raster does, apart from its window: the
// lines of the homologous points with their residuals, a point given new
// ground coordinates or deleted (each change re-places the raster), and
// Cancel, which puts back the points and the placement the list opened with.
#pragma once

#include "geodesy/CHelmert.h"

#include <string>
#include <vector>

class XRaster;

class XRasterCalibration {
public:
    explicit XRasterCalibration(XRaster& raster);

    XRaster& Raster() const { return m_raster; }
    // "%d (%.2lf, %.2lf) %.2lf m": number, image point, residual.
    std::vector<std::string> Lines() const;
    // Point k takes the ground point (x, y); nothing for an index out of the list.
    bool Reassign(int k, double x, double y);
    bool Remove(int k);
    void Cancel();

private:
    XRaster& m_raster;
    CHelmert m_points;
    double m_corners[4][3];
};
