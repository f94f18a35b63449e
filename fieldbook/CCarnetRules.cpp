/*
 * Derives what a field book row shows from an observation and its document, and selects, searches,
 * copies and reads back observations. No function here keeps state between calls: each result
 * comes from its arguments, and the document is only read. FilterCarnet returns borrowed pointers
 * in document order, while ReadCarnetClipboard returns new objects that its caller owns.
 * FindCarnetMatch applies CarnetMatches row by row.
 */
#include "fieldbook/CCarnetRules.h"

#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeStation.h"
#include "geodesy/CProjectionPlane.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"

#include <cmath>

std::uint32_t GetCarnetRowColour(const CVisee& visee, const XGeneralOptions& options) {
    const std::uint32_t f = visee.m_nFlags;
    // The stake-out bit cancels the plan knowledge: with both bits set and Z known, the row takes
    // the Z colour.
    const bool knownXY = (f & (CVisee::kKnownXY | CVisee::kStakeOut)) == CVisee::kKnownXY;
    const bool knownZ = (f & CVisee::kKnownZ) != 0;
    // The tests run from strongest to weakest, so their order decides the colour. One weighting
    // bit is enough, even with no known coordinate.
    if ((knownXY && knownZ) || (f & (CVisee::kPondDist | CVisee::kPondAngle | CVisee::kPondAlt)))
        return options.m_crConnaissance;
    if (knownXY) return options.m_crConnaissanceXY;
    if (knownZ) return options.m_crConnaissanceZ;
    if (f & CVisee::kRfu) return options.m_crCouleurRFU;
    return 0xFFFFFF;
}

std::string GetCarnetRowMarker(const CVisee& visee, bool selected, bool showOutOfTolerance,
                               const CViseeDocument::Tolerances& tolerances) {
    // Both deviations count by size, and a value equal to its tolerance passes: with a coordinate
    // tolerance of 0.05, -0.06 gives "!" and 0.05 gives "#".
    if (selected || !visee.IsGPS()) return {};
    if (showOutOfTolerance &&
        (std::fabs(visee.m_dGpsHPos) > tolerances.coord || std::fabs(visee.m_dGpsVPos) > tolerances.height))
        return "!";
    return "#";
}

std::optional<double> ComputeCarnetV0(const CVisee& visee, const CViseeDocument& document) {
    const CViseeStation* station = document.FindViseeStation(visee.m_strStation);
    if (!station) return std::nullopt;
    const double sx = station->GetStationX(), sy = station->GetStationY();
    // The negated test also returns none when a coordinate is NaN. It measures to the sighting's
    // own point, before a station of that name replaces the target.
    if (!(std::hypot(visee.m_dXpt - sx, visee.m_dYpt - sy) > 0.0)) return std::nullopt;
    double tx = visee.m_dXpt, ty = visee.m_dYpt;
    if (const CViseeStation* target = document.FindViseeStation(visee.m_strPoint)) {
        tx = target->GetStationX();
        ty = target->GetStationY();
    }
    double v0 = CalculGisement(sx, sy, tx, ty) - visee.m_dAz;
    // A bearing of 50 with an azimuth of 120 gives -70, then 330. Both bounds are strict, so
    // exactly 400 is left as it is.
    while (v0 < 0.0)
        v0 += 400.0;
    while (v0 > 400.0)
        v0 -= 400.0;
    return v0;
}

std::string GetCarnetScuName(const CVisee& visee, const CViseeDocument& document) {
    // A negative number means no plane and is never looked up; a lookup that finds nothing ends in
    // the same text.
    const CProjectionPlane* plane =
        visee.m_nNumScu >= 0 ? document.GetProjectionPlane(visee.m_nNumScu) : nullptr;
    return plane ? plane->GetName() : GetString(52085);
}

// The first bit found decides, in the order point, station, code: mode 3 searches points only. An
// empty text matches every row in the two prefix modes.
bool CarnetMatches(const CVisee& visee, int mode, std::string_view text) {
    if (mode & kCarnetSearchPoint) return std::string_view(visee.m_strPoint).starts_with(text);
    if (mode & kCarnetSearchStation) return std::string_view(visee.m_strStation).starts_with(text);
    if (mode & kCarnetSearchCode) return !text.empty() && visee.m_strCode.find(text) != std::string::npos;
    return false;
}

std::optional<std::size_t> FindCarnetMatch(const std::vector<const CVisee*>& rows, std::size_t start,
                                           int mode, std::string_view text) {
    // A null row is skipped but keeps its index, so the result is a position in rows and a next
    // search can start one past it.
    for (std::size_t i = start; i < rows.size(); ++i)
        if (rows[i] && CarnetMatches(*rows[i], mode, text)) return i;
    return std::nullopt;
}

std::vector<CVisee*> FilterCarnet(const CViseeDocument& document, const XCarnetHideFlags& hide) {
    std::vector<CVisee*> kept;
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i) {
        CVisee* v = document.GetViseeAt(i);
        if (!v) continue;
        const bool station = document.FindViseeStation(v->m_strPoint) != nullptr;
        // A GNSS observation counts as known only when it has measures.
        const bool known =
            v->IsKnownXY() || (v->m_nFlags & CVisee::kKnownZ) || (v->IsGPS() && v->HasMeasures());
        const bool sight = !station && !known;
        // Station and known can both hold, and one category left visible keeps the row: a known
        // station stays when only stations are hidden.
        if ((station && !hide.stations) || (known && !hide.known) || (sight && !hide.sights))
            kept.push_back(v);
    }
    return kept;
}

int AppendCarnetSelectionText(const std::vector<const CVisee*>& rows, std::string& text, bool& truncated) {
    truncated = false;
    int lines = 0;
    for (const CVisee* v : rows) {
        if (!v) continue;
        // The separator depends on the lines taken here, not on text, so earlier content of text
        // is followed directly by the first line.
        if (lines > 0) text += '\n';
        v->GetSelectionLine(text);
        ++lines;
        // The size is tested after appending, so the line that passes the limit stays whole: 32490
        // bytes, a line feed and 20 more give 32511, and the loop stops there.
        if (text.size() > kCarnetTextLimit) {
            truncated = true;
            break;
        }
    }
    return lines;
}

std::vector<std::unique_ptr<CVisee>> ReadCarnetClipboard(const std::string& bytes) {
    platform::Archive ar(bytes);
    // An object takes at least its class tag: a count the bytes cannot hold fails at once.
    const std::size_t count = ar.ReadCount(2);
    std::vector<std::unique_ptr<CVisee>> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<CVisee> v = ar.ReadObject<CVisee>();
        // A null entry rejects the whole list, so callers get no null pointers; the observations
        // already read are freed as the exception leaves.
        if (!v)
            throw platform::ArchiveError(platform::ArchiveCause::BadClass,
                                         "visée absente de la liste copiée");
        list.push_back(std::move(v));
    }
    return list;
}
