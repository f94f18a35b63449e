// The field book as a whole: what the sightings read of the document, their
// recomputation from the stations, and the checks of the field book.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XReportFile.h"
#include "fieldbook/XViseeHolders.h"
#include "gis/cadastre/CContour.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XGeneralOptions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

using platform::text::Format;

namespace {

// An observation under a parcel boundary of its site stays until the
// boundary lets go of it.
bool IsUnderContour(const CVisee& visee) {
    // A sighting without a document, or whose document is not a cadastral one, counts as free of
    // boundaries.
    const auto* doc = dynamic_cast<const XCadastreDocument*>(visee.GetDocument());
    return doc && !doc->GetContoursUsingVisee(visee).empty();
}

// The variable exists for its initialiser, which hands the test to the holders at program start,
// with no call needed elsewhere.
const bool g_contourUseInstalled = [] {
    XViseeHolders::SetContourUse(&IsUnderContour);
    return true;
}();

constexpr unsigned kCorrectionScale = 0x1;
constexpr unsigned kCorrectionCurvature = 0x2;
// The question icon with no button bits, which means a lone OK button, answered by 1.
constexpr unsigned kQuestionOk = 0x20;
constexpr int kShowReportCommand = 56426;

// The status-bar progress of one document operation, closed when it goes;
// with the progress dialog's Cancel when the operation polls for a stop.
class Progress {
public:
    // Without application services the object does nothing. Both kinds of progress are closed by
    // the same call in the destructor, and copying is barred so that one start gets one end.
    explicit Progress(const std::string& caption, bool cancellable = false) : m_app(GetAppServices()) {
        if (m_app && cancellable)
            m_app->BeginCancellableProgress(caption);
        else if (m_app)
            m_app->BeginProgress(caption);
    }
    ~Progress() {
        if (m_app) m_app->EndProgress();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Step(std::size_t i, std::size_t n, const std::string& text) {
        // Whole percents, rounded down: step 1 of 3 shows 33. An empty run shows 100 instead of
        // dividing by zero.
        if (m_app) m_app->StepProgress(n ? static_cast<int>(i * 100 / n) : 100, text);
    }

private:
    XAppServices* m_app;
};

} // namespace

// 1.0 is the neutral factor, so callers can multiply without asking whether the correction is on.
double CKestDoc::GetDistanceScaleFactor() const {
    return (m_header.m_nCorrections & kCorrectionScale) ? m_header.m_dFacteurEchelle : 1.0;
}

// On false, k is left as the caller had it.
bool CKestDoc::GetCurvatureCorrection(double& k) const {
    if (!(m_header.m_nCorrections & kCorrectionCurvature)) return false;
    k = m_header.m_dCoefRefraction;
    return true;
}

// The values are matched by position, so this order must follow the order of the fields in the
// structure.
CViseeDocument::Tolerances CKestDoc::GetTolerances() const {
    return {m_tolerance.Coord, m_tolerance.Hauteur, m_tolerance.L1,
            m_tolerance.L2,    m_tolerance.Angle,   m_header.m_dEcartTypeApp};
}

// Test the returned pointer, not the index: a current plane that is not in the document's list is
// returned with index -1.
const CProjectionPlane* CKestDoc::GetFoldingPlane(int& index) const {
    index = -1;
    const CRecepThreadInfo& link = m_linkInstrument;
    // Instruments that fold their measurements themselves are left alone.
    if (!m_pCurPlane || !link.m_bRunning || link.FormatFichier == 10 ||
        (link.FormatFichier == 13 && link.FluxProtocol == 12))
        return nullptr;
    for (std::size_t i = 0; i < m_arrPlanes.size(); ++i)
        if (m_arrPlanes[i].get() == m_pCurPlane) index = static_cast<int>(i);
    return m_pCurPlane;
}

// An index out of range gives null, and so does the -1 that GetFoldingPlane sets when it has no
// plane.
const CProjectionPlane* CKestDoc::GetProjectionPlane(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_arrPlanes.size()) return nullptr;
    return m_arrPlanes[static_cast<std::size_t>(index)].get();
}

const XGeneralOptions& CKestDoc::GetViseeOptions() const {
    return kst::document::DocumentOptions();
}

void CKestDoc::MarkCoordinatesComputed() {
    SetModifiedFlag(true);
    m_nCoordinatesComputed = 1;
}

int CKestDoc::ShowViseeMessage(const std::string& text, unsigned int style) const {
    return kst::document::TellUser(text, style);
}

void CKestDoc::SetCalculStatus(const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->SetStatusText(text);
}

// To be paired with EndCalculProgress, which closes the two in reverse: first the progress, then
// the report batch.
void CKestDoc::BeginCalculProgress() {
    // A run of computations writes its report lines as one batch.
    kst::document::BeginReportBatch(*this);
    if (XAppServices* app = GetAppServices()) app->BeginCancellableProgress(GetFormatString(33332));
}

void CKestDoc::StepCalculProgress(int percent, const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->StepProgress(percent, text);
}

void CKestDoc::EndCalculProgress() {
    if (XAppServices* app = GetAppServices()) app->EndProgress();
    kst::document::EndReportBatch(*this);
}

void CKestDoc::BeginSketchProgress(const std::string& sizing) {
    if (XAppServices* app = GetAppServices()) app->BeginCancellableProgress(sizing);
}

// Polled while the sketch progress opened above is running, whose Cancel is one way to stop.
bool CKestDoc::AskStopSketch() {
    return CheckUserAbort();
}

void CKestDoc::RefreshAllObservations() {
    for (CVisee* v : m_arrVisees.Items())
        if (v) v->UpdateMultimediaPositions();
}

void CKestDoc::RecalculateReseaux() {
    for (std::ptrdiff_t i = 0; i < m_arrReseaux.GetCount(); ++i)
        if (CReseau* network = m_arrReseaux[i]) network->FitToKnownPoints();
}

// Computes the sightings in field-book order from their stations. An early end keeps the
// coordinates already computed, as nothing is rolled back.
void CKestDoc::CalculVisees() {
    Progress progress(GetFormatString(33930));
    const auto& visees = m_arrVisees.Items();
    CStationVavo* station = nullptr;
    for (std::size_t i = 0, n = visees.size(); i < n; ++i) {
        CVisee& v = *visees[i];
        progress.Step(i, n, Format("Visée de %s vers %s", v.m_strStation.c_str(), v.m_strPoint.c_str()));
        // The last station found is kept while the following sightings name it, which saves a
        // search per sighting. After a failed search it is null, so the next sighting searches
        // again, and asks again if its station is missing too.
        if (!station || station->m_strNumSt != v.m_strStation) station = FindStation(v.m_strStation);
        if (!station) {
            // A sighting that names no station is passed over without a question.
            if (v.m_strStation.empty()) continue;
            const std::string question =
                Format("La station %s n'existe pas, Voulez-vous continuer?", v.m_strStation.c_str());
            if (kst::document::TellUser(question, kQuestionOk) != 1) return; // Escape ends the run
            continue;
        }
        // A result of 2 stops the whole run; other results let it go on.
        if (v.ComputeCoord(*station, *this, true) == 2) return;
    }
}

void CKestDoc::ClearComputedCoords() {
    for (CVisee* v : m_arrVisees.Items())
        v->ClearComputedCoords();
    // The stations are cleared with the sightings, so that none keeps a state computed from
    // coordinates that are gone.
    for (CStationVavo* s : m_arrStations.Items())
        s->ClearComputedState();
    MarkCoordinatesComputed();
    UpdateAllViews(nullptr, 8);
}

// Compares the sightings between two stations with their return sightings, in distance and, on
// request, in height. With a found pointer the outcome goes there and no message is shown; without
// one the user is told. The return value is 1 either way, so it does not tell whether errors were
// reported.
int CKestDoc::VerifierCarnet(bool checkHeights, bool* found) {
    // The sightings by their station and point, so that the return sightings
    // of each one are found without walking the field book again.
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> byEnds;
    const auto& visees = m_arrVisees.Items();
    for (std::size_t i = 0; i < visees.size(); ++i)
        byEnds[{visees[i]->m_strStation, visees[i]->m_strPoint}].push_back(i);

    const CViseeDocument::Tolerances tol = GetTolerances();
    bool reported = false;
    // The heading is written with the first discrepancy, so a clean field book adds nothing to the
    // report.
    auto report = [&](const char* format, auto... args) {
        if (!reported) PrintReport(-1, "\nVérification du carnet\n");
        reported = true;
        PrintReport(-1, format, args...);
    };
    // Height difference from the horizontal distance and the zenith angle in gons, 200 to a half
    // turn. At 50 gons the tangent is 1, so a distance of 100 gives 100. At 100 gons the sight is
    // level and the tangent has no finite value, hence the separate 0.
    auto dzOf = [](CVisee& v) {
        v.ComputeDh();
        const double dzc = v.GetDzCorrige();
        return dzc == 100.0 ? 0.0 : v.m_dDh / std::tan(dzc * std::numbers::pi / 200.0);
    };
    for (std::size_t i = 0; i < visees.size(); ++i) {
        CVisee& v = *visees[i];
        CStationVavo* a = FindStation(v.m_strStation);
        CStationVavo* b = a ? FindStation(v.m_strPoint) : nullptr;
        // A sighting to a point that is not itself a station can have no return, so it is left
        // out.
        if (!a || !b) continue;
        auto back = byEnds.find({v.m_strPoint, v.m_strStation});
        if (back == byEnds.end()) {
            report("Visée retour manquante entre %s et %s\n", b->m_strNumSt.c_str(), a->m_strNumSt.c_str());
            continue;
        }
        for (std::size_t k : back->second) {
            // Takes a pair once, from its earlier sighting: with the outward one at 0 and the
            // return at 3, the pair is compared at 0 and skipped at 3. It also keeps a sighting
            // from being compared with itself.
            if (k <= i) continue;
            CVisee& r = *visees[k];
            // A zero distance counts as not measured, and there is nothing to compare.
            if (v.m_dDh == 0.0 || r.m_dDh == 0.0) continue;
            if (std::fabs(v.m_dDh - r.m_dDh) > tol.Length(v.m_dDh))
                report("Distance hors tolérance entre %s et %s; écart %.3lf\n", a->m_strNumSt.c_str(),
                       b->m_strNumSt.c_str(), v.m_dDh - r.m_dDh);
            if (checkHeights && v.m_dHp != 0.0 && r.m_dHp != 0.0) {
                // Each bracket is the climb from ground to ground, so outward and return should
                // cancel. Outward 1.20 + 1.50 - 1.60 = 1.10 and return -1.05 + 1.55 - 1.60 = -1.10
                // close at 0.
                const double closure = (dzOf(v) + a->m_dHt - v.m_dHp) + (dzOf(r) + b->m_dHt - r.m_dHp);
                if (std::fabs(closure) > tol.height)
                    report("Différences d'altitudes hors tolérance entre %s et %s; écart %.3lf\n",
                           a->m_strNumSt.c_str(), b->m_strNumSt.c_str(), closure);
            }
        }
    }
    if (found) {
        *found = reported;
        return 1;
    }
    kst::document::TellUser(reported ? "Vérification carnet: Erreurs consignées dans le fichier résultat"
                                     : "Carnet vérifié avec succès");
    return 1;
}

// Two passes over the field book: sightings of one point name whose positions disagree, then
// sightings that lie close together whatever their names. A stop by the user returns true, as a
// full run does; false means that the report refused a line in the first pass.
bool CKestDoc::AnalyseDoublePoints() {
    XAppServices* app = GetAppServices();
    PrintReportText(-1, GetFormatString(54194));
    if (app) app->SetStatusText("ESC pour arrêter le traitement");
    // Clears the status text on every way out. Declared before the progress, it is destroyed after
    // it, so the text goes last.
    struct StatusClear {
        XAppServices* app;
        ~StatusClear() {
            if (app) app->SetStatusText("");
        }
    } clear{app};
    Progress progress(GetFormatString(33933), true);
    const auto& visees = m_arrVisees.Items();
    const std::size_t n = visees.size();
    const double tol = m_tolerance.Coord;

    // Repeated points whose positions disagree, either way.
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < n; ++i)
        byName[visees[i]->m_strPoint].push_back(i);
    for (std::size_t i = 0; i < n; ++i) {
        const CVisee& a = *visees[i];
        progress.Step(i, n, Format("Visée %s", a.m_strPoint.c_str()));
        if (CheckUserAbort()) return true;
        for (std::size_t j : byName[a.m_strPoint]) {
            if (j <= i) continue;
            const CVisee& b = *visees[j];
            const double dx = a.m_dXpt - b.m_dXpt, dy = a.m_dYpt - b.m_dYpt;
            // A gap in either axis is enough: with a tolerance of 0.02, gaps of 0.03 and 0 are
            // reported.
            if (std::fabs(dx) <= tol && std::fabs(dy) <= tol) continue;
            if (PrintReport(1,
                            "Visées doubles sur %s depuis %s et %s hors tolérances:\nÉcart en X: "
                            "%12.3lf\nÉcart en Y: "
                            "%12.3lf\n",
                            a.m_strPoint.c_str(), a.m_strStation.c_str(), b.m_strStation.c_str(), dx,
                            dy) != 1)
                return false;
        }
    }

    // Near points: other sightings within the tolerance, found among those
    // sorted by X so that the search stays near-linear.
    std::vector<std::size_t> byX(n);
    for (std::size_t i = 0; i < n; ++i)
        byX[i] = i;
    std::sort(byX.begin(), byX.end(),
              [&](std::size_t l, std::size_t r) { return visees[l]->m_dXpt < visees[r]->m_dXpt; });
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < n; ++i) {
        const CVisee& a = *visees[i];
        progress.Step(i, n, Format("Visée %s", a.m_strPoint.c_str()));
        if (CheckUserAbort()) return true;
        // Sightings with both coordinates practically zero are left out here, as they would
        // otherwise pair up around the origin; points named like a station are passed over too.
        if ((std::fabs(a.m_dXpt) < 0.00001 && std::fabs(a.m_dYpt) < 0.00001) || IsStationName(a.m_strPoint))
            continue;
        near.clear();
        // Starts at the first sighting not left of the tolerance band. At X 100.00 with a
        // tolerance of 0.02, the walk runs from 99.98 to 100.02.
        auto from = std::lower_bound(byX.begin(), byX.end(), a.m_dXpt - tol,
                                     [&](std::size_t k, double x) { return visees[k]->m_dXpt < x; });
        for (auto it = from; it != byX.end() && visees[*it]->m_dXpt <= a.m_dXpt + tol; ++it)
            if (*it > i) near.push_back(*it);
        // Back from X order to field-book order, so that the report lines follow the field book.
        std::sort(near.begin(), near.end());
        for (std::size_t j : near) {
            const CVisee& b = *visees[j];
            const double dx = a.m_dXpt - b.m_dXpt, dy = a.m_dYpt - b.m_dYpt;
            // Unlike the first pass, both axes must be within the tolerance. The band has sorted
            // by X alone, so this is where Y is tested.
            if (std::fabs(dx) > tol || std::fabs(dy) > tol) continue;
            // Points that coincide in both axes are the same position measured again, not near
            // neighbours, and are not listed.
            if (std::fabs(dx) <= 0.00001 && std::fabs(dy) <= 0.00001) continue;
            PrintReport(-1,
                        "Visées proches entre %s depuis %s et %s depuis %s:\tÉcart en X: %12.3lf\tÉcart en "
                        "Y: %12.3lf\n",
                        a.m_strPoint.c_str(), a.m_strStation.c_str(), b.m_strPoint.c_str(),
                        b.m_strStation.c_str(), dx, dy);
        }
    }
    // Reached at the end of a full run; a stop by the user leaves without opening the report.
    if (app) app->SendFrameCommand(kShowReportCommand);
    return true;
}

// The lowest byte comes first: 0x00FF8040 gives 64, 128, 255. The top byte is dropped.
CViseeDocument::Rgb CKestDoc::GetJsonColor(const CVisee& visee) const {
    const std::uint32_t c = visee.GetJsonColor();
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}

// For an unknown plane it returns false and leaves the three outputs untouched.
bool CKestDoc::PlaneToWorld(int plane, double x, double y, double d, double& wx, double& wy,
                            double& wz) const {
    const CProjectionPlane* p = GetProjectionPlane(plane);
    if (!p) return false;
    // The plane converts in place, so the outputs are first loaded with the plane coordinates, the
    // distance d as the third.
    wx = x, wy = y, wz = d;
    p->PlaneToWorld(&wx, &wy, &wz);
    return true;
}
