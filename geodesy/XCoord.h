// The coordinate triple shared by the whole program: fit points, vertex lists,
// snap candidates, point arrays of the conversions. Stored by class name
// ("XCoord", schema 1) where it sits in object arrays.
#pragma once

#include "platform/archive/Serializable.h"

class XCoord : public platform::Serializable {
    KST_DECLARE_SERIAL(XCoord)

public:
    XCoord() = default;
    XCoord(double px, double py, double pz) : x(px), y(py), z(pz) {}
    XCoord(const XCoord&) = default;
    XCoord& operator=(const XCoord&) = default;
    void Serialize(platform::Archive& ar) override;
    bool operator==(const XCoord& o) const { return x == o.x && y == o.y && z == o.z; }

    double x = 0, y = 0, z = 0;
};
