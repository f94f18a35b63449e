// An ellipsoid of the coordinate-system table: a name (the key systems use),
// the semi-major axis and the first eccentricity.
#pragma once

#include <string>

namespace platform {
class Archive;
}

class CEllipse {
public:
    CEllipse() = default;
    CEllipse(std::string name, double a, double e, bool editable);
    void Set(std::string name, double a, double e, bool editable);
    // The archive form without class tag.
    void Serialize(platform::Archive& ar);
    bool operator==(const CEllipse&) const = default;

    std::string m_strNom;
    double m_a = 6378137.0;
    double m_e = 0.08181919106;
    bool m_bEditable = false;
};
