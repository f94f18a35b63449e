// The small total-station replies and the live forwarders to the record
// readers of the field books.
#include "fielddata/SmallReplies.h"

#include "fielddata/FieldBookReaders.h"
#include "fielddata/ReceivedLines.h"
#include "fielddata/ReceivedLinesSupport.h"

#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fielddata {

namespace {

using detail::ToDouble;

constexpr char kSoh = 0x01;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr std::uint32_t kBatteryLevelText = 53093;
// Age in milliseconds from which a stored vertical angle no longer completes a horizontal one.
constexpr std::uint64_t kAngleValidityMs = 2000;

// The decoded sight of a record reader, taken by the dispatcher's one: the
// readers make their own observation in live mode.
void Take(CVisee& into, const CVisee& from) {
    into.m_strStation = from.m_strStation;
    into.m_strPoint = from.m_strPoint;
    into.m_strCode = from.m_strCode;
    into.CopyMeasurement(from);
}

// Flags 3 and 5 exclude each other: this and MarkComplete clear one while setting the other, so an
// observation reused for the next line does not keep the state of the previous one.
void MarkAnglesOnly(CVisee& v) {
    v.Set(5, false);
    v.Set(3, true);
}

void MarkComplete(CVisee& v) {
    v.Set(3, false);
    v.Set(5, true);
}

// A number of the payload from pos up to end (or the payload's end).
double NumberAt(std::string_view payload, std::size_t pos, std::size_t end = std::string_view::npos) {
    // A start past the end reads as 0; without this test substr would throw on a payload cut
    // short.
    if (pos >= payload.size()) return 0;
    return ToDouble(payload.substr(pos, end == std::string_view::npos ? end : end - pos));
}

// One state serves the live calls, because the vertical angle and the horizontal angle it
// completes come in separate lines.
XNikonAngles& SharedNikonAngles() {
    static XNikonAngles angles;
    return angles;
}

} // namespace

int DecodeLeicaReply(CKestDoc& doc, std::string_view line, CStationVavo& station, CVisee& observation) {
    if (line.empty() || line[0] == '?' || line[0] == '@') return 0;
    CStationVavo* target = &station;
    std::unique_ptr<CVisee> visee;
    double prismHeight = 0.0;
    // The reader may return without making a sight; the observation then keeps its content and the
    // result still goes back as it is.
    const int result = DecodeGsiLine(doc, line, target, visee, prismHeight, false);
    if (visee) Take(observation, *visee);
    return result;
}

int DecodeTopconReply(CKestDoc& doc, std::string_view line, CStationVavo& station, CVisee& observation) {
    if (line.size() < 2) return 0;
    static constexpr std::string_view kKinds = "'(*/<?QRU";
    // The second character tells the record kind. Any kind outside this list is dropped before the
    // reader can change the state kept between lines.
    if (kKinds.find(line[1]) == std::string_view::npos) return 0;
    // The pending offset and the last target height reach the next lines,
    // as the instrument sends a point and its measurement apart.
    static XGtsState state;
    CStationVavo* target = &station;
    CVisee* visee = &observation;
    return DecodeGtsRecord(doc, line, target, visee, state, false);
}

int DecodeTopconBlock(CKestDoc& doc, std::string_view line, CVisee& observation) {
    return DecodeMfildRecord(doc, line, observation, 0);
}

int DecodeZeissReply(CKestDoc& doc, std::string_view line, CVisee& observation) {
    // The state is new for each line, so nothing carries over from one line to the next, unlike
    // the Topcon state above.
    XRecState state;
    const int result = DecodeRecLine(doc, line, state, false);
    if (result < 0 || !state.visee) return 0;
    // The pending observation is emptied here so that no earlier measurement or name remains in
    // it, and the caller is told that nothing came.
    if (result & kStationLine) {
        // The station line keeps no sight.
        observation.InitMesures();
        observation.m_strPoint.clear();
        observation.m_strCode.clear();
        observation.m_strStation.clear();
        return 0;
    }
    Take(observation, *state.visee);
    // A name-only result of 1 becomes 1 | 6 | 8 = 15 when zenith and distance are both non-zero. A
    // zero value counts as not given and adds no bit.
    int bits = result;
    // The reader tells only the point name; the dispatcher takes a line as a
    // measurement by its angle bits, which the sight's values give.
    if (state.valueCount > 0 && observation.m_dDz != 0.0) bits |= kAngles;
    if (state.valueCount > 0 && observation.m_dDsp != 0.0) bits |= kDistance;
    return bits;
}

int DecodeNikonReply(std::string_view line, CVisee& observation) {
    return DecodeNikonReply(line, observation, SharedNikonAngles(), platform::TickCount());
}

// The frame has SOH at 0, STX at 3 and its payload from 4 up to the last ETX. A " SD" payload is a
// whole measurement, whereas " VA" is only stored in angles and waits for the " HA" that completes
// it. The caller supplies the state and the time in milliseconds, so both must come from the same
// clock across calls.
int DecodeNikonReply(std::string_view line, CVisee& observation, XNikonAngles& angles, std::uint64_t now) {
    // The first call starts the clock of the vertical angle, whichever
    // thread makes it.
    if (&angles == &SharedNikonAngles()) {
        static std::once_flag once;
        // The tick is set once and not on each call: renewing it every time would keep the age at
        // zero and an old vertical angle would never expire.
        std::call_once(once, [&angles, now] {
            angles.tick = now;
            angles.started = true;
        });
    } else if (!angles.started) {
        angles.tick = now;
        angles.started = true;
    }
    if (line.size() < 5 || line[0] != kSoh || line[3] != kStx) return 0;
    // Searching from the end drops whatever follows the last ETX; a position of 4 or less means an
    // empty payload.
    const std::size_t etx = line.rfind(kEtx);
    if (etx == std::string_view::npos || etx <= 4) return 0;
    const std::string_view payload = line.substr(4, etx - 4);
    if (payload.size() < 3) return 0;
    const std::string_view tag = payload.substr(0, 3);
    if (tag == " SD") {
        // The minimum of 28 makes index 27 readable. The letters at 15 and 27 confirm the column
        // layout before any number is taken from it.
        if (payload.size() < 28 || payload[15] != 'A' || payload[27] != 'V') return 0;
        // The fields are whole numbers with implied decimals: 1234567 gives a distance of
        // 123.4567, and 10000000 gives an angle of 100.
        observation.m_dDsp = NumberAt(payload, 4, 14) / 10000;
        observation.m_dAz = NumberAt(payload, 17, 27) / 100000;
        observation.m_dDz = NumberAt(payload, 30) / 100000;
        if (observation.m_dDsp == 0.0) {
            MarkAnglesOnly(observation);
            return kAngles;
        }
        MarkComplete(observation);
        return kComplete;
    }
    if (tag == " VA") {
        angles.verticalAngle = NumberAt(payload, 4) / 100000;
        angles.tick = now;
        return 0;
    }
    if (tag == " HA") {
        // A vertical angle stored at tick 5000 serves a horizontal one at 6999 but not at 7000. A
        // stored tick later than now is refused too, before the unsigned subtraction could wrap.
        if (now < angles.tick || now - angles.tick >= kAngleValidityMs) return 0;
        // The distance is reset because the observation may still hold the one of an earlier line.
        observation.m_dDsp = 0;
        observation.m_dDz = angles.verticalAngle;
        observation.m_dAz = NumberAt(payload, 4) / 100000;
        MarkAnglesOnly(observation);
        return kAngles;
    }
    if (tag == "BAT") {
        // The byte's own value is shown, not a digit parsed from text: a byte of 0x32 is passed on
        // as 50.
        if (payload.size() > 4)
            SlatevMsg(GetFormatString(kBatteryLevelText).c_str(),
                      static_cast<int>(static_cast<signed char>(payload[4])));
        return 0;
    }
    return 0;
}

int DecodePentaxReply(std::string_view text, CVisee& observation) {
    std::string line(text);
    // "123.45.67" reads as 123.4567: the seconds move next to the minutes.
    auto joinSeconds = [&line](std::size_t from) {
        const std::size_t dot = line.find('.', from);
        if (dot == std::string::npos || dot + 5 >= line.size() || line[dot + 3] != '.') return;
        // With the first dot at 3, the 6 and 7 move to positions 6 and 7 and a blank takes
        // position 8. The length is unchanged, which the marker positions found beforehand rely
        // on.
        line[dot + 3] = line[dot + 4];
        line[dot + 4] = line[dot + 5];
        line[dot + 5] = ' ';
    };
    const std::size_t h = line.find("HHG");
    const std::size_t v = line.find("VVG");
    const std::size_t s = line.find("SLM");
    if (h != std::string::npos) {
        joinSeconds(h + 3);
        observation.m_dAz = ToDouble(std::string_view(line).substr(h + 3));
    }
    if (v != std::string::npos) {
        joinSeconds(v + 3);
        observation.m_dDz = ToDouble(std::string_view(line).substr(v + 3));
    }
    if (s != std::string::npos) observation.m_dDsp = ToDouble(std::string_view(line).substr(s + 3));
    // Both angles are needed for a result; a line with a distance alone still stores it but
    // returns 0.
    return h != std::string::npos && v != std::string::npos ? 1 : 0;
}

int DecodeMfildRecord(CKestDoc& doc, std::string_view line, CVisee& observation, int /*flag*/) {
    XDocLinks& links = *LinksOf(&doc);
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // Empty items are kept, so the fixed indexes used below hold even when a field in the
        // middle is blank.
        items.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (items.size() < 2 || items[0].empty() || items[0][0] != '@' || items[0] != "@MFILD" ||
        items.size() < 11)
        return 0;
    CRecepThreadInfo& link = links.m_linkInstrument;
    // An empty distance, or one starting with 'E', marks the main link as neither ready nor
    // locked. The angles are still decoded, and the zero distance makes the result angles only.
    const bool measured = !items[1].empty() && items[1][0] != 'E';
    link.MeasureReady = measured ? 1 : 0;
    link.TargetLocked = measured ? 1 : 0;
    observation.m_dDsp = measured ? ToDouble(items[1]) : 0.0;
    // Angles come as fractions of a full circle and are stored in grades: 0.25 becomes 100.
    observation.m_dDz = ToDouble(items[2]) * 400;
    observation.m_dAz = ToDouble(items[3]) * 400;
    static int outOfTolerance = 0;
    if (ToDouble(items[7]) != 1.0) {
        // The count lasts across calls: the message starts at the seventh record in a row whose
        // item 7 is not 1, and one good record starts it again from zero.
        if (++outOfTolerance > 6) SlatevMsg("%s", "Compensateur hors tolérances");
    } else {
        outOfTolerance = 0;
    }
    if (ToDouble(items[5]) == 3.0) SlatevMsg("%s", "Recherche...");
    if (observation.m_dDsp == 0.0) {
        MarkAnglesOnly(observation);
        return kAngles;
    }
    MarkComplete(observation);
    return kComplete;
}

void InstallSmallReplyDecoders() {
    SetFamilyDecoder(links::kFamilyLeica,
                     [](CKestDoc& doc, const std::string& text, CStationVavo& station, CVisee& observation,
                        CRecepThreadInfo&) { return DecodeLeicaReply(doc, text, station, observation); });
    SetFamilyDecoder(links::kFamilyTopcon, [](CKestDoc& doc, const std::string& text, CStationVavo& station,
                                              CVisee& observation, CRecepThreadInfo& link) {
        // The protocol is tested for each text rather than at installation, so a link that changes
        // protocol gets the right decoder without installing again.
        if (link.FluxProtocol == links::kProtocolLn100 || link.FluxProtocol == links::kProtocolSocket)
            return DecodeTopconBlock(doc, text, observation);
        return DecodeTopconReply(doc, text, station, observation);
    });
    // These three families share one decoder, which is not given the station.
    for (int family : {4, 5, 6})
        SetFamilyDecoder(family,
                         [](CKestDoc& doc, const std::string& text, CStationVavo&, CVisee& observation,
                            CRecepThreadInfo&) { return DecodeZeissReply(doc, text, observation); });
    SetFamilyDecoder(links::kFamilyNikon,
                     [](CKestDoc&, const std::string& text, CStationVavo&, CVisee& observation,
                        CRecepThreadInfo&) { return DecodeNikonReply(text, observation); });
    SetFamilyDecoder(11, [](CKestDoc&, const std::string& text, CStationVavo&, CVisee& observation,
                            CRecepThreadInfo&) { return DecodePentaxReply(text, observation); });
}

} // namespace fielddata
