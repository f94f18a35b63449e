// Filing observations and stations into the survey document.
#include "document/CKestDoc.h"

#include "compute/StationIndex.h"
#include "compute/XDbStation.h"
#include "fieldbook/PolygonalSegmentRebuild.h"
#include "fieldbook/XDbVisee.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"

#include "document/DetectionMerge.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XPointNameIndex.h"
#include "document/XStationNameIndex.h"
#include "document/XViseePositionIndex.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

#include <filesystem>

namespace {

constexpr int kIdYes = 6;

XGeneralOptions& Options() {
    return kst::document::DocumentOptions();
}
int Ask(const std::string& text) {
    return kst::document::TellUser(text, kst::document::kIconQuestionYesNo);
}

// Equality, not a nonzero test: if either masked bit differs from kKnownXY, the point does not
// count as known.
bool IsKnownInPlan(const CVisee& v) {
    return (v.m_nFlags & 0x8001) == CVisee::kKnownXY;
}

} // namespace

// Searches a lazily built name index first and the base class second. The index is a cache that
// holds for one revision of the station array, so a const method may fill it.
CStationVavo* CKestDoc::FindStationByName(std::string_view name) const {
    if (!m_pStationIndex) m_pStationIndex = std::make_unique<XStationNameIndex>();
    if (m_stationIndexRevision != m_arrStations.Revision()) {
        m_pStationIndex->Clear();
        m_pStationIndex->Reserve(static_cast<std::size_t>(m_arrStations.GetCount()));
        for (const auto& station : m_arrStations.Vector())
            if (station) m_pStationIndex->Add(station->m_strNumSt, station.get());
        m_stationIndexRevision = m_arrStations.Revision();
    }
    CStationVavo* indexed = nullptr;
    const bool noted = m_pStationIndex->Find(name, indexed);
    // The station may have been renamed after it was indexed, so its present name is compared too.
    if (noted && indexed->m_strNumSt == name) return indexed;
    // While an import files, nothing renames a station: a name the index
    // lacks is not there.
    if (m_nImportDepth > 0 && !noted) return nullptr;
    // Renamed since the index was built, or not there at all: the stations answer.
    CStationVavo* found = CStationDocument::FindStationByName(name);
    // The search found what the index did not, so the index is out of date; a revision that cannot
    // match makes the next lookup refill it.
    if (found) m_stationIndexRevision = ~std::uint64_t{0};
    return found;
}

// Callers read the revision before they add and pass it here. If the index stood at that revision,
// the new station is the sole difference and one Add brings it up to date; otherwise the next
// lookup refills it.
void CKestDoc::NoteStationAppended(CStationVavo* station, std::uint64_t revisionBefore) {
    // An index that was whole before the append stays whole with the new
    // name, so a run of filings does not build it again for each station.
    if (!m_pStationIndex || m_stationIndexRevision != revisionBefore) return;
    m_pStationIndex->Add(station->m_strNumSt, station);
    m_stationIndexRevision = m_arrStations.Revision();
}

// Imports may nest, hence a depth and not a flag. Each call needs its EndFieldBookImport, or
// FindStationByName goes on taking a name the index lacks as absent.
void CKestDoc::BeginFieldBookImport() {
    ++m_nImportDepth;
}

void CKestDoc::EndFieldBookImport() {
    // Tested before it is lowered, so an extra call cannot take the depth below zero. The point
    // index goes when the outermost import ends.
    if (m_nImportDepth > 0 && --m_nImportDepth == 0) {
        m_pViseesByPoint.reset();
        m_viseeIndexRevision = ~std::uint64_t{0};
    }
}

// Null outside an import tells the caller to go through m_arrVisees itself. Inside one, the result
// is what the index holds, not a copy, so a caller that files sightings while using it must copy
// it first.
const std::vector<CVisee*>* CKestDoc::ViseesOfPoint(std::string_view point) {
    if (m_nImportDepth == 0) return nullptr;
    if (!m_pViseesByPoint) m_pViseesByPoint = std::make_unique<XPointNameIndex>();
    if (m_viseeIndexRevision != m_arrVisees.Revision()) {
        m_pViseesByPoint->Clear();
        m_pViseesByPoint->Reserve(static_cast<std::size_t>(m_arrVisees.GetCount()));
        for (const auto& v : m_arrVisees.Vector())
            if (v) m_pViseesByPoint->Add(v->m_strPoint, v.get());
        m_viseeIndexRevision = m_arrVisees.Revision();
    }
    return &m_pViseesByPoint->Find(point);
}

// Positions, free numbers and point names each follow the array with a revision of their own. Each
// is brought forward only if it was current just before the append: stamping a stale one with the
// new revision would hide the sightings it lacks.
void CKestDoc::NoteViseeAppended(CVisee* visee, std::uint64_t revisionBefore) {
    if (m_nPositionLookupDepth > 0 && m_pViseesByPosition && m_positionIndexRevision == revisionBefore) {
        m_pViseesByPosition->Add(visee);
        m_positionIndexRevision = m_arrVisees.Revision();
    }
    if (m_nPositionLookupDepth > 0 && m_pViseesByPosition &&
        m_pViseesByPosition->freeNumbers.viseeRevision == revisionBefore) {
        m_pViseesByPosition->freeNumbers.Take(visee->m_strPoint);
        m_pViseesByPosition->freeNumbers.viseeRevision = m_arrVisees.Revision();
    }
    if (m_nImportDepth == 0 || !m_pViseesByPoint || m_viseeIndexRevision != revisionBefore) return;
    m_pViseesByPoint->Add(visee->m_strPoint, visee);
    m_viseeIndexRevision = m_arrVisees.Revision();
}

// Files a station as it is, with no search for an equal name, no drawing object and no modified
// mark, unlike AddStation. The array takes ownership; a null pointer is ignored.
void CKestDoc::AppendStation(std::unique_ptr<CStationVavo>& station) {
    if (!station) return;
    station->SetDocument(this);
    const std::uint64_t before = m_arrStations.Revision();
    NoteStationAppended(m_arrStations.Add(std::move(station)), before);
}

std::unique_ptr<CStationVavo> CKestDoc::DetachStation(CStationVavo* station) {
    std::unique_ptr<CStationVavo> out = m_arrStations.Remove(station);
    if (out) XEntity::EraseDrawingObject(out.get());
    return out;
}

// A latitude or longitude of 0 stands for no GNSS position. The first sighting of the station's
// name that has a position and is not kLocalisee decides; without one the height stays as it was.
void CKestDoc::ComputeStationHeightFromGnss(CStationVavo& station) {
    if (station.m_dLatitudeSt == 0 || station.m_dLongitudeSt == 0 ||
        (station.m_nFlags & CStationVavo::kDecimetricGps))
        return;
    for (CVisee* v : m_arrVisees.Items())
        if (v->m_strPoint == station.m_strNumSt && v->m_dLatitude != 0 && v->m_dLongitude != 0 &&
            !(v->m_nFlags & CVisee::kLocalisee)) {
            // With m_dHauteur 152.30, m_dCsteAntenne 0.10, m_dHp 2.00 and m_dHt 1.50 the station
            // gets 152.30 - 2.10 + 1.50 = 151.70.
            station.m_dHauteurSt = v->m_dHauteur - (v->m_dCsteAntenne + v->m_dHp) + station.m_dHt;
            return;
        }
}

// Returns 1 when the station was filed and the pointer moved out, 0 when an existing one answered
// for it and the caller keeps its own. Unless updateOnly is set, an equal name with another m_dHt
// is filed as a further station.
int CKestDoc::AddStation(std::unique_ptr<CStationVavo>& station, std::ptrdiff_t position, bool updateOnly) {
    MarkDataModified();
    if (CStationVavo* existing = FindStationByName(station->m_strNumSt)) {
        if (updateOnly) {
            if (!station->m_strCode.empty()) existing->m_strCode = station->m_strCode;
            existing->m_dHt = station->m_dHt;
            if (!(existing->m_nFlags & CStationVavo::kKnownV0)) existing->m_dV0 = station->m_dV0;
            return 0;
        }
        if (existing->m_dHt == station->m_dHt) return 0;
    }
    station->SetDocument(this);
    CStationVavo* raw = station.get();
    // A negative position or one past the last index means append, which keeps the name index
    // current. An insertion is not noted there, so the index waits for a refill.
    if (position < 0 || position >= m_arrStations.GetCount()) {
        const std::uint64_t before = m_arrStations.Revision();
        NoteStationAppended(m_arrStations.Add(std::move(station)), before);
    } else
        m_arrStations.InsertAt(position, std::move(station));

    if (raw->GetRepriseStation()) {
        std::string base;
        raw->GetBaseName(base);
        if (CStationVavo* resumed = FindStationByName(base)) raw->m_strReprise = resumed->m_strNumSt;
    }
    raw->AddToDatabase(m_pDwgDatabase.get(), m_pDgnDatabase.get());
    UpdateDrawing(*raw);
    const std::vector<CVisee*>* indexed = ViseesOfPoint(raw->m_strNumSt);
    // The name test serves the fallback, where the loop runs over the whole array and not just
    // this point's sightings.
    for (CVisee* v : indexed ? *indexed : m_arrVisees.Items())
        if (v->m_strPoint == raw->m_strNumSt) {
            v->m_nFlags |= CVisee::kIsStation;
            UpdateDrawing(*v);
        }
    if (!m_arrVisees.IsEmpty()) ComputeStationHeightFromGnss(*raw);
    return 1;
}

// Returns 1 when the sighting became a new entry, 0 when its data went into existing ones. If
// given, kept receives the sighting that now holds the data, except after a merge without a
// station name, which may change several sightings and leaves kept unwritten.
int CKestDoc::AddVisee(std::unique_ptr<CVisee>& visee, std::ptrdiff_t position, std::uint32_t mergeFlags,
                       CVisee** kept) {
    CVisee* detectionCandidate = TakeDetectionCandidate(*this, *visee);
    if (!detectionCandidate) ApplyGasReading(*this, *visee);
    MarkDataModified();
    // Names are compared exactly from here on, so blanks at the ends must go first.
    if (const std::string_view point = platform::text::Trim(visee->m_strPoint);
        point.size() != visee->m_strPoint.size())
        visee->m_strPoint = std::string(point);

    // A known point imported without its sighting merges into the existing
    // sightings of that point.
    if (mergeFlags != 0) {
        const std::vector<CVisee*>* indexed = ViseesOfPoint(visee->m_strPoint);
        const std::vector<CVisee*> candidates = indexed ? *indexed : m_arrVisees.Items();
        if (!visee->m_strStation.empty()) {
            // The first sighting with the same station and point takes the flagged values. With no
            // match, the new sighting goes on to be filed below.
            for (CVisee* v : candidates)
                if (v->m_strStation == visee->m_strStation && v->m_strPoint == visee->m_strPoint) {
                    if (mergeFlags & kMergeAz) v->m_dAz = visee->m_dAz;
                    if (mergeFlags & kMergeDz) v->m_dDz = visee->m_dDz;
                    if (mergeFlags & kMergeDsp) v->m_dDsp = visee->m_dDsp;
                    if ((mergeFlags & kMergeCode) && !visee->m_strCode.empty())
                        v->m_strCode = visee->m_strCode;
                    if (kept) *kept = v;
                    return 0;
                }
        } else {
            bool any = false;
            for (CVisee* v : candidates) {
                if (v->m_strPoint != visee->m_strPoint) continue;
                any = true;
                // Coordinates are taken over unless the existing point is known and the incoming
                // one is not.
                if ((mergeFlags & kMergeXY) && !(IsKnownInPlan(*v) && !IsKnownInPlan(*visee))) {
                    v->m_dXpt = visee->m_dXpt;
                    v->m_dYpt = visee->m_dYpt;
                    if (IsKnownInPlan(*visee)) {
                        v->m_nFlags |= CVisee::kKnownXY;
                        UpdateDrawing(*v);
                    }
                }
                // A height marked known gives way only to a sighting carrying kDecoderState, and
                // that flag goes over with the height.
                if ((mergeFlags & kMergeZ) &&
                    (!(v->m_nFlags & CVisee::kKnownZ) || (visee->m_nFlags & CVisee::kDecoderState))) {
                    v->m_dZpt = visee->m_dZpt;
                    if (visee->m_nFlags & CVisee::kDecoderState) {
                        v->m_nFlags |= CVisee::kDecoderState;
                        UpdateDrawing(*v);
                    }
                }
            }
            // One sighting of the name ends the filing here, even if no flag let a value through:
            // the point exists already.
            if (any) return 0;
        }
    }

    // Face two: the sighting comes back to face one.
    if (visee->m_dDz > 200) {
        // In gons, 400 to the turn: Dz 290 and Az 250 become Dz 110 and Az 450, which is brought
        // back to 50.
        visee->m_dDz = 400 - visee->m_dDz;
        visee->m_dAz += 200;
        if (visee->m_dAz > 400) visee->m_dAz -= 400;
        visee->m_strAttrib[0] = "Cercle à gauche";
    }
    visee->SetDocument(this);
    visee->ComputeDh();

    // The station a sighting names is there before the sighting is filed; a missing one is created
    // with its name alone.
    if (!visee->m_strStation.empty() && !FindStationByName(visee->m_strStation)) {
        auto station = std::make_unique<CStationVavo>(this);
        station->m_strNumSt = visee->m_strStation;
        AddStation(station, -1, false);
    }

    if (CVisee* target = m_pAux20) {
        // Cleared before the question, so the replacement is offered once whatever the answer.
        // Contains runs before target is used, since the sighting may have left the array by now.
        m_pAux20 = nullptr;
        if (m_arrVisees.Contains(target) &&
            Ask(platform::text::Format("Voulez-vous remplacer le point %s par la mesure reçue?",
                                       target->m_strPoint.c_str())) == kIdYes) {
            // Saved and put back around CopyMeasurement, so the target keeps its own detection.
            CDetectionData detection = target->GetDetection();
            target->CopyMeasurement(*visee);
            target->SetDetection(detection);
            target->m_strStation = visee->m_strStation;
            visee.reset();
            UpdateDrawing(*target);
            if (kept) *kept = target;
            return 0;
        }
        // No: the old measurement stays and the new one is filed beside it,
        // so that neither is lost.
    }
    // The candidate was chosen at the start, and a station filing and a question may have come
    // between, so the array is asked again.
    if (detectionCandidate && m_arrVisees.Contains(detectionCandidate)) {
        MergeIntoDetection(*this, *detectionCandidate, visee);
        if (kept) *kept = detectionCandidate;
        return 0;
    }

    visee->SetDocument(this);
    CVisee* raw = visee.get();
    if (position >= 0 && position < m_arrVisees.GetCount())
        m_arrVisees.InsertAt(position, std::move(visee));
    else {
        // Read before Add, when the count is the index the new sighting will get: with 12 filed,
        // 12. Renumbering then starts at the new entry.
        position = m_arrVisees.GetCount();
        const std::uint64_t before = m_arrVisees.Revision();
        NoteViseeAppended(m_arrVisees.Add(std::move(visee)), before);
    }
    RenumberVisees(position);
    raw->AddToDatabase(m_pDwgDatabase.get(), m_pDgnDatabase.get());
    UpdateDrawing(*raw);
    if (m_bAux10 && m_pCurListeImplantation) {
        m_pCurListeImplantation->AddVisee(raw);
        if (m_pCurListeImplantation->IsCurrent()) raw->Set(14, true);
    }
    if (Options().m_bDrawPolygonalDiagram) AddViseeToLegs(m_lstOwned, *raw);
    if (kept) *kept = raw;
    RollingBackup();
    return 1;
}

// Writes a numbered copy of the site at each multiple of m_nBackupNbVisees while an instrument or
// detector link runs. The document must come out as if no save had taken place.
void CKestDoc::RollingBackup() {
    if (!m_linkInstrument.m_bRunning && !m_linkDetecteur.m_bRunning) return;
    const XGeneralOptions& options = Options();
    std::string folder = options.m_strBackupChemin;
    const std::int32_t every = options.m_nBackupNbVisees;
    if (folder.empty() || every < 1) return;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        if (XAppServices* app = GetAppServices())
            app->SetStatusText("Sauvegarde non réalisée: problème de répertoire");
        return;
    }
    const std::ptrdiff_t count = m_arrVisees.GetCount();
    if (count % every != 0 || m_strPathName.empty()) return;
    // At least one copy: a setting of 0 or less would leave no slot to rotate.
    const std::int32_t copies = std::max<std::int32_t>(options.m_nBackupNbFichiers, 1);
    // With every at 10 and copies at 3, counts of 10, 20, 30 and 40 give slots 1, 2, 0 and 1.
    const long k = static_cast<long>((count / every) % copies);
    std::string stem = std::filesystem::path(m_strPathName).filename().string();
    // Only the last extension goes: a.b.kst gives a.b, and slot 2 is written as a.b2.kst.
    if (size_t dot = stem.find_last_of('.'); dot != std::string::npos) stem.resize(dot);
    std::string copy = folder + "/" + stem + std::to_string(k) + ".kst";

    const std::string path = m_strPathName;
    // OnSaveDocument works on the document itself, so the path, flags, counter and header value
    // are noted here and put back after it.
    const bool dataModified = m_bDataModified;
    const bool modified = IsModified();
    const std::int32_t autoSave = m_nAutoSaveCount;
    const std::uint16_t backup = m_header.m_bBackup;
    m_header.m_bBackup = 0;
    m_strPathName = copy; // the copy is written as this site's own file, without a ".sav"
    m_bSavingCopy = true;
    OnSaveDocument(copy);
    m_bSavingCopy = false;
    m_strPathName = path;
    m_header.m_bBackup = backup;
    m_bDataModified = dataModified;
    XCadDoc::SetModifiedFlag(modified); // a copy elsewhere saves nothing of the site itself
    m_nAutoSaveCount = autoSave;
}

bool CKestDoc::AutoSaveCheck(const std::string& path) {
    // A site opened read-only is never saved over: no message for each
    // measurement, the question comes at closing. A site never saved has
    // no file to save into (an empty name would land in the current folder).
    if (++m_nAutoSaveCount >= Options().m_wFrequenceEnregistrement && !IsReadOnlySite() && !path.empty()) {
        // Reset only when a save is possible. While the site is read-only or unnamed the count
        // keeps growing, so the first call after that may save at once.
        m_nAutoSaveCount = 0;
        if (IsModified()) return OnSaveDocument(path);
    }
    MarkDataModified();
    return false;
}

void CKestDoc::AddStationFromVisee(const CVisee& visee) {
    auto station = std::make_unique<CStationVavo>(this);
    station->m_strNumSt = visee.m_strPoint;
    station->m_dXst = station->m_dX0st = visee.m_dXpt;
    station->m_dYst = station->m_dY0st = visee.m_dYpt;
    station->m_dZst = station->m_dZ0st = visee.m_dZpt;
    station->m_dHt = visee.m_dHp;
    double longitude = 0, latitude = 0, height = 0;
    visee.GetCorrectedGnssPosition(longitude, latitude, height);
    station->m_dLongitudeSt = longitude;
    station->m_dLatitudeSt = latitude;
    // m_dHt was set from m_dHp above, so the two cancel: height 100.00, m_dCsteAntenne 0.10 and
    // m_dHp 2.00 give 99.90. AddStation may still replace this from a sighting of the same name.
    station->m_dHauteurSt = height - (visee.m_dCsteAntenne + visee.m_dHp) + station->m_dHt;
    station->m_dV0 = 0.0;
    if (latitude == 0.0 || longitude == 0.0) {
        station->Set(0, true);
        station->Set(1, true);
    } else {
        station->Set(3, true);
        station->Set(6, true);
    }
    station->Set(2, true);
    AddStation(station, -1, false);
}

// With rename, the suffix goes on the original name each time: if A and A-1 are taken, the list
// becomes A-2. Without it, an equal name is accepted.
CListeImplantation* CKestDoc::AddListeImplantation(std::unique_ptr<CListeImplantation> list, bool rename) {
    if (rename) {
        const std::string base = list->m_strName;
        auto taken = [&](const std::string& name) {
            for (const CListeImplantation* other : m_arrListesImplantation.Items())
                if (other->m_strName == name) return true;
            return false;
        };
        for (int n = 1; taken(list->m_strName); ++n)
            list->m_strName = platform::text::Format("%s-%d", base.c_str(), n);
    }
    list->m_pDocument = this;
    return m_arrListesImplantation.Add(std::move(list));
}

void CKestDoc::SetCurListeImplantation(CListeImplantation* list) {
    if (list == m_pCurListeImplantation) return;
    if (m_pCurListeImplantation) m_pCurListeImplantation->SetActive(false);
    m_pCurListeImplantation = list;
    if (list) list->SetActive(true);
}

void CKestDoc::RemoveViseeFromListes(CVisee* visee) {
    for (CListeImplantation* list : m_arrListesImplantation.Items())
        list->RemoveVisee(visee);
}

// The leading :: reaches the free function; without it the name would mean this method.
void CKestDoc::RebuildPolygonalSegments() {
    // Every observation asks for its two ends by name; the stations stay as
    // they are for the whole rebuild.
    const StationIndex stations(*this);
    ::RebuildPolygonalSegments(m_lstOwned, *this, [&](std::string_view name) -> const CViseeStation* {
        return stations.Find(name);
    });
}

namespace {

// A drawing saved with its site holds the mirrors of the site's observations
// and stations; they come back with no record behind them. The records make
// their mirrors again, so those left behind go: each opening would otherwise
// add one more of each.
template <class Mirror, class Record>
void EraseMirrorsWithoutRecord(platform::drawing::Database* db, const Record* Mirror::*record) {
    if (!db) return;
    using namespace platform::drawing;
    auto space = db->Open<BlockTableRecord>(db->ModelSpaceId());
    // By place, with no copy of the ids (a million of them in a large
    // drawing, at the opening's peak), and only a mirror opened.
    const std::size_t count = space->EntityCount();
    for (std::size_t i = 0; i < count; ++i) {
        const Handle handle = space->EntityHandleAt(i);
        const DbObject* object = db->Lookup(handle);
        if (!object || object->IsErased()) continue;
        const auto* mirror = dynamic_cast<const Mirror*>(object);
        // A mirror whose record pointer is set stands for a live observation or station and stays;
        // the others are opened for writing one by one.
        if (!mirror || mirror->*record) continue;
        ObjectId(db, handle).Open<DbEntity>(OpenMode::ForWrite)->Erase();
    }
}

} // namespace

// Erasing comes first, then objects are made for the observations that have neither a DWG nor a
// DGN one, so what is already drawn is not drawn twice.
void CKestDoc::WriteViseesToDrawing() {
    EraseMirrorsWithoutRecord(m_pDwgDatabase.get(), &XDbVisee::m_pVisee);
    for (CVisee* v : m_arrVisees.Items())
        if (v->m_idDwg.IsNull() && v->DgnId().IsNull())
            v->AddToDatabase(m_pDwgDatabase.get(), m_pDgnDatabase.get());
}

void CKestDoc::WriteStationsToDrawing() {
    EraseMirrorsWithoutRecord(m_pDwgDatabase.get(), &XDbStation::m_pStation);
    for (CStationVavo* s : m_arrStations.Items())
        if (s->m_idDwg.IsNull() && s->DgnId().IsNull())
            s->AddToDatabase(m_pDwgDatabase.get(), m_pDgnDatabase.get());
}
