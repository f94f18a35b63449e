// The small total-station replies through the dispatcher and alone: Nikon
// and Pentax replies, the Leica, Topcon and Zeiss lines handed to the record
// readers, the "@MFILD" record and the echo sounder's lines.
#include "fielddata/SmallReplies.h"
#include "fielddata/SounderLine.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "fieldbook/CVisee.h"
#include "fielddata/ReceivedLines.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CommandTemplate.h"
#include "settings/FieldTabletSections.h"
#include "settings/InstrumentSections.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A Nikon reply: SOH, two bytes, STX, the payload, ETX.
std::string Nikon(const std::string& payload) {
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // "\x0100" would be read as a single escape.
    return std::string("\x01") + "00\x02" + payload + "\x03";
}

// Holds one document with a station and an observation for the decoders to fill, so a test can
// check both the returned code and what was written.
class SmallRepliesTest : public ::testing::Test {
protected:
    void SetUp() override { fielddata::InstallReceivedLineDecoders(); }
    // The decoders are registered by family outside the fixture and outlive it. Setting empty ones
    // keeps them from answering in tests that expect no decoder.
    void TearDown() override {
        for (int family : {2, 3, 4, 5, 6, 7, 11})
            fielddata::SetFamilyDecoder(family, {});
    }
    // Station and observation are made anew on each call, so a value left by an earlier line
    // cannot make a later check pass. Pointers or references taken from them before the call are
    // dangling after it.
    int Dispatch(const std::string& text, std::uint16_t family, std::uint16_t protocol = 0) {
        doc.m_linkInstrument.FormatFichier = family;
        doc.m_linkInstrument.FluxProtocol = protocol;
        station = std::make_unique<CStationVavo>();
        observation = std::make_unique<CVisee>();
        return DispatchReceivedLine(doc, text, *station, *observation, doc.m_linkInstrument);
    }
    // Counts exact matches, prefix included, over everything the host has recorded since the test
    // began. The expected numbers are therefore running totals.
    int Statuses(const std::string& status) const {
        const auto all = host.Statuses();
        return static_cast<int>(std::count(all.begin(), all.end(), "popup: " + status));
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    std::unique_ptr<CStationVavo> station = std::make_unique<CStationVavo>();
    std::unique_ptr<CVisee> observation = std::make_unique<CVisee>();
};

TEST_F(SmallRepliesTest, NikonAnglesWithinTwoSecondsOfTheVerticalAngle) {
    fielddata::XNikonAngles angles;
    CVisee v;
    // The very first call starts the clock: a horizontal angle at once
    // takes the vertical angle none gave.
    EXPECT_EQ(fielddata::DecodeNikonReply(Nikon(" HA 12345678"), v, angles, 50000), 6);
    // Angles carry five decimals: the digits 12345678 give 123.45678.
    EXPECT_DOUBLE_EQ(v.m_dDz, 0);
    EXPECT_DOUBLE_EQ(v.m_dAz, 123.45678);
    EXPECT_EQ(v.m_nFlags, CVisee::kAnglesOnly);

    CVisee w;
    // A vertical angle alone is remembered in the shared state and returns 0. The horizontal angle
    // 1999 ms later completes the pair and returns 6.
    EXPECT_EQ(fielddata::DecodeNikonReply(Nikon(" VA 09876543"), w, angles, 60000), 0);
    EXPECT_EQ(fielddata::DecodeNikonReply(Nikon(" HA 20000000"), w, angles, 61999), 6);
    EXPECT_DOUBLE_EQ(w.m_dDz, 98.76543);
    EXPECT_DOUBLE_EQ(w.m_dAz, 200);
    EXPECT_DOUBLE_EQ(w.m_dDsp, 0);
    CVisee late;
    // This is 3000 ms after the vertical angle, though only 1001 ms after the pair was completed:
    // completing a pair does not start a new two seconds.
    EXPECT_EQ(fielddata::DecodeNikonReply(Nikon(" HA 20000000"), late, angles, 63000), 0);
    EXPECT_DOUBLE_EQ(late.m_dAz, 0);
}

TEST_F(SmallRepliesTest, NikonSlopeDistanceRecords) {
    //                         4         14 15 17        27   30
    const std::string angles = " SD 0000000000 A 0012345678V  0010000000";
    // The distance starts at 4 and has four decimals, so 0000123456 is 12.3456. The angles start
    // at 17 and 30 with five decimals: 0012345678 is 123.45678 and 0010000000 is 100. A distance
    // of zero still gives the angles, with result 6 instead of 14.
    const std::string full = " SD 0000123456 A 0012345678V  0010000000";
    struct Case {
        std::string line;
        int result;
        std::uint32_t flags;
        double dsp;
    } cases[] = {
        {Nikon(angles), 6, CVisee::kAnglesOnly, 0},
        {Nikon(full), 14, CVisee::kWithDistance, 12.3456},
        {Nikon(" SD 0000123456 B 0012345678V  0010000000"), 0, 0, 0}, // no 'A' at 15
        {std::string("\x01") + "00\x02" + full, 0, 0, 0},             // no ETX
        {"\x01"
         "00" +
             full + "\x03",
         0, 0, 0}, // no STX
        {Nikon(" XX 1"), 0, 0, 0},
    };
    // Sight and state are new for each row, so no angle remembered from one line can complete the
    // next.
    for (const Case& c : cases) {
        CVisee v;
        fielddata::XNikonAngles state;
        EXPECT_EQ(fielddata::DecodeNikonReply(c.line, v, state, 1000), c.result) << c.line;
        EXPECT_EQ(v.m_nFlags, c.flags) << c.line;
        EXPECT_DOUBLE_EQ(v.m_dDsp, c.dsp) << c.line;
        if (c.result) {
            EXPECT_DOUBLE_EQ(v.m_dAz, 123.45678);
            EXPECT_DOUBLE_EQ(v.m_dDz, 100);
        }
    }
    // The battery byte is told as a signed number.
    CVisee v;
    fielddata::XNikonAngles state;
    EXPECT_EQ(fielddata::DecodeNikonReply(Nikon("BAT \x2a"), v, state, 1000), 0);
    EXPECT_EQ(Statuses("Niveau batterie: 42"), 1);
    // Through the dispatcher a complete record is a measurement.
    EXPECT_EQ(Dispatch(Nikon(full), 7), fielddata::kMeasurement);
    // The byte 0x2a above is told as 42, and that battery reply returns 0 because it measures
    // nothing.
    EXPECT_DOUBLE_EQ(observation->m_dDsp, 12.3456);
}

TEST_F(SmallRepliesTest, PentaxReplies) {
    CVisee v;
    std::string line = "HHG123.45.67 VVG90.00.00";
    EXPECT_EQ(fielddata::DecodePentaxReply(line, v), 1);
    // The first dot stays as the decimal point and the later one is dropped: 123.45.67 becomes
    // 123.4567.
    EXPECT_DOUBLE_EQ(v.m_dAz, 123.4567);
    EXPECT_DOUBLE_EQ(v.m_dDz, 90.0);
    CVisee d;
    // A distance alone is stored but returns 0, so the result does not tell whether the sight was
    // changed.
    EXPECT_EQ(fielddata::DecodePentaxReply("SLM12.345", d), 0);
    EXPECT_DOUBLE_EQ(d.m_dDsp, 12.345);
    // A short angle at the line's end is read as it stands.
    CVisee s;
    EXPECT_EQ(fielddata::DecodePentaxReply("VVG1.2 HHG99.5", s), 1);
    EXPECT_DOUBLE_EQ(s.m_dDz, 1.2);
    EXPECT_DOUBLE_EQ(s.m_dAz, 99.5);
    // Any non-zero result is a measurement for the dispatcher.
    EXPECT_EQ(Dispatch("HHG10.00.00 VVG100.00.00 SLM5.5", 11), fielddata::kMeasurement);
    EXPECT_DOUBLE_EQ(observation->m_dDsp, 5.5);
    // The same rule seen from the dispatcher: without angles the line counts as nothing, even
    // though it holds a distance.
    EXPECT_EQ(Dispatch("SLM5.5", 11), fielddata::kNothing);
}

TEST_F(SmallRepliesTest, LeicaLinesGoToTheGsiReader) {
    WriteKeyLEICA("1", "2", "", "", "");
    // Replies without GSI words return 0 and leave the sight as it was.
    EXPECT_EQ(fielddata::DecodeLeicaReply(doc, "?", *station, *observation), 0);
    EXPECT_EQ(fielddata::DecodeLeicaReply(doc, "@W127", *station, *observation), 0);
    EXPECT_TRUE(observation->m_strPoint.empty());

    // Leading zeros are stripped from the point, so 0000A110 is A110. The angle 12345678 is
    // 123.45678, and the distance 00012345 has three decimals, 12.345.
    const std::string sight = "11....+0000A110 21...2+12345678 22...2+10000000 31...0+00012345 ";
    EXPECT_EQ(Dispatch(sight, 2), fielddata::kMeasurement);
    EXPECT_EQ(observation->m_strPoint, "A110");
    EXPECT_NEAR(observation->m_dAz, 123.45678, 1e-9);
    EXPECT_NEAR(observation->m_dDz, 100, 1e-9);
    EXPECT_NEAR(observation->m_dDsp, 12.345, 1e-9);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0); // live lines file nothing

    EXPECT_EQ(Dispatch("41....+00000001 42....+000000S2 43...0+00001550 ", 2), fielddata::kStation);
    // Words 42 and 43 fill the station instead of the sight: 000000S2 gives S2 and 00001550 gives
    // 1.55.
    EXPECT_EQ(station->m_strNumSt, "S2");
    EXPECT_DOUBLE_EQ(station->m_dHt, 1.55);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 0);
}

TEST_F(SmallRepliesTest, TopconRepliesGoToTheGtsReaderByTheirSecondCharacter) {
    CVisee v;
    CStationVavo s;
    // The second character, '(', selects the reader. The distance before the 'm' has four
    // decimals: 0000123456 is 12.3456.
    EXPECT_EQ(fielddata::DecodeTopconReply(doc, " (0000123456m10000000003000000g", s, v), 14);
    EXPECT_NEAR(v.m_dDsp, 12.3456, 1e-9);
    EXPECT_NEAR(v.m_dDz, 100, 1e-9);
    EXPECT_NEAR(v.m_dAz, 30, 1e-9);
    CVisee other;
    // An 'A' in second place is no known record, so nothing is written although the digits look
    // like a measurement.
    EXPECT_EQ(fielddata::DecodeTopconReply(doc, " A0000123456m10000000030000000g", s, other), 0);
    EXPECT_DOUBLE_EQ(other.m_dDsp, 0);
    // An empty line has no second character to look at and must give 0.
    EXPECT_EQ(fielddata::DecodeTopconReply(doc, "", s, other), 0);

    // A block-checked frame of the instrument reaches the GTS reader as a
    // blank and its data.
    const std::string data = "(0000123456m10000000003000000g";
    // The check is computed over the data alone, then it and the ETX are appended. The data has no
    // leading blank here, yet the values match those of the direct call.
    EXPECT_EQ(Dispatch(data + ComputeBCC(data, 3) + "\x03", 3), fielddata::kMeasurement);
    EXPECT_NEAR(observation->m_dDsp, 12.3456, 1e-9);
    EXPECT_NEAR(observation->m_dAz, 30, 1e-9);
}

TEST_F(SmallRepliesTest, ZeissLinesAndTheStationLine) {
    WriteKeyZEISS(0, 4, 10, 19, 1, 0, 0, 0, 0, 0, 0, 0);
    // Builds a line of fixed columns, 8 + 27 + 1 + 14 + 1 + 15 + 1 + 11 = 78 characters. The
    // reader goes by position, so a field must keep its width even when empty.
    const auto rec = [](const std::string& ident, const std::string& a, const std::string& b) {
        // The min keeps the unsigned subtraction from wrapping when the text is longer than its
        // column. Such a text is left uncut and would shift the columns after it.
        auto pad = [](std::string t, std::size_t n) { return t.append(n - std::min(n, t.size()), ' '); };
        return pad("REC", 8) + pad(ident, 27) + " " + pad(a, 14) + " " + pad(b, 15) + " " + pad("", 11);
    };
    EXPECT_EQ(Dispatch(rec("12", "Hz   50.0000", "SD    10.000"), 4), fielddata::kMeasurement);
    EXPECT_EQ(observation->m_strPoint, "12");
    EXPECT_DOUBLE_EQ(observation->m_dAz, 50);
    EXPECT_DOUBLE_EQ(observation->m_dDsp, 10);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);

    // The station code of the options makes the line a station: the sight
    // it was read into is not kept.
    const std::string code = kst::document::DocumentOptions().m_szCodeStation;
    // The point "old" is set beforehand so that the check below shows the whole sight being reset,
    // not just left unfilled.
    CVisee pending;
    pending.m_strPoint = "old";
    EXPECT_EQ(fielddata::DecodeZeissReply(doc, rec("S9        " + code, "Hz   50.0000", ""), pending), 0);
    EXPECT_TRUE(pending.m_strPoint.empty());
    EXPECT_DOUBLE_EQ(pending.m_dAz, 0);
    // A line shorter than its layout gives nothing.
    EXPECT_EQ(Dispatch("REC 12", 5), fielddata::kNothing);
}

TEST_F(SmallRepliesTest, MfildRecords) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    const auto record = [](const std::string& distance, const std::string& state,
                           const std::string& compensator) {
        // Eleven items with the name counted. The two angles are fractions of a full turn of 400,
        // the vertical one first: 0.25 gives 100 and 0.5 gives 200.
        return "@MFILD," + distance + ",0.25,0.5,x," + state + ",x," + compensator + ",x,x,x";
    };
    CVisee v;
    // Raised beforehand so that the record without a distance can be seen to lower it.
    link.MeasureReady = 1;
    // E104 stands where a number is expected: the distance becomes 0 and the angles are still
    // used, with result 6.
    EXPECT_EQ(fielddata::DecodeMfildRecord(doc, record("E104", "0", "1"), v), 6);
    EXPECT_DOUBLE_EQ(v.m_dDsp, 0);
    EXPECT_DOUBLE_EQ(v.m_dDz, 100);
    EXPECT_DOUBLE_EQ(v.m_dAz, 200);
    EXPECT_EQ(v.m_nFlags, CVisee::kAnglesOnly);
    EXPECT_EQ(link.MeasureReady.load(), 0u);
    EXPECT_EQ(link.TargetLocked.load(), 0u);

    EXPECT_EQ(fielddata::DecodeMfildRecord(doc, record("12.5", "3", "1"), v), 14);
    EXPECT_DOUBLE_EQ(v.m_dDsp, 12.5);
    EXPECT_EQ(v.m_nFlags, CVisee::kWithDistance);
    EXPECT_EQ(link.MeasureReady.load(), 1u);
    // The earlier record had state 0, so the single message comes from state 3.
    EXPECT_EQ(Statuses("Recherche..."), 1);

    // The seventh record in a row out of tolerance is told, and each after it.
    for (int i = 1; i <= 6; ++i)
        fielddata::DecodeMfildRecord(doc, record("1", "0", "0"), v);
    EXPECT_EQ(Statuses("Compensateur hors tolérances"), 0);
    // Both 0 and 2 count as out of tolerance. Six records have gone by silently, so this seventh
    // and the eighth after it make two messages.
    fielddata::DecodeMfildRecord(doc, record("1", "0", "2"), v);
    fielddata::DecodeMfildRecord(doc, record("1", "0", "0"), v);
    EXPECT_EQ(Statuses("Compensateur hors tolérances"), 2);
    // A compensator value of 1 starts the count again. The 0 that follows is the first of a new
    // row, and the total stays at 2.
    fielddata::DecodeMfildRecord(doc, record("1", "0", "1"), v);
    fielddata::DecodeMfildRecord(doc, record("1", "0", "0"), v);
    EXPECT_EQ(Statuses("Compensateur hors tolérances"), 2);

    // Not a record of enough items.
    CVisee untouched;
    // The first line has ten items instead of eleven, the next two have a wrong name, and the last
    // two are too short to split.
    for (const std::string line : {"@MFILD,1,0.25,0.5,x,0,x,1,x,x", "@MBATT,1,0.25,0.5,x,0,x,1,x,x,x",
                                   "MFILD,1,0.25,0.5,x,0,x,1,x,x,x", "", "@"})
        EXPECT_EQ(fielddata::DecodeMfildRecord(doc, line, untouched), 0) << line;
    EXPECT_DOUBLE_EQ(untouched.m_dAz, 0);

    // The block protocols' lines reach it through the dispatcher.
    EXPECT_EQ(Dispatch(record("12.5", "0", "1"), 3, 16), fielddata::kMeasurement);
}

TEST_F(SmallRepliesTest, SounderLines) {
    // For DBT the metres are taken, so a line ending before them gives nothing. The checksum may
    // be absent. The SonarMite form needs six items, the first a number, and its depth is the
    // second.
    struct Case {
        std::string line;
        int result;
        const char* detector;
        double depth;
    } cases[] = {
        {"$SDDBT,32.8,f,10.0,M,5.5,F*3B", 1, "Sondeur", 10.0}, // feet, metres, fathoms: the metres
        {"$IIDBT,3.3,f,1.0,M,0.5,F", 1, "Sondeur", 1.0},       // any talker
        {"$SDDPT,4.2", 1, "Sondeur", 4.2},
        {"$SDDPT", 0, "", 0},
        {"$SDDBT,32.8,f", 0, "", 0},
        {"$SDMTW,12.5,C", 0, "", 0},
        {"$SDDBTX,32.8,f,10.0,M", 0, "", 0}, // the address has 7 characters
        {"12 3.45 a b c d", 1, "SonarMite BTX", 3.45},
        {"12 3.45 a b c", 0, "", 0},
        {"x 3.45 a b c d", 0, "", 0},
        {"", 0, "", 0},
        {"$SDDPT," + std::string(9994, '1'), 0, "", 0}, // 10001 characters
    };
    // Only the first 40 characters are printed on a failure, as the last row is 10001 characters
    // long.
    for (const Case& c : cases) {
        CVisee v;
        EXPECT_EQ(fielddata::DecodeSounderLine(c.line, v), c.result) << c.line.substr(0, 40);
        EXPECT_EQ(v.GetDetection().m_strDetecteur, c.detector) << c.line.substr(0, 40);
        EXPECT_DOUBLE_EQ(v.GetDetection().m_dProfondeur, c.depth) << c.line.substr(0, 40);
    }
}

} // namespace
