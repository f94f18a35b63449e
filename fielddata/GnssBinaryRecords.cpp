// The short binary records and "@" messages of GNSS receivers and pole
// sensors: precisions, dilutions, satellite counts, radio quality, a
// position and the pole's attitude. A record is read only within its
// layout, its numbers byte by byte (little-endian, IEEE 754).
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fielddata/GnssLineDecoder.h"
#include "fielddata/GnssMessage.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace gnss {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kPi = std::numbers::pi;

// Goes through an unsigned type so that 0x80 and above do not turn negative. The index is not
// checked here: DecodeBinaryRecord tests the length before any reader runs.
std::uint8_t Byte(std::string_view r, std::size_t i) {
    return static_cast<std::uint8_t>(r[i]);
}

// Reads the byte as two's complement: 0xFF is -1.
std::int32_t SignedByte(std::string_view r, std::size_t i) {
    return static_cast<std::int8_t>(Byte(r, i));
}

// Starts from the last byte, the most significant, so the result does not depend on the machine's
// byte order: 00 00 80 3F gives 0x3F800000, which is 1.0.
float Float32(std::string_view r, std::size_t at) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | Byte(r, at + static_cast<std::size_t>(i));
    return std::bit_cast<float>(bits);
}

double Float64(std::string_view r, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | Byte(r, at + static_cast<std::size_t>(i));
    return std::bit_cast<double>(bits);
}

// Rotates the running byte by two bits before mixing in the next, so swapped bytes are noticed
// where a plain exclusive-or would miss them. Bytes 0 to 33 are covered, and one last rotation
// must give byte 34.
bool PositionCheckOk(std::string_view r) {
    std::uint8_t c = Byte(r, 0);
    for (std::size_t i = 1; i <= 33; ++i)
        c = static_cast<std::uint8_t>(std::rotl(c, 2) ^ Byte(r, i));
    return std::rotl(c, 2) == Byte(r, 34);
}

// Within ±180 degrees.
double WrapDegrees(double angle) {
    // Takes off the nearest whole number of turns: 350 becomes -10, and -190 becomes 170.
    return std::remainder(angle, 360.0);
}

double WrapRadians(double angle) {
    return std::remainder(angle, 2.0 * kPi);
}

void Dilutions(Context& c, std::string_view r) {
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    links.m_fHDOP = Float32(r, 5);
    links.m_fVDOP = Float32(r, 9);
    // The record's PDOP is worked out from the two others: 0.6 and 0.8 give 1.0.
    links.m_fPDOP = std::sqrt(links.m_fHDOP * links.m_fHDOP + links.m_fVDOP * links.m_fVDOP);
    c.v.m_dPdop = links.m_fPDOP;
    links.m_nGpsMode = SignedByte(r, 17);
    c.v.m_dGpsMode = links.m_nGpsMode;
}

void Position(Context& c, std::string_view r) {
    // Tested before anything is written, so a damaged record leaves the state and the observation
    // untouched.
    if (!PositionCheckOk(r)) return;
    if (!c.system) {
        TellUnprojected(c);
        return;
    }
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    CVisee& v = c.v;
    // SetGeographic takes the latitude first, ToPlane the longitude first; swapping either pair
    // would still compile.
    c.SetGeographic(Float64(r, 5), Float64(r, 13));
    v.m_dHauteur = Float64(r, 21);
    // When the conversion fails, the geographic values stay in the observation but the dilution
    // and mode keep their former values, and nothing is delivered.
    if (!c.ToPlane(v.m_dLongitude, v.m_dLatitude, v.m_dHauteur)) return;
    links.m_fPDOP = Float32(r, 29);
    v.m_dPdop = links.m_fPDOP;
    links.m_nGpsMode = SignedByte(r, 33);
    v.m_dGpsMode = links.m_nGpsMode;
    // A mode of zero or below is recorded, yet its position does not count as delivered.
    if (links.m_nGpsMode > 0) c.Delivered();
}

void Satellites(Context& c, std::string_view r) {
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    links.m_nGpsMode = SignedByte(r, 5);
    c.v.m_dGpsMode = links.m_nGpsMode;
    links.m_nNbSatGps = SignedByte(r, 8);
    links.m_nNbSatGlonass = SignedByte(r, 9);
    // The total comes from bytes 10 and 11, not from the two counts read just above.
    links.m_nNbSat = SignedByte(r, 10) + SignedByte(r, 11);
}

void Precisions(Context& c, std::string_view r) {
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    CVisee& v = c.v;
    links.m_fHPos = Float32(r, 5);
    links.m_fVPos = Float32(r, 9);
    links.m_nGpsMode = SignedByte(r, 21);
    // Here m_fPDOP takes the combined precision, replacing the value an earlier record left: 0.03
    // and 0.04 give 0.05.
    links.m_fPDOP = std::sqrt(links.m_fHPos * links.m_fHPos + links.m_fVPos * links.m_fVPos);
    v.m_dPdop = links.m_fPDOP;
    v.m_dGpsHPos = links.m_fHPos;
    v.m_dGpsVPos = links.m_fVPos;
    v.m_dGpsMode = links.m_nGpsMode;
    // LostCorrections measures the age of the precisions from this tick, which the GST sentence
    // sets too.
    SetLastGnssPrecisionTick(c.Now());
}

// The receiver lost its corrections: precisions worthless until the next
// precision record.
void LostCorrections(Context& c) {
    const std::uint64_t last = LastGnssPrecisionTick();
    if (c.Now() >= last && c.Now() - last >= 2500) return;
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    links.m_fHPos = links.m_fVPos = 10.0f;
    links.m_fHDOP = links.m_fVDOP = 50.0f;
}

void Attitude(Context& c, std::string_view r) {
    if (SignedByte(r, 4) < 8 || Byte(r, 5) != 0) return;
    CBubble& bubble = c.links.m_Bubble;
    // 0xFF in either byte clears the bubble, and the angles of the record are not read.
    if (Byte(r, 12) == 0xFF || Byte(r, 13) == 0xFF) {
        bubble.Clear();
    } else {
        // A sign byte, then hundredths of a degree with the high byte first, unlike the floats
        // above: 01 04 B0 is 1200 hundredths, negated, so -12 degrees.
        const auto angle = [&](std::size_t sign) {
            const double magnitude = ((Byte(r, sign + 1) << 8) | Byte(r, sign + 2)) / 100.0;
            return WrapDegrees(Byte(r, sign) ? -magnitude : magnitude);
        };
        bubble.m_dTangage = angle(6);
        bubble.m_dRoulis = angle(9);
        // The record brings two angles only; these are zeroed so that values from an earlier
        // message do not linger.
        bubble.m_dAvCanne = bubble.m_dGisCanne = 0.0;
        bubble.m_bCalibree = bubble.m_bCompensation = 1;
    }
    // Stamped after a Clear as well. Complete compares this tick with the present and takes the
    // bubble's angles only while they are under 1500 ms old.
    bubble.m_nTick = c.Now();
    bubble.Update();
}

} // namespace

// Each minimum size covers the last byte its reader touches, for instance byte 34 of a position,
// hence 35. A new field read further on needs its minimum raised here. Shorter records are dropped
// silently.
void DecodeBinaryRecord(Context& c, std::string_view r) {
    const std::size_t size = r.size();
    if (r.starts_with("DP")) {
        if (size >= 18) Dilutions(c, r);
    } else if (r.starts_with("PG")) {
        if (size >= 35) Position(c, r);
    } else if (r.starts_with("PS")) {
        if (size >= 13) Satellites(c, r);
    } else if (r.starts_with("SG")) {
        if (size >= 22) Precisions(c, r);
    } else if (r.starts_with("~~")) {
        if (size >= 5) LostCorrections(c);
    } else if (r.starts_with("&&KB")) {
        if (size >= 14) Attitude(c, r);
    }
    // "+IMU" records are known and carry nothing used here.
}

void DecodeRadioMessage(Context& c, std::string_view message) {
    Fields f;
    if (!f.Split(message, true) || f.size() < 3) return;
    // The name may stand first or second, and the radio quality moves along with it: field 8 or
    // field 9.
    if (f[0] == "DLINK" && f.size() >= 9) c.links.m_nRadio = f.Int(8);
    if (f[1] == "DLINK" && f.size() >= 10) c.links.m_nRadio = f.Int(9);
}

void DecodeAtMessage(Context& c, const Fields& f) {
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    CBubble& bubble = links.m_Bubble;
    CVisee& v = c.v;
    const std::string_view name = f[0];
    if (name == "@GEPOSE") {
        // While SmartPole is set, this message leaves the bubble alone.
        if (f.size() < 8 || links.m_linkInstrument.SmartPole != 0) return;
        bubble.m_dTangage = f.Double(2);
        bubble.m_dRoulis = f.Double(3);
        bubble.m_dAvCanne = f.Double(4) * kDegree;
        // The two angles above stay in degrees, while this one and m_dAvCanne are in radians. Ten
        // fields or more, the checksum counted as one, add half a turn: 30 degrees becomes 210.
        bubble.m_dGisCanne = f.Double(5) * kDegree + (f.size() > 9 ? kPi : 0.0);
        bubble.m_bCalibree = static_cast<std::int16_t>(f.Int(6));
        bubble.m_bCompensation = static_cast<std::int16_t>(f.Int(7));
        bubble.m_nTick = c.Now();
        bubble.Update();
    } else if (name == "@GEDOP") {
        if (f.size() < 6) return;
        v.m_dPdop = f.Double(1);
        v.m_dHdop = f.Double(2);
        v.m_dVdop = f.Double(3);
        v.m_dGpsAux = f.Double(4);
        // The observation keeps the full values, the links hold floats. Narrow turns a finite
        // number beyond a float's range into an infinity of the same sign.
        links.m_fHDOP = Narrow(v.m_dHdop);
        links.m_fVDOP = Narrow(v.m_dVdop);
        links.m_fPDOP = Narrow(v.m_dPdop);
        links.m_fTDOP = Narrow(v.m_dGpsAux);
    } else if (name == "@GEINS") {
        // Field 20 is the furthest one read, hence 21 fields.
        if (f.size() < 21) return;
        bubble.m_nType = f.Int(20);
        bubble.m_dLatitude = f.Double(2) * kDegree;
        bubble.m_dLongitude = f.Double(3) * kDegree;
        bubble.m_dHauteur = f.Double(4);
        bubble.m_dTangage = f.Double(8);
        bubble.m_dRoulis = f.Double(9);
        bubble.m_dCap = f.Double(10);
        const double p = WrapRadians(bubble.m_dTangage * kDegree),
                     r = WrapRadians(bubble.m_dRoulis * kDegree), h = WrapRadians(bubble.m_dCap * kDegree);
        const bool usable = bubble.m_nType == 2;
        if (usable) {
            // The lean from the vertical combines both tilts: a pitch of 3 and a roll of 4 degrees
            // give about 5 degrees, or 0.087 radians.
            bubble.m_dAvCanne = std::acos(std::cos(r) * std::cos(p));
            // The direction of the lean, from the heading and both tilts. With no roll and a
            // positive pitch it is the heading itself; a negative pitch turns it by half a turn.
            bubble.m_dGisCanne =
                std::atan2(std::sin(h) * std::sin(p) * std::cos(r) - std::sin(r) * std::cos(h),
                           std::sin(r) * std::sin(h) + std::cos(h) * std::sin(p) * std::cos(r));
        } else {
            // Any type other than 2 gives no lean, and both flags below go to 0; the raw angles
            // read above are kept.
            bubble.m_dAvCanne = bubble.m_dGisCanne = 0.0;
        }
        bubble.m_bCalibree = bubble.m_bCompensation = usable;
        bubble.m_nTick = c.Now();
        bubble.Update();
    }
}

} // namespace gnss
