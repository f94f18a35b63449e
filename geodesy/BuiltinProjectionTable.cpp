// The built-in coordinate-system table, used when "Gps.cfg" cannot be opened.
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"

#include <numbers>

namespace {
// Multiplying by this turns degrees into radians, the unit in which the table keeps its angles.
constexpr double kDeg = std::numbers::pi / 180.0;
// The Paris meridian, in radians east of Greenwich (about 2.3372 degrees), the origin of the older
// Lambert zones.
constexpr double kParis = 0.04079234433;
constexpr double kGrs80A = 6378137.0;
// This eccentricity and the next differ by 2e-11, so the two GRS 80 ellipsoids do not compare
// equal although they share the semi-major axis.
constexpr double kWgs84E = 0.08181919106;
constexpr double kRgf93E = 0.08181919104;
constexpr double kHayfordA = 6378388.0;
constexpr double kHayfordE = 0.08199188998;

// Appends entries to a table it only refers to. System() finds ellipsoids and projections by name,
// so these have to be added before any system that names them.
class Builder {
public:
    explicit Builder(CTableParametresProjection& t) : m_t(t) {}

    // Adds an ellipsoid and, under the same name, its transformation. One push to each list keeps
    // them parallel: CAssociationEllipseProjection::Load takes an ellipsoid's index and reads the
    // transformation at that same index.
    void Ellipse(const char* name, double a, double e, double tx, double ty, double tz, double scale,
                 double rx, double ry, double rz) {
        m_t.m_Ellipses.emplace_back(name, a, e, false);
        CTransformationGeodesique t;
        t.Init(name, tx, ty, tz, scale, rx, ry, rz, true);
        m_t.m_Transformations.push_back(t);
    }
    void Zone(const char* name, unsigned zone, bool north) {
        CProjection p;
        p.InitFuseau(name, zone, north, false);
        m_t.m_ProjectionsFuseau.push_back(p);
    }
    // A conic projection from ready-made constants: the plane coordinates xs, ys of the cone's
    // apex, the constant c, the exponent n and the origin longitude in radians.
    void Constants(const char* name, double xs, double ys, double c, double n, double lambda0) {
        CProjection p;
        p.InitConstantes(name, xs, ys, c, n, lambda0, false);
        m_t.m_ProjectionsConstante.push_back(p);
    }
    // A conic projection worked out from its ellipsoid, origin and two standard parallels, angles
    // in radians. It joins the same list as those of Constants().
    void Parallels(const char* name, double a, double e, double lambda0, double phi0, double phi1,
                   double phi2, double x0, double y0) {
        m_t.m_ProjectionsConstante.emplace_back(name, a, e, lambda0, phi0, phi1, phi2, x0, y0, false);
    }
    // Zone in radians; null grid names are empty.
    CAssociationEllipseProjection& System(const char* name, const char* ellipse, const char* projection,
                                          double latMin = 0, double latMax = 0, double lonMin = 0,
                                          double lonMax = 0, const char* datumGrid = nullptr,
                                          const char* geoid = nullptr, const char* epsg = nullptr) {
        // A name that is not in the table gives a negative index; cast to size_t it becomes huge
        // and at() throws, so a misspelt name stops the generation.
        const int e = m_t.FindEllipse(ellipse);
        // The pointers p and t stay valid through the call below, because only m_Systemes grows.
        const CProjection* p = FindProjection(projection);
        const CTransformationGeodesique* t = m_t.FindTransformation(ellipse);
        m_t.m_Systemes.emplace_back(name, m_t.m_Ellipses.at(size_t(e)), *p, t, false, latMin, latMax, lonMin,
                                    lonMax, datumGrid, geoid, epsg, true);
        // Use the reference before the next system is added, since a growing list may move its
        // elements.
        return m_t.m_Systemes.back();
    }
    // Zone in degrees.
    CAssociationEllipseProjection& SystemDeg(const char* name, const char* ellipse, const char* projection,
                                             double latMin, double latMax, double lonMin, double lonMax,
                                             const char* geoid) {
        // For example a southern bound of 15.8 degrees is stored as about 0.27576. These systems
        // get neither a datum grid nor an EPSG code.
        return System(name, ellipse, projection, latMin * kDeg, latMax * kDeg, lonMin * kDeg, lonMax * kDeg,
                      nullptr, geoid, nullptr);
    }

private:
    // Zones are searched first, so a zone hides a conic projection of the same name. A name found
    // in neither list makes at() throw.
    const CProjection* FindProjection(const std::string& name) const {
        int i = m_t.FindProjectionFuseau(name);
        if (i >= 0) return &m_t.m_ProjectionsFuseau[size_t(i)];
        i = m_t.FindProjectionConstante(name);
        return &m_t.m_ProjectionsConstante.at(size_t(i));
    }
    CTableParametresProjection& m_t;
};

// none is the name that stands for "no grid". The ellipsoids used here are those GenerateBuiltin
// adds beforehand.
void France(Builder& b, const char* none) {
    b.Constants("Lambert I", 600000.0, 5657616.674, 11603796.98, 0.7604059656, kParis);
    b.Constants("Lambert II", 600000.0, 6199695.768, 11745793.39, 0.7289686274, kParis);
    // The same cone as Lambert II with 2,000,000 m added to the northing, 6199695.768 becoming
    // 8199695.768.
    b.Constants("Lambert II étendu", 600000.0, 8199695.768, 11745793.39, 0.7289686274, kParis);
    b.Constants("Lambert III", 600000.0, 6791905.085, 11947992.52, 0.6959127966, kParis);
    b.Constants("Lambert IV", 234.358, 7239161.542, 12136281.99, 0.6712679322, kParis);
    b.Constants("Lambert 93", 700000.0, 12655612.05, 11754255.426, 0.725607765, 3 * kDeg);
    // Nine conic zones, one per degree of latitude, with standard parallels 0.75 degree either
    // side. For k = 45 they lie at 44.25 and 45.75 degrees, and the false northing is 1200000 + 3
    // * 1000000 = 4200000.
    for (int k = 42; k <= 50; ++k) {
        const std::string name = "Lambert CC" + std::to_string(k);
        b.Parallels(name.c_str(), kGrs80A, kWgs84E, 3 * kDeg, k * kDeg, (k - 0.75) * kDeg, (k + 0.75) * kDeg,
                    1700000.0, 1200000.0 + (k - 42) * 1000000.0);
    }
    // The number at the end of these names is what the loops below append to "UTM NORD " to find
    // the projection again.
    b.Zone("UTM NORD 30", 30, true);
    b.Zone("UTM NORD 31", 31, true);
    b.Zone("UTM NORD 32", 32, true);

    const char* wgs = "GRS 80 (WGS84)";
    const char* ed50 = "Hayford 1909 (ED50)";
    const char* ntf = "Clarke 1880 (NTF)";
    const char* rgf = "GRS 80 (RGF93)";
    // No zone is given, so the four bounds stay 0.
    for (const char* z : {"30", "31", "32"})
        b.System((std::string("WGS84 - Mercator") + z).c_str(), wgs, (std::string("UTM NORD ") + z).c_str());
    for (const char* z : {"30", "31", "32"})
        b.System((std::string("ED50 - Mercator") + z).c_str(), ed50, (std::string("UTM NORD ") + z).c_str());
    // West and east bounds in radians, about -6 and 14.73 degrees, shared by the French systems
    // below that have a zone.
    const double w = -0.1047197551, e = 0.2570796327;
    const char* grid = "gr3df97a.mnt";
    // Latitude bounds in radians. Lambert I, II and III meet without overlap, at 0.8403760348
    // (48.15 degrees) and 0.793252145 (45.45 degrees); Lambert IV, from 41 to 43 degrees, overlaps
    // the south of Lambert III.
    b.System("NTF - Lambert I", ntf, "Lambert I", 0.8403760348, 0.8953539063, w, e, grid, "RAF18b.geo",
             "27561");
    b.System("NTF - Lambert II", ntf, "Lambert II", 0.793252145, 0.8403760348, w, e, grid, "RAF18b.geo",
             "27562");
    b.System("NTF - Lambert III", ntf, "Lambert III", 0.7382742736, 0.793252145, w, e, grid, "RAF18b.geo",
             "27563");
    b.System("NTF - Lambert IV", ntf, "Lambert IV", 0.7155849933, 0.7504915784, w, e, grid, "RAC09_BL.geo",
             "27564");
    // Its published constants are rounded to the centimetre: PROJ's exact
    // definition keeps the millimetre.
    b.System("NTF - Lambert II étendu", ntf, "Lambert II étendu", 0.7155849933, 0.8953539063, w, e, grid,
             "RAF18b.geo", "27572");
    // With an EPSG code and no datum grid, this system converts through GDAL once loaded; see
    // UsesEpsg().
    b.System("RGF93 - Lambert 93", rgf, "Lambert 93", 0.7199483164, 0.8857545954, w, e, none, "RAF18b.geo",
             "2154");
    // A conic zone's central latitude in degrees, its latitude bounds in radians and its geoid
    // grid.
    struct Cc {
        int k;
        double latMin, latMax;
        const char* geoid;
    };
    // Neighbouring bands overlap: a latitude of 0.76 rad lies in both 43 and 44, so a position
    // alone does not settle the zone.
    const Cc ccs[] = {
        {42, 0.71548644, 0.7561282552, "RAC09_BL.geo"}, {43, 0.73293733, 0.76783911, "RAF18b.geo"},
        {44, 0.75038822, 0.78529, "RAF18b.geo"},        {45, 0.76783911, 0.80274089, "RAF18b.geo"},
        {46, 0.7897614865, 0.8159414253, "RAF18b.geo"}, {47, 0.80274089, 0.83764267, "RAF18b.geo"},
        {48, 0.82019178, 0.85509356, "RAF18b.geo"},     {49, 0.83764267, 0.87254444, "RAF18b.geo"},
        {50, 0.85509356, 0.89872078, "RAF18b.geo"}};
    for (const Cc& cc : ccs) {
        // The number builds all three keys: 45 gives the system "RGF93 - CC45", the projection
        // "Lambert CC45" and the EPSG code "3945".
        const std::string k = std::to_string(cc.k);
        b.System(("RGF93 - CC" + k).c_str(), rgf, ("Lambert CC" + k).c_str(), cc.latMin, cc.latMax, w, e,
                 none, cc.geoid, ("39" + k).c_str());
    }
    for (const char* z : {"30", "31", "32"})
        b.System((std::string("RGF93 - Mercator") + z).c_str(), rgf, (std::string("UTM NORD ") + z).c_str());
}

void NouvelleCaledonie(Builder& b) {
    // The ellipsoid has the Hayford shape but a name of its own, because a system's transformation
    // is found by its ellipsoid's name.
    b.Ellipse("IGN72 GRANDE TERRE (ED50)", kHayfordA, kHayfordE, -97.297, 263.243, -310.879, -1.3326e-05,
              1.599879, -0.83873, -3.140947);
    // Southern latitudes are negative: the origin is at -21.5 degrees and the standard parallels
    // at 20°40' and 22°20' south.
    b.Parallels("RGNC91-93", kGrs80A, kRgf93E, 166 * kDeg, -21.5 * kDeg, -(20 + 40.0 / 60) * kDeg,
                -(22 + 20.0 / 60) * kDeg, 400000.0, 300000.0);
    b.Zone("UTM SUD 57", 57, false);
    b.Zone("UTM SUD 58", 58, false);
    b.Zone("UTM SUD 59", 59, false);
    b.System("RGNC - Mercator57", "GRS 80 (WGS84)", "UTM SUD 57");
    b.System("RGNC - Mercator58", "GRS 80 (WGS84)", "UTM SUD 58");
    b.System("RGNC - Mercator59", "GRS 80 (WGS84)", "UTM SUD 59");
    b.System("GRS80 - RGNC91-93", "GRS 80 (RGF93)", "RGNC91-93");
    b.System("IGN72 GRANDE TERRE", "IGN72 GRANDE TERRE (ED50)", "UTM SUD 58");
    // The angles are already in radians here: 2.9049696403 is about 166.44 degrees east.
    b.Parallels("NOUMEA 74", kHayfordA, kHayfordE, 2.9049696403, -0.3886799763, -0.388243644, -0.3891163086,
                8.313, -2.354);
    b.System("ED50 - NOUMEA 74", "Hayford 1909 (ED50)", "NOUMEA 74");
}

void Antilles(Builder& b) {
    // Scale and rotations are zero, so this datum is reached by a translation alone.
    b.Ellipse("Fort-Marigot (ED50)", kHayfordA, kHayfordE, -136.596, -248.148, 429.789, 0, 0, 0, 0);
    b.Ellipse("Ste-Anne (ED50)", kHayfordA, kHayfordE, 472.29, 5.63, 304.12, -1.8984e-06, -0.4362, 0.8374,
              -0.2563);
    b.Ellipse("Fort-Desaix (ED50)", kHayfordA, kHayfordE, -126.926, -547.939, -130.409, -1.382265e-05, 2.7867,
              -5.16124, 0.85844);
    b.Zone("UTM NORD 20", 20, true);
    b.Zone("UTM NORD 21", 21, true);
    b.Zone("UTM NORD 22", 22, true);
    const char* utm = "UTM NORD 20";
    const char* wgs = "GRS 80 (WGS84)";
    b.SystemDeg("Fort Marigot - UTM20", "Fort-Marigot (ED50)", utm, 15.8, 16.13, -61.4, -61.07,
                "ggg00_mgv2.geo");
    b.SystemDeg("Sainte Anne - UTM20", "Ste-Anne (ED50)", utm, 15.875, 16.589, -61.9, -61.072,
                "ggg00lsv2.geo");
    b.SystemDeg("Fort Desaix - UTM20", "Fort-Desaix (ED50)", utm, 14.298, 15.0, -61.3, -60.724,
                "ggm00v2.geo");
    // The general system has no zone; those that follow use the same projection with an island's
    // bounds and geoid grid.
    b.System("RRAF - UTM20", wgs, utm);
    b.SystemDeg("RRAF - MARTINIQUE", wgs, utm, 14.298, 15.0, -61.3, -60.724, "ggm00v2.geo");
    b.SystemDeg("RRAF - GUADELOUPE", wgs, utm, 15.875, 16.589, -61.9, -61.072, "ggg00v2.geo");
    b.SystemDeg("RRAF - Marie-Galante", wgs, utm, 15.8, 16.13, -61.4, -61.07, "ggg00_mgv2.geo");
    b.SystemDeg("RRAF - Les Saintes", wgs, utm, 15.8, 15.926, -61.7, -61.472, "ggg00_lsv2.geo");
    b.SystemDeg("RRAF - La Désirade", wgs, utm, 16.25, 16.589, -61.9, -61.072, "RALDW842016.geo");
    b.SystemDeg("RRAF - Saint-Martin", wgs, utm, 18.0, 18.2, -63.2, -62.9, "ggg00_smv2.geo");
    b.SystemDeg("RRAF - Saint-Barthélemy", wgs, utm, 17.8, 18.025, -63.0, -62.725, "ggg00_sbv2.geo");
    // One row per island system; editable is kept in the row because System() creates every entry
    // as not editable.
    struct Rgaf {
        const char* name;
        const char* ellipse;
        double latMin, latMax, lonMin, lonMax;
        const char* geoid;
        bool editable;
    };
    const Rgaf rgaf[] = {
        {"RGAF09 - MARTINIQUE", "IAG GRS8M", 14.298, 15.0, -61.3, -60.724, "RAMART2016.geo", false},
        {"RGAF09 - GUADELOUPE", "IAG GRS8G", 15.875, 16.589, -61.9, -61.072, "RAGTBT2016.geo", false},
        {"RGAF09 - Marie-Galante", "IAG GRS8G", 15.8, 16.13, -61.4, -61.07, "RAMG2016.geo", true},
        {"RGAF09 - Les Saintes", "IAG GRS8G", 15.8, 15.926, -61.7, -61.472, "RALS2016.geo", false},
        {"RGAF09 - La Désirade", "IAG GRS8G", 16.25, 16.589, -61.9, -61.072, "RALD2016.geo", false},
        {"RGAF09 - Saint-Martin", "IAG GRS8S", 18.0, 18.2, -63.2, -62.9, "gg10_smv2.geo", false},
        {"RGAF09 - Saint-Barthélemy", "IAG GRS8S", 17.8, 18.025, -63.0, -62.725, "gg10_sbv2.geo", false},
    };
    for (const Rgaf& r : rgaf) {
        auto& s = b.SystemDeg(r.name, r.ellipse, utm, r.latMin, r.latMax, r.lonMin, r.lonMax, r.geoid);
        // With the flag cleared, the undulation is read at the system's own longitude and latitude
        // instead of the WGS84 ones.
        s.m_bGeoideWGS84 = false;
        s.m_bEditable = r.editable;
    }
}
} // namespace

// Replaces the whole table. The common ellipsoids come first because the regional parts look them
// up by name; regions is a bit mask, so several regions can be combined, and 0 leaves the
// ellipsoids alone.
void CTableParametresProjection::GenerateBuiltin(unsigned regions) {
    *this = CTableParametresProjection();
    m_nMarker = 1;
    Builder b(*this);
    b.Ellipse("GRS 80 (WGS84)", kGrs80A, kWgs84E, 0, 0, 0, 0, 0, 0, 0);
    b.Ellipse("Hayford 1909 (ED50)", kHayfordA, kHayfordE, 84, 97, 117, 0, 0, 0, 0);
    b.Ellipse("Clarke 1880 (NTF)", 6378249.2, 0.08248325676, 168, 60, -320, 0, 0, 0, 0);
    b.Ellipse("GRS 80 (RGF93)", kGrs80A, kRgf93E, 0, 0, 0, 0, 0, 0, 0);
    // The three IAG entries share one shape and differ in their transformation, hence the separate
    // names.
    b.Ellipse("IAG GRS8M", kGrs80A, kRgf93E, 0.7696, -0.8692, -12.0631, 2.829e-07, -0.32511, -0.21041,
              -0.0239);
    b.Ellipse("IAG GRS8G", kGrs80A, kRgf93E, 1.2239, 2.4156, -1.7598, 2.387e-07, 0.038, -0.16101, -0.04925);
    b.Ellipse("IAG GRS8S", kGrs80A, kRgf93E, 14.6642, 5.2493, 0.1981, -4.067e-07, -0.06838, 0.09141,
              -0.58131);

    // Kept in a local so that the pointers from c_str() stay valid during the calls below.
    const std::string none = NoGridName();
    if (regions & kRegionFrance) France(b, none.c_str());
    if (regions & kRegionNouvelleCaledonie) NouvelleCaledonie(b);
    if (regions & kRegionAntilles) Antilles(b);
    if (regions & kRegionReunion) {
        b.Zone("UTM SUD 40", 40, false);
        b.System("RGR 92", "GRS 80 (WGS84)", "UTM SUD 40", 0, 0, 0, 0, none.c_str(), "RAR07.geo");
    }
    if (regions & kRegionSuisse) {
        b.Zone("MN95", 40, false);
        // The bounds are in radians, about 45.8 to 47.8 degrees north and 6.0 to 10.5 degrees
        // east.
        b.System("Suisse MN95", "GRS 80 (WGS84)", "MN95", 0.79977423, 0.83432699, 0.104181807, 0.18305982,
                 none.c_str(), "chgeo04.geo", "2056");
    }
}
