#include "compute/CStationDocument.h"

#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"

void CStationDocument::UpdateDrawing(CStationVavo& station) {
    if (IsDrawingDeferred()) {
        station.m_bDrawingDeferred = true;
        return;
    }
    station.UpdateOdaObject();
}

void CStationDocument::PushDeferredDrawing() {
    CViseeDocument::PushDeferredDrawing();
    for (std::size_t i = 0, n = GetStationCount(); i < n; ++i)
        if (CStationVavo* station = GetStationAt(i); station && station->m_bDrawingDeferred) {
            station->m_bDrawingDeferred = false;
            UpdateDrawing(*station);
        }
}

CStationVavo* CStationDocument::FindStation(std::string_view name) const {
    if (name.empty()) return nullptr;
    return FindStationByName(name);
}

CStationVavo* CStationDocument::FindStationByName(std::string_view name) const {
    for (std::size_t i = 0, n = GetStationCount(); i < n; ++i) {
        CStationVavo* station = GetStationAt(i);
        if (station && station->m_strNumSt == name) return station;
    }
    return nullptr;
}

CVisee* CStationDocument::FindViseeWithFlag(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (std::size_t i = 0, n = GetViseeCount(); i < n; ++i) {
        CVisee* visee = GetViseeAt(i);
        if (visee && visee->m_strPoint == name && (visee->m_nFlags & CVisee::kNextStation)) return visee;
    }
    return nullptr;
}

CViseeStation* CStationDocument::FindViseeStation(std::string_view name) const {
    return FindStation(name);
}
