/*
 * Looks up fixed facts about each computation type, and builds, splits and rewrites the formula
 * texts that records carry. The writers and the readers share one layout: a separator opens the
 * text and another closes each field, so the Make functions and SplitFormulaFields must change
 * together. Nothing here keeps state between calls beyond a read-only table. The last functions
 * test sights and choose the stations of a batch by following sights from undetermined stations to
 * the ones they lean on.
 */
#include "compute/CCalculFormule.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>

namespace {

struct TypeInfo {
    unsigned help;
    int picture;
};

// The row position is the type, so a row inserted in the middle shifts the types after it. The ids
// cannot be derived by an offset: type 4 has help 25372 while type 5 has 25370. The size 17 is
// repeated in the range tests of both lookups.
constexpr TypeInfo kTypes[17] = {
    {25366, 35246}, {25367, 1020},  {25368, 35255}, {25369, 35248}, {25372, 35253}, {25370, 35252},
    {25371, 35251}, {25373, 35250}, {25374, 35249}, {25375, 35247}, {25376, 35257}, {25377, 4634},
    {25385, 35262}, {25379, 35260}, {25380, 35258}, {25381, 35259}, {25382, 35261},
};

} // namespace

unsigned CalculHelpTextId(int type) {
    return type >= 0 && type < 17 ? kTypes[type].help : 0;
}

int CalculPictureId(int type) {
    return type >= 0 && type < 17 ? kTypes[type].picture : 0;
}

bool CalculHasAssist(int type) {
    // One bit per type: for type 4 the shifted mask is 0x14C1, whose low bit is set; for type 3 it
    // is 0x2982, whose low bit is clear. The range test comes first because a negative or too
    // large shift is undefined.
    return type >= 0 && type <= 16 && ((0x14C16u >> type) & 1u);
}

bool CalculNeedsStations(int type) {
    return type != 10 && type != 14 && type != 15 && type != 16;
}

// The caller owns the record returned.
std::unique_ptr<CCalculVavo> MakeNewCalcul(CStationDocument* document, int type) {
    auto calcul = std::make_unique<CCalculVavo>(document);
    calcul->m_nType = static_cast<std::int16_t>(type);
    // Heights are asked for only where they can be computed.
    calcul->SetFlag(1, IsCalculHeightAvailable(type));
    return calcul;
}

std::string MakeListFormula(char sep, const std::vector<std::string>& names) {
    // Without this test an empty list would give a lone separator instead of an empty text.
    if (names.empty()) return {};
    std::string out(1, sep);
    for (const std::string& n : names) {
        out += n;
        out += sep;
    }
    return out;
}

// Two neighbouring separators give an empty field, so positions are kept: "#A##B#" gives "A", ""
// and "B", while "#A#B" gives only "A".
std::vector<std::string> SplitFormulaFields(std::string_view formula, char sep) {
    std::vector<std::string> fields;
    if (formula.empty() || formula[0] != sep) return fields;
    std::size_t start = 1;
    for (std::size_t p = formula.find(sep, start); p != std::string_view::npos;
         p = formula.find(sep, start)) {
        fields.emplace_back(formula.substr(start, p - start));
        start = p + 1;
    }
    return fields;
}

// Compares whole fields, never parts of one: renaming A to C turns "#A#AB#A#" into "#C#AB#C#".
// Text before the first separator and after the last is copied unchanged, and an empty from
// changes nothing.
std::string RenameFormulaField(std::string_view formula, char sep, const std::string& from,
                               const std::string& to) {
    std::string out;
    out.reserve(formula.size());
    // Fields are the texts between two separators; a separator closes one
    // field and opens the next, so neighbouring fields are both seen.
    std::size_t open = formula.find(sep);
    if (open == std::string_view::npos || from.empty()) return std::string(formula);
    out.append(formula.substr(0, open + 1));
    for (;;) {
        const std::size_t close = formula.find(sep, open + 1);
        if (close == std::string_view::npos) {
            out.append(formula.substr(open + 1));
            break;
        }
        const std::string_view field = formula.substr(open + 1, close - open - 1);
        out.append(field == from ? std::string_view(to) : field);
        out += sep;
        open = close;
    }
    return out;
}

// "P|G|H" gives three parts, and "P||" a projection with two empty grids. With a single bar, or
// with a bar in first place, the whole field becomes the projection, bars included. A third bar
// stays in the geoid part.
XProjectionField SplitProjectionField(std::string_view field) {
    XProjectionField p;
    const std::size_t first = field.find('|');
    const std::size_t second =
        first == std::string_view::npos || first == 0 ? std::string_view::npos : field.find('|', first + 1);
    if (first == 0 || first == std::string_view::npos || second == std::string_view::npos) {
        p.projection = std::string(field);
        return p;
    }
    p.projection = std::string(field.substr(0, first));
    p.grid = std::string(field.substr(first + 1, second - first - 1));
    p.geoid = std::string(field.substr(second + 1));
    return p;
}

namespace {
std::string ProjectionText(const XProjectionField& p) {
    return p.projection + "|" + p.grid + "|" + p.geoid;
}
} // namespace

std::string MakeProjectionFormula(char sep, const XProjectionField& p, const std::string& points,
                                  bool stations) {
    const std::string s(1, sep);
    return s + ProjectionText(p) + s + points + s + (stations ? "1" : "0") + s;
}

std::string MakeCalibrationFormula(char sep, const std::vector<std::string>& references,
                                   const XProjectionField& p, const std::string& points, bool scaled,
                                   bool stations) {
    const std::string s(1, sep);
    std::string refs;
    // The blank also follows the last reference, so a single one reads "A "; CalculCalibrationGPS
    // trims the field before looking it up as a station name.
    for (const std::string& r : references)
        refs += r + " ";
    return s + refs + s + ProjectionText(p) + s + points + s + (scaled ? "1" : "0") + s +
           (stations ? "1" : "0") + s;
}

std::string MakeHelmertFormula(char sep, const std::vector<std::string>& pairs, const std::string& points,
                               bool scaled) {
    const std::string s(1, sep);
    std::string list;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        list += (i ? " " : "") + pairs[i];
    return s + list + s + points + s + (scaled ? "1" : "0") + s;
}

std::string HelmertPointText(const CVisee& point, bool named) {
    if (named) return point.m_strPoint;
    // A height of -1.0 marks a point given without one.
    if (point.m_dZpt != -1.0)
        return platform::text::Format("(%.3lf, %.3lf, %.3lf)", point.m_dXpt, point.m_dYpt, point.m_dZpt);
    return platform::text::Format("(%.3lf, %.3lf)", point.m_dXpt, point.m_dYpt);
}

double HelmertAlteration(double a) {
    // The input is in mm/m, hence the division by 1000: 1 mm/m gives 1 / 1.001, about 0.999001.
    return std::fabs(a) <= 1e-5 ? 1.0 : 1.0 / (1.0 + a / 1000.0);
}

bool IsViseeKnownPoint(const CVisee& v) {
    // The stake-out flag cancels only a known plan position; a known height counts with or without
    // it.
    return ((v.m_nFlags & CVisee::kKnownXY) && !(v.m_nFlags & CVisee::kStakeOut)) ||
           (v.m_nFlags & CVisee::kKnownZ);
}

bool HasMeasuredGnss(const CVisee& v) {
    return v.m_dLatitude != 0.0 && v.m_dLongitude != 0.0 && !(v.m_nFlags & CVisee::kLocalisee);
}

std::vector<CStationVavo*> BatchCandidates(const CStationDocument& doc) {
    std::vector<CStationVavo*> list;
    const std::size_t n = doc.GetStationCount();
    if (doc.GetCalculCount() == 0) {
        for (std::size_t i = 0; i < n; ++i)
            if (CStationVavo* s = doc.GetStationAt(i)) list.push_back(s);
        return list;
    }
    // Orientation and position are both needed: a positioned station without a known or computed
    // V0 still enters the batch.
    auto determined = [](const CStationVavo& s) {
        return (s.m_nFlags & (CStationVavo::kKnownV0 | CStationVavo::kComputedV0)) && s.IsPositioned();
    };
    auto anchor = [](const CStationVavo& s) {
        return s.IsPositioned() || (s.m_nFlags & CStationVavo::kKnownXY);
    };
    for (std::size_t i = 0; i < n; ++i)
        if (CStationVavo* s = doc.GetStationAt(i); s && !determined(*s)) list.push_back(s);
    // Gathered apart because push_back into the list being walked could invalidate the loop's
    // iterators, and the added stations would have their own sights followed in turn.
    std::vector<CStationVavo*> anchors;
    for (CStationVavo* s : list) {
        for (std::size_t i = 0, m = doc.GetViseeCount(); i < m; ++i) {
            const CVisee* v = doc.GetViseeAt(i);
            if (!v || v->m_strStation != s->m_strNumSt) continue;
            if (CStationVavo* t = doc.FindStation(v->m_strPoint); t && anchor(*t)) anchors.push_back(t);
        }
        if (s->GetRepriseStation()) {
            std::string base;
            if (CStationVavo* t = doc.FindStation(s->GetBaseName(base)); t && anchor(*t))
                anchors.push_back(t);
        }
    }
    // The same station may be sighted several times or already be in the list as undetermined; the
    // search keeps it to one entry.
    for (CStationVavo* t : anchors)
        if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
    return list;
}
