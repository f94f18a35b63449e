// The measures that a selection criterion adds up over the entities it visits,
// read by formulas as the category "CRITERE".
#pragma once

class XEntityMesures {
public:
    enum Sum {
        kLongueur,   // horizontal length
        kLongueurSp, // length along the slope
        kLongDroite, // straight length
        kLongCourbe, // curved length
        kSurface,
        kSurfaceTn,
        kNombre,
        kVertexCount,
        kDirection, // radians from the X axis
        kPente,     // overall slope
        kSumCount
    };

    XEntityMesures() { Reset(); }
    void Reset();

    double m_sums[kSumCount] = {};
    double m_zMin = 100000.0;
    double m_zMax = -100000.0;
};
