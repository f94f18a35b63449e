/*
 * Chooses the colour and marker of a station's row, and renames stations singly or as a series.
 * RenameStationSeries settles all the new names first, against an XStationNameSet that it updates
 * as though each rename were already done. It then hands the pairs to RenameStations, which
 * rewrites the observations, formulas and REPRISE texts before the stations' own names. The
 * drawing is pushed last, when no reference still bears an old name.
 */
#include "compute/CStationList.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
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
    // A station with only kComputedZ or kComputedV0 falls through to white: IsPositioned looks at
    // computed X, Y or a precise GNSS position.
    if (s.IsPositioned()) return options.m_crStationCalculee;
    return kStationRowWhite;
}

std::string GetStationRowMarker(const CStationVavo& station, bool selected) {
    return station.HasPreciseGnssPosition() && !selected ? "#" : "";
}

std::string NextSeriesName(const std::string& name) {
    std::size_t start = name.size();
    // The cast matters: isdigit is undefined for negative values, which accented letters can give
    // where char is signed.
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    // The number is counted in decimal digits, however long: leading zeros go.
    std::string digits = name.substr(start);
    const std::size_t first = digits.find_first_not_of('0');
    // No digits and all zeros both count as "0", so "A" goes on to "A1" and "B00" to "B1".
    digits = first == std::string::npos ? "0" : digits.substr(first);
    int i = static_cast<int>(digits.size()) - 1;
    // Adds one from the right with a carry: in "129" the 9 turns to 0, then the 2 becomes 3 and
    // ends the loop, giving "130".
    for (; i >= 0; --i) {
        if (digits[static_cast<std::size_t>(i)] != '9') {
            ++digits[static_cast<std::size_t>(i)];
            break;
        }
        digits[static_cast<std::size_t>(i)] = '0';
    }
    // i passes below zero only when every digit was 9: "99" is now "00", and the 1 in front makes
    // "100".
    if (i < 0) digits.insert(digits.begin(), '1');
    return name.substr(0, start) + digits;
}

XStationNameSet::XStationNameSet(const CStationDocument& document) {
    // Stations are counted because several may bear one name, which stays taken until the last of
    // them is renamed.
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
    // The points leave the old name with the first station renamed from it, as RenameStations
    // moves them; a second station of that name finds none to carry.
    if (m_points.erase(from)) m_points.insert(to);
}

void RenameStations(CStationDocument& document,
                    const std::vector<std::pair<CStationVavo*, std::string>>& renames) {
    if (renames.empty()) return;
    // Must come first: S12R1 may resume S12 through its name alone, a link that renaming either
    // would break. Once written into REPRISE, it is renamed below like any other reference.
    document.FixStationReprises();
    // Old name to new one, the first rename of a name winning: once renamed,
    // nothing bears that name for a later station of the same name.
    std::unordered_map<std::string, std::string> to;
    // The formulas need the renames in their given order, which the hash map does not keep.
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& [station, name] : renames) {
        if (!station) continue;
        if (to.emplace(station->m_strNumSt, name).second) order.emplace_back(station->m_strNumSt, name);
    }
    const auto renamed = [&to](std::string& value) {
        if (const auto it = to.find(value); it != to.end()) value = it->second;
    };
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i)
        if (CVisee* v = document.GetViseeAt(i)) {
            renamed(v->m_strStation);
            renamed(v->m_strPoint);
        }
    // The pairs are applied to each formula in turn, so a new name equal to a later old name would
    // be replaced twice. This is why the new names must be free of the old ones still to come.
    for (std::size_t i = 0, n = document.GetCalculCount(); i < n; ++i)
        if (CCalculVavo* c = document.GetCalculAt(i))
            for (const auto& [from, name] : order)
                c->m_strFormule = RenameFormulaField(c->m_strFormule, c->GetSeparator(), from, name);
    for (std::size_t i = 0, n = document.GetStationCount(); i < n; ++i)
        if (CStationVavo* s = document.GetStationAt(i)) renamed(s->m_strReprise);
    // Set through the pointer, not by look-up, so stations that shared a name each get their own
    // new one.
    for (const auto& [station, name] : renames)
        if (station) station->m_strNumSt = name;
    document.MarkDataModified();
}

XSeriesRenameResult RenameStationSeries(CStationDocument& document,
                                        const std::vector<CStationVavo*>& stations, const std::string& first,
                                        const std::function<void(std::size_t, std::size_t)>& progress) {
    if (stations.empty() || first.empty()) return XSeriesRenameResult::kNothing;
    // Tested before any change, so a refusal leaves the document as it was. The first station may
    // keep its own name.
    for (std::size_t i = 0, n = document.GetStationCount(); i < n; ++i)
        if (const CStationVavo* s = document.GetStationAt(i);
            s && s != stations.front() && s->m_strNumSt == first)
            return XSeriesRenameResult::kFirstNameTaken;
    // The names first, as one rename after the other would give them.
    XStationNameSet names(document);
    std::vector<std::pair<CStationVavo*, std::string>> renames;
    renames.reserve(stations.size());
    std::string current = first;
    for (CStationVavo* station : stations) {
        if (!station) continue;
        names.Renamed(station->m_strNumSt, current);
        renames.emplace_back(station, current);
        // Steps at least once, since current has just been given away. With S1 and S2 renamed from
        // "T9" and a point T10 observed, S1 takes T9, T10 is passed over and S2 takes T11.
        do
            current = NextSeriesName(current);
        while (names.IsTaken(current));
    }
    RenameStations(document, renames);
    std::size_t done = 0;
    for (const auto& [station, name] : renames) {
        document.UpdateDrawing(*station);
        if (progress) progress(++done, renames.size());
    }
    return XSeriesRenameResult::kRenamed;
}
