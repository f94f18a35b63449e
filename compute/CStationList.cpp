#include "compute/CStationList.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"

#include <cctype>

std::uint32_t GetStationRowColour(const CStationVavo& s, const XGeneralOptions& options) {
    const bool xy = s.m_nFlags & CStationVavo::kKnownXY, z = s.m_nFlags & CStationVavo::kKnownZ;
    if ((xy && z) || (s.m_nFlags & CStationVavo::kKnownV0)) return options.m_crConnaissance;
    if (xy) return options.m_crConnaissanceXY;
    if (z) return options.m_crConnaissanceZ;
    if (s.IsPositioned()) return options.m_crStationCalculee;
    return kStationRowWhite;
}

std::string GetStationRowMarker(const CStationVavo& station, bool selected) {
    return station.HasPreciseGnssPosition() && !selected ? "#" : "";
}

std::string NextSeriesName(const std::string& name) {
    std::size_t start = name.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    // The number is counted in decimal digits, however long: leading zeros go.
    std::string digits = name.substr(start);
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "0" : digits.substr(first);
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[static_cast<std::size_t>(i)] != '9') {
            ++digits[static_cast<std::size_t>(i)];
            break;
        }
        digits[static_cast<std::size_t>(i)] = '0';
    }
    if (i < 0) digits.insert(digits.begin(), '1');
    return name.substr(0, start) + digits;
}

XStationNameSet::XStationNameSet(const CStationDocument& document) {
    for (std::size_t i = 0, n = document.GetStationCount(); i < n; ++i)
        if (const CStationVavo* s = document.GetStationAt(i)) ++m_stations[s->m_strNumSt];
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i)
        if (const CVisee* v = document.GetViseeAt(i)) m_points.insert(v->m_strPoint);
}

bool XStationNameSet::IsTaken(const std::string& name) const {
    const auto it = m_stations.find(name);
    return (it != m_stations.end() && it->second > 0) || m_points.count(name) != 0;
}

void XStationNameSet::Renamed(const std::string& from, const std::string& to) {
    if (from == to) return;
    if (auto it = m_stations.find(from); it != m_stations.end() && --it->second <= 0) m_stations.erase(it);
    ++m_stations[to];
    if (m_points.erase(from)) m_points.insert(to);
}

XSeriesRenameResult RenameStationSeries(CStationDocument& document,
                                        const std::vector<CStationVavo*>& stations, const std::string& first,
                                        const std::function<void(std::size_t, std::size_t)>& progress) {
    if (stations.empty() || first.empty()) return XSeriesRenameResult::kNothing;
    for (std::size_t i = 0, n = document.GetStationCount(); i < n; ++i)
        if (const CStationVavo* s = document.GetStationAt(i);
            s && s != stations.front() && s->m_strNumSt == first)
            return XSeriesRenameResult::kFirstNameTaken;
    XStationNameSet names(document);
    std::string current = first;
    std::size_t done = 0;
    for (CStationVavo* station : stations) {
        if (!station) continue;
        const std::string old = station->m_strNumSt;
        station->Rename(current);
        document.UpdateDrawing(*station);
        names.Renamed(old, current);
        do
            current = NextSeriesName(current);
        while (names.IsTaken(current));
        if (progress) progress(++done, stations.size());
    }
    return XSeriesRenameResult::kRenamed;
}
