// The coordinate triple shared by the whole program: fit points, vertex lists,
// snap candidates, point arrays of the conversions.
#pragma once

class XGeoArchive;

class XCoord {
public:
    XCoord() = default;
    XCoord(double px, double py, double pz) : x(px), y(py), z(pz) {}
    void Serialize(XGeoArchive& ar);
    bool operator==(const XCoord&) const = default;

    double x = 0, y = 0, z = 0;
};
