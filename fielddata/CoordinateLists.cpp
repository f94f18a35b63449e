/*
 * Writes coordinate lists in two text forms and reads the Valmiro form back into the field book.
 * Both exports build their whole text through ListText, with a lambda for the line layout, before
 * writing it. The import works line by line and keeps the name of the last station read, which the
 * following sights take as theirs. It also rebuilds missing angles or distances from the values a
 * line does hold.
 */
#include "fielddata/FieldBookExchange.h"
#include "fielddata/FieldBookFile.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cmath>
#include <numbers>

using platform::text::Format;
using platform::text::ToDouble;

namespace {

constexpr std::uint32_t kValmiroSight = 53454;
constexpr std::uint32_t kValmiroStation = 53455;

// A sight of the selection that is no station's point; the stations go
// with their own coordinates instead.
template <class Line>
std::string ListText(CKestDoc& doc, const std::vector<CVisee*>& sights, bool withStations, Line line) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    std::string text;
    for (const CVisee* v : sights)
        if (!fieldBook.FindStation(v->m_strPoint)) text += line(v, nullptr);
    // The line function gets exactly one non-null pointer, a sight or a station. Sights on a
    // station's point are left out even when the stations are not listed.
    if (withStations)
        for (const CStationVavo* s : fieldBook.m_arrStations.Items())
            text += line(nullptr, s);
    return text;
}

// The value of a key that begins a field (at the line's start, after ':'
// or after ','), up to the next ',' or the end; false when no field has it.
// So "Z=" never reads the value of "DZ=".
bool FieldValue(std::string_view line, std::string_view key, std::string& value) {
    for (std::size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
        // In "DZ=5,Z=12" the first "Z=" follows a D and is passed over; the second follows a comma
        // and gives 12.
        if (at != 0 && line[at - 1] != ':' && line[at - 1] != ',') continue;
        const std::size_t begin = at + key.size();
        const std::size_t end = line.find(',', begin);
        value = std::string(
            line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        return true;
    }
    return false;
}

bool NameValue(std::string_view line, std::string& value) {
    return FieldValue(line, "M=", value) || FieldValue(line, "MA=", value);
}

// The two flags exclude each other: once a distance is known, the observation no longer counts as
// angles only.
void SetComplete(CVisee& v) {
    v.m_nFlags &= ~std::uint32_t{CVisee::kAnglesOnly};
    v.m_nFlags |= CVisee::kWithDistance;
}

} // namespace

int ExportCoordValmiro(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                       bool withStations) {
    std::string sight = GetFormatString(kValmiroSight), station = GetFormatString(kValmiroStation);
    // The formats come from the program's texts, with these as fallback when empty. Arguments are
    // passed by position, so a replacement must keep their order and types: name, three doubles,
    // then the code for a sight.
    if (sight.empty()) sight = "%s:X=%.3lf,Y=%.3lf,Z=%.3lf,C=%s";
    if (station.empty()) station = "%s:X=%.3lf,Y=%.3lf,Z=%.3lf";
    const std::string text = ListText(doc, sights, withStations, [&](const CVisee* v, const CStationVavo* s) {
        return (v ? Format(sight.c_str(), v->m_strPoint.c_str(), v->m_dXpt, v->m_dYpt, v->m_dZpt,
                           v->m_strCode.c_str())
                  : Format(station.c_str(), s->m_strNumSt.c_str(), s->m_dXst, s->m_dYst, s->m_dZst)) +
               "\n";
    });
    return WriteFieldBookExport(path, text, false);
}

// Same selection as the Valmiro list but without the code and with a fixed layout, such as
// "12,1.000,2.000,3.000".
int ExportCoordTxt(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                   bool withStations) {
    const std::string text = ListText(doc, sights, withStations, [](const CVisee* v, const CStationVavo* s) {
        return v ? Format("%s,%.3lf,%.3lf,%.3lf\n", v->m_strPoint.c_str(), v->m_dXpt, v->m_dYpt, v->m_dZpt)
                 : Format("%s,%.3lf,%.3lf,%.3lf\n", s->m_strNumSt.c_str(), s->m_dXst, s->m_dYst, s->m_dZst);
    });
    return WriteFieldBookExport(path, text, false);
}

int ImportCoordValmiro(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XFieldBookFile file;
    if (!file.Open(fieldBook, path)) return 0;
    XFieldBookImport import(fieldBook, path);
    XDamagedLines damaged;
    std::string current;
    bool hasCurrent = false;
    std::string line, value;
    while (file.NextLine(line)) {
        import.Step(file);
        if (file.RefuseDamaged(damaged)) continue;
        // A station line: "#:S,M=100,HT=1.5" adds station 100 with an instrument height of 1.5 and
        // makes it current.
        if (line.rfind("#:S", 0) == 0) {
            auto s = std::make_unique<CStationVavo>(&fieldBook);
            if (NameValue(std::string_view(line).substr(2), value)) s->m_strNumSt = value;
            if (FieldValue(line, "HT=", value)) s->m_dHt = ToDouble(value);
            // The name is copied before the station is handed over to the field book.
            current = s->m_strNumSt;
            hasCurrent = true;
            fieldBook.AddStation(s, -1, false);
            continue;
        }
        const bool hashSight = line.size() >= 3 && line.rfind("#:", 0) == 0 &&
                               std::string_view("uUwWvV").find(line[2]) != std::string_view::npos;
        const std::size_t colon = line.find(':');
        // Two kinds of sight pass: "#:" plus one of the letters above, which needs a station
        // before it, and "name:fields", which does not. Other lines are skipped.
        if (!(hashSight && hasCurrent) && !(colon != std::string::npos && line[0] != '#')) continue;
        auto v = std::make_unique<CVisee>();
        if (hasCurrent) v->m_strStation = current;
        if (hashSight) {
            if (NameValue(std::string_view(line).substr(2), value)) v->m_strPoint = value;
        } else {
            v->m_strPoint = line.substr(0, colon);
        }
        // Starting at the colon keeps the point's name out of the search, while the first field is
        // still recognised by the colon before it.
        const std::string_view fields = std::string_view(line).substr(hashSight ? 2 : colon);
        if (FieldValue(fields, "AH=", value)) v->m_dAz = ToDouble(value);
        if (FieldValue(fields, "AV=", value)) {
            v->m_dDz = ToDouble(value);
            // A vertical angle alone marks the observation as angles only; a distance read further
            // down clears the mark.
            if (!(v->m_nFlags & CVisee::kWithDistance)) v->m_nFlags |= CVisee::kAnglesOnly;
        }
        if (FieldValue(fields, "DI=", value)) {
            v->m_dDsp = ToDouble(value);
            SetComplete(*v);
            v->ComputeDh();
        }
        const double toRad = std::numbers::pi / 200;
        if (FieldValue(fields, "DH=", value)) {
            v->m_dDh = v->m_dDhc = ToDouble(value);
            if (v->m_dDz != 0) {
                // Slope distance from the horizontal one, with the zenith angle in gons: 50 at 100
                // gon gives 50, and at 50 gon about 70.711. A zero angle is left out, as its sine
                // would divide by zero.
                v->m_dDsp = v->m_dDh / std::sin(v->m_dDz * toRad);
                SetComplete(*v);
            }
        }
        // Here DZ is a height difference, turned into a zenith angle with the horizontal distance,
        // so it must come after DI and DH. A rise of 10 over 10 gives 100 - 50 = 50 gon, a drop of
        // 10 gives 150.
        if (FieldValue(fields, "DZ=", value) && v->m_dDh != 0) {
            const double dv = ToDouble(value);
            if (dv != 0) {
                double dz = 100 - std::atan2(dv, v->m_dDh) * 200 / std::numbers::pi;
                dz = std::fmod(dz, 400);
                // A negative horizontal distance can push the angle below zero: -10 with a rise of
                // 10 gives 100 - 150 = -50, brought to 350.
                if (dz < 0) dz += 400;
                v->m_dDz = dz;
            } else {
                v->m_dDz = 100;
            }
            SetComplete(*v);
            // A slope distance already read or computed is kept.
            if (v->m_dDsp == 0) v->m_dDsp = v->m_dDh / std::sin(v->m_dDz * toRad);
        }
        if (FieldValue(fields, "HV=", value)) v->m_dHp = ToDouble(value);
        if (FieldValue(fields, "C=", value)) v->m_strCode = value;
        if (FieldValue(fields, "X=", value)) v->m_dXpt = ToDouble(value), v->m_nFlags |= CVisee::kKnownXY;
        if (FieldValue(fields, "Y=", value)) v->m_dYpt = ToDouble(value), v->m_nFlags |= CVisee::kKnownXY;
        if (FieldValue(fields, "Z=", value)) v->m_dZpt = ToDouble(value), v->m_nFlags |= CVisee::kKnownZ;
        // Computed again at the end because DZ may have changed the zenith angle since the call
        // made for DI.
        if (v->m_nFlags & CVisee::kWithDistance) v->ComputeDh();
        fieldBook.AddVisee(v, -1);
    }
    return import.Finish(damaged);
}
