// The makers' own sentences of the GNSS line decoder: Ashtech replies,
// Trimble and Leica positions, and the field software's relayed measurements.
#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fielddata/GnssLineDecoder.h"
#include "fielddata/GnssMessage.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace gnss {

namespace {

// Radians per degree: multiplying by it turns degrees into radians, dividing by it turns radians
// back into degrees. LeicaPosition needs both directions.
constexpr double kDegree = std::numbers::pi / 180.0;
using platform::text::Format;

// An index beyond the message yields an empty view, so this can be asked for a field the sentence
// lacks.
std::string Text(const Fields& f, std::size_t i) {
    return platform::text::FromCp1252(f[i]);
}

void PlaneFlags(CVisee& v) {
    SetFlag(v, CVisee::kKnownXY, true);
    SetFlag(v, CVisee::kKnownZ, true);
}

// The link is null during a file import, hence the test before it is read. The views are refreshed
// only when SetGnssReceiver returns true.
void SeenThroughCollector(Context& c) {
    if (c.link && c.link->FormatFichier == 12 && CTsmLink::SetGnssReceiver(*c.link))
        c.links.UpdateAllViews(nullptr, 36);
}

// Converts the base position, tells the user where it lies and adds a station there unless one
// already exists. The observation serves as working storage for the conversion; Delivered is not
// called, so this reply does not count as a measured position.
void BaseStation(Context& c, const Fields& f) {
    if (f.size() < 8) return;
    CKestDoc& doc = c.doc;
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    CVisee& v = c.v;
    double latitude = f.DegreesMinutes(3), longitude = f.DegreesMinutes(5);
    const double height = f.Double(7);
    if (!c.system) TellUnprojected(c);
    // The hemisphere letters are applied to the local angles before these are stored, because the
    // same locals go to ToPlane and later into the new station.
    if (!c.system || !ApplyHemisphere(latitude, f[4], 'N', 'S') ||
        !ApplyHemisphere(longitude, f[6], 'E', 'W')) {
        Beep();
        return;
    }
    c.SetGeographic(latitude, longitude);
    v.m_dHauteur = v.m_dZpt = height;
    if (!c.ToPlane(longitude, latitude, height)) {
        Beep();
        return;
    }
    // ToPlane leaves its result in the observation, so the plane coordinates are read back from
    // there.
    const double x = v.m_dXpt, y = v.m_dYpt, z = v.m_dZpt;
    // The distance runs from the last observation, failing that from the first station, and stays
    // 0 in an empty field book. The message shows it divided by 1000: 2500 appears as 2.5.
    double distance = 0.0;
    if (fieldBook.GetViseeCount() > 0) {
        const CVisee* last = fieldBook.GetViseeAt(fieldBook.GetViseeCount() - 1);
        distance = std::hypot(x - last->m_dXpt, y - last->m_dYpt);
    } else if (fieldBook.GetStationCount() > 0) {
        const CStationVavo* first = fieldBook.GetStationAt(0);
        distance = std::hypot(x - first->m_dXst, y - first->m_dYst);
    }
    LinkMessage(kMbIconInformation, Format(GetFormatString(53467).c_str(), x, y, z, distance / 1000.0));
    // The message above comes first, so a repeated reply is still announced but adds no second
    // station. Only X and Y are compared, each within 1e-5; a different height alone does not make
    // a new base.
    for (std::size_t i = 0; i < fieldBook.GetStationCount(); ++i) {
        const CStationVavo* station = fieldBook.GetStationAt(i);
        if (std::fabs(station->m_dXst - x) <= 1e-5 && std::fabs(station->m_dYst - y) <= 1e-5) return;
    }
    std::string name;
    // Takes the first free name: with Base0 and Base1 in the field book, the new station is Base2.
    for (int n = 0;; ++n) {
        name = Format("Base%d", n);
        if (!fieldBook.FindStation(name)) break;
    }
    auto station = std::make_unique<CStationVavo>();
    station->m_strNumSt = name;
    station->m_dXst = x;
    station->m_dYst = y;
    station->m_dZst = z;
    // The height as received is kept here, beside the Z that came out of the plane conversion.
    station->m_dHauteurSt = height;
    station->m_dLatitudeSt = latitude;
    station->m_dLongitudeSt = longitude;
    fieldBook.AddStation(station, -1, false);
}

void Battery(const Fields& f) {
    if (f.size() < 6) return;
    const double capacity = f.Double(2);
    // A missing or non-numeric capacity reads 0, so the ratio is then given as 0 instead of
    // dividing by it. With 50 in field 2 and 40 in field 3 the ratio is 0.8.
    LinkMessage(kMbIconInformation, Format(GetFormatString(53468).c_str(), f.Double(5), f.Double(4),
                                           capacity > 0 ? f.Double(3) / capacity : 0.0));
}

void BubbleState(Context& c, const Fields& f) {
    if (f.size() < 8) return;
    CBubble& bubble = c.links.m_Bubble;
    const std::int32_t state = f.Int(5);
    // The state is announced only when it changes, since the receiver may repeat the sentence.
    if (state != bubble.m_nDernierEtat) {
        static const char* const kStates[] = {"Non calibrée", "Calibrée", "En cours d'initialisation",
                                              "calibration expirée",
                                              "calibration invalide à cause de la température"};
        // The state comes from the line and can be any integer; outside 0 to 4 the message gets an
        // empty text instead of an index past the table.
        SlatevMsg("État de la bulle: %s", state >= 0 && state < 5 ? kStates[state] : "");
        bubble.m_nDernierEtat = static_cast<std::int16_t>(state);
    }
    // Only a calibrated bubble (state 1) renews the two angles. In other states the previous
    // angles remain, but the calibrated mark below is cleared.
    if (state == 1) {
        bubble.m_dTangage = f.Double(3);
        bubble.m_dRoulis = f.Double(4);
    }
    bubble.m_bCalibree = state == 1;
    bubble.m_bCompensation = 0;
    bubble.m_nTick = c.Now();
    bubble.Update();
}

// Other replies are ignored here, yet the caller still reports the sentence as handled.
void Pashr(Context& c, const Fields& f) {
    if (f[1] == "CPD" && f[2] == "POS")
        BaseStation(c, f);
    else if (f[1] == "POW")
        Battery(f);
    else if (f[1] == "EBM")
        BubbleState(c, f);
}

// "$GPGGK": a Trimble position with one precision for both axes.
void Ggk(Context& c, const Fields& f) {
    if (f.size() < 13) return;
    CVisee& v = c.v;
    double latitude = f.DegreesMinutes(3), longitude = f.DegreesMinutes(5);
    const double height = f.Double(10);
    if (!c.system) {
        Beep();
        TellUnprojected(c);
        return;
    }
    // The angles are stored without their sign first, then the hemisphere letters correct them in
    // place. A bad letter or a failed conversion therefore leaves the observation changed but not
    // delivered, and the receiver state below untouched.
    c.SetGeographic(latitude, longitude);
    v.m_dHauteur = v.m_dZpt = height;
    if (!ApplyHemisphere(v.m_dLatitude, f[4], 'N', 'S') || !ApplyHemisphere(v.m_dLongitude, f[6], 'E', 'W') ||
        !c.ToPlane(v.m_dLongitude, v.m_dLatitude, height)) {
        Beep();
        return;
    }
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    links.m_nGpsMode = f.Int(7);
    links.m_nNbSat = f.Int(8);
    links.m_fHPos = links.m_fVPos = Narrow(f.Double(9));
    // The tick is set along with the precision just written, because it gates the "~~" record.
    SetLastGnssPrecisionTick(c.Now());
    v.m_dGpsMode = links.m_nGpsMode;
    v.m_dGpsHPos = v.m_dGpsVPos = links.m_fHPos;
    c.Delivered();
}

void Ptnl(Context& c, const Fields& f) {
    if (f.size() < 12) return;
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    CVisee& v = c.v;
    if (f[1] == "GGK") {
        // The height is glued to its marker: "EHT150.25" loses three characters and reads 150.25.
        // A field without that marker makes the sentence unusable.
        if (!f[11].starts_with("EHT")) return;
        const double height = ToDouble(f[11].substr(3));
        const double latitude = f.DegreesMinutes(4), longitude = f.DegreesMinutes(6);
        // Empty fields read 0, so a sentence sent without a position shows up as latitude and
        // longitude both 0 and is dropped.
        if (latitude == 0.0 && longitude == 0.0) return;
        if (!c.system) {
            TellUnprojected(c);
            return;
        }
        c.SetGeographic(latitude, longitude);
        v.m_dHauteur = height;
        if (!ApplyHemisphere(v.m_dLatitude, f[5], 'N', 'S') ||
            !ApplyHemisphere(v.m_dLongitude, f[7], 'E', 'W')) {
            Beep();
            return;
        }
        if (!c.ToPlane(v.m_dLongitude, v.m_dLatitude, height)) return;
        const std::int32_t quality = f.Int(8);
        // Translates the sentence's quality into the document's own mode numbers: quality 3
        // becomes 4, quality 2 becomes 5, and a value not listed, such as 1, becomes 0.
        links.m_nGpsMode = (quality == 2 || quality == 6 || quality == 8)   ? 5
                           : (quality == 3 || quality == 7 || quality == 9) ? 4
                           : (quality == 4 || quality == 5)                 ? 2
                                                                            : 0;
        links.m_nNbSat = f.Int(9);
        links.m_fPDOP = Narrow(f.Double(10));
        v.m_dGpsMode = links.m_nGpsMode;
        v.m_dPdop = links.m_fPDOP;
        c.Delivered();
    } else if (f[1] == "PJK") {
        // This form already carries plane coordinates, so unlike GGK it needs no coordinate system
        // and no conversion.
        if (f[4] != "N" || f[6] != "E") return;
        v.m_dXpt = f.Double(3);
        v.m_dYpt = f.Double(5);
        v.m_dZpt = f.Double(10);
        links.m_nGpsMode = f.Int(7);
        links.m_nNbSat = f.Int(8);
        links.m_fPDOP = Narrow(f.Double(9));
        v.m_dGpsMode = links.m_nGpsMode;
        v.m_dPdop = links.m_fPDOP;
        for (int i = 0; i < 3; ++i)
            v.m_strAttrib[static_cast<std::size_t>(i)] = Text(f, 7 + static_cast<std::size_t>(i));
        PlaneFlags(v);
        c.Delivered();
    }
}

// "GGQ": a Leica position with its coordinate quality.
void Ggq(Context& c, const Fields& f) {
    if (f.size() < 11) return;
    CVisee& v = c.v;
    const double longitude = f.DegreesMinutes(5), latitude = f.DegreesMinutes(3);
    const double height = f.Double(10);
    // Both angles at 0 is what empty fields give, so it is taken as no position.
    if (latitude == 0.0 && longitude == 0.0) return;
    if (!c.system) {
        Beep();
        TellUnprojected(c);
        return;
    }
    c.SetGeographic(latitude, longitude);
    v.m_dHauteur = v.m_dZpt = height;
    if (!ApplyHemisphere(v.m_dLatitude, f[4], 'N', 'S') || !ApplyHemisphere(v.m_dLongitude, f[6], 'E', 'W'))
        return;
    if (!c.ToPlane(v.m_dLongitude, v.m_dLatitude, height)) {
        Beep();
        return;
    }
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    const std::int32_t mode = f.Int(7);
    // Mode 3 is stored as 4; other values are kept as received.
    links.m_nGpsMode = mode == 3 ? 4 : mode;
    links.m_nNbSat = f.Int(8);
    links.m_fHPos = links.m_fVPos = Narrow(f.Double(9));
    SetLastGnssPrecisionTick(c.Now());
    v.m_dGpsMode = links.m_nGpsMode;
    v.m_dGpsHPos = v.m_dGpsVPos = links.m_fHPos;
    c.Delivered();
}

// A grid position in metres; heightField is where the height lies.
void GridPosition(Context& c, const Fields& f, std::size_t precisionField, bool pdas) {
    if (f[4] != "M" || f[6] != "M") return;
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    CVisee& v = c.v;
    v.m_dXpt = f.Double(3);
    v.m_dYpt = f.Double(5);
    // With pdas, field 9 holds the PDOP, which moves the precision to field 10 and the height to
    // field 11. Without it, precision is field 9 and height field 10, and only ZPT is written.
    if (pdas)
        v.m_dHauteur = v.m_dZpt = f.Double(11);
    else
        v.m_dZpt = f.Double(10);
    links.m_nGpsMode = f.Int(7);
    links.m_nNbSat = f.Int(8);
    links.m_fHPos = links.m_fVPos = Narrow(f.Double(precisionField));
    SetLastGnssPrecisionTick(c.Now());
    v.m_dGpsMode = links.m_nGpsMode;
    v.m_dGpsHPos = v.m_dGpsVPos = links.m_fHPos;
    if (pdas) {
        links.m_fPDOP = Narrow(f.Double(9));
        v.m_dPdop = links.m_fPDOP;
    }
    v.m_strAttrib[0] = Text(f, 7);
    v.m_strAttrib[1] = Text(f, 8);
    v.m_strAttrib[2] = Text(f, precisionField);
    PlaneFlags(v);
    c.Delivered();
}

// Within [−π, π].
double Wrap(double angle) {
    // The remainder is taken to the nearest multiple of 2π, so 3π/2 becomes −π/2.
    return std::remainder(angle, 2.0 * std::numbers::pi);
}

// Takes the precision, and the pole's tilt when present, from a message whose layout varies. The
// position itself only goes to the bubble; nothing is delivered as an observation. Optional blocks
// shift what follows, so a cursor walks over them and tests that fields exist before reading on.
void LeicaPosition(Context& c, const Fields& f) {
    if (f.size() < 19) return;
    if (f[5] != "0" || f[8] != "0" || f[9] != "0" || f[11] != "0") return;
    const std::int32_t t = f.Int(10);
    if (t != 0 && t != 5 && t != 10) return;
    if (!c.system) {
        TellUnprojected(c);
        return;
    }
    // k is where the blocks begin: field 12, or 13 for type 10, whose field 12 holds flags.
    std::size_t k = 12;
    bool b = t == 5, blockA = false, tilt = false;
    if (t == 10) {
        const std::int32_t flags = f.Int(12);
        k = 13;
        // Bit 0 must be set and bits 3 and 4 clear. Flags of 449 (0x1C1) pass and also set bits 6,
        // 7 and 8, so all three optional parts are present.
        if ((flags & 0x19) != 1) return;
        b = (flags >> 6) & 1;
        blockA = (flags >> 7) & 1;
        tilt = (flags >> 8) & 1;
    }
    // With b set, seven fields precede the position: type 5 reads it at field 19, type 10 at field
    // 20. The test below covers the three position fields and the one after them.
    const std::size_t at = b ? k + 7 : k;
    if (!f.Has(b ? k + 10 : k + 3)) return;
    const double latitude = f.Double(at) * kDegree, longitude = f.Double(at + 1) * kDegree;
    const double height = f.Double(at + 2);
    std::size_t e = at + 3;
    if (blockA) {
        const std::int32_t x = f.Int(e);
        // The low four bits of x tell how many groups of three fields follow it. For x = 5 two
        // bits are set, so the cursor moves by 3 × 2 + 1 = 7, the 1 being x itself.
        const int p = std::popcount(static_cast<unsigned>(x) & 0xFu);
        e += static_cast<std::size_t>(3 * p + 1);
        if (!f.Has(e)) return;
    }
    if (tilt) {
        if (!f.Has(e + 2)) return;
        const bool valid = f.Int(e) != 0;
        const bool present = f.Int(e + 1) != 0;
        // The two marks just read are always there; the seven tilt fields follow only when present
        // is set. Otherwise the precision fields start right here.
        e += 2;
        if (present) {
            if (!f.Has(e + 7)) return;
            const double tiltAngle = f.Double(e + 1);
            // The azimuth is turned by half a circle and wrapped: a field of 2.0 gives about
            // −1.14. These angles arrive in radians, whereas latitude and longitude came in
            // degrees.
            const double azimuth = Wrap(f.Double(e + 3) + std::numbers::pi);
            const double heading = f.Double(e + 5);
            CBubble& bubble = c.links.m_Bubble;
            bubble.m_dCap = heading / kDegree;
            bubble.m_nType = 0;
            bubble.m_dAvCanne = tiltAngle;
            bubble.m_dGisCanne = azimuth;
            bubble.m_bCalibree = bubble.m_bCompensation = valid;
            bubble.m_nTick = c.Now();
            bubble.m_dLatitude = latitude;
            bubble.m_dLongitude = longitude;
            bubble.m_dHauteur = height;
            // v is the pole's direction as a unit vector, d the horizontal direction of the
            // heading, and w the horizontal direction at right angles to d.
            double vx = std::cos(azimuth) * std::sin(tiltAngle), vy = std::sin(azimuth) * std::sin(tiltAngle),
                   vz = std::cos(tiltAngle);
            const double norm = std::sqrt(vx * vx + vy * vy + vz * vz);
            if (norm > 0) vx /= norm, vy /= norm, vz /= norm;
            const double dx = std::sin(heading), dy = std::cos(heading);
            const double wx = -std::cos(heading), wy = std::sin(heading);
            // n = v × d, m = n × v
            const double nx = vy * 0 - vz * dy, ny = vz * dx - vx * 0, nz = vx * dy - vy * dx;
            const double mx = ny * vz - nz * vy, my = nz * vx - nx * vz, mz = nx * vy - ny * vx;
            const auto sign = [](double value) { return value >= 0 ? 1.0 : -1.0; };
            // Rounding can push a dot product slightly past 1, where acos would return NaN; the
            // clamp prevents that.
            const auto angle = [](double dot) { return std::acos(std::clamp(dot, -1.0, 1.0)); };
            bubble.m_dRoulis = sign(nz) * angle(nx * wx + ny * wy) / kDegree;
            bubble.m_dTangage = sign(mz) * angle(mx * dx + my * dy) / kDegree;
            bubble.Update();
            e += 7;
        }
    }
    // A message that ends here leaves the precision as it was, though the bubble may already have
    // been updated.
    if (!f.Has(e + 3)) return;
    const double east = f.Double(e), north = f.Double(e + 1);
    // The two horizontal components combine into one radius: 0.03 and 0.04 give 0.05.
    c.links.m_fHPos = Narrow(std::sqrt(east * east + north * north));
    c.links.m_fVPos = Narrow(f.Double(e + 2));
    SetLastGnssPrecisionTick(c.Now());
}

void Pleir(Context& c, const Fields& f) {
    if (f[1] == "MSG") {
        // The receiver's text is passed as an argument, not as the format, so a percent sign in it
        // is printed as it stands.
        if (f.size() >= 7 && f[2] == "2") SlatevMsg("%s", Text(f, 6).c_str());
    } else if (f[1] == "POS") {
        LeicaPosition(c, f);
    }
}

void RelayedMeasurement(Context& c, const Fields& f) {
    if (f.size() < 15) return;
    CVisee& v = c.v;
    v.m_dAz = f.Double(7);
    v.m_dDz = f.Double(8);
    v.m_dDsp = f.Double(10);
    v.m_dHp = f.Double(13);
    const double constant = f.Double(14);
    // The result bits go by whether a field was filled, because an empty one reads 0 just like a
    // true zero. They are set directly, without Delivered, as this is a measurement and not a
    // position.
    if (!f[7].empty()) c.result |= kGnssHorizontalAngle;
    if (!f[10].empty()) c.result |= kGnssDistance;
    if (!f[8].empty()) c.result |= kGnssZenithAngle;
    // The constant is added only to a distance that came: 25.00 with −0.03 gives 24.97, while a
    // missing distance stays 0.
    if (v.m_dDsp != 0.0) {
        v.m_dDsp += constant;
        SetFlag(v, CVisee::kDecoderState, true);
        v.m_dCstePrisme = constant;
    }
    // kDecoderState remembers a distance until angles come, in this message or a later one for the
    // same observation. The angles then consume it and mark the shot as having a distance; without
    // it they are marked as angles only.
    if (v.m_dAz != 0.0) {
        if (v.m_nFlags & CVisee::kDecoderState) {
            SetFlag(v, CVisee::kDecoderState, false);
            SetFlag(v, CVisee::kWithDistance, true);
        } else {
            SetFlag(v, CVisee::kAnglesOnly, true);
        }
    }
    v.m_strAttrib[0] = Text(f, 11);
}

void CollectorGrid(Context& c, const Fields& f) {
    if (f.size() < 21 || f[6] != "G") return;
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    CVisee& v = c.v;
    const double x = f.Double(7), y = f.Double(8), z = f.Double(9);
    // Three zeros are what empty fields read as, so they are not taken for a point.
    if (x == 0.0 && y == 0.0 && z == 0.0) return;
    v.m_dXpt = x;
    v.m_dYpt = y;
    v.m_dHauteur = v.m_dZpt = z;
    const std::int32_t mode = f.Int(10);
    // Translates the collector's modes into the document's: 2 becomes 4, 3 becomes 2, 4 and 5
    // become 3, and others pass unchanged.
    links.m_nGpsMode = mode == 2 ? 4 : mode == 3 ? 2 : (mode == 4 || mode == 5) ? 3 : mode;
    links.m_nNbSat = f.Int(18);
    const double east = f.Double(11), north = f.Double(12);
    links.m_fHPos = Narrow(std::sqrt(east * east + north * north));
    links.m_fVPos = Narrow(f.Double(13));
    SetLastGnssPrecisionTick(c.Now());
    links.m_fHDOP = Narrow(f.Double(14));
    links.m_fVDOP = Narrow(f.Double(15));
    links.m_fPDOP = Narrow(f.Double(16));
    const int m = links.m_nGpsMode;
    // The label follows the translated mode, not the field: a received 4 has become 3 and reads
    // "FLOAT", a received 2 has become 4 and reads "FIXED".
    const char* kind = m == 0 || m == 1 ? "Auto"
                       : m == 2         ? "DGPS"
                       : m == 3         ? "FLOAT"
                       : m == 9         ? "XFILL"
                                        : "FIXED";
    v.m_strAttrib[0] = Format("GPS %s", kind);
    v.m_strAttrib[1] = Format("Nb Sat: %d", links.m_nNbSat);
    v.m_strAttrib[2] = Format("HPos %.3f - VPos %.3f", static_cast<double>(links.m_fHPos),
                              static_cast<double>(links.m_fVPos));
    v.m_dPdop = links.m_fPDOP;
    v.m_dGpsMode = links.m_nGpsMode;
    v.m_dGpsHPos = links.m_fHPos;
    v.m_dGpsVPos = links.m_fVPos;
    PlaneFlags(v);
    // Called once the coordinates, attributes and flags are all written, so that it works from the
    // finished observation.
    v.UpdateOdaObject();
    SeenThroughCollector(c);
    c.Delivered();
}

void Pkvx(Context& c, const Fields& f) {
    if (f[2] == "TAC")
        RelayedMeasurement(c, f);
    else if (f[2] == "GRD")
        CollectorGrid(c, f);
}

} // namespace

// True means that the name was recognised, not that a position came: a sentence that is too short
// or refused is still consumed. The field counts of the grid sentences are checked here because
// GridPosition reads without testing them.
bool DecodeProprietaryFirst(Context& c, const Fields& f) {
    const std::string_view name = f[0];
    if (name == "$PASHR")
        Pashr(c, f);
    else if (name == "$RTLLQ" || name == "$GPLLQ") {
        if (f.size() >= 11) GridPosition(c, f, 9, false);
    } else if (name == "$GPGGK")
        Ggk(c, f);
    else if (name == "$PDAS") {
        if (f.size() >= 12) GridPosition(c, f, 10, true);
    } else
        return false;
    return true;
}

// Returns true on the same terms as DecodeProprietaryFirst; the sentence kinds inside "$PLEIR",
// "$PTNL" and "$PKVX" are sorted out by their own handlers, and unknown kinds are dropped without
// a word.
bool DecodeProprietaryLate(Context& c, const Fields& f) {
    const std::string_view name = f[0];
    if (name == "$GPGGQ" || name == "$GNGGQ" || name == "$GLGGQ")
        Ggq(c, f);
    else if (name == "$PLEIR")
        Pleir(c, f);
    else if (name == "$PTNL")
        Ptnl(c, f);
    else if (name == "$PKVX")
        Pkvx(c, f);
    else
        return false;
    return true;
}

} // namespace gnss
