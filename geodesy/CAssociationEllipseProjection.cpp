/*
 * Converts points between WGS84 longitude, latitude and height and the plane coordinates of a
 * system, and loads, copies and stores such systems. The member conversions go through GDAL when
 * the system has an EPSG code and no loaded datum grid; otherwise, like the free functions, they
 * use the chain written here. Forward, the chain changes the datum, subtracts the geoid undulation
 * and projects; the inverse undoes this from the projection back. What does not depend on the
 * point is gathered in a plan once a call, and a single point is simply a block of one. Grids
 * count only once loaded, not when merely named.
 */
#include "geodesy/CAssociationEllipseProjection.h"

#include "geodesy/CTableParametresProjection.h"
#include "geodesy/EpsgConversion.h"
#include "geodesy/GeodesicRoutines.h"
#include "geodesy/GeodesyServices.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
// Same values as the built-in table's "GRS 80 (WGS84)", so a system on that ellipsoid with no
// shift and no grid needs no datum step.
const CEllipse& Wgs84() {
    static const CEllipse e("", 6378137.0, 0.08181919106, false);
    return e;
}

// Copies the object itself, so two systems never share a grid; null stays null.
template <class T> std::unique_ptr<T> Clone(const std::unique_ptr<T>& p) {
    return p ? std::make_unique<T>(*p) : nullptr;
}

// A null grid and one whose file could not be read are treated alike, as no grid.
template <class Grid> bool Loaded(const Grid* g) {
    return g && g->m_bLoaded;
}

// Forgets the grid, keeps its name and loads it unless the name says none.
template <class Grid>
bool LoadGrid(const std::string& fileName, std::string& name, std::unique_ptr<Grid>& dest) {
    dest.reset();
    name = fileName;
    if (IsNoGridName(fileName)) return true;
    std::string path = fileName;
    auto grid = std::make_unique<Grid>(path);
    // On failure dest is already empty while name holds the requested file: the system then
    // converts without this grid.
    if (!grid->m_bLoaded) return false;
    dest = std::move(grid);
    return true;
}

const XEllipseTerms& Wgs84Terms() {
    // Built on first use, which also guarantees that the ellipsoid it reads exists by then.
    static const XEllipseTerms t(Wgs84());
    return t;
}

// How a system's datum is reached from WGS84.
enum class DatumPath {
    Identity,        // same ellipsoid, null transformation, no datum-shift grid
    EllipsoidChange, // null transformation, no grid, an ellipsoid that differs by a rounding only
    GeocentricTrip,  // through geocentric coordinates and the similarity (or the grid's translations)
};

// Everything a chain needs that does not depend on the point, worked out once
// a call rather than once a point.
struct ChainPlan {
    ChainPlan(const CEllipse& e, const CProjection& p, const CTransformationGeodesique& t,
              const GrilleTransformation* g, const GrilleGeoide* n, bool wgs84Geoid)
        : ellipse(e), projection(e, p), forward(t, false), reverse(t, true), grid(Loaded(g) ? g : nullptr),
          geoid(Loaded(n) ? n : nullptr), geoidWgs84(wgs84Geoid), da(ellipse.a - Wgs84Terms().a),
          de2(ellipse.e2 - Wgs84Terms().e2) {
        // A loaded grid rules out both shortcuts even when the transformation is null, because its
        // shift varies from point to point. The RGF93 eccentricity 0.08181919104 makes de2 about
        // -3.3e-12, not 0, so Identity is refused and the ellipsoid test decides. When nothing
        // matches, path keeps its default, the full trip, which suits every case.
        if (grid || !forward.IsNull())
            path = DatumPath::GeocentricTrip;
        else if (da == 0 && de2 == 0)
            path = DatumPath::Identity;
        else if (IsSmallEllipsoidChange(Wgs84Terms(), ellipse))
            path = DatumPath::EllipsoidChange;
    }

    // Members are initialised in the order they are declared: ellipse has to stay ahead of da and
    // de2, which are computed from it.
    XEllipseTerms ellipse;
    XProjectionTerms projection;
    XSimilarityTerms forward, reverse;
    // The grids are borrowed, so the plan must not outlive them.
    const GrilleTransformation* grid; // null unless loaded
    const GrilleGeoide* geoid;        // null unless loaded
    bool geoidWgs84;
    double da, de2; // the system's ellipsoid minus WGS84's
    DatumPath path = DatumPath::GeocentricTrip;
};

// Points are converted in blocks of this many, each step of the chain in a
// loop of its own over the block.
constexpr size_t kBlock = 256;

// The shortcuts keep the longitude as given: outside [-pi, pi] (or a latitude
// beyond a pole) the geocentric trip, which folds such positions back, is taken.
bool InShortcutRange(double lambda, double phi) {
    // NaN fails both comparisons and therefore takes the trip too.
    return std::fabs(lambda) <= std::numbers::pi && std::fabs(phi) <= std::numbers::pi / 2;
}

// The geocentric trips of up to kBlock points, those whose good flag is set;
// the flag then tells whether the trip succeeded. Each step in a loop of its
// own over the block, so that the calls of different points overlap.
void DatumForwardTrips(const ChainPlan& c, size_t n, const double* lam, const double* phi, const double* h,
                       double* ls, double* ps, double* hs, bool* good, XConversionInfo* info) {
    double gx[kBlock], gy[kBlock], gz[kBlock];
    // A point whose flag is already cleared is skipped by the && and costs nothing more.
    for (size_t i = 0; i < n; ++i)
        good[i] =
            good[i] && GeographiqueToGeocentrique(Wgs84Terms(), lam[i], phi[i], h[i], gx[i], gy[i], gz[i]);
    for (size_t i = 0; i < n; ++i) {
        if (!good[i]) continue;
        CTransformationGeodesique fromGrid;
        // The grid is read at the WGS84 position. Where it gives no translations for a point, the
        // system's own similarity is used instead.
        const bool usedGrid = c.grid && GetTranslationsGrille(*c.grid, lam[i], phi[i], fromGrid);
        if (usedGrid && info) info[i].datumGridApplied = true;
        good[i] = ApplySimilarity(usedGrid ? XSimilarityTerms(fromGrid, false) : c.forward, gx[i], gy[i],
                                  gz[i], gx[i], gy[i], gz[i]);
    }
    // The outputs of a failed point may be left unset, so callers test good before they read them.
    for (size_t i = 0; i < n; ++i)
        good[i] = good[i] && GeocentriqueToGeographique(c.ellipse, gx[i], gy[i], gz[i], ls[i], ps[i], hs[i]);
}

// The way back. The grid is read by WGS84 position, which is not known yet here, so it is first
// read at the system's own position and then once more at the WGS84 position this gives.
void DatumInverseTrips(const ChainPlan& c, size_t n, const double* ls, const double* ps, const double* hs,
                       double* lam, double* phi, double* h, bool* good, XConversionInfo* info) {
    // The system's geocentric coordinates g stay apart from the WGS84 ones w, because the
    // refinement starts again from g.
    double gx[kBlock], gy[kBlock], gz[kBlock], wx[kBlock], wy[kBlock], wz[kBlock];
    bool usedGrid[kBlock];
    for (size_t i = 0; i < n; ++i)
        good[i] = good[i] && GeographiqueToGeocentrique(c.ellipse, ls[i], ps[i], hs[i], gx[i], gy[i], gz[i]);
    for (size_t i = 0; i < n; ++i) {
        usedGrid[i] = false;
        if (!good[i]) continue;
        CTransformationGeodesique fromGrid;
        usedGrid[i] = c.grid && GetTranslationsGrille(*c.grid, ls[i], ps[i], fromGrid);
        good[i] = ApplySimilarity(usedGrid[i] ? XSimilarityTerms(fromGrid, true) : c.reverse, gx[i], gy[i],
                                  gz[i], wx[i], wy[i], wz[i]);
    }
    for (size_t i = 0; i < n; ++i)
        good[i] =
            good[i] && GeocentriqueToGeographique(Wgs84Terms(), wx[i], wy[i], wz[i], lam[i], phi[i], h[i]);
    for (size_t i = 0; i < n; ++i) {
        // Without grid translations the similarity does not depend on the position, and there is
        // nothing to refine.
        if (!good[i] || !usedGrid[i]) continue;
        if (info) info[i].datumGridApplied = true;
        // One refinement: the grid read again at the WGS84 position.
        CTransformationGeodesique refined;
        // If the grid gives nothing at the refined position, the first result stands.
        if (GetTranslationsGrille(*c.grid, lam[i], phi[i], refined))
            good[i] =
                ApplySimilarity(XSimilarityTerms(refined, true), gx[i], gy[i], gz[i], wx[i], wy[i], wz[i]) &&
                GeocentriqueToGeographique(Wgs84Terms(), wx[i], wy[i], wz[i], lam[i], phi[i], h[i]);
    }
}

// The first-order change of ellipsoid over a block, in place on latitudes and
// heights. The arithmetic loop has no call and no branch, and vectorises.
// sines and cosines, when given, receive those of the new latitudes: the
// change is below 1e-8 rad, and their first-order update is exact to 1e-16.
void ChangeEllipsoid(const XEllipseTerms& from, double da, double de2, size_t n, double* phi, double* h,
                     double* sines = nullptr, double* cosines = nullptr) {
    // Sines and cosines of the old latitudes are taken in a loop of their own, before phi is
    // overwritten.
    double s[kBlock], c[kBlock];
    for (size_t i = 0; i < n; ++i) {
        s[i] = std::sin(phi[i]);
        c[i] = std::cos(phi[i]);
    }
    for (size_t i = 0; i < n; ++i) {
        double dphi, dh;
        EllipsoidChange(from, da, de2, s[i], c[i], h[i], dphi, dh);
        phi[i] += dphi;
        h[i] += dh;
        // sines and cosines go together: only sines is tested, so pass both or neither.
        if (sines) {
            // sin(phi + d) is taken as sin(phi) + d * cos(phi). The term left out is at most d * d
            // / 2, or 5e-17 for d = 1e-8.
            sines[i] = s[i] + c[i] * dphi;
            cosines[i] = c[i] - s[i] * dphi;
        }
    }
}

// Up to kBlock points from WGS84 (lam, phi, h) to plane coordinates (x, y, z).
void ForwardBlock(const ChainPlan& c, size_t n, const double* lam, const double* phi, const double* h,
                  double* x, double* y, double* z, std::uint8_t* ok, XConversionInfo* info) {
    // sines and cosines hold values for the whole block only after an ellipsoid change; withSines
    // tells whether the projection may use them.
    double ls[kBlock], ps[kBlock], hs[kBlock], sines[kBlock], cosines[kBlock];
    bool good[kBlock], withSines = false;
    // Cleared for the whole block first, since the later steps fill in only what applies to a
    // point.
    if (info)
        for (size_t i = 0; i < n; ++i)
            info[i] = XConversionInfo{};
    if (c.path == DatumPath::GeocentricTrip) {
        for (size_t i = 0; i < n; ++i)
            good[i] = true;
        DatumForwardTrips(c, n, lam, phi, h, ls, ps, hs, good, info);
    } else {
        // For Identity this copy is the whole datum step.
        for (size_t i = 0; i < n; ++i) {
            ls[i] = lam[i];
            ps[i] = phi[i];
            hs[i] = h[i];
        }
        if (c.path == DatumPath::EllipsoidChange) {
            ChangeEllipsoid(Wgs84Terms(), c.da, c.de2, n, ps, hs, sines, cosines);
            withSines = true;
        }
        for (size_t i = 0; i < n; ++i) {
            good[i] = true;
            // Tested on the input position, not on the changed one, and the trip below starts
            // again from that input, replacing what the shortcut wrote.
            if (!InShortcutRange(lam[i], phi[i])) {
                // A block of one point. No info is passed because the shortcut paths exist only
                // without a datum grid, so there is no grid use to report.
                DatumForwardTrips(c, 1, lam + i, phi + i, h + i, ls + i, ps + i, hs + i, good + i, nullptr);
                // The trip may have folded the latitude, so the values from the ellipsoid change
                // no longer belong to it.
                sines[i] = std::sin(ps[i]);
                cosines[i] = std::cos(ps[i]);
            }
        }
    }
    double height[kBlock];
    for (size_t i = 0; i < n; ++i) {
        if (!good[i]) {
            ls[i] = ps[i] = height[i] = 0; // projected for nothing, then dropped
            // Sine 0 and cosine 1 agree with the latitude 0 set above. The projection takes no
            // flags and runs over the whole block, so even dropped points need defined input.
            sines[i] = 0;
            cosines[i] = 1;
            continue;
        }
        XConversionInfo* in = info ? info + i : nullptr;
        height[i] = hs[i];
        // The undulation is subtracted from the height that belongs to the position it is read at:
        // the WGS84 height, or the height on the system's ellipsoid. With h = 100 and an
        // undulation of 45, the altitude is 55.
        if (c.geoid)
            height[i] = c.geoidWgs84 ? h[i] - GeoidUndulation(c.geoid, lam[i], phi[i], in)
                                     : hs[i] - GeoidUndulation(c.geoid, ls[i], ps[i], in);
    }
    std::uint8_t projected[kBlock];
    ProjectionForward(c.projection, n, ls, ps, withSines ? sines : nullptr, withSines ? cosines : nullptr,
                      height, x, y, z, projected);
    // A point has to pass both the datum step and the projection.
    for (size_t i = 0; i < n; ++i)
        good[i] = good[i] && projected[i];
    for (size_t i = 0; i < n; ++i)
        ok[i] = good[i];
}

// Up to kBlock points from plane coordinates (x, y, alt) to WGS84 (lam, phi, h).
void InverseBlock(const ChainPlan& c, size_t n, const double* x, const double* y, const double* alt,
                  double* lam, double* phi, double* h, std::uint8_t* ok, XConversionInfo* info) {
    // Runs the steps backwards: projection, then the datum. The geoid comes before or after the
    // datum step, depending on which position its grid is read at.
    double ls[kBlock], ps[kBlock], hs[kBlock];
    std::uint8_t projected[kBlock];
    bool good[kBlock];
    ProjectionInverse(c.projection, n, x, y, alt, ls, ps, hs, projected);
    for (size_t i = 0; i < n; ++i) {
        XConversionInfo* in = info ? info + i : nullptr;
        if (in) *in = XConversionInfo{};
        good[i] = projected[i];
        // This geoid is read at the system's own position, known as soon as the projection is
        // undone, and the datum step needs the resulting ellipsoidal height.
        if (good[i] && c.geoid && !c.geoidWgs84) hs[i] = alt[i] + GeoidUndulation(c.geoid, ls[i], ps[i], in);
    }
    if (c.path == DatumPath::GeocentricTrip) {
        DatumInverseTrips(c, n, ls, ps, hs, lam, phi, h, good, info);
    } else {
        for (size_t i = 0; i < n; ++i) {
            lam[i] = ls[i];
            phi[i] = ps[i];
            h[i] = hs[i];
        }
        // Starting from the system's ellipsoid with both differences negated gives the change back
        // to WGS84. The sines are not needed, as no projection follows.
        if (c.path == DatumPath::EllipsoidChange) ChangeEllipsoid(c.ellipse, -c.da, -c.de2, n, phi, h);
        // The trip starts from ls, ps and hs, which the ellipsoid change left alone because it
        // worked on the copies.
        for (size_t i = 0; i < n; ++i)
            if (good[i] && !InShortcutRange(ls[i], ps[i]))
                DatumInverseTrips(c, 1, ls + i, ps + i, hs + i, lam + i, phi + i, h + i, good + i, nullptr);
    }
    for (size_t i = 0; i < n; ++i) {
        // A geoid read at the WGS84 position has to wait until that position is known. The height
        // is then rebuilt from the altitude, 55 + 45 = 100, and replaces the one from the datum
        // step.
        if (good[i] && c.geoid && c.geoidWgs84)
            h[i] = alt[i] + GeoidUndulation(c.geoid, lam[i], phi[i], info ? info + i : nullptr);
        ok[i] = good[i];
    }
}

// One point through the block routine of either direction: (a, b, c) are
// WGS84 longitude, latitude and height toward the plane, plane coordinates back.
bool ConvertPoint(bool toPlane, double a, double b, double c, const CEllipse& ellipse,
                  const CProjection& projection, const CTransformationGeodesique& transformation,
                  const GrilleTransformation* grid, const GrilleGeoide* geoid, bool geoidWgs84, double& oa,
                  double& ob, double& oc, XConversionInfo* info) {
    // The plan is built again for each point, so many points are better passed to the array
    // conversions, which build it once.
    const ChainPlan plan(ellipse, projection, transformation, grid, geoid, geoidWgs84);
    double u, v, w;
    std::uint8_t ok;
    XConversionInfo in;
    (toPlane ? ForwardBlock : InverseBlock)(plan, 1, &a, &b, &c, &u, &v, &w, &ok, &in);
    // Filled even when the conversion fails, because both block functions reset it first.
    if (info) *info = in;
    // On failure the outputs keep their earlier values.
    if (!ok) return false;
    oa = u;
    ob = v;
    oc = w;
    return true;
}
} // namespace

// The result of Load is not reported here: for an unknown name the object holds the table's first
// system under the requested name.
CAssociationEllipseProjection::CAssociationEllipseProjection(const std::string& name) {
    Load(name);
}

// Only the names of the grids are kept; they take part in conversions after LoadGrilleGeoide and
// LoadGrilleTransformation. Null names become empty, and a null transformation leaves the default
// one.
CAssociationEllipseProjection::CAssociationEllipseProjection(
    std::string name, const CEllipse& ellipse, const CProjection& projection,
    const CTransformationGeodesique* transformation, bool editable, double latMin, double latMax,
    double lonMin, double lonMax, const char* datumGridFile, const char* geoidGridFile, const char* epsg,
    bool geoidWgs84)
    : m_strNom(std::move(name)), m_Ellipse(ellipse), m_Projection(projection), m_bEditable(editable),
      m_LatMax(latMax), m_LatMin(latMin), m_LonMax(lonMax), m_LonMin(lonMin), m_strEPSG(epsg ? epsg : ""),
      m_strGrilleTransformation(datumGridFile ? datumGridFile : ""),
      m_strGrilleGeoide(geoidGridFile ? geoidGridFile : ""), m_bGeoideWGS84(geoidWgs84) {
    if (transformation) m_Transformation = *transformation;
}

// Written out because the grids are owned through unique pointers and have to be cloned. A new
// member has to be added here as well.
CAssociationEllipseProjection::CAssociationEllipseProjection(const CAssociationEllipseProjection& o)
    : m_strNom(o.m_strNom), m_Ellipse(o.m_Ellipse), m_Projection(o.m_Projection), m_bEditable(o.m_bEditable),
      m_LatMax(o.m_LatMax), m_LatMin(o.m_LatMin), m_LonMax(o.m_LonMax), m_LonMin(o.m_LonMin),
      m_strEPSG(o.m_strEPSG), m_strGrilleTransformation(o.m_strGrilleTransformation),
      m_strGrilleGeoide(o.m_strGrilleGeoide), m_Transformation(o.m_Transformation),
      m_bGeoideWGS84(o.m_bGeoideWGS84), m_pGrille(Clone(o.m_pGrille)), m_pGeoide(Clone(o.m_pGeoide)) {}

CAssociationEllipseProjection&
CAssociationEllipseProjection::operator=(const CAssociationEllipseProjection& o) {
    if (this != &o) {
        // The copy may throw while it clones the grids; this object changes only once the copy is
        // complete.
        CAssociationEllipseProjection copy(o);
        *this = std::move(copy);
    }
    return *this;
}

CAssociationEllipseProjection::~CAssociationEllipseProjection() = default;

// Gives the object a new ellipsoid and projection and drops zone and grids. The transformation,
// the EPSG code and the geoid flag keep their values.
void CAssociationEllipseProjection::Set(std::string name, const CEllipse& ellipse,
                                        const CProjection& projection, bool editable) {
    m_strNom = std::move(name);
    m_Ellipse = ellipse;
    m_Projection = projection;
    m_bEditable = editable;
    m_LatMax = m_LatMin = m_LonMax = m_LonMin = 0;
    m_strGrilleTransformation.clear();
    m_strGrilleGeoide.clear();
    m_pGrille.reset();
    m_pGeoide.reset();
}

bool CAssociationEllipseProjection::Load(const std::string& name) {
    return Load(name, true);
}

// Fills the system from the current table. An unknown name is reported and the table's first
// system taken in its place, so the object is usable although the result is false. When the table
// cannot be read, is empty or lacks the ellipsoid, the object is left untouched.
bool CAssociationEllipseProjection::Load(const std::string& name, bool withGeoid) {
    CTableParametresProjection table;
    if (!LoadCurrentTable(table)) return false;
    if (table.m_Systemes.empty()) {
        std::fprintf(stderr, "geodesy: the coordinate-system table holds no system\n");
        return false;
    }
    const int at = table.FindSysteme(name);
    if (at < 0)
        ReportGeodesyMessage(54515, kGeoStyleInformation,
                             platform::text::Format(GetString(54515).c_str(), name.c_str()));
    const CAssociationEllipseProjection& found = table.m_Systemes[at < 0 ? 0 : size_t(at)];
    // Ellipsoids and transformations are parallel lists, so the ellipsoid's index also selects the
    // transformation, after a check that the second list is long enough.
    const int ellipse = table.FindEllipse(found.m_Ellipse.m_strNom);
    if (ellipse < 0 || size_t(ellipse) >= table.m_Transformations.size()) {
        std::fprintf(stderr, "geodesy: ellipsoid \"%s\" of system \"%s\" is not in the table\n",
                     found.m_Ellipse.m_strNom.c_str(), found.m_strNom.c_str());
        return false;
    }
    m_Ellipse = found.m_Ellipse;
    m_Projection = found.m_Projection;
    m_Transformation = table.m_Transformations[size_t(ellipse)];
    m_Transformation.SetNom(found.m_Ellipse.m_strNom);
    // The requested name is kept even when the first system stands in for it.
    m_strNom = name;
    m_strEPSG = found.m_strEPSG;
    m_LatMax = found.m_LatMax;
    m_LatMin = found.m_LatMin;
    m_LonMax = found.m_LonMax;
    m_LonMin = found.m_LonMin;
    // The results of both grid loads are dropped: a grid that cannot be read does not make Load
    // fail.
    LoadGrilleGeoide(withGeoid ? found.m_strGrilleGeoide : std::string());
    LoadGrilleTransformation(found.m_strGrilleTransformation);
    // Set whatever flag the table's entry holds.
    m_bGeoideWGS84 = true;
    return at >= 0;
}

bool CAssociationEllipseProjection::LoadGrilleGeoide(const std::string& fileName) {
    return LoadGrid(fileName, m_strGrilleGeoide, m_pGeoide);
}

bool CAssociationEllipseProjection::LoadGrilleTransformation(const std::string& fileName) {
    return LoadGrid(fileName, m_strGrilleTransformation, m_pGrille);
}

// The code is stored as text; UsesEpsg() takes 0 as no code.
int CAssociationEllipseProjection::EpsgCode() const {
    return static_cast<int>(platform::text::ToLong(m_strEPSG));
}

// A loaded datum grid outranks the code, because the GDAL conversions are handed the geoid only
// and would leave the grid out.
bool CAssociationEllipseProjection::UsesEpsg() const {
    return EpsgCode() != 0 && !m_pGrille;
}

// The geoid object carries its own copy of the flag, which the free functions read, so it is
// brought up to date before each conversion by the chain.
void CAssociationEllipseProjection::PrepareGeoid() {
    if (m_pGeoide) m_pGeoide->m_bWGS84 = m_bGeoideWGS84;
}

// Angles are in radians. The geoid is applied on either route.
bool CAssociationEllipseProjection::GeographiqueWGS84ToPlanaire(double lambda, double phi, double h,
                                                                double& x, double& y, double& alt,
                                                                XConversionInfo* info) {
    if (UsesEpsg())
        return GeographiqueToPlanaireEPSG(lambda, phi, h, EpsgCode(), m_pGeoide.get(), x, y, alt, info);
    PrepareGeoid();
    return ConvertPoint(true, lambda, phi, h, m_Ellipse, m_Projection, m_Transformation, m_pGrille.get(),
                        m_pGeoide.get(), m_bGeoideWGS84, x, y, alt, info);
}

bool CAssociationEllipseProjection::PlanaireToGeographiqueWGS84(double x, double y, double alt,
                                                                double& lambda, double& phi, double& h,
                                                                XConversionInfo* info) {
    if (UsesEpsg())
        return PlanaireToGeographiqueEPSG(x, y, alt, EpsgCode(), m_pGeoide.get(), lambda, phi, h, info);
    PrepareGeoid();
    return ConvertPoint(false, x, y, alt, m_Ellipse, m_Projection, m_Transformation, m_pGrille.get(),
                        m_pGeoide.get(), m_bGeoideWGS84, lambda, phi, h, info);
}

// Converts in place: x, y and z hold longitude, latitude and height on entry, and easting,
// northing and altitude on return.
bool CAssociationEllipseProjection::GeographiqueWGS84ToPlanaire(std::span<XCoord> points,
                                                                std::vector<std::uint8_t>* ok,
                                                                std::vector<XConversionInfo>* infos) {
    return ConvertArray(points, true, ok, infos);
}

bool CAssociationEllipseProjection::PlanaireToGeographiqueWGS84(std::span<XCoord> points,
                                                                std::vector<std::uint8_t>* ok,
                                                                std::vector<XConversionInfo>* infos) {
    return ConvertArray(points, false, ok, infos);
}

// Both array conversions end here. ok and infos are resized to one entry per point, and the result
// is true only when every point converted.
bool CAssociationEllipseProjection::ConvertArray(std::span<XCoord> points, bool toPlane,
                                                 std::vector<std::uint8_t>* ok,
                                                 std::vector<XConversionInfo>* infos) {
    const size_t n = points.size();
    if (ok) ok->assign(n, 0);
    if (infos) infos->assign(n, XConversionInfo{});
    bool all = true;
    XGeoidReportBatch batch;
    if (UsesEpsg()) {
        // GDAL converts the whole array at once; the geoid is applied at the
        // WGS84 position of each point afterwards.
        std::vector<std::uint8_t> good(n, 0);
        std::vector<XConversionInfo> in(n);
        all = toPlane
                  ? EpsgPointsToPlane(EpsgCode(), m_pGeoide.get(), n, points.data(), good.data(), in.data())
                  : EpsgPointsToGeographic(EpsgCode(), m_pGeoide.get(), n, points.data(), good.data(),
                                           in.data());
        if (ok) *ok = std::move(good);
        if (infos) *infos = std::move(in);
        return all;
    }
    PrepareGeoid();
    const ChainPlan plan(m_Ellipse, m_Projection, m_Transformation, m_pGrille.get(), m_pGeoide.get(),
                         m_bGeoideWGS84);
    double a[kBlock], b[kBlock], c[kBlock], u[kBlock], v[kBlock], w[kBlock];
    std::uint8_t good[kBlock];
    XConversionInfo info[kBlock];
    for (size_t start = 0; start < n; start += kBlock) {
        // The last block may be shorter: 600 points go as 256, 256 and 88.
        const size_t m = std::min(kBlock, n - start);
        XCoord* p = points.data() + start;
        // The coordinates are spread into separate arrays, the form the block loops work on.
        for (size_t i = 0; i < m; ++i) {
            a[i] = p[i].x;
            b[i] = p[i].y;
            c[i] = p[i].z;
        }
        if (toPlane)
            ForwardBlock(plan, m, a, b, c, u, v, w, good, infos ? info : nullptr);
        else
            InverseBlock(plan, m, a, b, c, u, v, w, good, infos ? info : nullptr);
        for (size_t i = 0; i < m; ++i) {
            // A failed point keeps its input coordinates, so only ok tells it from a converted
            // one.
            if (good[i]) p[i] = XCoord(u[i], v[i], w[i]);
            all = all && good[i];
            if (ok) (*ok)[start + i] = good[i];
            if (infos) (*infos)[start + i] = info[i];
        }
    }
    return all;
}

// Gives the meridian convergence gamma in radians and the scale factor k of a conic projection at
// a position; other projection types return false. With Lambert 93's exponent 0.725607765, a point
// one degree east of the origin meridian has gamma = -0.01266. gamma may already be written when
// the result is false.
bool CAssociationEllipseProjection::GetEchelleConvergence(double lambda, double phi, double& gamma,
                                                          double& k) const {
    if (m_Projection.m_nType != CProjection::kConique) return false;
    const double n = m_Projection.m_N;
    gamma = (m_Projection.m_Lambda0 - lambda) * n;
    // The radius of the parallel through the point. It shrinks to 0 at the poles, where the
    // division below would fail; the negated test also refuses NaN.
    const double m = PrimeVerticalRadius(m_Ellipse.m_a, m_Ellipse.m_e, phi) * std::cos(phi);
    if (!(std::fabs(m) >= 1e-5)) return false;
    // C * exp(-n * L) is the radius of the projected parallel and n the cone's exponent, so k
    // compares lengths along the parallel in the plane and on the ellipsoid.
    k = n * m_Projection.m_C * std::exp(-n * IsometricLatitude(phi, m_Ellipse.m_e)) / m;
    return std::isfinite(gamma) && std::isfinite(k);
}

// Writes the newest layout and reads older ones: the EPSG code exists from schema 2, the zone and
// grid names from schema 3, and fields missing from an older archive keep their defaults. The
// transformation and the geoid flag are not stored, and grids are stored by name only.
void CAssociationEllipseProjection::Serialize(platform::Archive& ar, std::uint16_t schema) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strNom);
        ar.WriteU8(m_bEditable ? 1 : 0);
        ar.WriteString(m_strEPSG);
        // The order of the bounds is part of the format and has to match the reading loop below.
        for (double v : {m_LonMin, m_LonMax, m_LatMin, m_LatMax})
            ar.WriteF64(v);
        ar.WriteString(m_strGrilleTransformation);
        ar.WriteString(m_strGrilleGeoide);
    } else {
        *this = CAssociationEllipseProjection();
        m_strNom = ar.ReadString();
        m_bEditable = ar.ReadU8() != 0;
        if (schema >= 2) m_strEPSG = ar.ReadString();
        if (schema >= 3) {
            for (double* v : {&m_LonMin, &m_LonMax, &m_LatMin, &m_LatMax})
                *v = ar.ReadF64();
            m_strGrilleTransformation = ar.ReadString();
            m_strGrilleGeoide = ar.ReadString();
        }
    }
    // Ellipsoid and projection close the record in both directions and in every schema.
    m_Ellipse.Serialize(ar);
    m_Projection.Serialize(ar);
}

bool GeographiqueToPlanaire(double lambda, double phi, double h, const CEllipse& ellipse,
                            const CProjection& projection, const CTransformationGeodesique& transformation,
                            const GrilleTransformation* grid, const GrilleGeoide* geoid, double& x, double& y,
                            double& alt, XConversionInfo* info) {
    // No system is involved here, so the geoid's own flag decides where it is read. For a null
    // geoid the value has no effect.
    return ConvertPoint(true, lambda, phi, h, ellipse, projection, transformation, grid, geoid,
                        !geoid || geoid->m_bWGS84, x, y, alt, info);
}

bool PlanaireToGeographique(double x, double y, double alt, const CEllipse& ellipse,
                            const CProjection& projection, const CTransformationGeodesique& transformation,
                            const GrilleTransformation* grid, const GrilleGeoide* geoid, double& lambda,
                            double& phi, double& h, XConversionInfo* info) {
    return ConvertPoint(false, x, y, alt, ellipse, projection, transformation, grid, geoid,
                        !geoid || geoid->m_bWGS84, lambda, phi, h, info);
}

bool PlanaireToGeographique(double x, double y, double alt, const CAssociationEllipseProjection& system,
                            const CTransformationGeodesique& transformation, const GrilleTransformation* grid,
                            GrilleGeoide* geoid, double& lambda, double& phi, double& h,
                            XConversionInfo* info) {
    // The system's flag is written into the caller's geoid, which stays changed after the call;
    // that is why this overload takes it non-const.
    if (geoid) geoid->m_bWGS84 = system.m_bGeoideWGS84;
    return ConvertPoint(false, x, y, alt, system.m_Ellipse, system.m_Projection, transformation, grid, geoid,
                        system.m_bGeoideWGS84, lambda, phi, h, info);
}

// Goes from one system to another by way of WGS84. It uses the chain for both halves, even for
// systems with an EPSG code, and takes the grids from the caller, not from the systems.
bool PlanaireToPlanaire(double x, double y, double alt, const CAssociationEllipseProjection* source,
                        const GrilleTransformation* sourceGrid, const GrilleGeoide* sourceGeoid,
                        const CAssociationEllipseProjection* target, const GrilleTransformation* targetGrid,
                        const GrilleGeoide* targetGeoid, double& xo, double& yo, double& alto) {
    // Without a source system the coordinates pass through unchanged, whatever the target.
    if (!source) {
        xo = x;
        yo = y;
        alto = alt;
        return true;
    }
    if (!target) return false;
    // Both transformations are obtained before any conversion, so a system without one fails with
    // the outputs untouched.
    CTransformationGeodesique ts, tt;
    if (!LoadTransformationSysteme(*source, ts) || !LoadTransformationSysteme(*target, tt)) return false;
    double lam, phi, h;
    if (!PlanaireToGeographique(x, y, alt, source->m_Ellipse, source->m_Projection, ts, sourceGrid,
                                sourceGeoid, lam, phi, h))
        return false;
    return GeographiqueToPlanaire(lam, phi, h, target->m_Ellipse, target->m_Projection, tt, targetGrid,
                                  targetGeoid, xo, yo, alto);
}

double GeoidUndulation(const GrilleGeoide* geoid, double lambda, double phi, XConversionInfo* info) {
    // Without a usable geoid the undulation is 0 and info is left as it was, neither applied nor
    // outside.
    if (!Loaded(geoid)) return 0.0;
    XGeoidLookup lookup;
    const double n = GetOndulationGeoide(*geoid, lambda, phi, &lookup);
    if (info) {
        info->geoidApplied = lookup == XGeoidLookup::Applied;
        // Any lookup result other than Applied is reported as outside.
        info->geoidOutside = lookup != XGeoidLookup::Applied;
    }
    return n;
}

// Tells whether the current table holds the system and, on request, which grids it names.
bool FindSystemeCoordonnees(const std::string& name, std::string* datumGridName, std::string* geoidGridName) {
    CTableParametresProjection table;
    if (!LoadCurrentTable(table)) return false;
    const int at = table.FindSysteme(name);
    if (at < 0) return false;
    const CAssociationEllipseProjection& s = table.m_Systemes[size_t(at)];
    // The names are given only when both pointers are. A string is left alone where the system has
    // no such grid, so callers should clear both beforehand.
    if (datumGridName && geoidGridName) {
        if (s.m_strGrilleTransformation != NoGridName()) *datumGridName = s.m_strGrilleTransformation;
        if (s.m_strGrilleGeoide != NoGridName()) *geoidGridName = s.m_strGrilleGeoide;
    }
    return true;
}
