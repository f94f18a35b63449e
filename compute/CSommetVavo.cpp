/*
 * Ties a station made for a vertex to that vertex's lifetime: adoption offers it to its document,
 * and destruction detaches it again if the document took it.
 */
#include "compute/CSommetVavo.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"

#include <utility>

CSommetVavo::CSommetVavo() {
    m_meanForward.InitMesures();
    m_meanBack.InitMesures();
}

CSommetVavo::~CSommetVavo() {
    // A filled m_pOwned means no document took the station, so the member frees it and there is
    // nothing to detach.
    if (!m_bCreatedStation || !m_pStation || m_pOwned) return;
    CStationDocument* document = m_pStation->GetDocument();
    if (document) std::unique_ptr<CStationVavo> back = document->DetachStation(m_pStation);
}

void CSommetVavo::AdoptCreatedStation(std::unique_ptr<CStationVavo> station) {
    // Taken first, because the pointer must outlast the handover that empties the parameter.
    m_pStation = station.get();
    m_bCreatedStation = true;
    if (CStationDocument* document = station->GetDocument()) document->AppendStation(station);
    m_pOwned = std::move(station); // empty when the document took it
}

void CSommetVavo::SwapDirections() {
    std::swap(m_pFirstForward, m_pFirstBack);
    std::swap(m_forward, m_back);
    // The mean sights are plain copies of measurements and names.
    auto copy = [](CVisee& to, const CVisee& from) {
        to.CopyMeasurement(from);
        to.m_strStation = from.m_strStation;
        to.m_strPoint = from.m_strPoint;
    };
    // Three copies through a temporary exchange the means, limited to measurements and the two
    // names.
    CVisee tmp;
    copy(tmp, m_meanForward);
    copy(m_meanForward, m_meanBack);
    copy(m_meanBack, tmp);
}
