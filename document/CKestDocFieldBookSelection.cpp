// The field book's commands over its selection: edits of codes, heights,
// constants and known flags, moves, renumbering, angles from coordinates,
// face two, the station height from a sighting, the surface report, the
// point sent to the instrument and the KML export.
#include "document/CKestDoc.h"

#include "building/sketch/XSommetReseau.h"
#include "compute/CalculGnss.h"
#include "document/DocumentMessages.h"
#include "document/LatLonTransformation.h"
#include "document/ViseesKml.h"
#include "document/XAppServices.h"
#include "fieldbook/XViseeHolders.h"
#include "geodesy/XMath.h"
#include "platform/system/FileReplace.h"
#include "platform/text/SystemError.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <system_error>
#include <unordered_set>

using kst::document::kIconInformation;
using kst::document::kIconQuestionYesNo;
using kst::document::TellUser;
using platform::text::Format;

namespace {

constexpr std::uint32_t kNoGeographicSelection = 24591;
constexpr std::uint32_t kCannotCreate = 53296;
// Bit masks tested or set in a station's m_nFlags. The first bars ComputeStationZ from replacing
// the height, the second marks a height it has stored.
constexpr std::uint16_t kStationKnownZ = 0x02;
constexpr std::uint16_t kStationComputedZ = 0x10;
// Angles are held in gon while the standard trigonometric functions take radians: 100 gon times
// this factor is pi / 2, a right angle.
constexpr double kGonToRad = std::numbers::pi / 200.0;
// "Regénération du dessin", taken by the drawing views.
constexpr int kRegenerateDrawing = 6247;

// A name or code that would end the instrument's record or start a field of
// its own.
bool HasReservedCharacter(std::string_view text) {
    return text.find_first_of("=>\r\n") != std::string_view::npos;
}

// The station names, once per operation: a renumbering over a large field
// book must not walk the stations for each point.
std::unordered_set<std::string_view> StationNames(const CKestDoc& doc) {
    // The views point into the stations' own m_strNumSt strings, so the set is valid only while no
    // station is renamed or removed. Renumbering writes sighting names alone, which leaves the
    // views intact.
    std::unordered_set<std::string_view> names;
    names.reserve(doc.GetStationCount());
    for (std::size_t i = 0, n = doc.GetStationCount(); i < n; ++i)
        if (const CStationVavo* station = doc.GetStationAt(i)) names.insert(station->m_strNumSt);
    return names;
}

} // namespace

// Like the other setters over a selection, this refuses an empty one without marking the document
// modified. The pointers are used unchecked, so a selection must not hold null.
bool CKestDoc::SetCodeOfSelection(const ViseeSelection& selection, const std::string& code) {
    if (selection.empty()) return false;
    for (CVisee* visee : selection)
        visee->m_strCode = code;
    MarkDataModified();
    return true;
}

// The name is stored as given, without a check that such a station exists. Methods that later look
// the station up have to cope with finding none.
bool CKestDoc::SetViseeStation(const std::string& name, CVisee* visee) {
    if (!visee) return false;
    visee->m_strStation = name;
    MarkDataModified();
    return true;
}

bool CKestDoc::ClearPoleTiltOfSelection(const ViseeSelection& selection) {
    if (selection.empty()) return false;
    for (CVisee* visee : selection)
        visee->m_dAvCanne = 0.0;
    MarkDataModified();
    return true;
}

bool CKestDoc::SetCsteAntenneOfSelection(const ViseeSelection& selection, double constant) {
    if (selection.empty()) return false;
    for (CVisee* visee : selection)
        visee->SetConstanteAntenne(constant);
    MarkDataModified();
    return true;
}

bool CKestDoc::SetCstePrismeOfSelection(const ViseeSelection& selection, double constant) {
    if (selection.empty()) return false;
    for (CVisee* visee : selection)
        visee->SetConstantePrisme(constant);
    MarkDataModified();
    return true;
}

// A height passed in is applied directly. Without one the user is asked once, and the answer goes
// to the whole selection.
bool CKestDoc::SetHauteurPrismeOfSelection(const ViseeSelection& selection, std::optional<double> height) {
    if (selection.empty()) return false;
    if (!height) {
        // The first sighting's height is what the prompt starts from, which relies on the empty
        // selection having been turned away above.
        double value = selection.front()->m_dHp;
        // Both the thread object and the running flag are needed to choose the keypad; otherwise
        // the dialog asks. A missing prompt or a refused one leaves every sighting untouched.
        const bool linkRuns = m_pThreadInstrument && m_linkInstrument.m_bRunning;
        const auto& ask = linkRuns ? m_prismHeightKeypad : m_prismHeightDialog;
        if (!ask || !ask(value)) return false;
        height = value;
    }
    for (CVisee* visee : selection)
        visee->SetHauteurPrisme(*height);
    MarkDataModified();
    return true;
}

bool CKestDoc::TranslateSelection(const ViseeSelection& selection, double dx, double dy, double dz) {
    if (selection.empty()) return false;
    for (CVisee* visee : selection) {
        visee->m_dXpt += dx;
        visee->m_dYpt += dy;
        visee->m_dZpt += dz;
        // Only the part that really moves becomes known: a shift of 0, 0, 2 sets the Z flag and
        // leaves the plan flag as it was. Flags already set are never cleared here.
        if (dx != 0.0 || dy != 0.0) visee->m_nFlags |= CVisee::kKnownXY;
        if (dz != 0.0) visee->m_nFlags |= CVisee::kKnownZ;
        visee->UpdateExtents();
    }
    MarkDataModified();
    return true;
}

// The angle is in radians, unlike the gon used for sightings. Turning (10, 0) about (0, 0) by pi /
// 2 gives (0, 10), and the altitude does not change.
bool CKestDoc::RotateSelection(const ViseeSelection& selection, double cx, double cy, double angle) {
    if (selection.empty()) return false;
    const double c = std::cos(angle), s = std::sin(angle);
    for (CVisee* visee : selection) {
        // Both offsets are read before either coordinate is written, since the new Y depends on
        // the old X.
        const double x = visee->m_dXpt - cx, y = visee->m_dYpt - cy;
        visee->m_dXpt = cx + x * c - y * s;
        visee->m_dYpt = cy + x * s + y * c;
        visee->m_nFlags |= CVisee::kKnownXY;
        visee->UpdateExtents();
    }
    MarkDataModified();
    return true;
}

// Each coordinate keeps its direction from the centre and has its distance multiplied: with cx =
// 100 and a factor of 2, an X of 110 becomes 120.
bool CKestDoc::ScaleSelection(const ViseeSelection& selection, double cx, double cy, double cz, double factor,
                              bool withZ) {
    if (selection.empty()) return false;
    for (CVisee* visee : selection) {
        visee->m_dXpt = cx + (visee->m_dXpt - cx) * factor;
        visee->m_dYpt = cy + (visee->m_dYpt - cy) * factor;
        visee->m_nFlags |= CVisee::kKnownXY;
        // Without withZ the altitude and its flag stay as they are, and cz is not used.
        if (withZ) {
            visee->m_dZpt = cz + (visee->m_dZpt - cz) * factor;
            visee->m_nFlags |= CVisee::kKnownZ;
        }
        visee->UpdateExtents();
    }
    MarkDataModified();
    return true;
}

bool CKestDoc::ShiftCodesDown(const ViseeSelection& selection) {
    if (selection.size() < 2) return false;
    // Walks from the end so that each code is read before it is overwritten. Codes A, B, C become
    // A, A, B: the first stays and the last is lost. Going forwards would spread A over the whole
    // selection.
    for (std::size_t i = selection.size() - 1; i > 0; --i)
        selection[i]->m_strCode = selection[i - 1]->m_strCode;
    MarkDataModified();
    return true;
}

bool CKestDoc::ShiftCodesUp(const ViseeSelection& selection) {
    if (selection.size() < 2) return false;
    // The mirror of the shift down, so it walks forwards: A, B, C become B, C, C. Writing the
    // bound as i + 1 keeps the read of the next sighting inside the selection.
    for (std::size_t i = 0; i + 1 < selection.size(); ++i)
        selection[i]->m_strCode = selection[i + 1]->m_strCode;
    MarkDataModified();
    return true;
}

// Returns whether a flag really changed, so a selection already in the requested state does not
// mark the document modified.
bool CKestDoc::SetKnownPlanOfSelection(const ViseeSelection& selection, bool known) {
    bool changed = false;
    for (CVisee* visee : selection) {
        const bool is = (visee->m_nFlags & CVisee::kKnownXY) != 0;
        if (is == known) continue;
        // A parcel boundary stands on known points: its point stays one.
        if (!known && XViseeHolders::IsUsedByContour(*visee)) continue;
        // The exclusive or is a plain set or clear here, because sightings already in the wanted
        // state were skipped above. That test also keeps a sighting listed twice from being
        // flipped back.
        visee->m_nFlags ^= CVisee::kKnownXY;
        visee->UpdateMirror();
        changed = true;
    }
    if (changed) MarkDataModified();
    return changed;
}

// Same scheme as the plan flag, but use by a parcel boundary does not hold the altitude flag in
// place.
bool CKestDoc::SetKnownZOfSelection(const ViseeSelection& selection, bool known) {
    bool changed = false;
    for (CVisee* visee : selection) {
        if (((visee->m_nFlags & CVisee::kKnownZ) != 0) == known) continue;
        visee->m_nFlags ^= CVisee::kKnownZ;
        visee->UpdateMirror();
        changed = true;
    }
    if (changed) MarkDataModified();
    return changed;
}

bool CKestDoc::SetRfuAttributeOfSelection(const ViseeSelection& selection) {
    if (selection.empty()) return false;
    std::string attribute;
    // A cancelled choice is no choice: the points stay as they were.
    if (!m_rfuAttributeDialog || !m_rfuAttributeDialog(attribute)) return false;
    for (CVisee* visee : selection) {
        visee->m_nFlags |= CVisee::kRfu;
        // An accepted but empty choice still sets the flag and keeps whatever attribute text the
        // point already had.
        if (!attribute.empty()) visee->m_strAttribRfu = attribute;
        visee->UpdateMirror();
    }
    MarkDataModified();
    return true;
}

// Splits the start name into a prefix and its trailing digits, then counts up in selection order:
// "P12" gives P12, P13, P14. A start without trailing digits counts from 0, so "P" gives P0, P1.
bool CKestDoc::RenumberSelection(const ViseeSelection& selection, const std::string& start) {
    if (selection.empty()) return false;
    std::size_t digits = start.size();
    while (digits > 0 && start[digits - 1] >= '0' && start[digits - 1] <= '9')
        --digits;
    std::string prefix = start.substr(0, digits);
    long long number = 0;
    if (digits < start.size()) {
        const auto [end, error] = std::from_chars(start.data() + digits, start.data() + start.size(), number);
        // Too many digits for a number: they stay part of the prefix.
        if (error != std::errc()) prefix = start, number = 0;
    }
    const std::unordered_set<std::string_view> stations = StationNames(*this);
    bool changed = false;
    for (CVisee* visee : selection) {
        // A point bearing a station's name keeps it and uses up no number, so the next renamed
        // point takes the number it would have had.
        if (stations.count(visee->m_strPoint)) continue;
        std::string name = prefix + std::to_string(number++);
        // The number is already consumed at this point: a point that has the right name needs no
        // update, yet the sequence moves on past it.
        if (name == visee->m_strPoint) continue;
        visee->m_strPoint = std::move(name);
        visee->UpdateMirror();
        changed = true;
    }
    if (changed) MarkDataModified();
    return changed;
}

// Rebuilds azimuth, vertical angle and distances from the coordinates of the point and its
// station. Sightings without a station, or too close to it in plan or in height for these
// divisions, are left unchanged.
bool CKestDoc::ComputeAnglesFromCoordinates(const ViseeSelection& selection) {
    bool changed = false;
    const double scale = GetDistanceScaleFactor();
    for (CVisee* visee : selection) {
        const CStationVavo* station = FindStationByName(visee->m_strStation);
        if (!station) continue;
        const double d = std::hypot(visee->m_dXpt - station->m_dXst, visee->m_dYpt - station->m_dYst);
        if (d <= 0.0001) continue;
        // Height of the target above the instrument's axis, not of the ground points. With Z 105
        // and pole 2.0 against station Z 100 and instrument 1.5, dz is 105 - 100 - 1.5 + 2.0 =
        // 5.5.
        const double dz = visee->m_dZpt - station->m_dZst - station->m_dHt + visee->m_dHp;
        if (std::fabs(dz) <= 0.0001) continue;
        double az =
            CalculGisement(station->m_dXst, station->m_dYst, visee->m_dXpt, visee->m_dYpt) - station->m_dV0;
        XMath::Cadrer(az);
        // For d = 10 and dz = -10 the arc tangent is -50 gon, brought to 350 by the framing and to
        // 150 by the subtraction below, which is under the horizon as expected. With dz = 10 it is
        // 50 straight away.
        double zenith = std::atan(d / dz) / kGonToRad;
        XMath::Cadrer(zenith);
        // The arc tangent gives a point below the instrument past 300 gon.
        if (zenith > 200.0) zenith -= 200.0;
        visee->m_dAz = az;
        visee->m_dDz = zenith;
        visee->m_dDh = d;
        // Read after the new m_dDz is stored. The slope distance is divided by the sine of this
        // angle, which is zero at 0 and 400, so in those cases m_dDsp keeps its former value.
        const double corrected = visee->GetDzCorrige();
        if (corrected != 0.0 && corrected != 400.0)
            visee->m_dDsp = visee->m_dDh / (std::sin(corrected * kGonToRad) * scale);
        visee->ComputeDh();
        changed = true;
    }
    if (changed) MarkDataModified();
    return changed;
}

// Brings each sighting whose vertical angle exceeds 200 gon back to face one. A vertical angle of
// 310 with an azimuth of 250 becomes 90 and 50. Running it again changes nothing, since the
// results no longer pass the test.
void CKestDoc::ConvertFaceTwoVisees() {
    bool changed = false;
    for (std::ptrdiff_t i = 0, n = m_arrVisees.GetCount(); i < n; ++i) {
        CVisee* visee = m_arrVisees.GetAt(i);
        if (!visee || visee->m_dDz <= 200.0) continue;
        visee->m_dDz = 400.0 - visee->m_dDz;
        visee->m_dAz += 200.0;
        if (visee->m_dAz > 400.0) visee->m_dAz -= 400.0;
        visee->ComputeDh();
        changed = true;
    }
    if (changed) MarkDataModified();
}

// Works back from the point to the station. It returns true once a height has been computed and
// shown, even if the user declines to save it, so the result does not tell whether the station
// changed.
bool CKestDoc::ComputeStationZ(CVisee* visee) {
    CStationVavo* station = visee ? FindStationByName(visee->m_strStation) : nullptr;
    if (!station) {
        TellUser("Pas de station sur la visée sélectionnée", kIconInformation);
        return false;
    }
    const double corrected = visee->GetDzCorrige();
    // A level sighting has no height difference, and the tangent has no value at a right angle,
    // hence the separate case at 100 gon.
    const double dH = corrected == 100.0 ? 0.0 : visee->m_dDh / std::tan(corrected * kGonToRad);
    // With point Z 50, pole 1.5, instrument 1.6 and a rise of 2.0, the station stands at 50 + 1.5
    // - 1.6 - 2.0 = 47.9.
    const double z = visee->m_dZpt + visee->m_dHp - station->m_dHt - dH;
    if (!std::isfinite(z)) {
        // A sighting without its point's altitude, its distance or its
        // vertical angle gives no height: nothing is offered to be saved.
        TellUser(
            Format("Calcul impossible : la visée %s n'a pas d'altitude, de distance horizontale ou d'angle "
                   "vertical utilisable pour calculer le Z de la station %s",
                   visee->m_strPoint.c_str(), station->m_strNumSt.c_str()),
            kIconInformation);
        return false;
    }
    // A known height is never overwritten; the user gets the known value minus the computed one
    // instead, which serves as a check on the sighting.
    if (station->m_nFlags & kStationKnownZ) {
        TellUser(Format("Calcul impossible, la station %s est connue en Z: écart %.3lf",
                        station->m_strNumSt.c_str(), station->m_dZst - z),
                 kIconInformation);
        return false;
    }
    if (TellUser(Format("Z station: %.3lf\nVoulez-vous l'enregistrer?", z), kIconQuestionYesNo) == 6) {
        station->m_nFlags |= kStationComputedZ;
        station->m_dZst = z;
        UpdateDrawing(*station);
        MarkDataModified();
    }
    return true;
}

// Computes the area enclosed by a point formula, and prints the table and shows the result only
// when report is set. A formula that cannot be parsed or has too few points returns 0.0, which a
// caller cannot tell from an empty area.
double CKestDoc::ReportSurface(const std::string& formula, const char* title, bool report) {
    XPointList list;
    // Cleans up on every return path. Locals are destroyed in reverse order, so the polygon goes
    // first, then this guard empties the list of unattached entities, then the list itself goes.
    struct Release {
        XPointList& list;
        ~Release() { DeleteUnattachedEntities(list); }
    } release{list};
    XPolyline polygon;
    if (!ParsePointFormula(formula, list, &polygon)) return 0.0;
    const std::vector<CVisee*>& points = list.points;
    if (points.size() <= 3) {
        TellUser("Un calcul de surface nécessite au moins 3 points", kIconInformation);
        return 0.0;
    }
    // A closed formula names its first point again at its end: the polygon
    // closes by itself.
    const bool closed = points.back() == points.front();
    // Number of sides to print. A, B, C, D, A holds five entries but four sides; A, B, C, D also
    // has four, the last one closed by the modulo in the loop.
    const std::size_t count = closed ? points.size() - 1 : points.size();
    const double area = polygon.ComputeSurface();
    if (!report) return area;

    if (title)
        PrintReport(-1, "\nCALCUL DE SURFACE\n%s\nListe des points:\n", title);
    else
        PrintReport(-1, "\nCALCUL DE SURFACE\nListe des points:\n");
    PrintReportText(-1, formula);
    PrintReport(-1, "\n\n  +----------+-----------+-----------+-------------+-----------+\n");
    PrintReport(-1, "  | N° Point |     X     |     Y     |   Distance  |  Gisement |\n");
    PrintReport(-1, "  +----------+-----------+-----------+-------------+-----------+\n");
    const auto pointRow = [this](const CVisee& p) {
        PrintReport(-1, "  | %8s |%10.2lf |%10.2lf +-------------+-----------|\n", p.m_strPoint.c_str(),
                    p.m_dXpt, p.m_dYpt);
    };
    // Advances in step with the points, one vertex per side, so that an arc's centre and radius
    // are printed under the point it belongs to.
    auto vertex = polygon.GetVertexList().begin();
    for (std::size_t i = 0; i < count; ++i) {
        const CVisee& p = *points[i];
        const CVisee& q = *points[(i + 1) % points.size()];
        pointRow(p);
        if (vertex != polygon.GetVertexList().end()) {
            const XVertex& v = **vertex++;
            if (v.IsArc())
                PrintReport(-1, "  | Centre   |%10.2lf |%10.2lf | Rayon       |%8.2lf m |\n", v.m_arcCentre[0],
                            v.m_arcCentre[1], v.m_radius);
        }
        PrintReport(-1, "  |----------+-----------+-----------|%8.2lf m   |%9.3lf  |\n",
                    std::hypot(q.m_dXpt - p.m_dXpt, q.m_dYpt - p.m_dYpt),
                    CalculGisement(p.m_dXpt, p.m_dYpt, q.m_dXpt, q.m_dYpt));
    }
    pointRow(*points.front());
    PrintReport(-1, "  +----------+-----------+-----------+-------------+-----------+\n");
    // The table rounds to the nearest whole square metre, 12.6 becoming 13, while the message and
    // the return value keep the unrounded area.
    PrintReport(-1, "  |                 SURFACE TOTALE: %8ld m2                |\n",
                static_cast<long>(area + 0.5));
    PrintReport(-1, "  +------------------------------------------------------------+\n");
    TellUser(Format("Surface %.3lf m2", area), kIconInformation);
    return area;
}

// The text is checked before the link, so the user hears about a reserved character even when no
// instrument is running. Without a running link it returns false and says nothing.
bool CKestDoc::SendViseeToInstrument(const CVisee* visee) {
    if (!visee) return false;
    // Either would cut the record short or add a field of its own to it.
    if (HasReservedCharacter(visee->m_strPoint) || HasReservedCharacter(visee->m_strCode)) {
        TellUser(Format("Envoi impossible: le point ou le code de %s contient un caractère réservé (= ou >)",
                        visee->m_strPoint.c_str()),
                 kIconInformation);
        return false;
    }
    if (!m_pThreadInstrument || !m_linkInstrument.m_bRunning) return false;
    const std::string record =
        Format("5=%s 7=%.4lf 8=%.4lf 9=%.3lf 4=%s 6=%.4lf>", visee->m_strPoint.c_str(), visee->m_dAz,
               visee->m_dDz, visee->m_dDsp, visee->m_strCode.c_str(), visee->m_dHp);
    return m_linkInstrument.SendCommandStr(record) != 0;
}

void CKestDoc::ExportKml(const ViseeSelection& selection) {
    const std::optional<std::string> path = m_askKmlPath ? m_askKmlPath() : std::nullopt;
    if (!path) return;
    bool any = false;
    // Null entries are tolerated in this selection, and one sighting with a position is enough to
    // go ahead.
    for (const CVisee* visee : selection)
        any = any || (visee && kst::document::HasKmlPosition(*visee));
    // Nothing to show: the file chosen is left as it was, rather than emptied.
    if (!any) {
        TellUser(GetString(kNoGeographicSelection), kIconInformation);
        return;
    }
    try {
        platform::ReplaceFileContents(*path, kst::document::WriteViseesKml(selection));
    } catch (const std::system_error& error) {
        TellUser(FillText(GetString(kCannotCreate), {*path}) + "\n" +
                     platform::text::SystemErrorText(error.code()),
                 kst::document::kIconError);
    } catch (const std::exception& error) {
        TellUser(FillText(GetString(kCannotCreate), {*path}) + "\n" + error.what(),
                 kst::document::kIconError);
    }
}

// Edits a working copy of the calibration, takes it over on acceptance, then offers to apply it to
// sightings. The new calibration is kept even when there is no view or the user declines to apply
// it.
void CKestDoc::RunCalibrationGNSS(XLinkView* view) {
    if (!m_pCoordinateSystem) SetupLatLonTransformation(*this);
    CCalibrationGNSS working;
    working.CopyForEditing(m_calibrationGnss);
    // Recomputed only when the site already has a fit, so the dialog opens on results that match
    // the copied data.
    if (m_calibrationGnss.m_pFit) working.Compute(GetCoordinateSystem(), *this, false);
    // Cancel: the working copy goes with its fit, the site's calibration stays.
    if (!m_calibrationDialog || !m_calibrationDialog(working, *this)) return;
    m_calibrationGnss.TakeOver(working);
    MarkDataModified();
    if (!view) return;
    if (TellUser("Voulez-vous appliquer les transformations à l'ensemble des visées de la station courante?",
                 kIconQuestionYesNo) != 6)
        return;
    // Asked for again because the setup at the top may not have produced a system. Both it and the
    // fit are dereferenced below, so neither may be null.
    CAssociationEllipseProjection* system = GetCoordinateSystem();
    if (!system || !m_calibrationGnss.m_pFit) {
        TellUser("Aucun système de coordonnées géographiques: la calibration n'est pas appliquée",
                 kst::document::kIconError);
        return;
    }
    const CStationVavo* current = view->GetCurStation();
    std::vector<CVisee*> sights;
    std::vector<CStationVavo*> stations;
    for (std::ptrdiff_t i = 0, n = m_arrVisees.GetCount(); i < n; ++i) {
        CVisee* visee = m_arrVisees.GetAt(i);
        // Without a current station, every sighting in the document is taken.
        if (visee && (!current || visee->m_strStation == current->m_strNumSt)) sights.push_back(visee);
    }
    for (std::ptrdiff_t i = 0, n = m_arrStations.GetCount(); i < n; ++i)
        if (m_arrStations.GetAt(i) == current) stations.push_back(m_arrStations.GetAt(i));
    ApplyGnssCalibration(*this, *m_calibrationGnss.m_pFit, m_calibrationGnss.m_dShiftZ, sights, stations,
                         *system);
    // Comes last so that the drawing views regenerate from the corrected coordinates.
    if (XAppServices* app = GetAppServices())
        app->PostViewCommand(*this, {"CDwgViewer", "CDgnViewer"}, kRegenerateDrawing);
}

bool CKestDoc::ComputeGeographicOfSelection(const ViseeSelection& selection,
                                            CAssociationEllipseProjection& system) {
    bool converted = false;
    for (CVisee* visee : selection) {
        double longitude = 0, latitude = 0, height = 0;
        // The conversion is made at antenna height, not ground height: Z 100 with a pole of 2.0
        // and a constant of 0.1 gives 102.1, and m_dHauteur receives the height converted from
        // that.
        const double antenna = visee->m_dZpt + visee->m_dHp + visee->m_dCsteAntenne;
        if (!system.PlanaireToGeographiqueWGS84(visee->m_dXpt, visee->m_dYpt, antenna, longitude, latitude,
                                                height))
            continue;
        // Stored only after a successful conversion, so a point that fails keeps its former
        // position while the rest of the selection goes on.
        visee->m_dLongitude = longitude;
        visee->m_dLatitude = latitude;
        visee->m_dHauteur = height;
        converted = true;
    }
    if (converted) MarkDataModified();
    return converted;
}

// The dialog edits the sighting in place. Once it is accepted, the mirror and then any attached
// network vertex are brought into line with the new values.
bool CKestDoc::EditViseeConnaissances(CVisee* visee) {
    if (!visee || !m_viseeKnowledgeDialog || !m_viseeKnowledgeDialog(*visee, *this)) return false;
    MarkDataModified();
    visee->UpdateMirror();
    if (XSommetReseau* vertex = visee->m_pSommetReseau) {
        // A vertex stands fixed on a point known in plan, a station, or a
        // point measured from one.
        const bool fixed = (visee->m_nFlags & CVisee::kKnownXY) || !visee->m_strStation.empty() ||
                           visee->m_dDsp != 0.0 || visee->m_dAz != 0.0;
        vertex->m_bFixed = fixed ? 1 : 0;
    }
    return true;
}
