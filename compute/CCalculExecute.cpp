// The dispatcher: one record run through the routines of its type, the
// after-run work on the stations it fixed, and the run of all records.
#include "compute/CCalculVavo.h"

#include "compute/CPolygonale.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/CalculGnss.h"
#include "compute/CalculPoints.h"
#include "compute/ViseeIndex.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace {

using Prepare = int (CCalculVavo::*)();
using Compute = int (CCalculVavo::*)(std::vector<CStationVavo*>&, int);

// One row of the dispatch table: the one place where a type's routines are
// registered. A type without a row does not run in this version; the sheet
// offers only the types of this table. withHeights marks a type that
// computes heights when its record asks for them: while its height routine
// is still to come, such a record does not run either. A type that runs in
// one step, heights included, has its routine as run instead.
struct Dispatch {
    int type;
    Prepare prepare;
    Compute compute;
    Compute height;
    bool withHeights;
    int (*run)(CCalculVavo&) = nullptr;
};

constexpr Dispatch kDispatch[] = {
    {0, nullptr, &CCalculVavo::CalculVisees, nullptr, false},
    {1, &CCalculVavo::PreparePolygonale, &CCalculVavo::CalculPolygonale, &CCalculVavo::CalculPolygonaleZ,
     true},
    {2, &CCalculVavo::PrepareCheminement, &CCalculVavo::CalculCheminement, &CCalculVavo::CalculCheminementZ,
     true},
    {3, nullptr, nullptr, nullptr, false, &RunIntersection},
    {4, &CCalculVavo::PrepareLancee, &CCalculVavo::CalculLancee, &CCalculVavo::CalculLanceeZ, true},
    {5, &CCalculVavo::PrepareStationLibre, &CCalculVavo::CalculStationLibre,
     &CCalculVavo::CalculStationLibreZ, true},
    {6, nullptr, &CCalculVavo::CalculStationsAlignees, nullptr, false},
    {7, nullptr, &CCalculVavo::CalculReprise, nullptr, false},
    {8, nullptr, nullptr, nullptr, false, &CalculElevation},
    {9, nullptr, nullptr, nullptr, false, &CalculFacades},
    {10, nullptr, nullptr, nullptr, false, &CalculProjection2D},
    {11, &CCalculVavo::PrepareLot, &CCalculVavo::CalculLot, &CCalculVavo::CalculLotZ, true},
    {12, nullptr, &CCalculVavo::CalculV0Stations, nullptr, false},
    {13, nullptr, nullptr, nullptr, false, &CalculMoyennePointsDoubles},
    {14, nullptr, nullptr, nullptr, false, &CalculProjectionGeodesique},
    {15, nullptr, nullptr, nullptr, false, &CalculHelmert},
    {16, nullptr, nullptr, nullptr, false, &CalculCalibrationGPS},
    {18, nullptr, nullptr, nullptr, false, &CalculPlanMoyen},
};

const Dispatch* FindDispatch(int type) {
    for (const Dispatch& d : kDispatch)
        if (d.type == type) return &d;
    return nullptr;
}

// Types that read their own list and may write any station of the document,
// not only the vertices of a prepared list.
bool WritesAnyStation(int type) {
    return type == 6 || type == 7 || type == 11 || type == 12;
}

// Types whose report carries the projection factor.
bool PrintsProjectionFactor(int type) {
    return (type >= 0 && type <= 7) || (type >= 11 && type <= 13);
}

// ATTRIBD, the system a GNSS position was converted in.
constexpr std::size_t kAttribD = 3;

} // namespace

void CalculRunJournal::Keep(CStationVavo* s) {
    if (!s || !m_kept.insert(s).second) return;
    m_stations.push_back(
        {s, s->m_nFlags, s->m_dV0, s->m_dXst, s->m_dYst, s->m_dZst, s->m_dX0st, s->m_dY0st, s->m_dZ0st});
}

void CalculRunJournal::KeepAllStations(CStationDocument& document) {
    for (std::size_t i = 0, n = document.GetStationCount(); i < n; ++i)
        Keep(document.GetStationAt(i));
}

void CalculRunJournal::KeepViseesFrom(CStationDocument& document, const std::string& station) {
    ForEachViseeFrom(document, station, [&](CVisee& v) { Keep(v); });
}

void CalculRunJournal::KeepAllVisees(CStationDocument& document, bool withAttribute) {
    m_visees.reserve(m_visees.size() + document.GetViseeCount());
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i)
        if (CVisee* v = document.GetViseeAt(i)) {
            Keep(*v);
            if (withAttribute) m_attributes.emplace_back(v, std::as_const(v->m_strAttrib)[kAttribD]);
        }
}

void CalculRunJournal::Keep(CVisee& v) {
    m_visees.push_back({&v, v.m_dDh, v.m_dPondDist, v.m_dPondAngle, v.m_dXpt, v.m_dYpt, v.m_dZpt, v.m_dG});
}

void CalculRunJournal::Restore(CStationDocument& document) {
    for (auto it = m_attributes.rbegin(); it != m_attributes.rend(); ++it)
        if (std::as_const(it->first->m_strAttrib)[kAttribD] != it->second) it->first->m_strAttrib[kAttribD] = it->second;
    for (auto it = m_visees.rbegin(); it != m_visees.rend(); ++it) {
        const bool moved = it->visee->m_dXpt != it->x || it->visee->m_dYpt != it->y || it->visee->m_dZpt != it->z;
        it->visee->m_dDh = it->dh;
        it->visee->m_dPondDist = it->pondDist;
        it->visee->m_dPondAngle = it->pondAngle;
        it->visee->m_dXpt = it->x;
        it->visee->m_dYpt = it->y;
        it->visee->m_dZpt = it->z;
        it->visee->m_dG = it->g;
        // Its drawing mirror went with it.
        if (moved) it->visee->UpdateExtents();
    }
    for (const StationState& k : m_stations) {
        CStationVavo& s = *k.station;
        const bool moved = s.m_nFlags != k.flags || s.m_dXst != k.x || s.m_dYst != k.y || s.m_dZst != k.z;
        s.m_nFlags = k.flags;
        s.m_dV0 = k.v0;
        s.m_dXst = k.x;
        s.m_dYst = k.y;
        s.m_dZst = k.z;
        s.m_dX0st = k.x0;
        s.m_dY0st = k.y0;
        s.m_dZ0st = k.z0;
        if (moved) document.UpdateDrawing(s);
    }
}

std::string CalculRunJournal::FirstNonFinite() const {
    using platform::text::Format;
    // Only what the run made so: a value the site held before is not the run's.
    auto made = [](double now, double kept) { return !std::isfinite(now) && std::isfinite(kept); };
    for (const StationState& k : m_stations) {
        const CStationVavo& s = *k.station;
        for (const auto& [now, kept, what] : {std::tuple{s.m_dXst, k.x, "X"},
                                              {s.m_dYst, k.y, "Y"},
                                              {s.m_dZst, k.z, "Z"},
                                              {s.m_dV0, k.v0, "V0"}})
            if (made(now, kept)) return NonFiniteMessage(Format("Station %s", s.m_strNumSt.c_str()), what);
    }
    for (const ViseeState& k : m_visees) {
        const CVisee& v = *k.visee;
        for (const auto& [now, kept, what] : {std::tuple{v.m_dXpt, k.x, "X"},
                                              {v.m_dYpt, k.y, "Y"},
                                              {v.m_dZpt, k.z, "Z"},
                                              {v.m_dG, k.g, "le gisement"},
                                              {v.m_dDh, k.dh, "la distance horizontale"}})
            if (made(now, kept))
                return NonFiniteMessage(
                    Format("Visée de %s vers %s", v.m_strStation.c_str(), v.m_strPoint.c_str()), what);
    }
    return {};
}

namespace {

// What the run is about to file: its stations, and the sightings their
// radiation computes from, all numbers. The refusal, or empty.
std::string NonFiniteToFile(CStationDocument& document, const std::vector<CStationVavo*>& stations,
                            bool recompute) {
    using platform::text::Format;
    for (const CStationVavo* s : stations) {
        if (!s) continue;
        for (const auto& [value, what] : {std::pair{s->m_dXst, "X"},
                                          {s->m_dYst, "Y"},
                                          {s->m_dZst, "Z"},
                                          {s->m_dV0, "V0"},
                                          {s->m_dHt, "la hauteur d'instrument"}})
            if (!std::isfinite(value))
                return NonFiniteMessage(Format("Station %s", s->m_strNumSt.c_str()), what);
        if (!recompute) continue;
        std::string refused;
        ForEachViseeFrom(document, s->m_strNumSt, [&](CVisee& v) {
            if (const char* what = refused.empty() ? NonFiniteMeasure(v) : nullptr)
                refused = NonFiniteMessage(
                    Format("Visée de %s vers %s", v.m_strStation.c_str(), v.m_strPoint.c_str()), what);
        });
        if (!refused.empty()) return refused;
    }
    return {};
}

// Whether a station has a height of its own, which its sightings' heights
// can be computed from.
bool HasOwnHeight(const CStationVavo& s) {
    return (s.m_nFlags & (CStationVavo::kKnownZ | CStationVavo::kComputedZ)) || s.IsKnownInHeight() ||
           (s.m_dHauteurSt != 0.0 && !(s.m_nFlags & CStationVavo::kDecimetricGps));
}

} // namespace

int CCalculVavo::Execute() {
    std::vector<CStationVavo*> stations;
    if (!m_pDocument) return kCalculFailed;
    CStationDocument& document = *m_pDocument;
    Report(-1, "\n%s", m_strFormule.c_str());
    const double factor = document.GetDistanceScaleFactor();
    if (factor != 1.0 && PrintsProjectionFactor(m_nType))
        Report(-1, "\nUtilisation d'un facteur de projection: %.6lf", factor);

    int result = kCalculFailed;
    CalculRunJournal journal;
    const ViseeIndexScope index(document);
    const Dispatch* d = FindDispatch(m_nType);
    if (!IsKnownCalculType(m_nType)) {
        Message("Type de calcul inconnu", kMbIconError);
    } else if (!d) {
        Message(platform::text::Format("Le calcul « %s » n'est pas disponible dans cette version",
                                       CalculTypeLabel(m_nType).c_str()),
                kMbIconError);
    } else if ((m_wFlags & kAltimetrie) && d->withHeights && !d->height) {
        // Refused before anything runs: the planimetry alone would be undone.
        Report(-1, "\nLe calcul de l'altimétrie de ce type de calcul n'est pas disponible\n");
        Message(
            platform::text::Format("Le calcul de l'altimétrie « %s » n'est pas disponible dans cette version",
                                   CalculTypeLabel(m_nType).c_str()),
            kMbIconError);
    } else {
        if (m_nType == 11)
            m_pPolygonale->m_nOption = document.GetViseeOptions().m_bErreurCalculApproche ? 1 : 0;
        // A batch can run long: its phases show in a progress of their own,
        // closed whatever the run gives.
        struct LotProgress {
            CCalculVavo& calcul;
            CStationDocument& document;
            LotProgress(CCalculVavo& c, CStationDocument& d) : calcul(c), document(d) {
                document.BeginCalculProgress();
                calcul.m_bLotProgress = true;
            }
            ~LotProgress() {
                calcul.m_bLotProgress = false;
                document.EndCalculProgress();
            }
        };
        std::optional<LotProgress> progress;
        if (m_nType == 11) progress.emplace(*this, document);
        // The network publishes to any station of the document, before its run
        // too; the others write the stations their own list names.
        if (WritesAnyStation(m_nType)) journal.KeepAllStations(document);
        // These write observations wherever they are in the field book.
        if (m_nType == 3 || m_nType == 13 || m_nType == 15) journal.KeepAllVisees(document);
        // These write GNSS-positioned sights and stations, the projection its system's name too.
        if (m_nType == 14 || m_nType == 16) {
            journal.KeepAllVisees(document, m_nType == 14);
            journal.KeepAllStations(document);
        }
        result = d->run ? d->run(*this) : d->prepare ? (this->*d->prepare)() : kCalculDone;
        if (result == kCalculDone && !d->run) {
            // The routines write the vertices' stations and the sightings taken from them.
            for (const auto& s : m_arrSommets)
                if (s->m_pStation && !s->IsCreated()) {
                    journal.Keep(s->m_pStation);
                    journal.KeepViseesFrom(document, s->m_pStation->m_strNumSt);
                }
            result = (this->*d->compute)(stations, 0);
        }
        if (result == kCalculDone && (m_wFlags & kAltimetrie) && d->height)
            result = (this->*d->height)(stations, 0);
    }
    m_pPolygonale->RemoveAll();

    const bool recompute = !(m_wFlags & kPasDePointsDeDetail);
    if (result == kCalculDone) {
        // One check before anything is filed, whatever the type.
        std::string refused = journal.FirstNonFinite();
        if (refused.empty()) refused = NonFiniteToFile(document, stations, recompute);
        if (!refused.empty()) {
            Report(-1, "%s\n", refused.c_str());
            Message(refused, kMbIconError);
            result = kCalculFailed;
        }
    }
    if (result == kCalculDone) {
        // A batch without its heights files none: the sightings of a station
        // without a height of its own keep the heights they had.
        std::vector<std::pair<CVisee*, double>> heights;
        if (m_nType == 11 && !(m_wFlags & kAltimetrie) && recompute)
            for (const CStationVavo* s : stations)
                if (s && !HasOwnHeight(*s))
                    ForEachViseeFrom(document, s->m_strNumSt, [&](CVisee& v) {
                        if (!v.IsZGeoreferenced()) heights.emplace_back(&v, v.m_dZpt);
                    });
        ApplyComputedStations(document, stations, recompute);
        for (auto [v, z] : heights)
            if (v->m_dZpt != z) {
                v->m_dZpt = z;
                v->UpdateExtents();
            }
    } else {
        journal.Restore(document);
    }
    stations.clear();
    ClearWork();
    return result;
}

bool IsKnownCalculType(int type) {
    return (type >= 0 && type <= 16) || type == 18;
}

bool IsCalculTypeAvailable(int type) {
    return FindDispatch(type) != nullptr;
}

std::string CalculTypeLabel(int type) {
    return type == 18 ? std::string("Plan Moyen") : CalculTypeName(type);
}

std::vector<int> CalculTypesAvailable() {
    std::vector<int> types;
    for (const Dispatch& d : kDispatch)
        types.push_back(d.type);
    std::sort(types.begin(), types.end());
    return types;
}

bool IsCalculHeightAvailable(int type) {
    const Dispatch* d = FindDispatch(type);
    return !d || !d->withHeights || d->height;
}

int ApplyComputedStations(CStationDocument& document, const std::vector<CStationVavo*>& stations,
                          bool recompute) {
    for (CStationVavo* station : stations) {
        if (!station) continue;
        if (recompute) UpdateStationVisees(document, station);
        station->Set(3, true);
        station->Set(6, true);
    }
    document.RecalculateReseaux();
    document.RefreshAllObservations();
    if (document.GetViseeOptions().m_bDrawPolygonalDiagram) document.RebuildTraverseLegs();
    return 1;
}

CalculRunOutcome ExecuteAllCalculs(CStationDocument& document) {
    CalculRunOutcome outcome;
    for (std::size_t i = 0, n = document.GetStationCount(); i < n; ++i)
        if (CStationVavo* s = document.GetStationAt(i)) {
            s->Set(3, false);
            s->Set(4, false);
            s->Set(6, false);
        }
    document.SetCalculStatus("ESC pour arrêter le traitement");
    // Closed on every way out: the document writes its report as one batch meanwhile.
    struct Progress {
        CStationDocument& document;
        explicit Progress(CStationDocument& d) : document(d) { document.BeginCalculProgress(); }
        ~Progress() { document.EndCalculProgress(); }
    };
    std::optional<Progress> progress(std::in_place, document);
    const std::size_t n = document.GetCalculCount();
    std::optional<ViseeIndexScope> index(std::in_place, document);
    for (std::size_t i = 0; i < n; ++i) {
        CCalculVavo* calcul = document.GetCalculAt(i);
        if (!calcul) continue;
        document.StepCalculProgress(static_cast<int>(i * 100 / n),
                                    platform::text::Format("%s: %.512s",
                                                           CalculTypeName(calcul->m_nType).c_str(),
                                                           calcul->m_strFormule.c_str()));
        if (CheckUserAbort()) {
            outcome.escaped = true;
            break;
        }
        calcul->SetDocument(&document);
        const int result = calcul->Execute();
        ++outcome.records;
        if (result == kCalculStopped) {
            outcome.stopped = true;
            break;
        }
        if (result == kCalculFailed) {
            outcome.anyFailed = true;
            if (i + 1 < n && document.ShowViseeMessage(
                                 "Des erreurs ont été détectées lors du calcul, Voulez-vous l'interrompre?",
                                 kMbYesNo | kMbIconQuestion) == kIdYes) {
                outcome.stopped = true;
                break;
            }
        }
    }
    index.reset();
    document.SetCalculStatus(" ");
    if (!outcome.stopped && document.GetViseeOptions().m_bCalculDoRegen) document.RebuildCodedObjects();
    progress.reset();
    return outcome;
}
