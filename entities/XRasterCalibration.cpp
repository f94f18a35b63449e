/*
 * Edits the homologous points of one raster in place: each accepted change refits them and
 * re-places the raster at once. The copy of points and corners taken at construction lets Cancel
 * undo every change since.
 */
#include "entities/XRasterCalibration.h"

#include "entities/XRaster.h"
#include "geodesy/XCoord.h"

#include <algorithm>

XRasterCalibration::XRasterCalibration(XRaster& raster)
    : m_raster(raster), m_points(raster.HomologousPoints()) {
    // Four corners of three contiguous doubles, hence one run of 12 values; Cancel copies the same
    // run back.
    std::copy(&raster.m_corners[0][0], &raster.m_corners[0][0] + 12, &m_corners[0][0]);
}

std::vector<std::string> XRasterCalibration::Lines() const {
    return m_raster.CalibrationLines();
}

bool XRasterCalibration::Reassign(int k, double x, double y) {
    CHelmert& points = m_raster.HomologousPoints();
    if (k < 0 || k >= static_cast<int>(points.GetCount())) return false;
    points.SetTargetPoint(k, XCoord(x, y, 0));
    points.Compute(false);
    m_raster.ApplyCalibration();
    return true;
}

bool XRasterCalibration::Remove(int k) {
    CHelmert& points = m_raster.HomologousPoints();
    if (k < 0 || k >= static_cast<int>(points.GetCount())) return false;
    points.RemovePoint(k);
    points.Compute(false);
    m_raster.ApplyCalibration();
    return true;
}

void XRasterCalibration::Cancel() {
    m_raster.HomologousPoints() = m_points;
    std::copy(&m_corners[0][0], &m_corners[0][0] + 12, &m_raster.m_corners[0][0]);
    m_raster.UpdateExtents();
}
