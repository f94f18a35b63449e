// Type 3: a point sighted in angles only from two or more oriented stations.
#include "compute/CalculPoints.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace {

// Computes a point's plan position by crossing the oriented sight lines of two or more stations,
// and its height from their zenith angles when asked. The parameters name the point first and then
// the stations; PrepareIntersection checks them against the field book, and CalculIntersection
// takes a weighted mean of the crossings of the accepted pairs. The result is written into the
// sightings, each being compared with it first, and a cancel at a residual ends the run. Angles
// are in gon, bearings running clockwise from the Y axis.
constexpr double kGonToRad = M_PI / 200.0;

// Where two sight lines meet, with the sine of the angle between them as weight: 1 at a right
// angle, down to about 0.31 near the 20 gon limit.
struct Crossing {
    double x, y, weight;
};

} // namespace

// A failed preparation is returned as it stands, so the calculation only starts once each named
// station and its sighting of the point have been found.
int RunIntersection(CCalculVavo& calcul) {
    std::string point;
    std::vector<CStationVavo*> stations;
    int result = PrepareIntersection(calcul, point, stations);
    if (result == kCalculDone)
        result =
            CalculIntersection(calcul, point, stations, (calcul.m_wFlags & CCalculVavo::kAltimetrie) != 0);
    return result;
}

// The number of stations is not checked here: a formula naming only the point returns kCalculDone
// with an empty list, which CalculIntersection then refuses. An unknown station or a missing
// sighting empties the list, so no partial one is handed back.
int PrepareIntersection(CCalculVavo& calcul, std::string& pointName, std::vector<CStationVavo*>& stations) {
    stations.clear();
    CStationDocument* document = calcul.GetDocument();
    if (calcul.m_strFormule.empty() || !document) return kCalculFailed;
    if (!calcul.GetFirstParam(pointName, CCalculVavo::kNameBuffer)) return kCalculFailed;
    std::string name;
    while (calcul.GetNextParam(name, CCalculVavo::kNameBuffer)) {
        CStationVavo* station = document->FindStationByName(name);
        if (!station) {
            document->ShowViseeMessage(platform::text::Format("La station %s n'existe pas", name.c_str()),
                                       kMbIconError);
            stations.clear();
            return kCalculFailed;
        }
        if (!document->FindVisees(name, pointName, false)) {
            document->ShowViseeMessage(
                platform::text::Format("Aucune visée de %s sur %s", name.c_str(), pointName.c_str()),
                kMbIconError);
            stations.clear();
            return kCalculFailed;
        }
        stations.push_back(station);
    }
    return kCalculDone;
}

int CalculIntersection(CCalculVavo& calcul, const std::string& pointName,
                       const std::vector<CStationVavo*>& stations, bool withHeight) {
    CStationDocument* document = calcul.GetDocument();
    if (!document) return kCalculFailed;
    document->PrintReport(-1, "\nCalcul d'intersections\n==========================\n");
    if (stations.size() < 2) {
        document->ShowViseeMessage("Il faut au moins 2 sommets pour réaliser une intersection",
                                   kMbIconInformation);
        return kCalculFailed;
    }
    struct Sight {
        CVisee* visee;
        const CStationVavo* station;
        double bearing; // gon
    };
    std::vector<Sight> sights;
    for (const CStationVavo* station : stations) {
        // Looked up again by name because the prepared list holds stations only; a null station
        // ends the same way as a missing sighting.
        CVisee* v = station ? document->FindVisees(station->m_strNumSt, pointName, false) : nullptr;
        if (!v) return kCalculFailed; // the field book changed since the preparation
        sights.push_back({v, station, 0.0});
    }

    std::vector<Crossing> crossings;
    bool parallel = false;
    // Takes each unordered pair once, so three stations give up to three crossings.
    for (std::size_t i = 0; i < sights.size() && !parallel; ++i)
        for (std::size_t j = i + 1; j < sights.size(); ++j) {
            Sight& si = sights[i];
            Sight& sj = sights[j];
            // The circle reading plus the station's orientation. The value is the same in every
            // pair the sighting enters; it is kept in the Sight because the residuals below
            // radiate along it.
            si.bearing = si.station->m_dV0 + si.visee->m_dAz;
            sj.bearing = sj.station->m_dV0 + sj.visee->m_dAz;
            NormalizeGrades(si.bearing);
            NormalizeGrades(sj.bearing);
            si.visee->m_dG = si.bearing;
            sj.visee->m_dG = sj.bearing;
            double delta = si.bearing - sj.bearing;
            NormalizeGrades(delta);
            // Lines within 20 gon of parallel, in the same or opposite directions, are left out
            // because a small angular error would move their crossing far. Bearings 50 and 350
            // give -300, normalised to 100, and are kept. A station named twice gives 0 and is
            // skipped.
            if (!((delta > 20 && delta < 180) || (delta > 220 && delta < 380))) continue;
            double x = 0, y = 0;
            // Turns a clockwise bearing into a counterclockwise angle from the X axis: 100 -
            // bearing, plus a full turn of 400. Bearing 0 gives 500 gon, the same direction as
            // 100, which is the Y axis.
            if (!IntersectLinesBearing(si.station->m_dXst, si.station->m_dYst, (500 - si.bearing) * kGonToRad,
                                       sj.station->m_dXst, sj.station->m_dYst, (500 - sj.bearing) * kGonToRad,
                                       x, y)) {
                // One pair that cannot be intersected refuses the whole point, even when other
                // pairs have already crossed; the flag also ends the outer loop.
                parallel = true;
                break;
            }
            crossings.push_back({x, y, std::fabs(std::sin(delta * kGonToRad))});
        }
    // Said, not only returned: a silent 7 would leave the user guessing which
    // record of the sheet failed and why.
    if (parallel || crossings.empty()) {
        document->ShowViseeMessage(
            platform::text::Format(
                "Intersection de %s impossible: aucune paire de visées ne se coupe sous un angle suffisant",
                pointName.c_str()),
            kMbIconError);
        return kCalculFailed;
    }
    // Crossings at x = 10.00 with weight 1 and x = 10.06 with weight 0.5 give 15.03 / 1.5 = 10.02.
    // The sum of weights cannot be zero here, since there is at least one crossing and the angle
    // test keeps each sine well above zero.
    double sw = 0, sx = 0, sy = 0;
    for (const Crossing& c : crossings) {
        sw += c.weight;
        sx += c.weight * c.x;
        sy += c.weight * c.y;
    }
    const double X = sx / sw, Y = sy / sw;

    const CViseeDocument::Tolerances tol = document->GetTolerances();
    auto within = [&](double difference) { return std::fabs(difference) <= tol.coord; };
    // The point radiated from a sighting's station along its own bearing, at the point's distance.
    auto radiated = [&](const Sight& s, double& x, double& y) {
        // Using the computed point's own distance leaves only the angular misfit. For a point 100
        // m away, a bearing off by 0.01 gon moves the radiated point about 0.016 m sideways.
        const double d = std::hypot(X - s.station->m_dXst, Y - s.station->m_dYst);
        x = s.station->m_dXst + d * std::sin(s.bearing * kGonToRad);
        y = s.station->m_dYst + d * std::cos(s.bearing * kGonToRad);
        return d;
    };
    for (const Sight& s : sights) {
        CVisee& v = *s.visee;
        // The sighting's point fields first hold the radiated position, so that the two tests can
        // measure it against the mean; they take the final X and Y only afterwards.
        radiated(s, v.m_dXpt, v.m_dYpt);
        if (!within(v.m_dXpt - X) &&
            document->PrintReport(1, "Visée de %s vers %s: résidus en x %.3lf m hors tolérances\n",
                                  v.m_strStation.c_str(), v.m_strPoint.c_str(), v.m_dXpt - X) == kIdCancel)
            return kCalculStopped;
        if (!within(v.m_dYpt - Y) &&
            document->PrintReport(1, "Visée de %s vers %s: résidus en y %.3lf m hors tolérances\n",
                                  v.m_strStation.c_str(), v.m_strPoint.c_str(), v.m_dYpt - Y) == kIdCancel)
            return kCalculStopped;
        v.m_dXpt = X;
        v.m_dYpt = Y;
    }

    // The height a sighting gives, from its station's instrument axis.
    auto heightOf = [&](const Sight& s, double d, double zenith) {
        // With the station at 100.00, an m_dHt of 1.50, a rise of 2.00 and an m_dHp of 1.30, the
        // point is at 102.20.
        return s.station->m_dZst + s.station->m_dHt + ComputeDenivelee(zenith, d) - s.visee->m_dHp;
    };
    double Z = 0;
    if (withHeight) {
        int count = 0;
        // A corrected zenith angle of exactly 0 counts as not measured. The others enter a plain
        // mean, without the crossing weights, and need X and Y already fixed because the distance
        // comes from them.
        for (const Sight& s : sights)
            if (const double z = s.visee->GetDzCorrige(); z != 0.0) {
                double x, y;
                Z += heightOf(s, radiated(s, x, y), z);
                ++count;
            }
        if (count > 0) {
            Z /= count;
        } else if (document->PrintReport(1, "Aucune visée pour calculer l'altimétrie") == kIdCancel) {
            return kCalculStopped;
        }
        // A second pass is needed because the mean must be complete before any sighting can be
        // compared with it.
        for (const Sight& s : sights) {
            const double z = s.visee->GetDzCorrige();
            if (z == 0.0) continue;
            CVisee& v = *s.visee;
            double x, y;
            v.m_dZpt = heightOf(s, radiated(s, x, y), z);
            if (!within(v.m_dZpt - Z) &&
                document->PrintReport(1, "Visée de %s vers %s: résidus en z %.3lf m hors tolérances\n",
                                      v.m_strStation.c_str(), v.m_strPoint.c_str(),
                                      v.m_dZpt - Z) == kIdCancel)
                return kCalculStopped;
            v.m_dZpt = Z;
        }
        document->PrintReport(-1, "Station   Point      deltaX deltaY Dist   deltaZ\n");
    } else {
        document->PrintReport(-1, "Station    Point      deltaX deltaY Dist\n");
    }

    for (const Sight& s : sights) {
        const double z = s.visee->GetDzCorrige();
        if (z == 0.0) continue;
        const CVisee& v = *s.visee;
        double xr, yr;
        const double d = radiated(s, xr, yr);
        // The sighting now holds the final point, so these are the mean minus the radiated
        // position, the opposite sign to the residuals in the messages above.
        const double dx = v.m_dXpt - xr, dy = v.m_dYpt - yr;
        if (withHeight)
            document->PrintReport(-1, "%10s %10s %6.3lf %6.3lf %6.3lf %6.3lf\n", v.m_strStation.c_str(),
                                  v.m_strPoint.c_str(), dx, dy, std::hypot(dx, dy),
                                  v.m_dZpt - heightOf(s, d, z));
        else
            document->PrintReport(-1, "%10s %10s %6.3lf %6.3lf %6.3lf\n", v.m_strStation.c_str(),
                                  v.m_strPoint.c_str(), dx, dy, std::hypot(dx, dy));
    }
    if (withHeight)
        document->PrintReport(-1, "Point %s:    X=%.3lf   Y=%.3lf   Z=%.3lf\n", pointName.c_str(), X, Y, Z);
    else
        document->PrintReport(-1, "Point %s:    X=%.3lf   Y=%.3lf\n", pointName.c_str(), X, Y);
    return kCalculDone;
}
