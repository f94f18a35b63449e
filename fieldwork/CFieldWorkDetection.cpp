// The detection link's side of the drawing view: every received text of a
// locator becomes a detection placed at the locator's own GNSS position, at
// the instrument's or the antenna's last position, or at a fictive one; a
// sounder's text a depth; a gas tracker's text goes to its bar.
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/LatLonTransformation.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fielddata/LocatorLine.h"
#include "fielddata/SounderLine.h"
#include "fieldwork/GnssPreferencesDialog.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace {

using platform::text::Format;

// A locator text on a link with this protocol is still taken from the link and traced, then
// dropped before any decoding.
constexpr std::uint16_t kProtocolIgnored = 14;
// The test is strict: a position 1999 ms old still serves, one of 2000 ms does not.
constexpr std::uint64_t kPositionValidityMs = 2000;
constexpr std::uint64_t kBeepIntervalMs = 500;
constexpr int kGnssPreferencesDetector = 3;

// The static defaults give the returned reference something that outlives the call when there are
// no application services.
const XGeneralOptions& Options() {
    static const XGeneralOptions defaults;
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : defaults;
}

// Only an explicit Yes counts; any other result of the message reads as no.
bool Ask(const std::string& question) {
    return LinkMessage(kMbYesNo | kMbIconQuestion, question) == kIdYes;
}

// One time stamp for the whole program: a beep at most every 500 ms.
std::uint64_t g_lastBeep = 0;

} // namespace

void CFieldWork::OnDetectionOverflow() {
    ShowStatusPane("Liaison détecteur overflow");
}

void CFieldWork::OnDetectionError() {
    ShowStatusPane("Erreur liaison détecteur");
}

void CFieldWork::OnDetectionData() {
    CRecepThreadInfo& link = m_links.m_linkDetecteur;
    // A notification can arrive once the link's thread is gone; it is then dropped before the
    // link's text is touched.
    if (!m_links.m_pThreadDetecteur) return;
    // The text is taken under the link's lock, which is let go before any
    // question: the link thread goes on receiving meanwhile.
    std::string text;
    link.GetRecepText(text, true);
    // A question asked while a detection is handled can let the next notification in. Its text has
    // already been taken above, so it is reported as lost and not kept for later; handling it here
    // would nest a second detection inside the first.
    if (m_bDetectionData) {
        SlatevMsg("%s", "Perte");
        return;
    }
    m_bDetectionData = true;
    // The flag falls on every way out, the early returns below included. Left standing, it would
    // make every later text count as lost.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_bDetectionData};
    if (IsLinkTrace()) LinkReport("<< " + text + "\n");
    const std::string line(platform::text::Trim(text));
    switch (link.FormatFichier) {
    case links::kFamilyGasTracker:
        if (onGasTrackerData) onGasTrackerData(line);
        return;
    case links::kFamilySondeur: {
        if (line.empty()) return;
        // The reading starts as a copy of the link's sighting, so whatever the decoder does not
        // set keeps its last value. A line that does not decode leaves both the link's sighting
        // and the detection time as they were.
        CVisee reading;
        link.CopyVisee(reading);
        if (fielddata::DecodeSounderLine(line, reading) != 1) return;
        link.SetVisee(reading);
        m_nDetectionTicks = ticks();
        if (onSounderText) onSounderText(line);
        return;
    }
    case links::kFamilyDetection:
        break;
    default:
        return;
    }
    if (line.empty() || link.FluxProtocol == kProtocolIgnored) return;
    auto observation = std::make_unique<CVisee>();
    // m_detectorGnss goes into each decoding and is read again by FileGnssDetection for the fix
    // quality. A result other than 1 means that this line gives no detection to file.
    if (fielddata::DecodeLocatorLine(m_detectorGnss, line, *observation) != 1) return;
    // A detection that carries its own GNSS position is filed there, with a beep when it is
    // refused. Any other needs a place found for it, and FilePositionedDetection takes the
    // observation over.
    if (observation->IsGPS()) {
        if (!FileGnssDetection(observation)) LinkBeep(0);
        return;
    }
    FilePositionedDetection(std::move(observation));
}

// Converts longitude, latitude and height, in that order, to plane coordinates. The results go
// through locals, so a missing system or a failed conversion leaves the observation's coordinates
// unchanged and the caller can retry with another system.
bool CFieldWork::ConvertDetection(CVisee& o) {
    CAssociationEllipseProjection* system = m_fieldBook.m_pCoordinateSystem.get();
    double x = 0, y = 0, z = 0;
    if (!system || !system->GeographiqueWGS84ToPlanaire(o.m_dLongitude, o.m_dLatitude, o.m_dHauteur, x, y, z))
        return false;
    o.m_dXpt = x;
    o.m_dYpt = y;
    o.m_dZpt = z;
    return true;
}

namespace {

// The GNSS preferences until the document has a coordinate system; the
// settings then read again into the document's transformation.
bool ChooseCoordinateSystem(CKestDoc& doc, bool once) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocLinks& links = *LinksOf(&doc);
    // With once set there is a single pass, and a dialog that is not confirmed returns false even
    // if an earlier system is still in place: the caller asks for another one precisely because
    // that system failed.
    do {
        if (RunGnssPreferencesDialog(kGnssPreferencesDetector) == 1) {
            SetupLatLonTransformation(fieldBook);
            links.m_linkDetecteur.WritePilotFile();
        } else if (once) {
            return false;
        }
    } while (!fieldBook.m_pCoordinateSystem && !once);
    return fieldBook.m_pCoordinateSystem != nullptr;
}

} // namespace

// False means the detection was refused, and the caller beeps. The observation comes by reference
// because AddVisee may take it over at the end; until then every refusal leaves it with the
// caller.
bool CFieldWork::FileGnssDetection(std::unique_ptr<CVisee>& observation) {
    const XGeneralOptions& options = Options();
    CVisee& o = *observation;
    if (options.m_bBeepOnMessage && ticks) {
        const std::uint64_t now = ticks();
        // After a beep at 10000 ms, a detection at 10400 is silent and one at 10500 beeps again.
        if (now - g_lastBeep >= kBeepIntervalMs) {
            g_lastBeep = now;
            LinkBeep(0);
        }
    }
    if (!m_fieldBook.m_pCoordinateSystem) ChooseCoordinateSystem(m_doc, false);
    // The antenna constant is carried as the height and the separate constant is zeroed, so a sum
    // of the two counts it once.
    o.m_dHp = m_links.m_dCsteAntenne;
    o.m_dCsteAntenne = 0.0;
    // The locator's own fix decides, as its GNSS records report it.
    const int fix = m_detectorGnss.quality;
    if (fix <= 0) {
        LinkMessage(kMbIconInformation, "GPS en mode local");
        return false;
    }
    // The decimetric option skips both the filter and the question. Otherwise fixes 4 and 9 pass
    // unasked, 1 is named AUTO, 2 DGPS and any other FLOAT; a fix of 5 asks about FLOAT, and Yes
    // rejects the measurement.
    if (!options.m_bGpsDecimetrique) {
        if (!PassesGnssFilter(o)) return false;
        if (fix != 4 && fix != 9 &&
            Ask(Format("Mode de mesures %s, voulez-vous rejeter la mesure?", fix == 1   ? "AUTO"
                                                                             : fix == 2 ? "DGPS"
                                                                                        : "FLOAT")))
            return false;
    }
    if (!ConvertDetection(o)) {
        if (!Ask("Projection géodésique invalide, voulez-vous en choisir une autre?")) return false;
        if (!ChooseCoordinateSystem(m_doc, true) || !ConvertDetection(o)) return false;
    }
    // The station used last comes first. If none is remembered, or its name is no longer found,
    // the field book's last station serves.
    CStationVavo* station =
        m_strDetectionStation.empty() ? nullptr : m_fieldBook.FindStationByName(m_strDetectionStation);
    if (!station && m_fieldBook.GetStationCount() > 0)
        station = m_fieldBook.GetStation(m_fieldBook.GetStationCount() - 1);
    if (!station) {
        // The first detection of an empty site makes its station beside it.
        auto made = std::make_unique<CStationVavo>();
        made->m_strNumSt = "ST1";
        // Five centimetres on each axis keep the station about 7 cm from the point, so the two do
        // not coincide: a point at X 100.00 gives a station at X 100.05.
        made->m_dXst = o.m_dXpt + 0.05;
        made->m_dYst = o.m_dYpt + 0.05;
        made->m_dZst = o.m_dZpt;
        CStationVavo* kept = made.get();
        // AddStation receives the owning pointer, so the raw one is kept beforehand. If the
        // station was not added, that raw pointer must not be used, and ST1 is looked up by name
        // instead.
        if (m_fieldBook.AddStation(made, -1, false) != 1) kept = m_fieldBook.FindStationByName("ST1");
        station = kept;
        if (station) UpdateStationDrawing(*station);
    }
    if (!station) return false;
    m_strDetectionStation = station->m_strNumSt;
    o.m_strStation = station->m_strNumSt;
    if (o.m_strPoint.empty()) m_fieldBook.GetNextFreePointName(o.m_strPoint, true);
    // Read before AddVisee, which may take the observation; after that call only filed is used.
    const double additional = fielddata::LocatorAdditionalDistance(o);
    CVisee* filed = nullptr;
    const bool newEntry = m_fieldBook.AddVisee(observation, -1, 0, &filed) == 1;
    if (!filed) return true;
    if (onDetectionCodeStep) onDetectionCodeStep(*filed, newEntry, additional);
    UpdatePositionDisplay(true);
    if (onCaret) onCaret();
    return true;
}

void CFieldWork::FilePositionedDetection(std::unique_ptr<CVisee> observation) {
    const XGeneralOptions& options = Options();
    CRecepThreadInfo& link = m_links.m_linkDetecteur;
    CVisee& o = *observation;
    o.m_strPoint = std::string(platform::text::Trim(o.m_strPoint));
    const double depth = o.GetDetection().m_dProfondeur;
    // A depth under a hundredth of a millimetre counts as zero. The return comes before the
    // detection time is set, so an ignored reading does not refresh it.
    if (std::fabs(depth) < 0.00001 && options.m_bIgnorerProfondeurNulle) {
        LinkBeep(0);
        SlatevMsg("%s", "Acquisition d'une profondeur nulle, détection ignorée");
        return;
    }
    CVisee last;
    link.CopyVisee(last);
    last.CopyMeasurement(o);
    const std::uint64_t now = ticks ? ticks() : 0;
    m_nDetectionTicks = now;
    // The cast cuts towards zero: a depth of 1.239 m is spoken as 123.
    const int centimetres = static_cast<int>(depth * 100.0);
    // During a stake-out the depth is written on the staked sighting, and nothing new is added to
    // the field book.
    if (CVisee* staked = stakeOutObservation ? stakeOutObservation() : nullptr) {
        staked->SetDetection(o.GetDetection());
        staked->m_nDetectionBits = o.m_nDetectionBits;
        TextToSpeech(
            Format("Point %s Profondeur %d centimètres", staked->m_strPoint.c_str(), centimetres).c_str());
        link.SetVisee(last);
        if (onStakeOutDetection) onStakeOutDetection(*staked);
        return;
    }
    // Where the detection stands: the instrument's last sighting, the
    // antenna's last position, or a fictive place beside the last point.
    const bool instrumentFresh = m_links.m_pThreadInstrument && m_nLastMesureTicks != 0 &&
                                 now >= m_nLastMesureTicks && now - m_nLastMesureTicks < kPositionValidityMs;
    const bool antennaFresh = m_links.m_pThreadGpsAntenne && m_nAntennaTicks != 0 && now >= m_nAntennaTicks &&
                              now - m_nAntennaTicks < kPositionValidityMs;
    CVisee place;
    if (instrumentFresh) {
        place.CopyMeasurement(m_lastMesure);
        place.m_strStation = m_lastMesure.m_strStation;
        place.m_strPoint = m_lastMesure.m_strPoint;
    } else if (antennaFresh) {
        m_links.m_linkGpsAntenne.CopyVisee(place);
        place.m_nFlags |= CVisee::kLocalisee;
    } else {
        const std::size_t count = m_fieldBook.GetViseeCount();
        // The fictive place lies 5 m further in Y than the last sighting: after one at 1200, 5300
        // it is 1200, 5305. Only X and Y are given, and the flag below is set on this branch
        // alone.
        if (count > 0) {
            const CVisee* previous = m_fieldBook.GetViseeAt(count - 1);
            place.m_dXpt = previous->m_dXpt;
            place.m_dYpt = previous->m_dYpt + 5.0;
        } else {
            place.m_dXpt = 1000.0;
            place.m_dYpt = 5000.0;
        }
        place.m_nFlags |= CVisee::kKnownXY;
    }
    if (place.m_strPoint.empty()) m_fieldBook.GetNextFreePointName(place.m_strPoint, true);
    // Put aside because copying the place's measurement into the same observation comes next; the
    // detection and its bits are then written back over it.
    const CDetectionData detection = o.GetDetection();
    const std::int32_t bits = o.m_nDetectionBits;
    const double additional = fielddata::LocatorAdditionalDistance(o);
    // The new observation: the place's measured part with the detection.
    o.CopyMeasurement(place);
    o.SetDetection(detection);
    o.m_nDetectionBits = bits;
    o.m_strPoint = place.m_strPoint;
    // The station remembered from GNSS detections goes before the one that came with the place.
    o.m_strStation = !m_strDetectionStation.empty() ? m_strDetectionStation : place.m_strStation;
    link.SetVisee(o);
    TextToSpeech(Format("Point %s Profondeur %d", o.m_strPoint.c_str(), centimetres).c_str());
    CVisee* filed = nullptr;
    const bool newEntry = m_fieldBook.AddVisee(observation, -1, 0, &filed) == 1;
    if (filed && onDetectionCodeStep) onDetectionCodeStep(*filed, newEntry, additional);
    m_fieldBook.UpdateAllViews(nullptr, 13);
    if (m_links.m_pThreadInstrument && link.FluxProtocol != kProtocolIgnored && onDetectionTimer) {
        // A delay of 3 starts the timer with 3000; zero or less gives 100.
        const int delay = options.m_wDetectionDelai;
        onDetectionTimer(delay > 0 ? delay * 1000 : 100);
    }
}
