// The locator lines and the gas detector's frames, decoded alone.
#include "fielddata/LocatorLine.h"
#include "fielddata/GasFrames.h"
#include "fielddata/GasTracker.h"

#include "fieldbook/CVisee.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

using fielddata::DecodeLocatorLine;
using fielddata::XDetectorGnss;

// A "$" message with its exclusive-or check after "*".
std::string Checked(const std::string& body) {
    // The check starts at 0 and runs over the characters after the "$", which is why the loop
    // begins at index 1. The "*" and the two digits are appended afterwards and take no part in
    // it.
    unsigned sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    // Two hexadecimal digits and the closing zero. An exclusive-or of bytes stays below 256, so
    // %02X fills exactly two characters.
    char check[3];
    std::snprintf(check, sizeof check, "%02X", sum);
    return body + "*" + check;
}

// Fields "head,f1,...", numbered by their index unless given.
std::string Fields(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += (i ? "," : "") + fields[i];
    return out;
}

// The count includes the head and the type, so a count of 13 ends with field 12. As field i holds
// the number i, an expected value of 8.0 in the tests shows that field 8 was read, and a scaled
// one such as 0.09 shows field 9 in hundredths.
std::vector<std::string> Numbered(const std::string& head, const std::string& type, std::size_t count) {
    std::vector<std::string> f{head, type};
    for (std::size_t i = 2; i < count; ++i)
        f.push_back(std::to_string(i));
    return f;
}

int Decode(const std::string& line, CVisee& v, XDetectorGnss& gnss) {
    return DecodeLocatorLine(gnss, line, v);
}

TEST(LocatorLine, Rd8kTypeOneGivesItsFieldsAndTheRd8100ItsMarkers) {
    // The host counts the beeps of the decoder. It is declared before the decoding so that the
    // count at the end covers the whole test.
    kst::test::RecordingLinkHost host;
    // 13 fields before "*" and the check as the 14th.
    CVisee v;
    XDetectorGnss gnss;
    ASSERT_EQ(Decode(Checked(Fields(Numbered("$RD8K", "1", 13))), v, gnss), 1);
    const CDetectionData& d = v.GetDetection();
    EXPECT_EQ(d.m_strDetecteur, "RD8K");
    EXPECT_EQ(d.m_nMode, 4);
    EXPECT_DOUBLE_EQ(d.m_dFrequence, 5.0);
    EXPECT_DOUBLE_EQ(d.m_dProfondeur, 8.0);
    // Fields 4, 5, 8 and 12 come through as sent, while 10000 fits field 10 taken a thousand
    // times.
    EXPECT_DOUBLE_EQ(d.m_dIntensite, 10000.0);
    EXPECT_DOUBLE_EQ(d.m_dSignalStrength, 12.0);
    // Compared for equality, not by mask, so a bit too many fails the test as much as a missing
    // one.
    EXPECT_EQ(v.m_nDetectionBits,
              ISFREQUENCE | ISPROFONDEUR | ISSIGNAL | ISINTENSITE | ISPHASE | ISSIGNALSTRENGTH | ISGAIN);
    EXPECT_DOUBLE_EQ(d.m_dMarkerType, 0.0);

    // The same message from an RD8100, long enough for the markers at the
    // end: 29 fields, the markers in fields 4 to 7.
    std::vector<std::string> f = Numbered("$RD8100", "1", 28);
    // With this name in field 15 the detector is plain "$RDMRX" and the depth stays that of field
    // 8. The case below, with "MARK" there, gets the name appended and reads depth and gain from
    // fields 16 and 18.
    f[15] = "M_UNUSED";
    CVisee w;
    ASSERT_EQ(Decode(Checked(Fields(f)), w, gnss), 1);
    const CDetectionData& e = w.GetDetection();
    EXPECT_EQ(e.m_strDetecteur, "$RDMRX");
    EXPECT_DOUBLE_EQ(e.m_dProfondeur, 8.0);
    EXPECT_DOUBLE_EQ(e.m_dMarkerType, 4.0);
    EXPECT_DOUBLE_EQ(e.m_dMarkerProfondeur, 5.0);
    EXPECT_DOUBLE_EQ(e.m_dMarkerSignal, 6.0);
    EXPECT_DOUBLE_EQ(e.m_dMarkerGain, 7.0);

    // A marker model named in field 15 takes the depth, signal and gain.
    f[15] = "MARK";
    // A new sight for the second message, so that no value left by the first one can satisfy the
    // checks.
    CVisee m;
    ASSERT_EQ(Decode(Checked(Fields(f)), m, gnss), 1);
    EXPECT_EQ(m.GetDetection().m_strDetecteur, "$RDMRX MARK");
    EXPECT_DOUBLE_EQ(m.GetDetection().m_dProfondeur, 16.0);
    EXPECT_DOUBLE_EQ(m.GetDetection().m_dGain, 18.0);
    EXPECT_EQ(host.beeps, 0);
}

TEST(LocatorLine, Rd8kTypeTwoDepthsAndItsShortForm) {
    kst::test::RecordingLinkHost host;
    // The unit decides the scale: 150 inches × 0.0254 is 3.81 m and 150 cm is 1.5 m. An empty
    // depth counts as 0 and does not make the message fail.
    struct Case {
        const char* unit;
        const char* depth;
        double metres;
    } cases[] = {{"inches", "150", 3.81}, {"cm", "150", 1.5}, {"inches", "", 0.0}};
    for (const Case& c : cases) {
        std::vector<std::string> f = Numbered("$RD8K", "2", 19);
        // Fields 11 and 12 are replaced after the numbering. The others keep their index, hence
        // mode 5 and gain 7 for the three cases.
        f[11] = c.unit;
        f[12] = c.depth;
        CVisee v;
        XDetectorGnss gnss;
        ASSERT_EQ(Decode(Checked(Fields(f)), v, gnss), 1) << c.unit;
        EXPECT_NEAR(v.GetDetection().m_dProfondeur, c.metres, 1e-12) << c.unit << c.depth;
        EXPECT_EQ(v.GetDetection().m_nMode, 5);
        EXPECT_DOUBLE_EQ(v.GetDetection().m_dGain, 7.0);
    }
    EXPECT_EQ(host.beeps, 0);
    // 15 fields of type 2: a beep and nothing.
    CVisee v;
    XDetectorGnss gnss;
    // The 14 fields and the check make 15, against the 20 of the accepted form above.
    EXPECT_EQ(Decode(Checked(Fields(Numbered("$RD8K", "2", 14))), v, gnss), 0);
    EXPECT_EQ(host.beeps, 1);
    // The refused message has not even set the detector's name.
    EXPECT_EQ(v.GetDetection().m_strDetecteur, "");
}

TEST(LocatorLine, OtherModelsByTheirHeads) {
    kst::test::RecordingLinkHost host;
    // Depths are expected in metres whatever the line's unit. Field 4 of LFFF is in thousandths
    // (0.004), field 18 of SR24 in hundredths (0.18), the 100 in field 1 of UT9000 gives 1.0, and
    // field 5 of LOC3 is taken as it stands (5.0). Refused lines expect the values of an untouched
    // sight.
    struct Case {
        std::string line;
        int result;
        const char* detector;
        double depth;
        double intensity;
    } cases[] = {
        // RD4000: the depth in field 9 in centimetres.
        {Fields(Numbered("F03", "1", 15)), 1, "RD4000", 0.09, 11.0},
        {Fields(Numbered("F03", "1", 14)), 0, "", 0.0, 0.0}, // the last field is dropped without "*"
        {Checked(Fields(Numbered("$SEEKT", "1", 23))), 1, "RIGID SR24", 0.18, 22.0},
        {Checked(Fields(Numbered("$UGLDP", "100", 22))), 1, "UT9000", 1.0, 2.0},
        {"LOG,LFFF,2,3,4,5,6", 1, "VLOC", 0.004, 6.0},
        {"LOG,PCM,2,3,4", 1, "VLOC", 0.003, 4.0},
        {"LOG,CPS,2,3,4", 1, "VLOC", 0.003, 4.0},
        {"LOG,LOC,2,3,4,5,6", 1, "VLOC", 0.004, 5.0},
        {"LOG,LOC1,2,3,4,5,6,7,8,9", 1, "VLOC", 0.005, 6.0},
        {"LOG,ML_DEPTH,2,3,4,5", 1, "VLOCML2", 0.005, 0.0},
        {"LOG,ML_DEPTH1,2,M2,4,5,6", 1, "VLOCML2 M2", 0.006, 0.0},
        {"LOG,LOC3,2,V3,4,5,6,7,8,9,10", 1, "VLOC V3", 5.0, 6.0},
        // LOC3 with field 8 at 0 needs 12 fields.
        {"LOG,LOC3,2,V3,4,5,6,7,0,9,10", 0, "", 0.0, 0.0},
        {"LOG,LOC9,2,3,4,5,6", 0, "", 0.0, 0.0},
        {"LOG,PCM,2,3", 0, "", 0.0, 0.0},
        {"$OTHER,1,2,3", 0, "", 0.0, 0.0},
        {"F", 0, "", 0.0, 0.0},
        {"", 0, "", 0.0, 0.0},
    };
    // The sight is new for each case. For a result of 0 the same three checks therefore show that
    // the refused line wrote neither name, depth nor intensity.
    for (const Case& c : cases) {
        CVisee v;
        XDetectorGnss gnss;
        EXPECT_EQ(Decode(c.line, v, gnss), c.result) << c.line;
        EXPECT_EQ(v.GetDetection().m_strDetecteur, c.detector) << c.line;
        EXPECT_NEAR(v.GetDetection().m_dProfondeur, c.depth, 1e-12) << c.line;
        EXPECT_DOUBLE_EQ(v.GetDetection().m_dIntensite, c.intensity) << c.line;
    }
    // The short SR24 and UT9000 forms beep.
    CVisee v;
    XDetectorGnss gnss;
    EXPECT_EQ(Decode(Checked(Fields(Numbered("$SEEKT", "1", 20))), v, gnss), 0);
    EXPECT_EQ(Decode(Checked(Fields(Numbered("$UGLDP", "1", 10))), v, gnss), 0);
    // The host has been counting since the start of the test, so a total of 2 also shows that the
    // refused lines of the table, such as "$OTHER" or the empty one, make no sound.
    EXPECT_EQ(host.beeps, 2);
}

TEST(LocatorLine, AdditionalDistanceOfTheLocRecords) {
    // In LOC2, field 6 is the distance in thousandths (250 gives 0.25) and counts when field 7 is
    // 0; with 1 there the result is 0. In LOC3 with field 8 at 0, the distance is field 11, here
    // 0.4, already in metres.
    struct Case {
        const char* line;
        double distance;
        double gain;
        double heading;
    } cases[] = {
        {"LOG,LOC2,2,3,4,5,250,0,8,9,10", 0.25, 10.0, 0.0},
        {"LOG,LOC2,2,3,4,5,250,1,8,9,10", 0.0, 10.0, 0.0},
        {"LOG,LOC3,2,V,4,5,6,7,0,9,10,0.4", 0.4, 10.0, 10.0},
    };
    for (const Case& c : cases) {
        CVisee v;
        XDetectorGnss gnss;
        ASSERT_EQ(Decode(c.line, v, gnss), 1) << c.line;
        // The distance is worked out from the decoded sight, so the line must have been decoded
        // into it first.
        EXPECT_DOUBLE_EQ(fielddata::LocatorAdditionalDistance(v), c.distance) << c.line;
        EXPECT_DOUBLE_EQ(v.GetDetection().m_dGain, c.gain) << c.line;
        EXPECT_DOUBLE_EQ(v.GetDetection().m_dCapDetec, c.heading) << c.line;
    }
}

TEST(LocatorLine, GnssRecordGivesThePositionAndTheDetectorStatus) {
    std::vector<std::string> f = Numbered("LOG", "GPS3", 20);
    // Degrees and minutes run together: 48 degrees and 51.1234567 minutes. The longitude has three
    // digits for its degrees, so 00212.3456789 is 2 degrees and 12.3456789 minutes, negative for
    // "W".
    f[6] = "4851.1234567";
    f[7] = "N";
    f[8] = "00212.3456789";
    f[9] = "W";
    f[10] = "4";
    f[12] = "1.5";
    f[13] = "0.8";
    f[14] = "1.2";
    // Fields 15 and 16 are added for the height: 60.5 + 0.25 = 60.75.
    f[15] = "60.5";
    f[16] = "0.25";
    // Fields 17 and 18 are two components combined as a right triangle: the root of 0.03² + 0.04²
    // is 0.05. Field 19 is the vertical figure and goes through unchanged.
    f[17] = "0.03";
    f[18] = "0.04";
    f[19] = "0.07";
    CVisee v;
    XDetectorGnss gnss;
    ASSERT_EQ(Decode(Fields(f), v, gnss), 1);
    const double deg = std::numbers::pi / 180.0;
    // The sight holds its angles in radians, hence the factor applied to the degrees.
    EXPECT_NEAR(v.m_dLatitude, (48 + 51.1234567 / 60) * deg, 1e-15);
    EXPECT_NEAR(v.m_dLongitude, -(2 + 12.3456789 / 60) * deg, 1e-15);
    EXPECT_DOUBLE_EQ(v.m_dHauteur, 60.75);
    EXPECT_DOUBLE_EQ(v.m_dGpsHPos, 0.05);
    EXPECT_DOUBLE_EQ(v.m_dGpsVPos, 0.07);
    EXPECT_FLOAT_EQ(gnss.pdop, 1.5f);
    EXPECT_FLOAT_EQ(gnss.vdop, 1.2f);
    EXPECT_FLOAT_EQ(gnss.hdop, 0.8f);
    // The combined 0.05 goes to the detector status as well as to the sight.
    EXPECT_FLOAT_EQ(gnss.hpos, 0.05f);
    EXPECT_EQ(gnss.quality, 4);
    // A latitude of another length is no position.
    f[6] = "4851.123456";
    // A new sight and a new status, so the zeros below show that the refused record, one decimal
    // short, has written nothing into either.
    CVisee w;
    XDetectorGnss other;
    EXPECT_EQ(Decode(Fields(f), w, other), 0);
    EXPECT_EQ(other.quality, 0);
    EXPECT_EQ(w.m_dLatitude, 0.0);
}

TEST(LocatorLine, MrtRecordIsLittleEndianAndBoundedByItsLayout) {
    // The layout fills 19 bytes: two of head, two floats of four bytes at 2 and 6, and nine bytes
    // from 10 on. Some of them are zero, so the record must travel as a std::string with its
    // length and not as a zero-ended text.
    std::string record(19, '\0');
    record[0] = 92;
    record[1] = static_cast<char>(128);
    const float signal = 12.5f, gain = -3.25f;
    // The floats are copied in the machine's own byte order, so the test presumes a little-endian
    // machine, as the record is.
    std::memcpy(&record[2], &signal, 4);
    std::memcpy(&record[6], &gain, 4);
    // Low byte first: 0x10 0x27 is 0x2710, a frequency of 10000; 0x96 0x00 is 150, a depth of 1.5
    // m in hundredths; 0x34 0x12 is 0x1234. Then come single bytes for mode, status and phase.
    const unsigned char rest[] = {0x10, 0x27, 0x96, 0x00, 0x34, 0x12, 7, 9, 200};
    std::memcpy(&record[10], rest, sizeof rest);
    CVisee v;
    XDetectorGnss gnss;
    ASSERT_EQ(Decode(record, v, gnss), 1);
    const CDetectionData& d = v.GetDetection();
    EXPECT_EQ(d.m_strDetecteur, "MRT");
    EXPECT_DOUBLE_EQ(d.m_dSignal, 12.5);
    EXPECT_DOUBLE_EQ(d.m_dGain, -3.25);
    EXPECT_DOUBLE_EQ(d.m_dFrequence, 10000.0);
    EXPECT_DOUBLE_EQ(d.m_dProfondeur, 1.5);
    EXPECT_DOUBLE_EQ(d.m_dIntensite, 0x1234);
    EXPECT_EQ(d.m_nMode, 7);
    EXPECT_DOUBLE_EQ(fielddata::LocatorStatusValue(v), 9.0);
    // 200 is above 127, so the byte has to be read as unsigned; as a signed one it would come out
    // as -56.
    EXPECT_DOUBLE_EQ(d.m_dPhase, 200.0);
    // Unlike the RD8K message, this record fills the values without setting detection bits.
    EXPECT_EQ(v.m_nDetectionBits, 0);
    // One record is a byte short, the other has its full length but 0x81 instead of 0x80 in second
    // place. Both must be refused.
    for (const std::string& bad : {record.substr(0, 18), std::string("\x5c\x81") + record.substr(2)}) {
        CVisee w;
        EXPECT_EQ(Decode(bad, w, gnss), 0);
    }
}

TEST(LocatorLine, DollarMessagesMustPassTheirCheckAndLongLinesAreRefused) {
    const std::string good = Checked(Fields(Numbered("$RD8K", "1", 13)));
    std::string wrong = good;
    // The last check digit is replaced by one that surely differs: "0" becomes "1", and whatever
    // else becomes "0".
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    std::string lower = good;
    // Only the two check digits are lowered. Lowering the head too would change the characters
    // under the check and make the message fail for another reason.
    for (std::size_t i = lower.size() - 2; i < lower.size(); ++i)
        lower[i] = static_cast<char>(std::tolower(lower[i]));
    // Without "*" the 15 fields lose their last and leave 14, as many as the 13 fields and their
    // check give. "LOG,PCM,2,3,4" has 13 characters, so 9987 spaces bring it to exactly 10000.
    struct Case {
        std::string line;
        int result;
    } cases[] = {
        {good, 1},
        {lower, 1},
        {wrong, 0},
        {good.substr(0, good.size() - 1), 0},          // one check digit
        {good + "\nLOG,PCM,2,3,4", 1},                 // cut at the line feed
        {Fields(Numbered("$RD8K", "1", 15)), 1},       // no check: the last field dropped
        {"LOG,PCM,2,3,4" + std::string(9987, ' '), 1}, // 10000 characters
        {"LOG,PCM,2,3,4" + std::string(9988, ' '), 0}, // one too many
    };
    for (const Case& c : cases) {
        CVisee v;
        XDetectorGnss gnss;
        // The label is cut to 80 characters because two of the lines are about 10000 long.
        EXPECT_EQ(Decode(c.line, v, gnss), c.result) << c.line.substr(0, 80);
    }
}

// --- the gas detector's frames ---------------------------------------------

TEST(GasFrames, CommandsAreBuiltWithTheirCheck) {
    // The check is 255 less the sum of the character codes modulo 256, braces left out. For
    // "020109" the sum is 300, the remainder 44, and 255 - 44 = 211 is D3.
    EXPECT_EQ(fielddata::BuildGasCommand(9), "{020109D3}");
    EXPECT_EQ(fielddata::BuildGasCommand(19), "{020113D8}");
    // The count in the second pair grows with the parameter: 02 for the digits per element, 02
    // elements, then 03 and 04.
    EXPECT_EQ(fielddata::BuildGasCommand(3, 4), "{0202030474}");
}

TEST(GasFrames, ParsingAndItsErrors) {
    // Error 1 is a missing opening brace, 2 a frame that is not closed or too short, 3 a wrong
    // check. The width is the number of hexadecimal digits per element: with 2, "0F2A" is 15 and
    // 42; with 4, "0015" is the single element 0x15. Small letters pass in the check.
    struct Case {
        const char* frame;
        int error;
        int width;
        std::vector<std::uint32_t> elements;
        const char* text;
    } cases[] = {
        {"{02040F2A400F76}", 0, 2, {15, 42, 64, 15}, ""},
        {"{020113d8}", 0, 2, {19}, ""},
        {"{020109d3}", 0, 2, {9}, ""},
        {"{02040F2A400F77}", 3, 0, {}, ""},
        {"02040F2A400F76}", 1, 0, {}, ""},
        {"{02040F2A400F76", 2, 0, {}, ""},
        {"{0204}", 2, 0, {}, ""},
        {"{}", 2, 0, {}, ""},
        {"{0401001574}", 0, 4, {0x15}, ""},
    };
    for (const Case& c : cases) {
        fielddata::XGasFrame frame;
        EXPECT_EQ(fielddata::ParseGasFrame(c.frame, frame), c.error) << c.frame;
        // Width and elements are compared for accepted frames only; for the others the table's 0
        // and empty list say nothing about the frame.
        if (c.error == 0) {
            EXPECT_EQ(frame.width, c.width) << c.frame;
            EXPECT_EQ(frame.elements, c.elements) << c.frame;
        }
    }
}

// Width 01 carries plain characters, with their count in two digits, so the payload must stay
// below 256 characters. "2hello" becomes "01062hello" and the check. Its first character comes
// back as the reply's code 2 and the rest as its text.
std::string TextFrame(const std::string& payload) {
    char head[6];
    std::snprintf(head, sizeof head, "01%02X", static_cast<unsigned>(payload.size()));
    const std::string body = head + payload;
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    char check[3];
    // The remainder lies between 0 and 255, so the difference does too and fits two digits.
    std::snprintf(check, sizeof check, "%02X", 255 - sum % 256);
    return "{" + body + check + "}";
}

TEST(GasFrames, SplittingHandsEveryFrameOnUntilTheFirstFault) {
    // Text between frames is skipped, and so are an unfinished frame and one of 300 digits,
    // without an error. A wrong check stops with 3 after what was already handed on: command 9
    // arrives, command 11 does not. Code 21 stops with 10, before the command that follows it.
    struct Case {
        std::string text;
        int error;
        std::vector<int> codes;
    } cases[] = {
        {"noise{02040F2A400F76}between" + TextFrame("2hello") + "tail", 0, {15, 2}},
        {"{02040F2A400F77}" + fielddata::BuildGasCommand(9), 3, {}},
        {fielddata::BuildGasCommand(9) + "{02040F2A400F77}" + fielddata::BuildGasCommand(11), 3, {9}},
        {fielddata::BuildGasCommand(21) + fielddata::BuildGasCommand(9), 10, {}},
        {"{0301AAA" + std::string("00}"), 3, {}},
        {"{" + std::string(300, '0') + "}" + fielddata::BuildGasCommand(9), 0, {9}},
        {"{020109D3", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> codes;
        std::string text;
        const int error = fielddata::SplitGasFrames(c.text, [&](const fielddata::XGasReply& r) {
            // The codes are gathered in order of arrival, so the comparison checks both which
            // replies came and their sequence.
            codes.push_back(r.code);
            if (r.code == 2) text = r.text;
        });
        EXPECT_EQ(error, c.error) << c.text.substr(0, 60);
        EXPECT_EQ(codes, c.codes) << c.text.substr(0, 60);
        if (!c.codes.empty() && c.codes.back() == 2) {
            EXPECT_EQ(text, "hello");
        }
    }
    // A width the parser refuses ends the handling with 11.
    std::string odd = "{0301AAA";
    // The right check is worked out here because the check is tested before the width. The table's
    // same frame ending in "00" stops with 3, whereas with its true check, 78, the width of 3 is
    // reached and gives 11.
    unsigned sum = 0;
    for (char ch : std::string("0301AAA"))
        sum += static_cast<unsigned char>(ch);
    char check[3];
    std::snprintf(check, sizeof check, "%02X", 255 - sum % 256);
    odd += check;
    odd += "}";
    EXPECT_EQ(fielddata::SplitGasFrames(odd, nullptr), 11);
    // The parameters follow the code.
    std::vector<std::uint32_t> params;
    fielddata::SplitGasFrames("{02040F2A400F76}",
                              [&](const fielddata::XGasReply& r) { params = r.parameters; });
    // The first element, 15, is the reply's code and is not repeated among the parameters.
    EXPECT_EQ(params, (std::vector<std::uint32_t>{42, 64, 15}));
}

} // namespace

// --- the gas detector's state ----------------------------------------------

namespace {

// Builds a reply of width 2, whose count is one more than the parameters because the code is an
// element too. Reply(20, {0x23}) gives "02021423", whose characters add up to 398, so the check is
// 255 - 142 = 113, or 71. Codes and parameters must fit a byte, since the buffer holds two digits.
std::string Reply(int code, std::initializer_list<int> params) {
    std::string body = "02";
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(params.size() + 1));
    body += hex;
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(code));
    body += hex;
    for (int p : params) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(p));
        body += hex;
    }
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    std::snprintf(hex, sizeof hex, "%02X", 255 - sum % 256);
    return "{" + body + hex + "}";
}

TEST(GasTracker, StartStopsAtTheFirstMissingReply) {
    kst::test::RecordingLinkHost host;
    CGasTracker tracker;
    std::vector<std::string> sent;
    // Only the first command, 19, gets an answer. The empty string for the next one stands for a
    // reply that did not come.
    tracker.sendWait = [&sent](const std::string& frame) {
        sent.push_back(frame);
        return frame == fielddata::BuildGasCommand(19) ? Reply(20, {0x23}) : std::string();
    };
    EXPECT_FALSE(tracker.Start());
    EXPECT_FALSE(tracker.m_bStarted);
    // The order matters: 19 goes first, then 11, and nothing is sent after the one left
    // unanswered.
    EXPECT_EQ(sent, (std::vector<std::string>{"{020113D8}", fielddata::BuildGasCommand(11)}));
    // The version comes from the two hexadecimal digits of the parameter: 0x23 reads 2.3. It is
    // kept even though the start fails afterwards.
    EXPECT_EQ(tracker.m_strVersion, "Version: 2.3");
    // The same tracker is started again after its failure, this time with a reply 20 to the first
    // command and 12 to the other. The 40 in reply 12 is the battery's percentage.
    tracker.sendWait = [](const std::string& frame) { return Reply(frame == "{020113D8}" ? 20 : 12, {40}); };
    EXPECT_TRUE(tracker.Start());
    EXPECT_EQ(tracker.m_strBattery, "Bat: 40%");
}

TEST(GasTracker, MeasuresKeepTheirRawValuesAndShowScaledToTheGain) {
    kst::test::RecordingLinkHost host;
    CGasTracker tracker;
    int rebuilt = 0;
    tracker.onRebuild = [&rebuilt] { ++rebuilt; };
    // One block with three frames: the gain first, then two measures, which are recorded under the
    // gain of 20 in force at that moment.
    tracker.OnDataReceived(Reply(8, {20}) + Reply(15, {42, 64, 15}) + Reply(15, {10, 20, 3}));
    ASSERT_EQ(tracker.m_measures.size(), 2u);
    tracker.OnDataReceived(Reply(8, {40}));
    EXPECT_EQ(rebuilt, 2);
    EXPECT_EQ(tracker.m_strGain, "Gain: 40");
    const auto bars = tracker.Bars();
    ASSERT_EQ(bars.size(), 2u);
    // The bar is the raw value times the present gain over the gain it was recorded with: 42 × 40
    // / 20 = 84, and 10 becomes 20.
    EXPECT_EQ(bars[0].value, 84);
    EXPECT_EQ(bars[0].rgb, 0x00FF00u);
    EXPECT_TRUE(bars[0].hatched);
    EXPECT_EQ(bars[1].value, 20);
    EXPECT_EQ(bars[1].rgb, 0xFF0000u);
    EXPECT_FALSE(bars[1].hatched);
    // The scaling belongs to the display. The stored measure stays 42 and the text below still
    // gives the gain of 20, so a further change of gain starts again from the raw values.
    EXPECT_EQ(tracker.m_measures[0].value, 42);
    EXPECT_EQ(tracker.GetMeasuresText(), "GAIN=20 CO=42% S/B=64% SAT=15%\r\nGAIN=20 CO=10% S/B=20% SAT=3%");
}

TEST(GasTracker, RefusalsDuringAMeasureGrowOneLine) {
    kst::test::RecordingLinkHost host;
    CGasTracker tracker;
    std::vector<std::string> sent;
    tracker.send = [&sent](const std::string& f) { sent.push_back(f); };
    // The second parameter, 55, becomes the level, and the tracker answers by itself with command
    // 14.
    tracker.OnDataReceived(Reply(10, {1, 55}));
    EXPECT_EQ(sent, std::vector<std::string>{fielddata::BuildGasCommand(14)});
    EXPECT_EQ(tracker.m_nLevel, 55);
    // The 06 is the length of "2 nack" with its space, so both must be changed together. The "2"
    // is the code, as in the text frames above.
    std::string frame = "0106" + std::string("2 nack");
    unsigned sum = 0;
    for (char c : frame)
        sum += static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", 255 - sum % 256);
    const std::string nack = "{" + frame + hex + "}";
    tracker.OnDataReceived(nack + nack + nack);
    // Three refusals in one block add three dots to a single message instead of three messages.
    EXPECT_EQ(tracker.m_messages, std::vector<std::string>{"Mesure:..."});
}

} // namespace
