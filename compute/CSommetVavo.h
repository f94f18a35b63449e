// One vertex of a running computation: a station of the record's list with
// the sightings the routine needs (to the next vertex and to the previous
// one, their means), the angles at the vertex and the leg weight.
//
// The sightings belong to the document; the vertex holds plain pointers for
// the length of one run. The station belongs to the document too, except when
// the vertex made it for a station point: the vertex then owns it (filed in
// the document while the run lasts) and takes it out of the document when it goes.
#pragma once

#include "fieldbook/CVisee.h"

#include <memory>
#include <vector>

class CStationVavo;

class CSommetVavo {
public:
    CSommetVavo();
    ~CSommetVavo();
    CSommetVavo(const CSommetVavo&) = delete;
    CSommetVavo& operator=(const CSommetVavo&) = delete;

    // Gives the vertex a station it made; the document files it for the run when it keeps stations.
    void AdoptCreatedStation(std::unique_ptr<CStationVavo> station);
    bool IsCreated() const { return m_bCreatedStation; }
    // Exchanges the forward and back roles (a traverse run the other way).
    void SwapDirections();

    CStationVavo* m_pStation = nullptr;
    CVisee* m_pFirstForward = nullptr;
    CVisee* m_pFirstBack = nullptr;
    CVisee m_meanForward;
    CVisee m_meanBack;
    std::vector<CVisee*> m_forward;
    std::vector<CVisee*> m_back;
    double m_dAngle = 0.0;         // measured, gon
    double m_dAngleCompense = 0.0; // compensated, gon
    double m_dLegWeight = 0.0;     // weight of the leg that ends at the vertex

private:
    bool m_bCreatedStation = false;
    std::unique_ptr<CStationVavo> m_pOwned; // the created station when no document took it
};
