/*
 * Turns a station being edited into the one the following sights are measured from, by total
 * station set-up, resection or GNSS pivot. The free functions work on a station that need not yet
 * belong to the field book: they place it, name it, copy known bits and choose the guidance text.
 * CStationSetup drives them: it builds the station, loops on the dialog while points are picked,
 * then files the station and makes it current. With RELEVEMENT the mode becomes kModeResection,
 * and OnResectionSight moves accepted sights from the field book into m_resection until there are
 * enough to compute. Dialogs are reached through optional callbacks, tested before use.
 */
#include "fieldwork/CStationSetup.h"

#include "compute/CStationVavo.h"
#include "document/ToleranceChecks.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CInstrumentStatus.h"
#include "fieldwork/CResection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>

using platform::text::Format;

namespace {

constexpr std::uint16_t kKnownXY = CStationVavo::kKnownXY;
constexpr std::uint16_t kKnownZ = CStationVavo::kKnownZ;
constexpr std::uint16_t kKnownV0 = CStationVavo::kKnownV0;

// Without application services a static default object is returned, so the reference stays valid
// for the caller in both cases.
const XGeneralOptions& Options() {
    static const XGeneralOptions defaults{};
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : defaults;
}

// Translates a mask into the bit number that Set expects. The mask must have exactly one bit:
// 0x0004 sets bit 2, while a mask of two bits matches no turn of the loop and changes nothing.
void SetFlag(CStationVavo& station, std::uint16_t mask, bool on) {
    for (int bit = 0; bit < 16; ++bit)
        if (mask == (1u << bit)) station.Set(bit, on);
}

void ClearGeoPosition(CStationVavo& station) {
    station.m_dLatitudeSt = station.m_dLongitudeSt = station.m_dHauteurSt = 0.0;
    station.m_nLatitudeTag = station.m_nLongitudeTag = 0;
}

// The other station of the document bearing the name.
CStationVavo* OtherStation(const XDocFieldBook& fieldBook, const CStationVavo& station,
                           const std::string& name) {
    // A station already in the field book, such as the current one, would find itself by name;
    // that match counts as no other station.
    CStationVavo* s = fieldBook.FindStationByName(name);
    return s == &station ? nullptr : s;
}

// The resume suffix: "R" or "r" and digits after at least one character.
bool HasResumeSuffix(const std::string& name) {
    // i stops just after the last non-digit. "S2R1" gives i = 3 with 'R' before it, so it is a
    // resumed name; "S2R" has no digits, and "R1" stops at i = 1, leaving nothing in front of the
    // R.
    std::size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9')
        --i;
    return i < name.size() && i >= 2 && (name[i - 1] == 'R' || name[i - 1] == 'r');
}

} // namespace

bool HasGeoPosition(const CStationVavo& station) {
    return station.HasPreciseGnssPosition();
}

// An explicit REPRISE wins. When it names no other station the search falls through to the name
// itself, so a stale REPRISE does not hide a valid suffix.
CStationVavo* FindResumedStation(const XDocFieldBook& doc, const CStationVavo& station) {
    if (!station.m_strReprise.empty())
        if (CStationVavo* s = OtherStation(doc, station, station.m_strReprise)) return s;
    // Without the suffix the name is not treated as a resumption, even if GetBaseName could derive
    // something from it.
    if (!HasResumeSuffix(station.m_strNumSt)) return nullptr;
    std::string base;
    station.GetBaseName(base);
    return base.empty() ? nullptr : OtherStation(doc, station, base);
}

bool IsKnownInPosition(const CStationVavo& station) {
    if ((station.m_nFlags & kKnownXY) || HasGeoPosition(station)) return true;
    // A station without a document, or with one that is not a field book, yields null here and
    // counts as not resumed.
    const auto* doc = dynamic_cast<const XDocFieldBook*>(station.GetDocument());
    return doc && FindResumedStation(*doc, station);
}

void InitNewStation(CKestDoc& doc, CStationVavo& station, bool rename, const XAntennaFix& antenna) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    // An X below 0.00001 counts as not yet placed and takes the default position, with V0 back to
    // 0. Otherwise the station's coordinates and V0 stand until a better position is found below.
    if (station.m_dXst < 0.00001) {
        station.m_dXst = 1000.0;
        station.m_dYst = 5000.0;
        station.m_dZst = 100.0;
        station.m_dV0 = 0.0;
    }
    ClearGeoPosition(station);
    // The antenna's position needs both a valid fix and a coordinate system in the field book;
    // lacking either, the station goes to the centre of the existing work.
    if (!fieldBook.GetCoordinateSystem() || !antenna.valid) {
        const auto e = drawing.GetExtents(false);
        double box[4] = {e[0], e[1], e[2], e[3]};
        // Extents of four zeros are taken as an empty drawing, and the sights then supply the box.
        bool found = box[0] != 0.0 || box[1] != 0.0 || box[2] != 0.0 || box[3] != 0.0;
        if (!found) {
            for (const CVisee* v : fieldBook.m_arrVisees.Items()) {
                // The first sight seeds the box, so that the origin is not drawn into it. Sights
                // at (10, 20) and (30, 60) give the box 10, 20, 30, 60 and the centre (20, 40).
                if (!found) {
                    box[0] = box[2] = v->m_dXpt;
                    box[1] = box[3] = v->m_dYpt;
                    found = true;
                    continue;
                }
                box[0] = std::min(box[0], v->m_dXpt);
                box[1] = std::min(box[1], v->m_dYpt);
                box[2] = std::max(box[2], v->m_dXpt);
                box[3] = std::max(box[3], v->m_dYpt);
            }
        }
        if (found) {
            station.m_dXst = (box[0] + box[2]) / 2.0;
            station.m_dYst = (box[1] + box[3]) / 2.0;
            station.m_dZst = 100.0;
        }
    } else {
        station.m_dXst = antenna.x;
        station.m_dYst = antenna.y;
        station.m_dZst = antenna.z;
    }
    // The name has to be final before the refresh, which looks up the sights of the station's
    // point. With neither drawing nor sights the coordinates set above remain.
    if (rename) fieldBook.GetNextStation(station.m_strNumSt, false);
    station.UpdateFromVisees();
}

// Goes from the most to the least restrictive case: name taken, position unknown, position known
// without V0, fully known. It writes into the station as well as the guidance, so calling it is
// not a mere display refresh.
XStationGuidance RefreshStationGuidance(CKestDoc& doc, CStationVavo& station) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XStationGuidance g;
    const std::string& name = station.m_strNumSt;
    // A namesake blocks both buttons once it has sights. One without sights is let through, since
    // TotalStationSetup deletes the namesake before adding the new station.
    if (const CStationVavo* same = OtherStation(fieldBook, station, name); same && same->CountVisees() > 0) {
        g.text = GetString(53122);
        g.validate = g.resection = false;
        return g;
    }
    g.observed = station.UpdateFromVisees() != 0;
    g.picture = (station.m_nFlags & kKnownXY) ? 908 : HasGeoPosition(station) ? 909 : 910;
    if (!(station.m_nFlags & kKnownXY) && !HasGeoPosition(station)) {
        std::string base;
        station.GetBaseName(base);
        const CStationVavo* baseStation = base.empty() ? nullptr : OtherStation(fieldBook, station, base);
        if (!baseStation) {
            std::string list;
            for (const CVisee* v : fieldBook.m_arrVisees.Items()) {
                // Collects the stations that sighted this point. The coordinates and known bits
                // are overwritten at each match, so the last matching sight in field book order
                // decides them, while the text lists all the stations.
                if (v->m_strPoint != name || v->m_strStation.empty()) continue;
                list += " " + v->m_strStation;
                station.m_dXst = v->m_dXpt;
                station.m_dYst = v->m_dYpt;
                station.m_dZst = v->m_dZpt;
                // Bit 0 must be set and bit 15 clear: flags 0x0003 give 1 and count as known,
                // flags 0x8001 keep both bits and do not.
                station.Set(0, (v->m_nFlags & 0x8001) == 1);
                station.Set(1, (v->m_nFlags & CVisee::kKnownZ) != 0);
            }
            if (list.empty()) {
                g.text = GetString(53128);
                g.resectionCaption = GetString(53120);
            } else {
                g.text = Format(GetFormatString(53127).c_str(), list.c_str());
                g.resection = false;
            }
            return g;
        }
        g.text = Format(GetFormatString(53126).c_str(), base.c_str());
        station.m_dXst = baseStation->m_dXst;
        station.m_dYst = baseStation->m_dYst;
        station.m_dZst = baseStation->m_dZst;
        // A resumed set-up inherits the position and its quality bits but not kKnownV0, because
        // the instrument has been set up again and needs its own orientation.
        constexpr std::uint16_t copied =
            kKnownXY | kKnownZ | CStationVavo::kComputedXY | CStationVavo::kDecimetricGps;
        station.m_nFlags =
            static_cast<std::uint16_t>((station.m_nFlags & ~copied) | (baseStation->m_nFlags & copied));
        station.Set(0, (station.m_nFlags & kKnownXY) != 0); // the mirror follows the copied bits
        station.m_dLatitudeSt = baseStation->m_dLatitudeSt;
        station.m_dLongitudeSt = baseStation->m_dLongitudeSt;
        station.m_dHauteurSt = baseStation->m_dHauteurSt;
        g.resectionCaption = GetString(53121);
        return g;
    }
    // The position is known from here on. A missing V0 leaves the resection button for the
    // orientation; with V0 known there is nothing left to compute and the button goes off.
    if (!(station.m_nFlags & kKnownV0)) {
        g.text = Format(GetFormatString(53125).c_str(), name.c_str(), station.m_dV0);
        g.resectionCaption = GetString(53121);
    } else {
        g.text = Format(GetFormatString(53124).c_str(), name.c_str());
        g.resection = false;
    }
    return g;
}

void OnStationNameChanged(CKestDoc& doc, CStationVavo& station, const XAntennaFix& antenna) {
    // A base without sights has nothing to resume, so the name returns to the base itself: "S2R1"
    // becomes "S2" when S2 has none.
    if (const CStationVavo* base = FindResumedStation(*FieldBookOf(&doc), station);
        base && base->CountVisees() == 0)
        station.m_strNumSt = base->m_strNumSt;
    ClearGeoPosition(station);
    SetFlag(station, CStationVavo::kDecimetricGps, false);
    // No renaming here, or the name just typed would be replaced by the next free one.
    InitNewStation(doc, station, false, antenna);
}

// Gaps are reused: with S2R1 and S2R3 present, the result for "S2" is "S2R2". The loop ends
// because the field book holds a finite number of stations.
std::string NextResumeName(const XDocFieldBook& fieldBook, const std::string& base) {
    for (int n = 1;; ++n) {
        std::string name = base + "R" + std::to_string(n);
        if (!fieldBook.FindStationByName(name)) return name;
    }
}

// Three outcomes: an empty place gives a new known point, a point that is already a station gives
// a resumption, and another point lends its name and position. V0 is marked unknown in each, since
// a pick says nothing of the orientation.
std::string ApplyPickedStationPoint(CKestDoc& doc, CStationVavo& station, const double p[3]) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocCodification& codification = *CodificationOf(&doc);
    const CVisee* v = codification.FindViseeXYZ(p[0], p[1], p[2]);
    if (!v) {
        fieldBook.GetNextStation(station.m_strNumSt, false);
        station.m_dXst = p[0];
        station.m_dYst = p[1];
        station.m_dZst = p[2];
        ClearGeoPosition(station);
        station.Set(0, true);
        station.Set(1, true);
        station.Set(2, false);
        return {};
    }
    if (const CStationVavo* existing = OtherStation(fieldBook, station, v->m_strPoint)) {
        const std::string base = existing->m_strNumSt;
        station.m_strNumSt = NextResumeName(fieldBook, base);
        // REPRISE records the base, so FindResumedStation reaches it without having to parse the
        // new name.
        station.m_strReprise = base;
        station.Set(0, (existing->m_nFlags & kKnownXY) != 0);
        station.Set(1, (existing->m_nFlags & kKnownZ) != 0);
        station.Set(2, false);
        return Format("Reprise de la station %s", base.c_str());
    }
    station.m_dXst = v->m_dXpt;
    station.m_dYst = v->m_dYpt;
    station.m_dZst = v->m_dZpt;
    // The old geographic position goes first; a GNSS sight then supplies its own, and another kind
    // of sight leaves none behind.
    ClearGeoPosition(station);
    if (v->IsGPS()) station.ComputeFromVisee(*v);
    station.m_strNumSt = v->m_strPoint;
    station.Set(0, (v->m_nFlags & CVisee::kKnownXY) != 0);
    station.Set(1, (v->m_nFlags & CVisee::kKnownZ) != 0);
    station.Set(2, false);
    return {};
}

std::string ValidatedStationGuidance(const XDocFieldBook& fieldBook, const CStationVavo& station) {
    // With fewer than two stations there is no other station that could have observed this one.
    if (fieldBook.m_arrStations.GetCount() < 2) return GetString(57766);
    std::vector<std::string> from;
    // Keeps the names distinct, in order of first appearance: sights from S1, S2 and S1 give "S1,
    // S2" and the plural message.
    for (const CVisee* v : fieldBook.m_arrVisees.Items())
        if (v->m_strPoint == station.m_strNumSt &&
            std::find(from.begin(), from.end(), v->m_strStation) == from.end())
            from.push_back(v->m_strStation);
    if (from.empty()) return GetString(57766);
    if (from.size() == 1) return Format(GetFormatString(57809).c_str(), from[0].c_str());
    std::string list;
    for (const std::string& s : from)
        list += (list.empty() ? "" : ", ") + s;
    return Format(GetFormatString(57810).c_str(), list.c_str());
}

bool IsGnssPivot(const XDocFieldBook& fieldBook, const CStationVavo* current) {
    if (!current) return false;
    const auto& all = fieldBook.m_arrVisees.Vector();
    // Walks backwards so that the latest sight from the station decides alone, whatever the
    // earlier ones hold. A station without any sight yet is not reported as a pivot.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->m_strStation == current->m_strNumSt)
            return (*it)->m_dAz == 0.0 && (*it)->m_dDsp == 0.0 && (*it)->m_dDz == 0.0;
    return false;
}

int CheckStationBeforeClosing(const CStationVavo& station) {
    if (station.m_strNumSt.empty()) return 53129;
    if (station.m_dHt == 0.0) return 58786;
    return 0;
}

void Announce(const std::string& text) {
    // The text is passed as an argument, not as the format, because a station name in it may
    // contain a percent sign.
    SlatevMsg("%s", text.c_str());
    TextToSpeech(text.c_str());
}

// ---- the command ------------------------------------------------------------

CStationSetup::CStationSetup(CKestDoc& doc, CFieldWork& work)
    : m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_links(*LinksOf(&doc)),
      m_codification(*CodificationOf(&doc)), m_work(work) {}

// Pick may still be on the stack when this runs; it holds its own share of the flag and reads the
// change there.
CStationSetup::~CStationSetup() {
    *m_alive = false;
}

bool CStationSetup::Pick(double point[3], bool& gone) {
    gone = false;
    if (!pickPoint) return false;
    // This local share keeps the flag readable after the set-up is destroyed, when m_alive itself
    // may no longer be touched. After the pick, only locals are used here, and callers must return
    // at once when gone is set.
    const std::shared_ptr<bool> alive = m_alive;
    // The pick may outlive the set-up: its own copy of the seam runs.
    const auto pick = pickPoint;
    const bool picked = pick(point);
    gone = !*alive;
    return picked && !gone;
}

XAntennaFix CStationSetup::Antenna() const {
    return antennaFix ? antennaFix() : XAntennaFix{};
}

bool CStationSetup::IsCommandEnabled() const {
    const CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.FluxProtocol == links::kProtocolLogiciel) return false;
    return !(link.FluxProtocol == links::kProtocolSocket && link.FormatFichier != links::kFamilyTopcon);
}

// While a resection is pending the command offers to cancel it, and either answer ends the call
// without opening a new set-up. A GPS link is handled before that test and leads straight to the
// pivot.
void CStationSetup::OnMiseEnStation() {
    if (!IsCommandEnabled()) return;
    if (m_links.m_linkInstrument.IsGPS()) {
        CreateGnssPivot();
        return;
    }
    if (m_work.m_nMode == CFieldWork::kModeResection) {
        if (LinkMessage(kMbYesNo | kMbIconQuestion, "Voulez-vous annuler la mise en station?") == kIdYes)
            CancelResection();
        return;
    }
    TotalStationSetup();
}

void CStationSetup::CancelResection() {
    if (CStationVavo* current = m_work.m_pCurStation) {
        // The link's view measures from it: let go first, or the document keeps it.
        m_work.SetCurStation(nullptr);
        m_fieldBook.DeleteStation(current, true);
    }
    // Read after the deletion, so the last station is one that remains; with none left there is no
    // current station.
    m_work.SetCurStation(m_fieldBook.m_arrStations.GetLast());
    m_resection.clear();
    m_work.m_nMode = CFieldWork::kModeSurvey;
    if (restoreRibbon) restoreRibbon();
}

// The station belongs to this function until AddStation, so every earlier return discards it and
// leaves the field book's stations as they were.
void CStationSetup::TotalStationSetup() {
    auto station = std::make_unique<CStationVavo>(&m_fieldBook);
    InitNewStation(m_doc, *station, true, Antenna());
    int result = kAnnuler;
    for (;;) {
        // Looked up again on each turn, since a pick may have moved the station or dropped its
        // geographic position.
        const CVisee* found =
            HasGeoPosition(*station)
                ? m_codification.FindViseeXYZ(station->m_dXst, station->m_dYst, station->m_dZst)
                : nullptr;
        result = setupDialog ? setupDialog(*station, found) : kAnnuler;
        if (result != kPick) break;
        double p[3] = {0.0, 0.0, 0.0};
        bool gone = false;
        const bool picked = Pick(p, gone);
        if (gone) return;
        if (picked) {
            const std::string status = ApplyPickedStationPoint(m_doc, *station, p);
            if (!status.empty()) SlatevMsg("%s", status.c_str());
        }
    }
    station->UpdateFromVisees();
    if (result != kValider && result != kReleve) {
        m_work.m_nMode = CFieldWork::kModeSurvey;
        return;
    }
    if (CStationVavo* same = m_fieldBook.FindStationByName(station->m_strNumSt)) {
        // The current station is released before its deletion, otherwise m_pCurStation would point
        // to a destroyed object.
        if (m_work.m_pCurStation == same) m_work.SetCurStation(nullptr);
        m_fieldBook.DeleteStation(same, true);
    }
    // AddStation receives the owning pointer, so the name is copied beforehand and the filed
    // station is found again through it.
    const std::string name = station->m_strNumSt;
    if (result == kReleve) m_work.m_nMode = CFieldWork::kModeResection;
    m_fieldBook.AddStation(station, -1, false);
    CStationVavo* added = m_fieldBook.FindStationByName(name);
    m_work.SetCurStation(added);
    if (result == kReleve) {
        // Sights left from an earlier resection would otherwise count towards this station's
        // measures.
        m_resection.clear();
        Announce(GetString(53132));
        return;
    }
    if (!added) return;
    if (!m_links.m_linkInstrument.IsGPS()) Announce(ValidatedStationGuidance(m_fieldBook, *added));
    const double at[3] = {added->m_dXst, added->m_dYst, added->m_dZst};
    if (centreOn) centreOn(at);
}

void CStationSetup::CreateGnssPivot() {
    const std::int32_t setting = Options().m_nSlatevTempsValidite;
    const std::uint64_t validity = static_cast<std::uint64_t>(setting > 0 ? setting : 2000);
    const std::uint64_t now = ticks ? ticks() : 0;
    const std::uint64_t last = m_work.m_nLastMesureTicks;
    // A last tick of 0 means no measure yet. With a validity of 2000, a measure at 10000 is recent
    // at 11500 but no longer at 12000, where the operator is asked. Without a tick source now is
    // 0, so the question is asked as well.
    const bool recent = last != 0 && now >= last && now - last < validity;
    if (!recent &&
        LinkMessage(kMbYesNo | kMbIconQuestion,
                    "Pas de réception de mesures de l'antenne GPS, voulez-vous continuer?") != kIdYes)
        return;
    const CVisee& fix = m_work.m_lastMesure;
    auto station = std::make_unique<CStationVavo>(&m_fieldBook);
    m_fieldBook.GetNextGpsStationName(station->m_strNumSt);
    station->m_dV0 = 0.0;
    // A pivot is filed as oriented, with V0 = 0.
    station->m_nFlags |= kKnownV0;
    station->m_dXst = fix.m_dXpt;
    station->m_dYst = fix.m_dYpt;
    station->m_dZst = fix.m_dZpt;
    station->SetHT(fix.m_dHp + fix.m_dCsteAntenne);
    if (fix.m_dLatitude != 0.0 && fix.m_dLongitude != 0.0) station->ComputeFromVisee(fix);
    std::string info = GetGnssFixName(m_links.m_nGpsMode);
    if (fix.m_dGpsHPos > 0) info += Format(" HPOS=%.3lf VPOS=%.3lf", fix.m_dGpsHPos, fix.m_dGpsVPos);
    info += Format(" Nb sat=%d PDOP=%.3lf", fix.m_nNbSat, static_cast<double>(m_links.m_fPDOP));
    // A copy, because fix refers to m_lastMesure itself: the correction below must start from the
    // height the station was built with, even if that measure changes while the dialog is open.
    const double before = fix.m_dHp;
    double pole = before;
    if (!pivotDialog || !pivotDialog(pole, info)) return;
    // A corrected pole height moves Z and HT in opposite directions, so their sum, the antenna's
    // height, is kept. With Z 100, HT 2.1 and the pole changed from 2.0 to 1.8, Z becomes 100.2
    // and HT 1.9: 102.1 both times.
    if (pole != before) {
        station->m_dZst += before - pole;
        station->SetHT(station->m_dHt + pole - before);
        m_work.m_dHauteurPrisme = pole;
    }
    const std::string name = station->m_strNumSt;
    const double at[3] = {station->m_dXst, station->m_dYst, station->m_dZst};
    m_fieldBook.AddStation(station, -1, false);
    m_work.SetCurStation(m_fieldBook.FindStationByName(name));
    if (centreOn) centreOn(at);
}

// ---- the resection sights ------------------------------------------------------

void CStationSetup::OnResectionSight(CVisee& sight) {
    CStationVavo* station = m_work.m_pCurStation;
    // Measures are counted once per point, so a sight arriving under a name already in the list is
    // given a free one before the dialog shows it.
    for (const auto& v : m_resection)
        if (v->m_strPoint == sight.m_strPoint) {
            m_fieldBook.GetNextFreePointName(sight.m_strPoint, true);
            break;
        }
    int result = kIdCancel;
    for (;;) {
        result = sightDialog ? sightDialog(sight, station) : kIdCancel;
        if (result != kPick) break;
        double p[3] = {0.0, 0.0, 0.0};
        bool gone = false;
        const bool picked = Pick(p, gone);
        // The sight stays the field book's last.
        if (gone) return;
        if (picked) ApplyPickedSightPoint(m_doc, sight, p, m_resection);
    }
    const std::ptrdiff_t index = m_fieldBook.GetViseeIndex(&sight);
    // Ownership passes from the field book to this function. From here each return before the
    // push_back destroys the sight, which is how Cancel and a refused distance drop it.
    std::unique_ptr<CVisee> owned = index >= 0 ? m_fieldBook.RemoveViseeAt(index) : nullptr;
    if (!owned || result != kIdOk) return;
    // Done before the distance check, so the last measure is updated even when the operator then
    // refuses the sight.
    m_work.m_lastMesure.CopyMeasurement(*owned);
    // Compares the distance between coordinates with the measured DH: a station at (0, 0) and a
    // point at (30, 40) give 50, so a DH of 49.98 leaves 0.02 to check. A DH of 0 means no
    // distance was measured, and nothing is compared.
    if (station && IsKnownInPosition(*station) && owned->m_dDh != 0.0) {
        const double d = std::hypot(owned->m_dXpt - station->m_dXst, owned->m_dYpt - station->m_dYst);
        if (!CheckLongueur(m_fieldBook.m_tolerance, d - owned->m_dDh, d, false) &&
            LinkMessage(kMbYesNo | kMbIconQuestion, GetString(53092)) != kIdYes)
            return;
    }
    const bool withDistance = owned->m_dDsp != 0.0;
    // The reference stays valid after the move: the list takes over the pointer, not the sight,
    // and growing the list does not relocate the sight.
    const CVisee& added = *owned;
    m_resection.push_back(std::move(owned));
    const int need = station ? ResectionNeed(*station) : 3;
    // One point with a distance counts 2 and falls short of 3; adding a second point in angles
    // alone reaches it. A station known in position needs a single measure.
    if (CountResectionMeasures(m_resection) < need) {
        if (need == 3 && withDistance && station) {
            // Gives the unknown station a provisional place near the work, 1.0 off in X so that it
            // does not coincide with the point sighted.
            station->m_dXst = added.m_dXpt + 1.0;
            station->m_dYst = added.m_dYpt;
            station->m_dZst = added.m_dZpt;
        }
        Announce(GetString(59018));
        return;
    }
    if (!station) return;
    CStationComputation computation(m_doc, *station, m_resection);
    computation.m_nAltimetrie = m_nAltimetrie;
    // All the rows start selected, since Compute refuses an empty selection.
    for (std::size_t i = 0; i < m_resection.size(); ++i)
        computation.m_selected.push_back(static_cast<int>(i));
    const int end = computationDialog ? computationDialog(computation) : kNouvelleVisee;
    // Kept whatever the dialog's end, so that the choice carries over to the computation after the
    // next sight.
    m_nAltimetrie = computation.m_nAltimetrie;
    if (end == kIdOk) {
        m_work.m_nMode = CFieldWork::kModeSurvey;
        if (restoreRibbon) restoreRibbon();
    } else if (end != kNouvelleVisee) {
        // The mode is still kModeResection, so on a total station link this asks whether to
        // abandon the set-up. Answering no keeps the station and its sights, and the collection
        // goes on.
        OnMiseEnStation();
    }
}

// ---- station coordinates ------------------------------------------------------

void TakeStationCoordinates(CStationVavo& station, const CVisee& from) {
    station.m_dXst = from.m_dXpt;
    station.m_dYst = from.m_dYpt;
    station.m_dZst = from.m_dZpt;
    // Returns before the known bits are set: the position of a GNSS sight is carried by its
    // geographic coordinates.
    if (from.IsGPS()) {
        station.ComputeFromVisee(from);
        return;
    }
    station.Set(0, true);
    station.Set(1, true);
}

void TakeStationCoordinates(CStationVavo& station, const CStationVavo& from) {
    station.m_dXst = from.m_dXst;
    station.m_dYst = from.m_dYst;
    station.m_dZst = from.m_dZst;
    // X, Y and Z become known whatever the source station's own bits say; its geographic position
    // and V0 are not taken.
    station.Set(0, true);
    station.Set(1, true);
}

void TakeStationPointFrom(CStationVavo& station, CVisee& sight) {
    // The same test as in RefreshStationGuidance: bit 0 set with bit 15 clear, or a GNSS position,
    // leaves the sight untouched.
    if ((sight.m_nFlags & 0x8001) != 1 && !sight.IsGPS()) {
        sight.m_nFlags |= CVisee::kKnownXY;
        // A Z of exactly 0 stands for no height and stays unknown. The flags are written directly
        // here, hence the UpdateMirror call that follows.
        if (sight.m_dZpt != 0.0) sight.m_nFlags |= CVisee::kKnownZ;
        sight.UpdateMirror();
    }
    station.m_strNumSt = sight.m_strPoint;
}
