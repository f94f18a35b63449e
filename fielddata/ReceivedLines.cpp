// The received-line dispatcher: one text of the main link, decoded by the
// link's device family.
#include "fielddata/ReceivedLines.h"

#include "fielddata/CompanionMessages.h"
#include "fielddata/GnssLineDecoder.h"
#include "fielddata/ReceivedLinesSupport.h"
#include "fielddata/SmallReplies.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CommandTemplate.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkView.h"
#include "platform/system/WindowPost.h"
#include "platform/text/Text.h"
#include "settings/XFormat.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

namespace fielddata::detail {

double ToDouble(std::string_view field) {
    return platform::text::ToDouble(field);
}

std::int32_t ToInt(std::string_view field) {
    return static_cast<std::int32_t>(std::clamp<long>(platform::text::ToLong(field), INT32_MIN, INT32_MAX));
}

} // namespace fielddata::detail

namespace {

using namespace fielddata;

enum Family : std::uint16_t {
    kGeotronics = 0,
    kSokkia = 1,
    kLeica = 2,
    kTopcon = 3,
    kZeiss = 4,
    kZeissR4 = 5,
    kZeissR5 = 6,
    kNikon = 7,
    kGps = 10,
    kPentax = 11,
    kTsm = 12,
    kGeofennel = 17,
    kPendrake = 18,
    kStonex = 20,
};
constexpr char kEtx = 0x03;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr std::size_t kLongestFrame = 135;
constexpr std::uint32_t kBatteryMessage = platform::kWmUser + 0x19;
constexpr unsigned int kSoundWarning = 0x30;

std::mutex g_decodersMutex;
std::map<int, FamilyDecoder>& Decoders() {
    static std::map<int, FamilyDecoder> decoders;
    return decoders;
}

int RunFamilyDecoder(int family, CKestDoc& doc, const std::string& text, CStationVavo& station,
                     CVisee& observation, CRecepThreadInfo& link) {
    FamilyDecoder decoder;
    {
        std::lock_guard lock(g_decodersMutex);
        const auto found = Decoders().find(family);
        if (found != Decoders().end()) decoder = found->second;
    }
    return decoder ? decoder(doc, text, station, observation, link) : 0;
}

bool IsMeasurement(int result) {
    return (result & kAngles) == kAngles;
}

// Measurement, station or nothing, for the families whose decoders answer
// with the common bits.
int FromBits(int result) {
    if (IsMeasurement(result)) return kMeasurement;
    if (result & kStationLine) return kStation;
    return kNothing;
}

void TidyMeasurement(CVisee& observation) {
    observation.m_strPoint = std::string(platform::text::Trim(observation.m_strPoint));
    observation.ComputeDh();
}

XFieldDataView* ViewOf(CRecepThreadInfo& link) {
    return dynamic_cast<XFieldDataView*>(link.pCadView.load());
}

int Geotronics(CKestDoc& doc, const std::string& line, CStationVavo& station, CVisee& observation) {
    const int result = DecodeLabelObservation(line, observation);
    if (IsMeasurement(result) || (result & (kPlane | kHeight)) == (kPlane | kHeight)) {
        if (!(result & kPointName)) doc.GetNextFreePointName(observation.m_strPoint, true);
        return kMeasurement;
    }
    return DecodeLabelStation(line, station) & kStationLine ? kStation : kNothing;
}

int Leica(CKestDoc& doc, const std::string& line, CStationVavo& station, CVisee& observation,
          CRecepThreadInfo& link) {
    if (line.empty()) return kNothing;
    if (line[0] == '?') {
        LinkBeep(0);
        return kNothing;
    }
    if (line.size() >= 9 && line[0] == '0' && line[4] == '/') {
        const bool measuring = line.compare(0, 9, "0177/0001") == 0;
        link.MeasureReady = measuring ? 1 : 0;
        link.TargetLocked = measuring ? 1 : 0;
        return kNothing;
    }
    return FromBits(RunFamilyDecoder(kLeica, doc, line, station, observation, link));
}

int Sokkia(CKestDoc& doc, std::string& line, CVisee& observation, CRecepThreadInfo& link) {
    for (char& c : line)
        if (c == '\n' || c == '\t' || c == '\r') c = '\0';
    const std::string_view text = std::string_view(line).substr(0, line.find('\0'));
    const int result = DecodeSokkiaReply(doc, text, observation, link, ViewOf(link));
    TidyMeasurement(observation);
    return IsMeasurement(result) ? kMeasurement : kNothing;
}

// Frames ended by ETX, each with the three digits of its block check before
// the ETX; a frame whose check fails is dropped without a word.
int TopconFrames(CKestDoc& doc, const std::string& text, CStationVavo& station, CVisee& observation,
                 CRecepThreadInfo& link) {
    int result = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kEtx) continue;
        if (i - start > 3 && i - start + 1 < kLongestFrame) {
            const std::string_view body(text.data() + start, i - start);
            const std::string_view digits = body.substr(body.size() - 3);
            const std::string_view data = body.substr(0, body.size() - 3);
            const bool decimal = digits.find_first_not_of("0123456789") == std::string_view::npos;
            if (decimal && ComputeBCC(data, links::kFamilyTopcon) == digits) {
                result = RunFamilyDecoder(kTopcon, doc, " " + std::string(data), station, observation, link);
                if (IsMeasurement(result) || (result & kStationLine)) break;
            }
        }
        std::size_t next = i + 1;
        while (next < text.size() && (text[next] == '\n' || text[next] == '\r'))
            ++next;
        start = next;
        i = next - 1;
    }
    return FromBits(result);
}

// The "@" replies of an LN100; false when a command was refused, which ends
// the dispatch.
bool Ln100Replies(const std::string& text, CRecepThreadInfo& link) {
    std::size_t start = 0;
    for (;;) {
        const auto cr = text.find('\r', start);
        const std::string_view piece(text.data() + start,
                                     (cr == std::string::npos ? text.size() : cr) - start);
        XFormat::Fields fields;
        XFormat::SplitOnByte(fields, piece, ',', true);
        if (fields.size() >= 2 && fields[0].compare(0, 1, "@") == 0) {
            const std::string& name = fields[0];
            const char lead = fields[1].empty() ? '\0' : fields[1][0];
            if (lead == kAck) {
                if (name == "@IWCCS") {
                    link.SendCommandStr("@MFILD,2,2,#BCC#0xDH");
                    link.SendCommandStr("@MBATT,#BCC#0xDH");
                }
            } else if (lead == kNak) {
                SlatevMsg("Erreur sur commande: %s", name.c_str());
                return false;
            } else if (name == "@MBATT") {
                static const int kLevels[] = {0, 0, 5, 10, 50, 90};
                const std::int32_t reading = detail::ToInt(fields[1]);
                if (reading >= 0 && reading <= 5) {
                    link.InstrumentBattery = static_cast<std::uint32_t>(kLevels[reading]);
                    if (reading <= 1) SlatevMsgEx(kSoundWarning, "%s", "Batterie faible");
                }
                platform::PostToWindow(link.hNotifyWnd, kBatteryMessage);
            } else if (name == "@ONUMB" && fields.size() >= 9) {
                static const char* const kLabels[] = {"Modèle:\t",        "N° série:\t",    "Version DCPU:\t",
                                                      "Version EDM:\t",   "Version MD:\t",  "Version TIPU:\t",
                                                      "Version SLCPU:\t", "Version FPGA:\t"};
                for (std::size_t i = 0; i < 8; ++i)
                    link.InfoLines.push_back(kLabels[i] + fields[i + 1]);
            } else if (name == "@OCOND") {
                // A short reply gives the lines of the fields it has.
                static const char* const kLabels[] = {"Status DCPU:\t", "Status EDM:\t", "Status MD:\t",
                                                      "Status TIPU:\t", "Status SLCPU:\t"};
                for (std::size_t i = 0; i < 5 && i + 1 < fields.size(); ++i)
                    link.InfoLines.push_back(kLabels[i] + fields[i + 1]);
            }
        }
        if (cr == std::string::npos) return true;
        start = cr + 1;
    }
}

int Topcon(CKestDoc& doc, const std::string& line, CStationVavo& station, CVisee& observation,
           CRecepThreadInfo& link) {
    if (link.FluxProtocol != links::kProtocolLn100 && link.FluxProtocol != links::kProtocolSocket)
        return TopconFrames(doc, line, station, observation, link);
    if (line.size() < 2) return kNothing;
    if (link.FluxProtocol == links::kProtocolLn100 && !Ln100Replies(line, link)) return kNothing;
    return FromBits(RunFamilyDecoder(kTopcon, doc, line, station, observation, link));
}

int Decode(CKestDoc& doc, std::string& line, CStationVavo& station, CVisee& observation,
           CRecepThreadInfo& link) {
    const std::uint16_t family = link.FormatFichier;
    switch (family) {
    case kGeotronics:
        return Geotronics(doc, line, station, observation);
    case kTsm: {
        const int result = RunFamilyDecoder(family, doc, line, station, observation, link);
        return IsMeasurement(result) || (result && link.IsGPS()) ? kMeasurement : kNothing;
    }
    case kLeica:
        return Leica(doc, line, station, observation, link);
    case kZeiss:
    case kZeissR4:
    case kZeissR5:
    case kNikon:
        return line.empty() ? kNothing
                            : FromBits(RunFamilyDecoder(family, doc, line, station, observation, link));
    case kGeofennel:
        return line.empty() ? kNothing : FromBits(DecodeShortRecord(line, observation));
    case kSokkia:
    case kStonex:
        return Sokkia(doc, line, observation, link);
    case kTopcon:
        return Topcon(doc, line, station, observation, link);
    case kGps:
    case kPendrake:
    case kPentax: {
        if (!RunFamilyDecoder(family, doc, line, station, observation, link)) return kNothing;
        if (family == kPendrake) doc.m_bCompanionMeasure = true;
        TidyMeasurement(observation);
        return kMeasurement;
    }
    default:
        LinkMessage(kMbIconInformation, line);
        return kNothing;
    }
}

} // namespace

namespace fielddata {

void SetFamilyDecoder(int family, FamilyDecoder decoder) {
    std::lock_guard lock(g_decodersMutex);
    if (decoder)
        Decoders()[family] = std::move(decoder);
    else
        Decoders().erase(family);
}

void InstallReceivedLineDecoders() {
    CKestDoc::SetLineDispatcher(
        [](CKestDoc& doc, const std::string& text, CStationVavo& station, CVisee& observation,
           CRecepThreadInfo& link) { return DispatchReceivedLine(doc, text, station, observation, link); });
    SetInstrumentErrorDecoder(
        [](const std::string& item, std::string* text) { return SokkiaErrorText(item, text); });
    SetFamilyDecoder(kGps,
                     [](CKestDoc& doc, const std::string& text, CStationVavo&, CVisee& observation,
                        CRecepThreadInfo& link) { return DecodeGPSLine(doc, text, &observation, &link); });
    SetFamilyDecoder(kPendrake, [](CKestDoc& doc, const std::string& text, CStationVavo&, CVisee& observation,
                                   CRecepThreadInfo& link) {
        auto* view = dynamic_cast<XCompanionView*>(link.pCadView.load());
        return DecodeCompanionMessage(doc, text, observation, link, view);
    });
    InstallSmallReplyDecoders();
}

} // namespace fielddata

int DispatchReceivedLine(CKestDoc& doc, std::string line, CStationVavo& station, CVisee& observation,
                         CRecepThreadInfo& link) {
    const int result = Decode(doc, line, station, observation, link);
    if (result == kMeasurement && observation.m_dDsp > 0.00001) {
        const double k = (doc.m_header.m_nCorrections & 0x4) ? doc.m_header.m_dConstantePrisme : 0.0;
        observation.m_dDsp += k;
        observation.m_dDh += k;
        observation.m_dCstePrisme = k;
    }
    return result;
}
