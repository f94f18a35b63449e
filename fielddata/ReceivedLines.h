// The decoding of one text the main instrument link received: the decoder of
// the link's device family fills the pending observation or station, the
// instrument replies that are no measurement (acknowledgements, battery,
// instrument information, block-checked frames) are handled on the way, and
// the caller learns whether a station, a measurement or nothing came.
//
// Every function here runs on the interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CKestDoc;
class CRecepThreadInfo;
class CStationVavo;
class CVisee;

// What the decoders need of the drawing view that drives the main link; the
// view implements it beside the link's own view interface.
class XFieldDataView {
public:
    virtual ~XFieldDataView() = default;
    // The instrument's battery as its state replies give it.
    virtual void SetInstrumentBattery(double value) = 0;
    // The measure pane shows the link's state again.
    virtual void UpdateMesureStatus() {}
};

// Bits of a decoder's result.
namespace fielddata {
inline constexpr int kPointName = 0x01; // also: a GNSS position
inline constexpr int kHorizontal = 0x02;
inline constexpr int kVertical = 0x04;
inline constexpr int kDistance = 0x08;
inline constexpr int kPlane = 0x10;
inline constexpr int kHeight = 0x20;
inline constexpr int kStationLine = 0x40;
inline constexpr int kAngles = kHorizontal | kVertical;
inline constexpr int kComplete = kAngles | kDistance;
// The dispatcher's result.
enum { kNothing = 0, kStation = 1, kMeasurement = 2 };

// The decoders of the families whose readers live elsewhere (GNSS sentences,
// the small total-station replies, the companion program's messages): until
// one is installed for a family, its lines decode as nothing. A decoder
// fills the observation, or the station for a station line (bit 0x40).
using FamilyDecoder = std::function<int(CKestDoc& doc, const std::string& text, CStationVavo& station,
                                        CVisee& observation, CRecepThreadInfo& link)>;
void SetFamilyDecoder(int family, FamilyDecoder decoder);

// Installs the dispatcher as the document's line dispatcher, the
// instrument-error decoder as the links' one, and the decoders of the GNSS,
// companion, Leica, Topcon, Zeiss, Nikon and Pentax families.
void InstallReceivedLineDecoders();
} // namespace fielddata

// The document's single entry for one received text; the main link's family
// picks the decoder. 0 nothing, 1 a station decoded into station, 2 a
// measurement decoded into observation (with the document's prism constant
// applied to its distances).
int DispatchReceivedLine(CKestDoc& doc, std::string line, CStationVavo& station, CVisee& observation,
                         CRecepThreadInfo& link);

// --- SOKKIA and STONEX replies ---

// An instrument error field ("E" and its code): 0 when the field is none,
// else the code (1 when it reads as 0). The message, "Erreur de mesure: "
// with the field and the code's meaning, goes to message when given, else to
// the status text.
std::int32_t SokkiaErrorText(std::string_view field, std::string* message);
// A measurement reply into the observation: 0, 6 (angles) or 14 (angles and
// distance). Without a view the battery is not read.
int DecodeSokkiaReply(CKestDoc& doc, std::string_view text, CVisee& observation, CRecepThreadInfo& link,
                      XFieldDataView* view);
// A state reply while the link measures distances: 1 when one was decoded.
int DecodeSokkiaStateReply(CKestDoc& doc, std::string_view text, CRecepThreadInfo& link,
                           XFieldDataView* view);

// --- Label lines ("5=1001 7=123.4567 ...") and three-field records ---

// The result bits, or 0 when the line began with a message number.
int DecodeLabelObservation(std::string_view line, CVisee& observation);
// 64 when the line named a station.
int DecodeLabelStation(std::string_view line, CStationVavo& station);
// A GEOFENNEL record "distance zenith horizontal": 14, 6 or 0.
int DecodeShortRecord(std::string_view line, CVisee& observation);
