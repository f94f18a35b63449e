/*
 * Answers name lookups over the document's stations and sightings by walking them in order, so the
 * first match wins, and keeps the links between resumed stations consistent. Sighting searches go
 * through an index when one is available and fall back to the full walk. Drawing updates are
 * either passed on at once or marked on the station until the deferred ones are pushed.
 */
#include "compute/CStationDocument.h"

#include "compute/ViseeIndex.h"

#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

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
            // Cleared before the update, since UpdateDrawing sets the mark again if drawing is
            // still deferred.
            station->m_bDrawingDeferred = false;
            UpdateDrawing(*station);
        }
}

CStationVavo* CStationDocument::FindStation(std::string_view name) const {
    // An empty name would otherwise match the first unnamed station.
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

// An empty station name accepts sightings from every station. Without out the search stops at the
// first match; with it, out is emptied, then receives all matches, and the first is still
// returned.
CVisee* CStationDocument::FindVisees(std::string_view station, std::string_view point, bool measuredOnly,
                                     std::vector<CVisee*>* out) const {
    if (out) out->clear();
    CVisee* first = nullptr;
    // True when the first match is all that was asked.
    auto take = [&](CVisee* v) {
        if (v->m_strPoint != point || (measuredOnly && !v->HasMeasures())) return false;
        if (!first) first = v;
        if (!out) return true;
        out->push_back(v);
        return false;
    };
    // A list from the index is final even if nothing in it matches; only a null list leads to the
    // scan below.
    if (!station.empty())
        if (const std::vector<CVisee*>* list = IndexedViseesFrom(*this, station)) {
            for (CVisee* v : *list)
                if (take(v)) break;
            return first;
        }
    for (std::size_t i = 0, n = GetViseeCount(); i < n; ++i) {
        CVisee* v = GetViseeAt(i);
        if (!v || (!station.empty() && v->m_strStation != station)) continue;
        if (take(v)) break;
    }
    return first;
}

// The base version gives nothing back, so a caller must accept a null result.
std::unique_ptr<CStationVavo> CStationDocument::DetachStation(CStationVavo*) {
    return nullptr;
}

void CStationDocument::FixStationReprises() {
    for (std::size_t i = 0, n = GetStationCount(); i < n; ++i) {
        CStationVavo* s = GetStationAt(i);
        if (!s) continue;
        // An empty name is filled from the linked station, while a name that matches no station is
        // dropped.
        if (s->m_strReprise.empty()) {
            if (CStationVavo* resumed = s->GetRepriseStation()) s->m_strReprise = resumed->m_strNumSt;
        } else if (!FindStationByName(s->m_strReprise)) {
            s->m_strReprise.clear();
        }
    }
}

// Shortens links that pass through another resumed station: with A on B and B on C, A becomes
// linked to C. A missing target shows a message and stops the pass, leaving changes to earlier
// stations in place.
bool CStationDocument::ResolveStationReprises() {
    for (std::size_t i = 0, n = GetStationCount(); i < n; ++i) {
        CStationVavo* s = GetStationAt(i);
        if (!s || s->m_strReprise.empty()) continue;
        CStationVavo* resumed = FindStationByName(s->m_strReprise);
        if (!resumed) {
            ShowViseeMessage(FillText(GetFormatString(54189), {s->m_strNumSt, s->m_strReprise}),
                             kMbIconInformation);
            return false;
        }
        if (resumed->m_strReprise.empty()) continue;
        // Two stations that name each other would form a loop: with A on B and B on A, A is
        // cleared and B then keeps its link to A.
        if (resumed->m_strReprise == s->m_strNumSt)
            s->m_strReprise.clear();
        else
            s->m_strReprise = resumed->m_strReprise;
    }
    return true;
}
