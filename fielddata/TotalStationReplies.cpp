// The replies of SOKKIA-family total stations: raw measurements, the "*ST"
// state replies, the "Ea" measurements and the instrument's error fields.
#include "fielddata/ReceivedLines.h"
#include "fielddata/ReceivedLinesSupport.h"

#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/system/WindowPost.h"
#include "settings/Texts.h"
#include "settings/XFormat.h"
#include "settings/XMessageHook.h"

#include <cstring>

namespace {

using fielddata::detail::ToDouble;
using fielddata::detail::ToInt;

constexpr std::uint32_t kBatteryMessage = platform::kWmUser + 0x19;
// Instrument angles in degrees become gon: 90 * 200 / 180 = 100.
constexpr double kDegToGon = 200.0 / 180.0;

// Each meaning begins with a blank because it is appended directly to the error field. An unknown
// code adds nothing, so the message then ends with the field itself.
const char* ErrorMeaning(std::int32_t code) {
    switch (code) {
    case 92:
    case 96:
    case 576:
        return " mauvaise condition";
    case 114:
    case 115:
    case 116:
    case 117:
    case 573:
        return " compensateur hors tolérances";
    case 200:
        return " pas de signal sur le prisme";
    case 571:
        return " moteur bloqué";
    case 572:
        return " timeout";
    case 575:
        return " prisme non trouvé";
    case 577:
        return " incidences trop fortes";
    case 591:
        return " erreur communication RC/station";
    default:
        return "";
    }
}

void SendStateStop(CRecepThreadInfo& link) {
    link.SendCommandStr("*ST00xDH0xAH");
}

void SetMeasuring(CRecepThreadInfo& link, bool measuring) {
    link.MeasureReady = measuring ? 1 : 0;
    link.TargetLocked = measuring ? 1 : 0;
}

// The second field of a state reply: the view's battery and the link's
// level, told to the view when the level of a connected link changed.
void ReadBattery(const std::string& field, CRecepThreadInfo& link, XFieldDataView* view) {
    // Without a view neither the view's battery nor the link's level is touched.
    if (!view) return;
    view->SetInstrumentBattery(ToDouble(field));
    const std::int32_t level = ToInt(field);
    // A negative level becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number. The exchange stores the new level and returns the old in one step, so a "3"
    // following a "3" posts no message.
    const auto stored = static_cast<std::uint32_t>(level < 0 ? 0 : level);
    if (link.InstrumentBattery.exchange(stored) != stored && link.m_bRunning)
        platform::PostToWindow(link.hNotifyWnd, kBatteryMessage);
}

void Flag(CVisee& observation, std::uint32_t bit) {
    observation.m_nFlags |= bit;
    observation.UpdateMirror();
}

// A distance of exactly 0 means that none was measured. Callers must therefore store m_dDsp first,
// since it alone chooses between the two flags and result bits.
int FinishMeasurement(CVisee& observation) {
    if (observation.m_dDsp != 0.0) {
        Flag(observation, CVisee::kWithDistance);
        return fielddata::kComplete;
    }
    Flag(observation, CVisee::kAnglesOnly);
    return fielddata::kAngles;
}

// Not a silent test: an error field makes SokkiaErrorText beep and show its message. Test a field
// once, and stop at the first error so that the user gets one message per reply.
bool IsError(const std::string& field) {
    return SokkiaErrorText(field, nullptr) != 0;
}

int DecodeRaw(std::string_view text, CVisee& observation) {
    // The reply counts up to its first NUL and at most 128 bytes; find returns npos without a NUL,
    // and the minimum covers that too.
    const std::string_view body = text.substr(0, std::min<std::size_t>(text.find('\0'), 128));
    // Signs, points and control characters lie below '0' and are taken as a transmission error, a
    // trailing CR included. Letters pass, so that an 'E' field reaches the error test below.
    for (char c : body)
        if (c != ' ' && (c < '0' || c > 'z')) {
            LinkBeep(0);
            SlatevMsgText("%s", "Erreur de transmission");
            return 0;
        }
    const auto first = body.find(' ');
    const auto second = first == std::string_view::npos ? first : body.find(' ', first + 1);
    if (body.size() < 3 || second == std::string_view::npos) return 0;
    const std::string distance(body.substr(0, first));
    if (IsError(distance)) return 0;
    const std::string vertical(body.substr(first + 1, second - first - 1));
    const auto third = body.find(' ', second + 1);
    // The horizontal angle ends at a third blank or, without one, at the end of the body, npos
    // then serving as the length.
    const std::string horizontal(
        body.substr(second + 1, third == std::string_view::npos ? third : third - second - 1));
    observation.m_dDsp = ToDouble(distance) / (distance.size() == 8 ? 10000.0 : 1000.0);
    observation.m_dDz = ToDouble(vertical) / (vertical.size() == 8 ? 100000.0 : 10000.0);
    observation.m_dAz = ToDouble(horizontal) / (horizontal.size() == 8 ? 100000.0 : 10000.0);
    return FinishMeasurement(observation);
}

XFormat::Fields SplitAfter(std::string_view text, std::size_t skip) {
    XFormat::Fields fields;
    // A text no longer than skip is split as an empty view, because substr beyond the end throws.
    XFormat::SplitOnCommaOrTab(fields, text.size() > skip ? text.substr(skip) : std::string_view(), false);
    return fields;
}

// The fields after the five-character head are state, battery, horizontal angle, zenith and, for
// "*ST2", distance. "*ST2,5,3,100.0000,98.5000,12.345" sets the measuring flags, battery 3, angles
// 100 and 98.5 and distance 12.345, and returns kComplete. Values are stored as they are read, so
// a 0 returned for a later error field does not undo the earlier ones.
int DecodeState(std::string_view text, CVisee& observation, CRecepThreadInfo& link, XFieldDataView* view,
                bool withDistance) {
    // For an angle reply the stop command goes out before anything is checked, so even a short or
    // faulty reply is answered with it.
    if (!withDistance) SendStateStop(link);
    const XFormat::Fields fields = SplitAfter(text, 5);
    if (fields.size() < (withDistance ? 5u : 4u)) return 0;
    if (IsError(fields[0])) return 0;
    // State "5" alone counts as measuring; any other value clears both flags.
    SetMeasuring(link, fields[0] == "5");
    if (IsError(fields[1])) return 0;
    ReadBattery(fields[1], link, view);
    if (IsError(fields[2])) return 0;
    observation.m_dAz = ToDouble(fields[2]);
    if (IsError(fields[3])) return 0;
    observation.m_dDz = ToDouble(fields[3]);
    if (!withDistance) {
        Flag(observation, CVisee::kAnglesOnly);
        return fielddata::kAngles;
    }
    // A distance error ends the measurement with a stop command, except while ContinuActive is
    // set, when no stop is sent.
    if (IsError(fields[4])) {
        if (!link.ContinuActive) SendStateStop(link);
        return 0;
    }
    observation.m_dDsp = ToDouble(fields[4]);
    return FinishMeasurement(observation);
}

// Degrees, minutes and seconds packed as D...DMMSS, a decimal point after
// the degrees allowed; shorter than 6 characters reads as 0.
double PackedDmsToGon(const std::string& field) {
    if (field.size() < 6) return 0.0;
    std::string digits;
    for (char c : field)
        if (c != '.') digits += c;
    // Removing the points can shorten the field. Five digits are the least that leave one for the
    // degrees: "9.3000" becomes "93000", read as 9 degrees 30 minutes 00 seconds, 9.5 degrees or
    // 10.5556 gon.
    if (digits.size() < 5) return 0.0;
    const std::size_t n = digits.size();
    const double seconds = ToDouble(digits.substr(n - 2));
    const double minutes = ToDouble(digits.substr(n - 4, 2));
    const double degrees = ToDouble(digits.substr(0, n - 4));
    return (degrees + minutes / 60.0 + seconds / 3600.0) * kDegToGon;
}

// The result is in gon whatever the unit. For '2' the factor 0.05625 first makes degrees: 1600 *
// 0.05625 = 90 degrees, so 100 gon. An unknown unit gives 0.
double AngleOfUnit(char unit, const std::string& field) {
    switch (unit) {
    case '0':
        return PackedDmsToGon(field);
    case '1':
        return ToDouble(field);
    case '2':
        return ToDouble(field) * 0.05625 * kDegToGon;
    case '3':
        return ToDouble(field) * kDegToGon;
    default:
        return 0.0;
    }
}

// The four format characters tell how to read the distance, the angle unit, the origin of the
// vertical angle and the direction of the horizontal one. All values stay in locals until every
// error test has passed, so a reply that gives 0 leaves the observation as it was.
int DecodeEa(std::string_view text, CVisee& observation) {
    const XFormat::Fields fields = SplitAfter(text, 3);
    if (fields.size() < 7 || fields[0].size() != 4) return 0;
    const std::string& format = fields[0];
    if (IsError(fields[4])) return 0;
    double distance = ToDouble(fields[4]);
    // '1' drops the distance, so that FinishMeasurement reports angles only; '2' turns feet into
    // metres, 100 becoming 30.48.
    if (format[0] == '1')
        distance = 0.0;
    else if (format[0] == '2')
        distance *= 0.3048;
    if (IsError(fields[5]) || IsError(fields[6])) return 0;
    double zenith = AngleOfUnit(format[1], fields[5]);
    double horizontal = AngleOfUnit(format[1], fields[6]);
    // '1' is an angle counted up from the horizon: 10 gon becomes a zenith angle of 90. The
    // subtraction needs gon, hence its place after AngleOfUnit.
    if (format[2] == '1')
        zenith = 100.0 - zenith;
    else if (format[2] == '2' || format[2] == '3')
        LinkMessage(kMbIconInformation, "Format d'angle vertical non supporté");
    // '1' counts the horizontal angle the other way round: 100 becomes 300.
    if (format[3] == '1') horizontal = 400.0 - horizontal;
    XMath::Cadrer(zenith);
    XMath::Cadrer(horizontal);
    observation.m_dDsp = distance;
    observation.m_dDz = zenith;
    observation.m_dAz = horizontal;
    return FinishMeasurement(observation);
}

} // namespace

// Returns 0 when the field is no error, else its code: "E200" gives 200 and "Erreur de mesure:
// E200 pas de signal sur le prisme". With a message pointer the text goes to the caller instead of
// the screen, but the beep sounds either way.
std::int32_t SokkiaErrorText(std::string_view field, std::string* message) {
    if (field.empty() || field[0] != 'E') return 0;
    std::int32_t code = ToInt(field.substr(1));
    std::string text = "Erreur de mesure: " + std::string(field) + ErrorMeaning(code);
    LinkBeep(0);
    if (message)
        *message = std::move(text);
    else if (code == 200)
        SlatevMsgText("%s", text.c_str());
    else
        SlatevMsg("%s", text.c_str());
    // An 'E' whose number reads as 0 must still count as an error, so 1 stands in for it.
    return code == 0 ? 1 : code;
}

int DecodeSokkiaReply(CKestDoc&, std::string_view text, CVisee& observation, CRecepThreadInfo& link,
                      XFieldDataView* view) {
    // A digit in second place marks a raw measurement; the other heads have a letter there, so the
    // tests cannot overlap. "E200 0 0" also goes this way, and DecodeRaw reports its first field.
    if (text.size() >= 2 && text[1] >= '0' && text[1] <= '9') return DecodeRaw(text, observation);
    if (text.substr(0, 4) == "*ST1") return DecodeState(text, observation, link, view, false);
    if (text.substr(0, 4) == "*ST2") return DecodeState(text, observation, link, view, true);
    if (text.substr(0, 2) == "Ea") return DecodeEa(text, observation);
    return 0;
}

// Takes state and battery from a "*ST1" reply while DistanceMode is set and ignores its angles,
// although their fields must be present. The 1 returned means that the state was read, not that
// there is a measurement.
int DecodeSokkiaStateReply(CKestDoc&, std::string_view text, CRecepThreadInfo& link, XFieldDataView* view) {
    if (link.DistanceMode && text.substr(0, 4) == "*ST1") {
        SendStateStop(link);
        const XFormat::Fields fields = SplitAfter(text, 5);
        if (fields.size() < 4) return 0;
        if (IsError(fields[0])) return 0;
        SetMeasuring(link, fields[0] == "5");
        if (IsError(fields[1])) return 0;
        if (view) {
            view->SetInstrumentBattery(ToDouble(fields[1]));
            view->UpdateMesureStatus();
        }
        return 1;
    }
    // The instrument's refusal is reported to the user and still returns 0, like a line that is
    // not a state reply.
    if (text.substr(0, 4) == "!ERR") {
        LinkBeep(0);
        SlatevMsg("%s", GetString(33485).c_str());
    }
    return 0;
}
