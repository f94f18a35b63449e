// GNSS positions into the site's plane: the geodetic projection (type 14),
// the Helmert transformation (15), the GNSS calibration (16) and the
// application of a fitted calibration.
#include "compute/CalculGnss.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/CalculPoints.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "geodesy/CTableParametresProjection.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <set>
#include <string>

namespace {

// The field buffers of these records.
constexpr std::size_t kProjectionBuffer = 256;
constexpr std::size_t kSightsBuffer = 1024;
constexpr std::size_t kPairsBuffer = 2048;
constexpr std::size_t kSwitchBuffer = 256;

// These texts are shown when a field is missing. They write "!" as separator whatever the document
// uses, and their field order must follow the order in which the calculation reads them.
const char* const kCalibrationSyntax =
    "calibration gps: \n   !points de référence!Projection!visées à calculer!facteur échelle!calcul des "
    "stations!";
const char* const kProjectionSyntax = "Projection Géodésique: \n   !Projection|grille transformation|grille "
                                      "géoïde!visées à calculer!stations à calculer!";
const char* const kHelmertSyntax = "Transformation Helmert: \n   !(x1,Y1)(x1b, y1b)...(xi,yi)(xib, "
                                   "yib)...!visées à transformer!facteur échelle!";
// Shown when the sights field is missing. It leaves out the scale switch, which CalculHelmert can
// do without.
const char* const kHelmertSightsSyntax =
    "Transformation Helmert: \n   !(x1,Y1)(x1b, y1b)...(xi,yi)(xib, yib)...!visées à transformer!";

// Zero in either angle means no position. Unlike HasMeasuredGnss, this test does not look at the
// kLocalisee flag.
bool HasGnssPosition(const CVisee& v) {
    return v.m_dLatitude != 0.0 && v.m_dLongitude != 0.0;
}
bool HasGnssPosition(const CStationVavo& s) {
    return s.m_dLatitudeSt != 0.0 && s.m_dLongitudeSt != 0.0;
}

// The run's own coordinate system: the first system of that name in a copy
// of the table, with the transformation of its ellipsoid and the grids the
// field names (a grid that cannot be read has been said by its reader and is
// left out). False, said, when the table holds no such system or no
// transformation for its ellipsoid.
bool LoadRunSystem(CStationDocument& document, const std::string& field, XProjectionField& parts,
                   CAssociationEllipseProjection& system) {
    // The parts are filled before the lookup, because the callers print the grid names from them
    // in their reports.
    parts = SplitProjectionField(field);
    CTableParametresProjection table;
    // A table that cannot be loaded ends like an unknown name: -1, then the message below.
    const int at = LoadCurrentTable(table) ? table.FindSysteme(parts.projection) : -1;
    bool found = at >= 0;
    if (found) {
        // Copied out because the table is local to this call, while the caller goes on converting
        // with the system.
        system = table.m_Systemes[static_cast<std::size_t>(at)];
        found = LoadTransformationSysteme(system, system.m_Transformation);
    }
    if (!found) {
        document.ShowViseeMessage(
            platform::text::Format("Le système de projection %s n'existe pas", field.c_str()),
            kMbIconInformation);
        return false;
    }
    system.LoadGrilleTransformation(parts.grid);
    system.LoadGrilleGeoide(parts.geoid);
    return true;
}

// The stations with a GNSS position, in document order.
std::vector<CStationVavo*> GnssStations(const CStationDocument& document) {
    std::vector<CStationVavo*> stations;
    for (std::size_t i = 0, n = document.GetStationCount(); i < n; ++i)
        if (CStationVavo* s = document.GetStationAt(i); s && HasGnssPosition(*s)) stations.push_back(s);
    return stations;
}

// The integer of a switch field, 0 for a text that is not one.
int SwitchValue(const std::string& field) {
    return static_cast<int>(platform::text::ToLong(field));
}

// The tilt-corrected plane position and height of a GNSS position. A
// position the system cannot convert would leave whatever the conversion
// wrote: it is said, and false tells the caller to leave its sight or
// station as it was.
bool ConvertGnss(CStationDocument& document, CAssociationEllipseProjection& system, CVisee& v, double& x,
                 double& y, double& h) {
    // Cleared before the conversion so that the caller's variables hold defined values even when
    // false is returned; the calibration report reads them in that case too.
    x = y = h = 0;
    // Longitude goes before latitude. The tilt correction comes after, since it works on plane
    // coordinates.
    if (!system.GeographiqueWGS84ToPlanaire(v.m_dLongitude, v.m_dLatitude, v.m_dHauteur, x, y, h)) {
        document.PrintReport(1, "Erreur de calcul sur le point %s\n", v.m_strPoint.c_str());
        return false;
    }
    v.ApplyCanneCorrection(&x, &y, &h);
    return true;
}
// The same for a station, whose tilt correction also writes its free coordinates.
bool ConvertGnss(CStationDocument& document, CAssociationEllipseProjection& system, CStationVavo& s,
                 double& x, double& y, double& h) {
    x = y = h = 0;
    if (!system.GeographiqueWGS84ToPlanaire(s.m_dLongitudeSt, s.m_dLatitudeSt, s.m_dHauteurSt, x, y, h)) {
        document.PrintReport(1, "Erreur de calcul sur le point %s\n", s.m_strNumSt.c_str());
        return false;
    }
    s.ApplyTilt(&x, &y, &h);
    return true;
}

} // namespace

// Takes each GNSS position to the plane, passes it through the fit and shifts its height. Free
// coordinates are written; known ones are only compared with the tolerance and reported, never
// changed. Plan and height are judged separately, so a sight known only in height still receives
// its X and Y. Both the calibration and the projection's station step end here, the latter with an
// empty fit and no shift.
void ApplyGnssCalibration(CStationDocument& document, const CHelmert& fit, double heightShift,
                          const std::vector<CVisee*>& sights, const std::vector<CStationVavo*>& stations,
                          CAssociationEllipseProjection& system) {
    const double tolerance = document.GetTolerances().coord;
    // A difference equal to the tolerance is accepted. The same coordinate tolerance serves X, Y
    // and heights.
    auto outside = [tolerance](double difference) { return std::fabs(difference) > tolerance; };
    for (CVisee* v : sights) {
        // Null entries and sights without a position are passed over silently, so callers may hand
        // in an unfiltered list.
        if (!v || !HasGnssPosition(*v)) continue;
        double x, y, h;
        if (!ConvertGnss(document, system, *v, x, y, h)) continue;
        double X = x, Y = y;
        fit.Convert(x, y, &X, &Y);
        if (v->IsKnownXY()) {
            if (outside(v->m_dXpt - X) || outside(v->m_dYpt - Y))
                document.PrintReport(
                    1, "Coordonnées connues point %s hors tolérances: X %.3lf<>%.3lf Y %.3lf<>%.3lf\n",
                    v->m_strPoint.c_str(), v->m_dXpt, X, v->m_dYpt, Y);
        } else {
            v->m_dXpt = X;
            v->m_dYpt = Y;
            document.MarkDataModified();
        }
        // Brings the height down to the ground point, then into the site's heights: h 152.30 with
        // an antenna constant of 0.10, m_dHp 2.00 and a shift of -0.25 gives 149.95. The
        // calibration reduces its reference sights the same way before it averages the shift; the
        // two expressions must stay alike.
        const double hz = h - (v->m_dCsteAntenne + v->m_dHp) + heightShift;
        if (!(v->m_nFlags & CVisee::kKnownZ)) {
            v->m_dZpt = hz;
            document.MarkDataModified();
        } else if (outside(v->m_dZpt - hz)) {
            document.PrintReport(1, "Coordonnées connues point %s hors tolérances: Z %.3lf<>%.3lf\n",
                                 v->m_strPoint.c_str(), v->m_dZpt, hz);
        }
        v->UpdateExtents();
    }
    for (CStationVavo* s : stations) {
        if (!s || !HasGnssPosition(*s)) continue;
        double x, y, h;
        if (!ConvertGnss(document, system, *s, x, y, h)) continue;
        double X = x, Y = y;
        fit.Convert(x, y, &X, &Y);
        // The tilt correction in ConvertGnss has already written unfitted values into the
        // station's free coordinates; the fitted X and Y replace them here.
        if (!(s->m_nFlags & CStationVavo::kKnownXY)) {
            s->m_dXst = X;
            s->m_dYst = Y;
            document.MarkDataModified();
        } else if (outside(s->m_dXst - X) || outside(s->m_dYst - Y)) {
            document.PrintReport(
                1, "Coordonnées connues station %s hors tolérances: X %.3lf<>%.3lf Y %.3lf<>%.3lf\n",
                s->m_strNumSt.c_str(), s->m_dXst, X, s->m_dYst, Y);
        }
        // A station has only m_dHt to take off, with no antenna constant as for a sight.
        const double hz = h - s->m_dHt + heightShift;
        if (!(s->m_nFlags & CStationVavo::kKnownZ)) {
            s->m_dZst = hz;
            document.MarkDataModified();
        } else if (outside(s->m_dZst - hz)) {
            document.PrintReport(1, "Coordonnées connues station %s hors tolérances: Z %.3lf<>%.3lf\n",
                                 s->m_strNumSt.c_str(), s->m_dZst, hz);
        }
        // Comes last so that the drawing is refreshed from the final plan position and height.
        document.UpdateDrawing(*s);
    }
}

// Reads the projection, the sights and the station switch in that order, which is the order
// MakeProjectionFormula writes. Sights are converted here rather than through ApplyGnssCalibration
// because they follow extra rules: the calibration flag, the option on a zero m_dHp and the system
// name kept on the sight. Stations have no such rules and share the common routine.
int CalculProjectionGeodesique(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document || calcul.m_strFormule.empty()) return kCalculFailed;
    auto refuse = [document] {
        document->ShowViseeMessage(kProjectionSyntax, kMbIconError);
        return kCalculFailed;
    };
    std::string projection, points, stationSwitch;
    if (!calcul.HasFirstField() || !calcul.GetFirstParam(projection, kProjectionBuffer)) return refuse();
    XProjectionField parts;
    CAssociationEllipseProjection system;
    // LoadRunSystem has already told the user what is wrong, so the syntax message is not added.
    if (!LoadRunSystem(*document, projection, parts, system)) return kCalculFailed;
    if (!calcul.GetNextParam(points, kSightsBuffer)) return refuse();
    document->PrintReport(-1, "%s", GetString(33207).c_str());
    document->PrintReport(-1, GetFormatString(33208).c_str(), system.m_strNom.c_str());
    document->PrintReport(-1, GetFormatString(33209).c_str(), parts.grid.c_str());
    document->PrintReport(-1, GetFormatString(33210).c_str(), parts.geoid.c_str());
    document->PrintReport(-1, GetFormatString(33211).c_str(), points.c_str());
    PointList list;
    if (!ParsePointList(*document, points, list)) return kCalculFailed;

    const double tolerance = document->GetTolerances().coord;
    auto outside = [tolerance](double difference) { return std::fabs(difference) > tolerance; };
    // With this option on, a zero m_dHp is taken as not entered, and the sight's free height is
    // written as 0.0 rather than computed from it.
    const bool invalidHp0 = document->GetViseeOptions().m_bInvalideHP0 != 0;
    for (CVisee* v : list.points) {
        if (!HasGnssPosition(*v)) continue;
        double x, y, h;
        if (!ConvertGnss(*document, system, *v, x, y, h)) {
            v->UpdateExtents();
            continue;
        }
        // The points of the GNSS calibration hold the site's own frame: the
        // projection neither compares nor moves them.
        const bool calibration = (v->m_nFlags & CVisee::kCalibration) != 0;
        if (!v->IsKnownXY()) {
            v->m_dXpt = x;
            v->m_dYpt = y;
            document->MarkDataModified();
        } else if (!calibration && (outside(v->m_dXpt - x) || outside(v->m_dYpt - y))) {
            document->PrintReport(
                1, "Coordonnées connues point %s hors tolérances: X %.3lf<>%.3lf Y %.3lf<>%.3lf\n",
                v->m_strPoint.c_str(), v->m_dXpt, x, v->m_dYpt, y);
        }
        // No shift is added, unlike in the calibration: the height is the one the system gives,
        // less the antenna constant and m_dHp.
        const double hz = h - (v->m_dCsteAntenne + v->m_dHp);
        if (!(v->m_nFlags & CVisee::kKnownZ)) {
            v->m_dZpt = invalidHp0 && v->m_dHp == 0.0 ? 0.0 : hz;
            document->MarkDataModified();
        } else if (!calibration && outside(v->m_dZpt - hz)) {
            document->PrintReport(
                1, "Coordonnées connues point %s hors tolérances: Z %.3lf<>%.3lf écart %.3lf\n",
                v->m_strPoint.c_str(), v->m_dZpt, hz, v->m_dZpt - hz);
        }
        // Written for sights with known coordinates too, even though their values were only
        // compared. A sight whose conversion failed does not reach this line.
        v->m_strAttrib[3] = system.m_strNom; // ATTRIBD
        v->UpdateExtents();
    }

    if (!calcul.GetNextParam(stationSwitch, kSightsBuffer)) return refuse();
    // A text that is not a number also reads as 0, so the stations are then left alone and the run
    // still counts as done.
    if (SwitchValue(stationSwitch) == 0) {
        document->PrintReport(-1, "\n");
        return kCalculDone;
    }
    // The sight list passed below is empty because the sights have been dealt with above; passing
    // them again would bypass the rules on the calibration flag and on a zero m_dHp.
    document->PrintReport(-1, "%s", GetString(33212).c_str());
    // Without a common point the fit copies its input: the stations take
    // the converted positions themselves.
    ApplyGnssCalibration(*document, CHelmert(), 0.0, {}, GnssStations(*document), system);
    return kCalculDone;
}

// Fits a plane transformation on pairs of points, then moves the sights of the second field with
// it. A sight's X and Y are both input and output, and its height is not touched. All pairs are
// checked and the sight list is parsed before the first sight moves, so a refusal leaves the
// sights as they were.
int CalculHelmert(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document || calcul.m_strFormule.empty()) return kCalculFailed;
    std::string pairsText, sightsText, scale;
    if (!calcul.HasFirstField() || !calcul.GetFirstParam(pairsText, kPairsBuffer)) {
        document->ShowViseeMessage(kHelmertSyntax, kMbIconError);
        return kCalculFailed;
    }
    // The scale switch is read before the fit, so that its report shows
    // the transformation applied: without scale, the residuals and the RMS
    // of the rotation and translation.
    const bool withSights = calcul.GetNextParam(sightsText, kSightsBuffer);
    CHelmert fit;
    // The scale field is optional; without it the fit keeps the value its constructor gave.
    if (withSights && calcul.GetNextParam(scale, kSwitchBuffer)) fit.m_nEchelle = SwitchValue(scale);
    {
        // The coordinate items of the list are its own temporaries, gone with it.
        PointList pairs;
        if (!ParsePointList(*document, pairsText, pairs)) return kCalculFailed;
        // Items go by two, before then after: four items make two pairs, five leave a point
        // without its counterpart.
        if (pairs.points.size() % 2 != 0) {
            document->ShowViseeMessage(
                "Transformation Helmert: Un point de référence doit être défini par ses "
                "coordonnées avant et après transformation",
                kMbIconError);
            return kCalculFailed;
        }
        for (std::size_t i = 0; i + 1 < pairs.points.size(); i += 2) {
            const CVisee& before = *pairs.points[i];
            const CVisee& after = *pairs.points[i + 1];
            // One NaN or infinite value would spread through the sums of the fit to every sight
            // moved, so the whole run stops at the first one.
            for (double value : {before.m_dXpt, before.m_dYpt, after.m_dXpt, after.m_dYpt})
                if (!std::isfinite(value)) {
                    document->ShowViseeMessage(
                        platform::text::Format("Transformation Helmert: le couple %s / %s a une coordonnée "
                                               "qui n'est pas un nombre, rien n'est transformé",
                                               before.m_strPoint.c_str(), after.m_strPoint.c_str()),
                        kMbIconError);
                    return kCalculFailed;
                }
            fit.AddPoint(before.m_dXpt, before.m_dYpt, after.m_dXpt, after.m_dYpt, false);
        }
        fit.Compute(true);
    }
    if (!withSights) {
        document->ShowViseeMessage(kHelmertSightsSyntax, kMbIconError);
        return kCalculFailed;
    }
    PointList list;
    if (!ParsePointList(*document, sightsText, list)) return kCalculFailed;
    // A sight the list names twice is moved once.
    std::set<const CVisee*> moved;
    for (CVisee* v : list.points) {
        // Known points stay fixed. A second pass over a sight would start from its moved
        // coordinates: with a plain shift of 10, an X of 100 would become 110 and then 120.
        if (v->IsKnownXY() || !moved.insert(v).second) continue;
        // The results go through locals, so the sight keeps its old pair until both new values are
        // ready.
        double X = v->m_dXpt, Y = v->m_dYpt;
        fit.Convert(v->m_dXpt, v->m_dYpt, &X, &Y);
        v->m_dXpt = X;
        v->m_dYpt = Y;
        document->MarkDataModified();
        v->UpdateExtents();
    }
    return kCalculDone;
}

// Fits the converted GNSS positions onto the site's known coordinates, then applies the fit and a
// height shift to sights and stations. The reference is either one station or a list of sights,
// and both ways fill the same fit and dZ. Every field is read and both point lists are parsed
// before any result is written, so a refused record leaves the site's coordinates as they were;
// new checks belong before the writing at the end.
int CalculCalibrationGPS(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document || calcul.m_strFormule.empty()) return kCalculFailed;
    auto refuse = [document] {
        document->ShowViseeMessage(kCalibrationSyntax, kMbIconError);
        return kCalculFailed;
    };
    std::string referencesText, projection, sightsText, scale, stationSwitch;
    if (!calcul.HasFirstField() || !calcul.GetFirstParam(referencesText, kPairsBuffer)) return refuse();
    // The formula puts a blank after each reference, so "S1 " must become "S1" to be found. A
    // field with several names normally matches no station and is read as a point list.
    const std::string referenceName(platform::text::Trim(referencesText));
    CStationVavo* reference = document->FindStation(referenceName);
    // A station serves as reference only with a GNSS position and a known plan or height.
    // Otherwise the pointer is cleared, and the same text is parsed as a list of points.
    if (reference && !(HasGnssPosition(*reference) &&
                       (reference->m_nFlags & (CStationVavo::kKnownXY | CStationVavo::kKnownZ))))
        reference = nullptr;
    PointList references;
    if (!reference && !ParsePointList(*document, referencesText, references)) return kCalculFailed;

    if (!calcul.GetNextParam(projection, kProjectionBuffer)) return refuse();
    XProjectionField parts;
    CAssociationEllipseProjection system;
    if (!LoadRunSystem(*document, projection, parts, system)) return kCalculFailed;
    document->PrintReport(-1, "%s", GetString(33213).c_str());
    document->PrintReport(-1, GetFormatString(33214).c_str(), system.m_strNom.c_str());
    document->PrintReport(-1, GetFormatString(33215).c_str(), parts.grid.c_str());
    document->PrintReport(-1, GetFormatString(33216).c_str(), parts.geoid.c_str());

    // Without this option dZ stays 0: heights are still computed and written, but with no shift
    // towards the site's heights.
    const bool altimetry = (calcul.m_wFlags & CCalculVavo::kAltimetrie) != 0;
    CHelmert fit;
    double dZ = 0;
    // The reference station's tilt-corrected position, written into it only
    // once the whole record has been read and the fit has succeeded.
    struct Pending {
        // Stays false when the conversion fails; the reference then keeps its coordinates.
        bool set = false;
        double x = 0, y = 0, z = 0;
    } pending;
    if (reference) {
        CStationVavo& r = *reference;
        const bool knownXY = (r.m_nFlags & CStationVavo::kKnownXY) != 0;
        const bool knownZ = (r.m_nFlags & CStationVavo::kKnownZ) != 0;
        double x, y, z;
        // ConvertGnss writes the tilt-corrected values into the station's free coordinates. They
        // are saved and put back because the record can still be refused further down.
        const double xst = r.m_dXst, yst = r.m_dYst, zst = r.m_dZst;
        const bool converted = ConvertGnss(*document, system, r, x, y, z);
        r.m_dXst = xst;
        r.m_dYst = yst;
        r.m_dZst = zst;
        if (converted) {
            // Its ground height, as the stations the calibration converts get theirs.
            pending = {true, x, y, z - r.m_dHt};
            // The converted position is the source and the known one the target. A reference known
            // only in height adds no point to the fit.
            if (knownXY) fit.AddPoint(x, y, r.m_dXst, r.m_dYst, false);
            // Known height less converted ground height: 100.00 - (148.60 - 1.60) gives -47.00.
            // Applied to the same station, h - m_dHt + dZ returns 100.00.
            if (knownZ && altimetry) dZ = r.m_dZst - (z - r.m_dHt);
        }
        document->PrintReport(-1, GetFormatString(33217).c_str(), r.m_strNumSt.c_str());
        document->PrintReport(-1, GetFormatString(33218).c_str(), x, y, z - r.m_dHt);
        if (knownXY) document->PrintReport(-1, GetFormatString(33219).c_str(), r.m_dXst, r.m_dYst);
        if (knownZ) document->PrintReport(-1, GetFormatString(33220).c_str(), r.m_dZst);
        if (pending.set && knownZ && altimetry) document->PrintReport(-1, GetFormatString(33221).c_str(), dZ);
        if (!fit.Compute(true)) {
            document->ShowViseeMessage(
                "Impossible d'initialiser la transformation de Helmert, vous devez "
                "indiquer au moins un point de référence connu en coordonnées X et Y et "
                "latitude longitude",
                kMbIconInformation);
            return kCalculFailed;
        }
    } else {
        document->PrintReport(-1, "%s", GetString(33223).c_str());
        double sum = 0;
        int count = 0;
        for (CVisee* v : references.points) {
            const bool knownXY = v->IsKnownXY(), knownZ = (v->m_nFlags & CVisee::kKnownZ) != 0;
            // A reference may serve the plan, the height or both. One that has no position, has
            // nothing known or cannot be converted is left out, and the others still count.
            if (!HasGnssPosition(*v) || !(knownXY || knownZ)) continue;
            double x, y, z;
            if (!ConvertGnss(*document, system, *v, x, y, z)) continue;
            if (knownXY) {
                fit.AddPoint(x, y, v->m_dXpt, v->m_dYpt, false);
                document->PrintReport(-1, GetFormatString(33224).c_str(), v->m_strPoint.c_str(), x, y,
                                      v->m_dXpt, v->m_dYpt);
            }
            if (knownZ && altimetry) {
                // Reduced to the ground as ApplyGnssCalibration does, so that the mean shift fits
                // the heights it is later added to.
                const double zc = z - (v->m_dCsteAntenne + v->m_dHp);
                sum += v->m_dZpt - zc;
                ++count;
                document->PrintReport(-1, GetFormatString(33225).c_str(), v->m_strPoint.c_str(), zc,
                                      v->m_dZpt);
            }
        }
        // Guards the division: with no usable height dZ stays 0. Otherwise it is a plain mean, so
        // -47.02 and -46.98 give -47.00.
        if (count > 0) {
            dZ = sum / count;
            document->PrintReport(-1, GetFormatString(33226).c_str(), dZ);
        }
        if (!fit.Compute(true)) {
            document->ShowViseeMessage(
                "Impossible d'initialiser la transformation de Helmert, vous devez "
                "indiquer au moins deux visées de référence connues en coordonnées X et "
                "Y et latitude longitude",
                kMbIconInformation);
            return kCalculFailed;
        }
    }

    if (!calcul.GetNextParam(sightsText, kSightsBuffer)) return refuse();
    document->PrintReport(-1, GetFormatString(33227).c_str(), sightsText.c_str());
    PointList sights;
    if (!ParsePointList(*document, sightsText, sights)) return kCalculFailed;
    if (calcul.GetNextParam(scale, kSwitchBuffer)) fit.m_nEchelle = SwitchValue(scale);
    if (!calcul.GetNextParam(stationSwitch, kSwitchBuffer)) return refuse();
    // The list is taken from the whole document and can include the reference station itself.
    const std::vector<CStationVavo*> stations =
        SwitchValue(stationSwitch) != 0 ? GnssStations(*document) : std::vector<CStationVavo*>{};

    // The free coordinates need neither fit nor shift: a free plan gave the fit no point, and a
    // free height left dZ at 0. This comes before ApplyGnssCalibration, which has the last word
    // when the reference is also among the stations.
    if (reference && pending.set) {
        if (!(reference->m_nFlags & CStationVavo::kKnownXY)) {
            reference->m_dXst = pending.x;
            reference->m_dYst = pending.y;
        }
        if (!(reference->m_nFlags & CStationVavo::kKnownZ)) reference->m_dZst = pending.z;
        document->MarkDataModified();
        document->UpdateDrawing(*reference);
    }
    ApplyGnssCalibration(*document, fit, dZ, sights.points, stations, system);
    return kCalculDone;
}
