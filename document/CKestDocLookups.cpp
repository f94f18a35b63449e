// Finding observations by name, station, position and identity, points typed
// by the user, observations made from coordinates, and the guarded deletion
// of stations.
#include "document/CKestDoc.h"

#include "compute/CStationVavo.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XViseePositionIndex.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"

#include <charconv>
#include <cmath>
#include <numbers>

using platform::text::Format;

std::ptrdiff_t CKestDoc::FindViseeFrom(std::string_view point, std::ptrdiff_t start) const {
    const auto& visees = m_arrVisees.Items();
    if (start < 0) start = 0;
    for (std::size_t i = static_cast<std::size_t>(start); i < visees.size(); ++i)
        if (visees[i]->m_strPoint == point) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::ptrdiff_t CKestDoc::FindViseeIndex(std::string_view point) const {
    return FindViseeFrom(point, 0);
}

CVisee* CKestDoc::FindViseeXYZ(double x, double y, double z) const {
    if (m_nPositionLookupDepth > 0) {
        if (!m_pViseesByPosition) m_pViseesByPosition = std::make_unique<XViseePositionIndex>();
        if (m_positionIndexRevision != m_arrVisees.Revision()) {
            m_pViseesByPosition->Clear();
            m_pViseesByPosition->Reserve(static_cast<std::size_t>(m_arrVisees.GetCount()));
            for (CVisee* v : m_arrVisees.Items())
                m_pViseesByPosition->Add(v);
            m_positionIndexRevision = m_arrVisees.Revision();
        }
        return m_pViseesByPosition->Find(x, y, z, 0.0001);
    }
    for (CVisee* v : m_arrVisees.Items())
        if (std::fabs(x - v->m_dXpt) < 0.0001 && std::fabs(y - v->m_dYpt) < 0.0001 &&
            std::fabs(z - v->m_dZpt) < 0.0001)
            return v;
    return nullptr;
}

CVisee* CKestDoc::FindViseeXY(double x, double y, bool knownOnly, double tolerance) const {
    for (CVisee* v : m_arrVisees.Items())
        if (std::fabs(x - v->m_dXpt) < tolerance && std::fabs(y - v->m_dYpt) < tolerance &&
            (!knownOnly || v->IsKnownXY()))
            return v;
    return nullptr;
}

bool CKestDoc::FindKnownPointName(double x, double y, double tolerance, std::string& name) const {
    const CVisee* visee = FindViseeXY(x, y, true, tolerance);
    if (!visee) return false;
    name = visee->m_strPoint;
    return true;
}

bool CKestDoc::FindObservationName(double x, double y, double tolerance, std::string& name) const {
    const CVisee* visee = FindViseeXY(x, y, false, tolerance);
    if (!visee) return false;
    name = visee->m_strPoint;
    return true;
}

void CKestDoc::WarningBeep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

CVisee* CKestDoc::FindViseeByIdent(std::uint32_t ident) const {
    for (CVisee* v : m_arrVisees.Items())
        if (v->GetJsonHandle() == ident) return v;
    return nullptr;
}

std::ptrdiff_t CKestDoc::GetViseeIndex(const CVisee* visee) const {
    return m_arrVisees.IndexOf(visee);
}

CVisee* CKestDoc::FindNearestVisee(double x, double y, const CVisee* exclude) const {
    double best = 1e8;
    CVisee* nearest = nullptr;
    for (CVisee* v : m_arrVisees.Items()) {
        if (v == exclude) continue;
        const double d = std::hypot(v->m_dXpt - x, v->m_dYpt - y);
        if (d < best) {
            best = d;
            nearest = v;
        }
    }
    return nearest;
}

CVisee* CKestDoc::AddViseeFromCoord(double x, double y, double z, const std::string& stationName,
                                    const std::string& point, const std::string& code, bool update,
                                    bool knownZ) {
    CStationVavo* station = FindStation(stationName);
    CVisee* existing = nullptr;
    if (update)
        for (CVisee* v : m_arrVisees.Items())
            if (v->m_strPoint == point && (stationName.empty() || v->m_strStation == stationName)) {
                existing = v;
                break;
            }
    if (station) {
        std::unique_ptr<CVisee> made;
        CVisee* v = existing;
        if (!v) {
            made = std::make_unique<CVisee>();
            made->SetDocument(this);
            v = made.get();
        }
        v->m_strStation = stationName;
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dHp = station->m_dHt;
        double az = CalculGisement(station->m_dXst, station->m_dYst, x, y) - station->m_dV0;
        XMath::Cadrer(az);
        v->m_dAz = az;
        if (z != 0.0) {
            const double dz = z - station->m_dZst;
            v->m_dDh = std::hypot(x - station->m_dXst, y - station->m_dYst);
            v->m_dDsp = std::sqrt(v->m_dDh * v->m_dDh + dz * dz);
            if (std::fabs(dz) > 0.00001) {
                double zenith = std::atan(v->m_dDh / std::fabs(dz)) * 200.0 / std::numbers::pi;
                XMath::Cadrer(zenith);
                v->m_dDz = dz < 0 ? 200.0 - zenith : zenith;
            } else {
                v->m_dDz = 100.0;
            }
        } else {
            v->m_dDz = 100.0;
            v->m_dHp = 0.0;
            v->m_dDh = v->m_dDsp = std::hypot(x - station->m_dXst, y - station->m_dYst);
        }
        v->ComputeCoord(*station, *this, true);
        if (existing) return nullptr;
        AddVisee(made, -1, 0, &v);
        return v;
    }
    if (point.empty()) return existing;
    auto made = std::make_unique<CVisee>();
    made->SetDocument(this);
    made->m_strPoint = point;
    made->m_strCode = code;
    made->m_dXpt = x;
    made->m_dYpt = y;
    made->m_dZpt = z;
    made->Set(0, true);
    if (knownZ) made->Set(1, true);
    CVisee* kept = nullptr;
    AddVisee(made, -1, 0, &kept);
    return kept;
}

namespace {

void SkipBlanks(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
}

bool ReadNumber(std::string_view& s, double& value) {
    SkipBlanks(s);
    const char* begin = s.data();
    if (!s.empty() && s.front() == '+') ++begin; // from_chars takes no plus sign
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
    if (ec != std::errc()) return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return true;
}

// "nan" and "inf" read as numbers there, and are no coordinates.
bool NotANumberAhead(std::string_view s) {
    double value = 0;
    return ReadNumber(s, value) && !std::isfinite(value);
}

} // namespace

bool CKestDoc::GetPointCoord(double& x, double& y, double& z, std::string_view text) const {
    x = y = z = -1.0;
    SkipBlanks(text);
    if (!text.empty() && text.front() == '(') {
        text.remove_prefix(1);
        for (std::string_view rest = text; !rest.empty(); rest.remove_prefix(1))
            if ((rest.data() == text.data() || rest.front() == ',') &&
                NotANumberAhead(rest.front() == ',' ? rest.substr(1) : rest)) {
                kst::document::TellUser("Erreur de Syntaxe: Syntaxe d'un point isolé: (x, y)");
                return false;
            }
        double value = 0;
        if (ReadNumber(text, value)) x = value;
        SkipBlanks(text);
        if (text.empty() || text.front() != ',') {
            kst::document::TellUser("Erreur de Syntaxe: Syntaxe d'un point isolé: (x, y)");
            return false;
        }
        text.remove_prefix(1);
        if (ReadNumber(text, value)) y = value;
        SkipBlanks(text);
        if (!text.empty() && text.front() == ',') {
            text.remove_prefix(1);
            if (ReadNumber(text, value)) z = value;
        }
        return true;
    }
    for (const CVisee* v : m_arrVisees.Items())
        if (v->m_strPoint == text) {
            x = v->m_dXpt;
            y = v->m_dYpt;
            z = v->m_dZpt;
            return true;
        }
    kst::document::TellUser(Format("Il n'existe pas de visée sur %s", std::string(text).c_str()));
    return false;
}

bool CKestDoc::GetPointCoordXY(double& x, double& y, std::string_view text) const {
    double z = 0;
    return GetPointCoord(x, y, z, text);
}

bool CKestDoc::DeleteStation(CStationVavo* station, bool force) {
    const std::ptrdiff_t index = m_arrStations.IndexOf(station);
    if (index < 0) return false;
    // Not even when forced: the running view measures from it.
    if (IsInstrumentStation(*station)) {
        kst::document::TellUser("Impossible de supprimer la station courante");
        return false;
    }
    if (!force) {
        int count = 0;
        for (const CVisee* v : m_arrVisees.Items())
            if (v->m_strStation == station->m_strNumSt) ++count;
        if (count > 0) {
            kst::document::TellUser(
                Format("Suppression impossible: la station %s est référencée par %d visée(s)",
                       station->m_strNumSt.c_str(), count));
            return false;
        }
    }
    m_arrStations.RemoveAt(index);
    UpdateAllViews(nullptr, 8);
    return true;
}

XEntity* CKestDoc::FindEntitiesAt(const double point[3], double hit[3], double tolerance,
                                  std::vector<XEntity*>* list, const XEntityView* view, bool includeHidden) {
    XEntity* first = XCadDoc::FindEntitiesAt(point, hit, tolerance, list, view, includeHidden);
    if (first && !list) return first;
    double result[3] = {0, 0, 0};
    auto take = [&](XEntity* e) {
        if (!e || e->HitTest(point, result, tolerance, 0, view) == 0) return false;
        if (!first) {
            first = e;
            std::copy(result, result + 3, hit);
        }
        if (list) list->push_back(e);
        return !list;
    };
    for (CVisee* v : m_arrVisees.Items())
        if (take(v)) return first;
    for (CStationVavo* s : m_arrStations.Items())
        if (take(s)) return first;
    return first;
}
