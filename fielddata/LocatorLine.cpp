// The locator lines: a text message split at its commas, or the binary MRT
// record.
#include "fielddata/LocatorLine.h"

#include "fielddata/ReceivedLinesSupport.h"

#include "fieldbook/CVisee.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace fielddata {

namespace {

constexpr std::size_t kLongestLine = 10000;
// The two sets differ by the gain: the records filed with kBitsSeek store no gain, so its bit must
// not be announced.
constexpr int kBitsRd = ISFREQUENCE | ISPROFONDEUR | ISSIGNAL | ISINTENSITE | ISSIGNALSTRENGTH | ISGAIN;
constexpr int kBitsSeek = ISFREQUENCE | ISPROFONDEUR | ISSIGNAL | ISINTENSITE | ISSIGNALSTRENGTH;

using Fields = std::vector<std::string_view>;

// Returns -1 for anything but a hexadecimal digit, so that the caller can refuse the check instead
// of computing with a wrong value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Stores the fields that a comma closes and leaves out the text after the last one, which
// SplitMessage treats by its own rules: "LOG,LOC,1" gives "LOG" and "LOC". The fields are views
// into the received line and are valid only as long as it is.
void SplitCommas(std::string_view text, Fields& out) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) return;
        out.push_back(platform::text::Trim(text.substr(start, comma - start)));
        start = comma + 1;
    }
}

// The fields of a text message; false when a "$" message fails its check.
bool SplitMessage(std::string_view text, Fields& fields) {
    const std::size_t lf = text.find('\n');
    if (lf != std::string_view::npos) text = text.substr(0, lf);
    const std::size_t lastComma = text.rfind(',');
    // The star is searched from the last comma on, so one inside an earlier field is not taken for
    // the start of the check.
    const std::size_t star = text.find('*', lastComma == std::string_view::npos ? 0 : lastComma);
    if (lastComma == std::string_view::npos) {
        // No comma: one field at most, which never makes a message.
        return true;
    }
    SplitCommas(text, fields);
    if (star != std::string_view::npos) {
        // The last value and the check digits become two separate fields, so the field count
        // includes the check: "$A,1*5C" gives three fields, "$A", "1" and "5C".
        fields.push_back(platform::text::Trim(text.substr(lastComma + 1, star - lastComma - 1)));
        const std::string_view check = text.substr(star + 1, 2);
        fields.push_back(platform::text::Trim(check));
        // A "$" message carries the exclusive-or of the bytes between "$"
        // and "*": a damaged one is no reading.
        if (text[0] == '$') {
            // For "$A,1*5C" the bytes 41, 2C and 31 combine to 5C and the message passes. Both "$"
            // and "*" stay outside the sum.
            unsigned sum = 0;
            for (std::size_t i = 1; i < star; ++i)
                sum ^= static_cast<unsigned char>(text[i]);
            if (check.size() != 2) return false;
            const int high = HexDigit(check[0]), low = HexDigit(check[1]);
            if (high < 0 || low < 0 || static_cast<unsigned>(high * 16 + low) != sum) return false;
        }
    } else if (text[0] == 'L') {
        fields.push_back(platform::text::Trim(text.substr(lastComma + 1)));
    }
    return true;
}

// A field the line does not have reads as zero: no record's layout lets a
// short line be read past its end.
double D(const Fields& f, std::size_t i) {
    return i < f.size() ? detail::ToDouble(f[i]) : 0.0;
}
std::int32_t I(const Fields& f, std::size_t i) {
    return i < f.size() ? detail::ToInt(f[i]) : 0;
}

// The caller has checked for at least 14 fields, which covers the reads of type 1 up to index 13.
// Field 1 selects the layout; a type other than 1 or 2 gives no reading.
int DecodeRd8k(const Fields& f, CVisee& v) {
    const std::size_t n = f.size();
    CDetectionData& d = v.EditDetection();
    int result = 0;
    const std::int32_t type = I(f, 1);
    if (type == 1) {
        d.m_strDetecteur = f[0] == "$RD8K" ? "RD8K" : "$RDMRX";
        d.m_nMode = I(f, 4);
        d.m_dFrequence = D(f, 5);
        d.m_dProfondeur = D(f, 8);
        d.m_dSignal = D(f, 9);
        d.m_dIntensite = D(f, 10) * 1000.0;
        d.m_dPhase = D(f, 11);
        d.m_dSignalStrength = D(f, 12);
        d.m_dGain = D(f, 13);
        v.m_nDetectionBits |= kBitsRd | ISPHASE;
        // A second block, when it is present and not marked unused, names itself after the
        // detector and replaces depth, signal and gain; the other values stay those of the first
        // block.
        if (n >= 22 && f[15] != "M_UNUSED") {
            d.m_strDetecteur += ' ';
            d.m_strDetecteur += f[15];
            d.m_dProfondeur = D(f, 16);
            d.m_dSignal = D(f, 17);
            d.m_dGain = D(f, 18);
        }
        result = 1;
    } else if (type == 2) {
        // This layout reads up to index 18, so it needs 19 fields. A shorter line is refused with
        // a sound before any value is stored.
        if (n < 19) {
            LinkBeep(0);
            return 0;
        }
        d.m_strDetecteur = "RD8K";
        d.m_nMode = I(f, 5);
        d.m_dFrequence = D(f, 6);
        // The depth goes from hundredths to units, and a depth in inches is then scaled: 40 inches
        // give 0.40, then 1.016 metres.
        d.m_dProfondeur = D(f, 12) / 100.0;
        if (f[11] == "inches") d.m_dProfondeur *= 2.54;
        d.m_dSignal = D(f, 16);
        d.m_dIntensite = D(f, 14);
        d.m_dSignalStrength = D(f, 18);
        d.m_dGain = D(f, 7);
        v.m_nDetectionBits |= kBitsRd;
        if (n >= 26 && f[20] != "M_UNUSED") {
            d.m_strDetecteur += ' ';
            d.m_strDetecteur += f[20];
            d.m_dProfondeur = D(f, 21) / 100.0;
            d.m_dSignal = D(f, 22);
            d.m_dGain = D(f, 23);
        }
        result = 1;
    } else {
        return 0;
    }
    // The marker values are counted from the end of the line, since the blocks before them vary:
    // with 40 fields they are at 15 to 18. The check digits are part of that count, so a change in
    // how SplitMessage adds them would shift these reads.
    if (f[0] != "$RD8K" && n >= 25) {
        d.m_dMarkerType = D(f, n - 25);
        d.m_dMarkerProfondeur = D(f, n - 24);
        d.m_dMarkerSignal = D(f, n - 23);
        d.m_dMarkerGain = D(f, n - 22);
    }
    return result;
}

// Degrees and decimal minutes run together in the field and come back as radians: "4830.0000000"
// with two degree digits is 48 degrees 30 minutes, so 48.5 degrees or about 0.8465. South and west
// come out negative.
double Angle(std::string_view field, std::size_t degreeDigits, bool negative) {
    const double degrees = detail::ToDouble(field.substr(0, degreeDigits));
    const double minutes = detail::ToDouble(field.substr(degreeDigits));
    const double radians = (degrees + minutes / 60.0) * std::numbers::pi / 180.0;
    return negative ? -radians : radians;
}

int DecodeGnssRecord(XDetectorGnss& status, const Fields& f, CVisee& v) {
    // The fixed lengths ensure that the degree digits are there to cut, and they are tested before
    // the first store, so a record without a position changes neither the observation nor the
    // status. DecodeLog admits 20 fields or more, which covers index 19.
    if (f[6].size() != 12 || f[8].size() != 13) return 0;
    v.m_dLatitude = Angle(f[6], 2, f[7] == "S");
    v.m_dLongitude = Angle(f[8], 3, f[9] == "W");
    v.m_dHauteur = D(f, 15) + D(f, 16);
    v.m_dPdop = D(f, 12);
    v.m_dHdop = D(f, 13);
    v.m_dVdop = D(f, 14);
    // The two horizontal components are joined into one figure: 0.03 and 0.04 give 0.05.
    v.m_dGpsHPos = std::hypot(D(f, 17), D(f, 18));
    v.m_dGpsVPos = D(f, 19);
    status.pdop = static_cast<float>(v.m_dPdop);
    status.vdop = static_cast<float>(v.m_dVdop);
    status.hdop = static_cast<float>(v.m_dHdop);
    status.hpos = static_cast<float>(v.m_dGpsHPos);
    status.vpos = static_cast<float>(v.m_dGpsVPos);
    status.quality = I(f, 10);
    return 1;
}

// Field 1 names the record and each branch asks for the count its own reads need; a known name
// with too few fields falls through to the final 0. DecodeText has already checked for four
// fields.
int DecodeLog(XDetectorGnss& status, const Fields& f, CVisee& v) {
    const std::size_t n = f.size();
    const std::string_view name = f[1];
    CDetectionData& d = v.EditDetection();
    const auto vloc = [&d](const char* detector) { d.m_strDetecteur = detector; };
    if (name == "LFFF" && n >= 7) {
        vloc("VLOC");
        d.m_dFrequence = D(f, 3);
        d.m_dProfondeur = D(f, 4) / 1000.0;
        d.m_dIntensite = D(f, 6);
    } else if ((name == "PCM" || name == "CPS") && n >= 5) {
        vloc("VLOC");
        d.m_dProfondeur = D(f, 3) / 1000.0;
        d.m_dIntensite = D(f, 4);
    } else if (name == "LOC" && n >= 7) {
        vloc("VLOC");
        d.m_dFrequence = D(f, 3);
        d.m_dProfondeur = D(f, 4) / 1000.0;
        d.m_dIntensite = D(f, 5);
        if (n >= 10) {
            d.m_nMode = I(f, 7);
            d.m_dGain = D(f, 8);
        }
    } else if (name == "LOC1" && n >= 10) {
        vloc("VLOC");
        d.m_dFrequence = D(f, 4);
        d.m_dProfondeur = D(f, 5) / 1000.0;
        d.m_dIntensite = D(f, 6);
        d.m_nMode = I(f, 8);
        d.m_dGain = D(f, 9);
    } else if (name == "LOC2" && n >= 11) {
        vloc("VLOC");
        d.m_dFrequence = D(f, 3);
        d.m_dProfondeur = D(f, 4) / 1000.0;
        d.m_dIntensite = D(f, 5);
        // The additional distance is stored only when field 7 reads as zero; otherwise the earlier
        // value of m_dDetVal1 stays.
        if (D(f, 7) == 0.0) d.m_dDetVal1 = D(f, 6) / 1000.0;
        d.m_nMode = I(f, 9);
        d.m_dGain = D(f, 10);
    } else if (name == "ML_DEPTH" && n >= 6) {
        vloc("VLOCML2");
        d.m_dMarkerType = D(f, 3);
        d.m_dSignalStrength = D(f, 4);
        d.m_dProfondeur = D(f, 5) / 1000.0;
    } else if (name == "LOC3" && n >= (n > 8 && D(f, 8) == 0.0 ? 12u : 11u)) {
        d.m_strDetecteur = "VLOC " + std::string(f[3]);
        d.m_dFrequence = D(f, 4);
        d.m_dProfondeur = D(f, 5);
        d.m_dIntensite = D(f, 6);
        if (D(f, 8) == 0.0) d.m_dDetVal1 = D(f, 11);
        d.m_nMode = I(f, 9);
        // The record gives one field for both the gain and the heading.
        d.m_dGain = D(f, 10);
        d.m_dCapDetec = D(f, 10);
    } else if (name == "ML_DEPTH1" && n >= 7) {
        d.m_strDetecteur = "VLOCML2 " + std::string(f[3]);
        d.m_dProfondeur = D(f, 6) / 1000.0;
        d.m_dFrequence = D(f, 4);
        d.m_dSignalStrength = D(f, 5);
    } else if ((name == "TLT3" || name == "GPS3") && n >= 20) {
        return DecodeGnssRecord(status, f, v);
    } else {
        return 0;
    }
    return 1;
}

// The first field selects the decoder and the field count must reach its minimum. A failed check,
// an unknown head or a line that is too short gives 0.
int DecodeText(XDetectorGnss& status, std::string_view line, CVisee& v) {
    Fields f;
    if (!SplitMessage(line, f)) return 0;
    const std::size_t n = f.size();
    if (n < 2) return 0;
    const std::string_view head = f[0];
    if ((head == "$RD8K" || head == "$RDMRX" || head == "$RD8100") && n >= 14) return DecodeRd8k(f, v);
    if (head == "F03" && n >= 14) {
        CDetectionData& d = v.EditDetection();
        d.m_strDetecteur = "RD4000";
        d.m_nMode = I(f, 2);
        d.m_dFrequence = D(f, 3);
        d.m_dGain = D(f, 4);
        d.m_dSignalStrength = D(f, 5);
        d.m_dProfondeur = D(f, 9) / 100.0;
        // The unit is looked for in the depth's own field, as the device's
        // description gives it.
        if (f[9] == "inches") d.m_dProfondeur *= 2.54;
        d.m_dIntensite = D(f, 11);
        d.m_dSignal = D(f, 13);
        v.m_nDetectionBits |= kBitsRd;
        return 1;
    }
    if (head == "$SEEKT" && n >= 14) {
        // Index 22 is read below, hence 23 fields. A line of 14 to 22 is recognised but cut short,
        // so it sounds; a shorter one ends in the silent 0 at the bottom.
        if (n < 23) {
            LinkBeep(0);
            return 0;
        }
        CDetectionData& d = v.EditDetection();
        d.m_strDetecteur = "RIGID SR24";
        d.m_nMode = I(f, 6);
        d.m_dFrequence = D(f, 2);
        d.m_dSignalStrength = D(f, 4);
        d.m_dProfondeur = D(f, 18) / 100.0;
        d.m_dSignal = D(f, 10);
        d.m_dIntensite = D(f, 22);
        v.m_nDetectionBits |= kBitsSeek;
        return 1;
    }
    if (head == "$UGLDP" && n >= 8) {
        if (n < 23) {
            LinkBeep(0);
            return 0;
        }
        CDetectionData& d = v.EditDetection();
        d.m_strDetecteur = "UT9000";
        d.m_dFrequence = D(f, 3);
        d.m_dSignalStrength = D(f, 5);
        d.m_dProfondeur = D(f, 1) / 100.0;
        d.m_dSignal = D(f, 4);
        d.m_dIntensite = D(f, 2);
        v.m_nDetectionBits |= kBitsSeek;
        return 1;
    }
    if (head == "LOG" && n >= 4) return DecodeLog(status, f, v);
    return 0;
}

// Low byte first: 34 then 12 in hexadecimal give 1234, or 4660.
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The bits are assembled byte by byte, low byte first, so neither the byte order of the machine
// nor the odd placement in the record matters. The bytes 00 00 80 3F give 1.0.
float F32(const unsigned char* p) {
    const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                               (static_cast<std::uint32_t>(p[2]) << 16) |
                               (static_cast<std::uint32_t>(p[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int DecodeMrt(std::string_view line, CVisee& v) {
    // The last byte read is b[18], so 19 bytes are the least that can be decoded; longer lines are
    // accepted and the rest ignored.
    if (line.size() < 19) return 0;
    // The bytes must be unsigned: where char is signed, a byte of 128 would read as negative and
    // the header test would never match.
    const auto* b = reinterpret_cast<const unsigned char*>(line.data());
    if (b[0] != 92 || b[1] != 128) return 0;
    CDetectionData& d = v.EditDetection();
    d.m_strDetecteur = "MRT";
    d.m_dSignal = F32(b + 2);
    d.m_dGain = F32(b + 6);
    d.m_dFrequence = U16(b + 10);
    d.m_dProfondeur = U16(b + 12) / 100.0;
    d.m_dIntensite = U16(b + 14);
    d.m_nMode = b[16];
    d.m_dDetVal2 = b[17];
    d.m_dPhase = b[18];
    return 1;
}

} // namespace

int DecodeLocatorLine(XDetectorGnss& status, std::string_view line, CVisee& observation) {
    if (line.empty() || line.size() > kLongestLine) return 0;
    // The binary header begins with byte 92, which is none of these three letters, so the two
    // families cannot be confused.
    if (line[0] == '$' || line[0] == 'F' || line[0] == 'L') return DecodeText(status, line, observation);
    return DecodeMrt(line, observation);
}

double LocatorAdditionalDistance(const CVisee& observation) {
    return observation.GetDetection().m_dDetVal1;
}

double LocatorStatusValue(const CVisee& observation) {
    return observation.GetDetection().m_dDetVal2;
}

} // namespace fielddata
