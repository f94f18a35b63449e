// Lines of label numbers and values ("5=1001 4=BORNE 7=123.4567") and the
// three-field records of GEOFENNEL instruments.
#include "fielddata/ReceivedLines.h"
#include "fielddata/ReceivedLinesSupport.h"

#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "instruments/StatusMessages.h"
#include "settings/XFormat.h"

#include <vector>

namespace {

using fielddata::detail::ToDouble;
using fielddata::detail::ToInt;

struct Label {
    std::int32_t number;
    std::string value;
};

// Space and tab alone count as blank here; the line ends are handled separately by TrimRight, so
// they never mark the start of a label.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Where the label after a value begins: the digits before a later "=" that
// white space precedes; npos when the value runs to the end.
std::size_t NextLabel(std::string_view line, std::size_t from) {
    // In "5=1001 4=BORNE", a search from 2 finds the "=" at 8, steps back over the "4" to 7 and
    // sees a space at 6, so it returns 7. An "=" without digits before it, as in "A=B", stays part
    // of the value and the search goes on.
    for (std::size_t eq = line.find('=', from); eq != std::string_view::npos; eq = line.find('=', eq + 1)) {
        std::size_t start = eq;
        while (start > from && ((line[start - 1] >= '0' && line[start - 1] <= '9') || line[start - 1] == '-'))
            --start;
        if (start < eq && start > from && IsBlank(line[start - 1])) return start;
    }
    return std::string_view::npos;
}

std::vector<Label> SplitLabels(std::string_view line) {
    std::vector<Label> labels;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto eq = line.find('=', at);
        if (eq == std::string_view::npos) break;
        // Whatever stands before the first "=" is read as the number. After the first turn, at is
        // the start found by NextLabel, so the text read here is just digits or "-".
        const std::int32_t number = ToInt(line.substr(at, eq - at));
        // A negative number ends the whole line: the labels already read are kept and the rest is
        // dropped.
        if (number < 0) break;
        const std::size_t next = NextLabel(line, eq + 1);
        // The space before the next label is still inside this slice and goes with TrimRight: for
        // "5=1001 4=BORNE" the slice is "1001 ", five characters from 2.
        const std::string_view value =
            line.substr(eq + 1, next == std::string_view::npos ? next : next - eq - 1);
        labels.push_back({number, std::string(TrimRight(value))});
        if (next == std::string_view::npos) break;
        at = next;
    }
    return labels;
}

const char* MessageText(std::int32_t number) {
    switch (number) {
    case 3:
        return "La distance mesurée a déjà été enregistrée. Il faut une nouvelle mesure de distance";
    case 4:
        return "La mesure n'est pas valide et l'enregistrement n'est pas possible";
    case 30:
        return "Erreur de syntaxe";
    case 35:
        return "Erreur de donnée";
    default:
        return nullptr;
    }
}

// A line that begins with digits and a space carries a message number,
// shown and sounded; the labels after it are still read.
bool ReadMessageNumber(std::string_view line) {
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    // The space is what tells a message from a label: "30 5=12" is a message, while "5=1001" stops
    // at "=" and is not. A line of digits alone is not a message either.
    if (digits == 0 || digits >= line.size() || line[digits] != ' ') return false;
    // A number without a text shows nothing but still sounds and still counts as a message.
    if (const char* text = MessageText(ToInt(line.substr(0, digits)))) SlatevMsgText("%s", text);
    LinkBeep(0);
    return true;
}

// The angles-only and distance-only bits meet in the complete one.
void Measured(CVisee& observation, std::uint32_t mine, std::uint32_t other) {
    // When the distance came first and the angle follows, the distance bit is cleared and the
    // complete one set; the reverse order ends in the same state. When the other half has not
    // arrived, the caller's own bit is set and waits.
    if (observation.m_nFlags & other) {
        observation.m_nFlags = (observation.m_nFlags & ~other) | CVisee::kWithDistance;
        observation.UpdateMirror();
    } else {
        observation.m_nFlags |= mine;
    }
}

// Takes exactly seven digits, dddmmss, and returns gons: "0903000" is 90.5 degrees, so about
// 100.556. The cuts at 3 and 5 need a field that long, which DecodeShortRecord checks first.
double DddMmSsToGon(const std::string& field) {
    const double degrees = ToDouble(field.substr(0, 3));
    const double minutes = ToDouble(field.substr(3, 2));
    const double seconds = ToDouble(field.substr(5, 2));
    return (degrees + minutes / 60.0 + seconds / 3600.0) * 200.0 / 180.0;
}

} // namespace

int DecodeLabelObservation(std::string_view line, CVisee& observation) {
    const bool message = ReadMessageNumber(line);
    // ReadMessageNumber has proved that a space follows the digits, so find cannot fail: "30 5=12"
    // becomes "5=12".
    if (message) line.remove_prefix(line.find(' ') + 1);
    int result = 0;
    // Gathered apart and added after the loop, because label 4 assigns the code and would wipe out
    // any information text that came before it.
    std::string information;
    for (const Label& label : SplitLabels(line)) {
        const double value = ToDouble(label.value);
        bool redraw = true;
        switch (label.number) {
        case 4:
            observation.m_strCode = label.value;
            redraw = false;
            break;
        case 5:
            observation.m_strPoint = label.value;
            result |= fielddata::kPointName;
            redraw = false;
            break;
        case 6:
            observation.m_dHp = value;
            redraw = false;
            break;
        case 7:
            observation.m_dAz = value;
            Measured(observation, CVisee::kAnglesOnly, CVisee::kDecoderState);
            result |= fielddata::kHorizontal;
            break;
        case 8:
            observation.m_dDz = value;
            result |= fielddata::kVertical;
            redraw = false;
            break;
        case 9:
            observation.m_dDsp = value;
            Measured(observation, CVisee::kDecoderState, CVisee::kAnglesOnly);
            result |= fielddata::kDistance;
            break;
        case 11:
            observation.m_dDh = value;
            result |= fielddata::kDistance;
            redraw = false;
            break;
        case 37:
            // Label 37 goes to Y and 38 to X, the same pairing that ExportCarnetBrut writes.
            observation.m_dYpt = value;
            observation.m_nFlags |= CVisee::kKnownXY;
            result |= fielddata::kPlane;
            break;
        case 38:
            observation.m_dXpt = value;
            observation.m_nFlags |= CVisee::kKnownXY;
            result |= fielddata::kPlane;
            break;
        case 39:
            observation.m_dZpt = value;
            observation.m_nFlags |= CVisee::kKnownZ;
            result |= fielddata::kHeight;
            break;
        case 80:
        case 100:
            information += label.value;
            redraw = false;
            break;
        default:
            redraw = false;
            break;
        }
        if (redraw) observation.UpdateMirror();
    }
    observation.m_strCode += information;
    // A message line reports no result bits, yet the labels it carried have already been stored in
    // the observation.
    return message ? 0 : result;
}

int DecodeLabelStation(std::string_view line, CStationVavo& station) {
    int result = 0;
    for (const Label& label : SplitLabels(line)) {
        if (label.number == 2) {
            station.m_strNumSt = label.value;
            // The station number alone makes this a station line; a height without it is set on
            // the station but leaves the result at 0.
            result = fielddata::kStationLine;
        } else if (label.number == 3) {
            station.SetHT(ToDouble(label.value));
        }
    }
    return result;
}

int DecodeShortRecord(std::string_view line, CVisee& observation) {
    XFormat::Fields fields;
    XFormat::SplitOnSpaces(fields, line);
    if (fields.size() != 3) return 0;
    // All three sizes are checked before anything is written, so a refused record leaves the
    // observation as it was.
    for (const std::string& field : fields)
        if (field.size() != 7) return 0;
    // The distance is in thousandths: "0012345" gives 12.345. A distance of zero means that just
    // the angles were measured, which selects both the flag and the result below.
    observation.m_dDsp = ToDouble(fields[0]) / 1000.0;
    observation.m_dDz = DddMmSsToGon(fields[1]);
    observation.m_dAz = DddMmSsToGon(fields[2]);
    observation.m_nFlags |= observation.m_dDsp == 0.0 ? CVisee::kAnglesOnly : CVisee::kWithDistance;
    observation.UpdateMirror();
    return observation.m_dDsp == 0.0 ? fielddata::kAngles : fielddata::kComplete;
}
