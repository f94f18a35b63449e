// The GNSS line decoder on sentences and records built here: the framing,
// the checksum, the standard sentences, the makers' own ones, the binary
// records and the end-of-line completion.
#include "fielddata/GnssLineDecoder.h"
#include "fielddata/GnssMessage.h"

#include "document/CKestDoc.h"
#include "instruments/LinkStartNotices.h"
#include "platform/system/Waits.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>

namespace {

constexpr double kPi = std::numbers::pi;

// "$<body>*<checksum>\r\n" with the checksum the body deserves.
using kst::test::Nmea;

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

class GnssLineDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    }
    int Decode(const std::string& line, CRecepThreadInfo* link = nullptr) {
        return DecodeGPSLine(doc, line, &visee, link);
    }
    bool Shown(const std::string& text) const {
        int n = 0;
        for (const std::string& s : host.Statuses())
            n += s.find(text) != std::string::npos;
        return n > 0;
    }
    int CountShown(const std::string& text) const {
        int n = 0;
        for (const std::string& s : host.Statuses())
            n += s.find(text) != std::string::npos;
        return n;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    CKestDoc doc;
    CVisee visee;
};

TEST_F(GnssLineDecoderTest, GgaGivesPositionStateAndKeptText) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    EXPECT_EQ(Decode(kGga, &link), 1);
    EXPECT_DOUBLE_EQ(visee.m_dLatitude, (7.038 / 60 + 48) * kPi / 180);
    EXPECT_DOUBLE_EQ(visee.m_dLongitude, (31.0 / 60 + 11) * kPi / 180);
    EXPECT_DOUBLE_EQ(visee.m_dHauteur, 545.4 + 46.9);
    EXPECT_EQ(doc.m_nGpsMode, 1);
    EXPECT_EQ(doc.m_nNbSat, 8);
    // The GGA's dilution is the horizontal one; no GSA told the PDOP.
    EXPECT_FLOAT_EQ(doc.m_fHDOP, 0.9f);
    EXPECT_FLOAT_EQ(visee.m_dHdop, 0.9f);
    EXPECT_EQ(doc.m_fPDOP, 50.0f);
    EXPECT_EQ(visee.m_dAge, 0.0);
    // No geoid grid here: the height is marked as the ellipsoid's.
    EXPECT_EQ(visee.m_strAttrib[5], "Hg=545.400 - N=46.900 - hauteur ellipsoïdale");
    EXPECT_EQ(link.m_strLastGGA, kGga);
    EXPECT_EQ(link.m_nGGACount, 1);
    // The plane position is the system's own conversion; the completion wrote the rest.
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(doc.m_pCoordinateSystem->GeographiqueWGS84ToPlanaire(visee.m_dLongitude, visee.m_dLatitude,
                                                                     592.3, x, y, z));
    EXPECT_EQ(visee.m_dXpt, x);
    EXPECT_EQ(visee.m_dYpt, y);
    EXPECT_EQ(visee.m_dZpt, z);
    EXPECT_EQ(visee.m_strAttrib[0], "Mode 1");
    EXPECT_EQ(visee.m_strAttrib[1], "Nb Sat 8");
    EXPECT_EQ(visee.m_strAttrib[3], "RGF93 - Lambert 93");
    EXPECT_EQ(visee.m_nNbSat, 8);
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(GnssLineDecoderTest, APositionThroughTheDataCollectorMakesItsLinkAReceiver) {
    struct Hints : XDocumentView {
        void OnUpdate(const void*, int hint, const void*) override { seen += hint == 36; }
        int seen = 0;
    } views;
    doc.AddView(&views);
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = 12;
    ASSERT_FALSE(link.IsGPS());
    EXPECT_EQ(Decode(kGga, &link), 1);
    EXPECT_EQ(link.TsmInstrumentKind, 1);
    EXPECT_TRUE(link.IsGPS());
    EXPECT_EQ(Decode(kGga, &link), 1);
    EXPECT_EQ(views.seen, 1) << "the views learn it once";
    doc.RemoveView(&views);
}

TEST_F(GnssLineDecoderTest, DamagedOrUnframedLinesChangeNothing) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    const std::string withoutChecksum = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\r\n";
    std::string wrongChecksum = kGga;
    wrongChecksum[kGga.find("*47") + 2] = '8';
    std::string damagedByte = kGga;
    damagedByte[kGga.find("4807") + 1] = '9'; // 4907: a wrong position under the right checksum
    const std::string cases[] = {withoutChecksum,
                                 wrongChecksum,
                                 damagedByte,
                                 "",
                                 std::string(10001, 'x'),
                                 kGga + std::string(10001 - kGga.size(), ' ')};
    for (const std::string& line : cases) {
        SCOPED_TRACE(line.substr(0, 80));
        EXPECT_EQ(Decode(line, &link), 0);
        EXPECT_EQ(visee.m_dLatitude, 0.0);
        EXPECT_EQ(doc.m_nGpsMode, 0);
        EXPECT_EQ(doc.m_fPDOP, 50.0f);
        EXPECT_TRUE(link.m_strLastGGA.empty());
    }
    // Exactly 10,000 characters is still a line.
    EXPECT_EQ(Decode(kGga + std::string(10000 - kGga.size(), ' '), &link), 1);
}

TEST_F(GnssLineDecoderTest, GgaAgeHemispheresAndMissingSystem) {
    EXPECT_EQ(Decode(Nmea("GPGGA,1,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,0.4,0001")), 1);
    EXPECT_EQ(visee.m_dAge, 1.0);
    EXPECT_EQ(Decode(Nmea("GNGGA,1,3352.000,S,15112.000,W,4,12,0.7,20.0,M,10.0,M,3.5,0001")), 1);
    EXPECT_NEAR(visee.m_dLatitude, 2 * kPi - 0.59108, 1e-5);
    EXPECT_GT(visee.m_dLongitude, kPi);
    EXPECT_EQ(visee.m_dAge, 3.5);
    EXPECT_EQ(Decode(Nmea("GPGGA,1,4807.038,X,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")), 0);
    EXPECT_EQ(host.beeps, 1);
    // Quality 7: the base's fixed coordinates, no position.
    EXPECT_EQ(Decode(Nmea("GPGGA,1,4807.038,N,01131.000,E,7,08,0.9,545.4,M,46.9,M,,")), 0);
    EXPECT_TRUE(Shown("Coordonnées fixées de la base"));

    doc.m_pCoordinateSystem.reset();
    CRecepThreadInfo& link = doc.m_linkInstrument;
    NoteLinkStart(link);
    EXPECT_EQ(Decode(kGga, &link), 0);
    EXPECT_EQ(host.beeps, 2);
    EXPECT_EQ(link.m_strLastGGA, kGga);
    // Why is told once each time the link starts, not at every position.
    const std::string noSystem = "Aucun système de coordonnées";
    EXPECT_EQ(Decode(kGga, &link), 0);
    EXPECT_EQ(CountShown(noSystem), 1);
    NoteLinkStart(link);
    EXPECT_EQ(Decode(kGga, &link), 0);
    EXPECT_EQ(CountShown(noSystem), 2);

    // A system whose conversion fails says so the same way, with its name.
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    doc.m_pCoordinateSystem->m_strEPSG = "999999";
    const std::string failed = "La position reçue ne se convertit pas dans la projection RGF93 - Lambert 93";
    EXPECT_EQ(Decode(kGga, &link), 0);
    EXPECT_EQ(Decode(kGga, &link), 0);
    EXPECT_EQ(CountShown(failed), 1);
}

// A GSV group as a receiver sends it: the satellites from number first on,
// four a message, the signal id after them when given.
std::string GsvGroup(const std::string& talker, int count, int first, const std::string& signal = "",
                     int step = 1) {
    const int messages = std::max(1, (count + 3) / 4);
    std::string out;
    for (int k = 1; k <= messages; ++k) {
        std::string body = talker + "GSV," + std::to_string(messages) + "," + std::to_string(k) + "," +
                           std::to_string(count);
        for (int i = 4 * (k - 1); i < std::min(count, 4 * k); ++i)
            body += "," + std::to_string(first + i * step) + "," + std::to_string(10 + i) + "," +
                    std::to_string(100 + i) + "," + std::to_string(30 + i % 20);
        if (!signal.empty()) body += "," + signal;
        out += kst::test::Nmea(body);
    }
    return out;
}

int CountOf(const CKestDoc& doc, int system) {
    int n = 0;
    for (const auto& s : doc.m_arSatellites)
        n += s->m_nSysteme == system;
    return n;
}

TEST_F(GnssLineDecoderTest, EverySatelliteOfEveryConstellationInViewIsInTheTableOnce) {
    // 14 GPS (four messages), 8 GLONASS, 6 Galileo, 4 BeiDou: 32 in view.
    const std::string epoch =
        GsvGroup("GP", 14, 1) + GsvGroup("GL", 8, 65) + GsvGroup("GA", 6, 2, "", 3) + GsvGroup("BD", 4, 201);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Decode(epoch), 0);
        ASSERT_EQ(doc.m_arSatellites.size(), 32u);
        EXPECT_EQ(doc.m_nNbSatVisibles, 32);
        EXPECT_EQ(doc.m_nNbSatGps, 14);
        EXPECT_EQ(doc.m_nNbSatGlonass, 8);
        EXPECT_EQ(doc.m_nNbSatGalileo, 6);
        EXPECT_EQ(doc.m_nNbSatBeidou, 4);
    }
    // GPS first, then GLONASS, BeiDou and Galileo, each as sent.
    const auto& table = doc.m_arSatellites;
    EXPECT_EQ(table[0]->m_nPRN, 1);
    EXPECT_EQ(table[13]->m_nPRN, 14);
    EXPECT_EQ(table[13]->m_nElevation, 23);
    EXPECT_EQ(table[13]->m_nAzimut, 113);
    EXPECT_EQ(table[13]->m_nSNR, 43);
    EXPECT_EQ(table[14]->m_nPRN, 65);
    EXPECT_EQ(table[14]->m_nSysteme, 1);
    EXPECT_EQ(table[22]->m_nPRN, 201);
    EXPECT_EQ(table[22]->m_nSysteme, 2);
    EXPECT_EQ(table[26]->m_nPRN, 2);
    EXPECT_EQ(table[26]->m_nSysteme, 3);
    EXPECT_EQ(table[31]->m_nPRN, 17);

    // A constellation's next group replaces its own satellites only: a
    // GLONASS satellite sets; the others stay as they were.
    EXPECT_EQ(Decode(GsvGroup("GL", 7, 66)), 0);
    EXPECT_EQ(CountOf(doc, 1), 7);
    EXPECT_EQ(doc.m_nNbSatVisibles, 31);
    EXPECT_EQ(CountOf(doc, 0), 14);
    // A group with a message lost on the way changes nothing.
    std::string lost = GsvGroup("GP", 12, 40);
    lost.erase(lost.find("$GPGSV,3,2"), lost.find("$GPGSV,3,3") - lost.find("$GPGSV,3,2"));
    EXPECT_EQ(Decode(lost), 0);
    EXPECT_EQ(CountOf(doc, 0), 14);
    EXPECT_EQ(table[0]->m_nPRN, 1);
    // No Galileo in view any more.
    EXPECT_EQ(Decode(kst::test::Nmea("GAGSV,1,1,00")), 0);
    EXPECT_EQ(CountOf(doc, 3), 0);
    EXPECT_EQ(doc.m_nNbSatGalileo, 0);
    EXPECT_EQ(doc.m_nNbSatVisibles, 25);
    doc.FlushSatellites();
    EXPECT_TRUE(doc.m_arSatellites.empty());
    EXPECT_EQ(doc.m_nNbSatVisibles, 0);
}

TEST_F(GnssLineDecoderTest, SignalGroupsAndMixedTalkersNameEachSatelliteOnce) {
    // The same GPS satellites on two signals (ids 1 and 8): L5 is tracked
    // on three of the five.
    EXPECT_EQ(Decode(GsvGroup("GP", 5, 1, "1") + GsvGroup("GP", 3, 1, "8")), 0);
    EXPECT_EQ(doc.m_arSatellites.size(), 5u);
    EXPECT_EQ(doc.m_nNbSatGps, 5);
    // The L5 group loses a satellite still seen on L1: it stays.
    EXPECT_EQ(Decode(GsvGroup("GP", 2, 1, "8")), 0);
    EXPECT_EQ(doc.m_arSatellites.size(), 5u);
    // A group under the mixed talker tells the constellation by the number.
    doc.FlushSatellites();
    EXPECT_EQ(Decode(kst::test::Nmea("GNGSV,2,1,06,05,40,090,44,66,30,120,38,302,20,200,35,403,50,300,40") +
                     kst::test::Nmea("GNGSV,2,2,06,07,10,010,,78,12,020,20")),
              0);
    ASSERT_EQ(doc.m_arSatellites.size(), 6u);
    EXPECT_EQ(doc.m_nNbSatGps, 2);
    EXPECT_EQ(doc.m_nNbSatGlonass, 2);
    EXPECT_EQ(doc.m_nNbSatGalileo, 1);
    EXPECT_EQ(doc.m_nNbSatBeidou, 1);
    // A satellite in view but not tracked (no ratio) is in view all the same.
    EXPECT_EQ(doc.m_arSatellites[1]->m_nPRN, 7);
    EXPECT_EQ(doc.m_arSatellites[1]->m_nSNR, 0);
    // The last message padded with empty blocks, as some receivers send it.
    doc.FlushSatellites();
    EXPECT_EQ(Decode(kst::test::Nmea("GPGSV,2,1,05,01,45,180,40,02,30,090,35,03,60,270,42,04,15,045,30") +
                     kst::test::Nmea("GPGSV,2,2,05,05,45,180,40,,,,,,,,,,,,")),
              0);
    EXPECT_EQ(doc.m_arSatellites.size(), 5u);
}

TEST_F(GnssLineDecoderTest, DamagedSatelliteMessagesKeepTheTableSmall) {
    EXPECT_EQ(Decode(GsvGroup("GP", 8, 1)), 0);
    const std::string cases[] = {
        kst::test::Nmea("GPGSV,3,1,11,01,45,180,40,02,30,090,35,03,60,270,42"), // 4 announced, 3 held
        kst::test::Nmea("GPGSV,3,4,11,01,45,180,40"),                           // message beyond its group
        kst::test::Nmea("GAGSV,1,1,2000000000,01,45,180,40,02,30,090,35"),      // a count never sent
        kst::test::Nmea("GPGSV,0,1,04,01,45,180,40,02,30,090,35,03,60,270,42,04,15,045,30"),
        kst::test::Nmea("GQGSV,1,1,01,193,45,180,40"), // a constellation the table does not hold
    };
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Decode(line), 0);
        EXPECT_EQ(doc.m_arSatellites.size(), 8u);
    }
}

TEST_F(GnssLineDecoderTest, PrecisionsDilutionsAndCompletion) {
    EXPECT_EQ(Decode(Nmea("GPGST,1,0.5,1,1,0,0.03,0.04")), 0); // 9 fields
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(doc.m_fHPos, 0.0f);
    EXPECT_EQ(Decode(Nmea("GPGST,1,0.5,1,1,0,0.03,0.04,0.05")), 0);
    EXPECT_FLOAT_EQ(doc.m_fHPos, 0.05f);
    EXPECT_FLOAT_EQ(doc.m_fVPos, 0.05f);

    // A GSA then a GGA: each dilution from its own field, the GGA's being
    // the horizontal one.
    EXPECT_EQ(Decode(Nmea("GPGSA,A,3,1,2,3,4,5,6,7,8,,,,,1.8,1.1,1.4") + kGga), 1);
    EXPECT_FLOAT_EQ(doc.m_fPDOP, 1.8f);
    EXPECT_FLOAT_EQ(doc.m_fHDOP, 0.9f);
    EXPECT_FLOAT_EQ(doc.m_fVDOP, 1.4f);
    EXPECT_FLOAT_EQ(visee.m_dPdop, 1.8f);
    EXPECT_FLOAT_EQ(visee.m_dHdop, 0.9f);
    EXPECT_FLOAT_EQ(visee.m_dVdop, 1.4f);
    // The dilutions of the other constellations' GSA.
    EXPECT_EQ(Decode(Nmea("GNGSA,A,3,65,66,67,,,,,,,,,,2.5,1.5,2.0,2") +
                     Nmea("BDGSA,A,3,201,,,,,,,,,,,,2.6,1.6,2.1")),
              0);
    EXPECT_FLOAT_EQ(doc.m_fPDOP, 2.6f);
    EXPECT_FLOAT_EQ(doc.m_fVDOP, 2.1f);
    EXPECT_FLOAT_EQ(visee.m_dGpsHPos, 0.05f);

    EXPECT_EQ(Decode(Nmea("GPGSA,A,3,1,2,3,4,5,6,7,8,,,,,0,1.2,1.6") +
                     Nmea("GPGGA,1,4807.038,N,01131.000,E,1,08,0,545.4,M,46.9,M,,")),
              1);
    EXPECT_FLOAT_EQ(doc.m_fPDOP, 2.0f);
    EXPECT_FLOAT_EQ(visee.m_dPdop, 2.0f);
    EXPECT_EQ(visee.m_dHp, 0.0);
}

TEST_F(GnssLineDecoderTest, BaseStationReply) {
    const std::string base = Nmea("PASHR,CPD,POS,4807.038,N,00231.000,E,100.0");
    EXPECT_EQ(Decode(base), 0);
    EXPECT_EQ(Decode(base), 0);
    ASSERT_EQ(doc.GetStationCount(), 1u);
    const CStationVavo* station = doc.GetStationAt(0);
    EXPECT_EQ(station->m_strNumSt, "Base0");
    const std::vector<std::string> boxes = host.Messages();
    ASSERT_EQ(boxes.size(), 2u);
    char expected[160];
    std::snprintf(expected, sizeof expected, "Station: X=%.3lf Y=%.3lf Z=%.3lf\n Distance 0.000 km",
                  station->m_dXst, station->m_dYst, station->m_dZst);
    EXPECT_NE(boxes[0].find(expected), std::string::npos) << boxes[0];

    CKestDoc other;
    other.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    for (const char* name : {"Base0", "Base1"}) {
        auto s = std::make_unique<CStationVavo>();
        s->m_strNumSt = name;
        s->m_dXst = 1000;
        other.AddStation(s, -1, false);
    }
    EXPECT_EQ(DecodeGPSLine(other, base, nullptr, nullptr), 0);
    ASSERT_EQ(other.GetStationCount(), 3u);
    EXPECT_EQ(other.GetStationAt(2)->m_strNumSt, "Base2");
}

TEST_F(GnssLineDecoderTest, ProprietarySentences) {
    const std::string ebm = Nmea("PASHR,EBM,0,1.5,2.5,0,0");
    for (int i = 0; i < 3; ++i)
        Decode(ebm);
    EXPECT_EQ(CountShown("État de la bulle: Non calibrée"), 1);
    Decode(Nmea("PASHR,EBM,0,1.5,2.5,1,0"));
    EXPECT_TRUE(Shown("État de la bulle: Calibrée"));
    EXPECT_EQ(doc.m_Bubble.m_dTangage, 1.5);
    EXPECT_EQ(doc.m_Bubble.m_bCalibree, 1);

    EXPECT_EQ(Decode(Nmea("PTNL,GGK,1,1,4807.038,N,01131.000,E,3,09,1.5,545.0,M")), 0);
    EXPECT_EQ(Decode(Nmea("PTNL,GGK,1,1,4807.038,N,01131.000,E,1,09,1.5,EHT545.0,M")), 1);
    EXPECT_EQ(doc.m_nGpsMode, 0);
    EXPECT_EQ(visee.m_dHauteur, 545.0);

    EXPECT_EQ(Decode(Nmea("GPGGQ,1,1,4807.038,N,01131.000,E,3,10,0.02,600.0,M")), 1);
    EXPECT_EQ(doc.m_nGpsMode, 4);
    EXPECT_FLOAT_EQ(doc.m_fHPos, 0.02f);
    EXPECT_EQ(Decode(Nmea("RTLLQ,1,1,600000.0,F,6800000.0,M,3,10,0.02,100.0,M")), 0);
    EXPECT_EQ(Decode(Nmea("RTLLQ,1,1,600000.0,M,6800000.0,M,3,10,0.02,100.0,M")), 1);
    EXPECT_EQ(visee.m_dXpt, 600000.0);
    EXPECT_EQ(visee.m_nFlags & 3u, 3u);
}

TEST_F(GnssLineDecoderTest, RelayedTotalStationMeasurement) {
    CVisee v;
    v.m_nFlags = 0;
    // Fields 7, 8, 10: angles and distance; 13 the target height, 14 the prism constant.
    const std::string tac = Nmea("PKVX,1,TAC,0,0,0,0,123.4567,98.7654,0,52.340,P12,0,1.5,0.0175");
    EXPECT_EQ(DecodeGPSLine(doc, tac, &v, nullptr), 2 | 4 | 8);
    EXPECT_DOUBLE_EQ(v.m_dDsp, 52.340 + 0.0175);
    EXPECT_EQ(v.m_dCstePrisme, 0.0175);
    EXPECT_EQ(v.m_nFlags & 0x38u, 32u);
    EXPECT_EQ(v.m_dHp, 1.5); // no position came: the measurement keeps its target height
    EXPECT_TRUE(v.m_strAttrib[0] == "P12");
    CVisee angles;
    angles.m_nFlags = 0;
    EXPECT_EQ(
        DecodeGPSLine(doc, Nmea("PKVX,1,TAC,0,0,0,0,123.4567,98.7654,0,,P12,0,1.5,0.0175"), &angles, nullptr),
        2 | 4);
    EXPECT_EQ(angles.m_nFlags & 0x38u, 8u);
}

TEST_F(GnssLineDecoderTest, LeicaPositionFeedsTheBubble) {
    // t 10, flags 0x101: latitude at field 13, the tilt block follows the height, no block A.
    const std::string pos = Nmea("PLEIR,POS,1,1,1,0,1,1,0,0,10,0,257,48.1173,11.5167,592.3,1,1,"
                                 "0.0,0.05,0,0.0,0,0.0,0,0.01,0.02,0.03");
    EXPECT_EQ(Decode(pos), 0); // no position: it only feeds the bubble
    EXPECT_EQ(doc.m_Bubble.m_bCalibree, 1);
    EXPECT_DOUBLE_EQ(doc.m_Bubble.m_dLatitude, 48.1173 * kPi / 180);
    EXPECT_DOUBLE_EQ(doc.m_Bubble.m_dAvCanne, 0.05);
    EXPECT_FLOAT_EQ(doc.m_fHPos, std::sqrt(0.01f * 0.01f + 0.02f * 0.02f));
    EXPECT_FLOAT_EQ(doc.m_fVPos, 0.03f);
}

std::string Float32Bytes(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

std::string Float64Bytes(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::string out;
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

std::string PositionRecord(double lat, double lon, double h, float pdop, std::int8_t mode) {
    std::string r = "PG" + std::string(3, '\x01') + Float64Bytes(lat) + Float64Bytes(lon) + Float64Bytes(h) +
                    Float32Bytes(pdop) + static_cast<char>(mode);
    std::uint8_t c = static_cast<std::uint8_t>(r[0]);
    for (std::size_t i = 1; i <= 33; ++i)
        c = static_cast<std::uint8_t>(std::rotl(c, 2) ^ static_cast<std::uint8_t>(r[i]));
    return r + static_cast<char>(std::rotl(c, 2));
}

TEST_F(GnssLineDecoderTest, BinaryRecords) {
    const double lat = 0.84, lon = 0.04;
    std::string pg = PositionRecord(lat, lon, 120.0, 1.25f, 4);
    EXPECT_EQ(Decode(pg), 1);
    EXPECT_EQ(visee.m_dLatitude, lat);
    EXPECT_EQ(doc.m_nGpsMode, 4);
    EXPECT_FLOAT_EQ(doc.m_fPDOP, 1.25f);
    for (std::size_t i : {1u, 7u, 20u, 33u}) {
        CVisee fresh;
        std::string damaged = PositionRecord(0.8, 0.03, 50.0, 2.0f, 2);
        damaged[i] = static_cast<char>(damaged[i] ^ 0x10);
        EXPECT_EQ(DecodeGPSLine(doc, damaged, &fresh, nullptr), 0) << i;
        EXPECT_EQ(fresh.m_dLatitude, 0.0);
    }
    EXPECT_EQ(doc.m_nGpsMode, 4);
    EXPECT_EQ(Decode(PositionRecord(lat, lon, 120.0, 1.25f, 0)), 0); // mode 0: written, not delivered
    EXPECT_EQ(Decode(pg.substr(0, 34)), 0);                          // short of its check byte

    const std::string sg = "SG" + std::string(3, '\0') + Float32Bytes(0.03f) + Float32Bytes(0.04f) +
                           std::string(8, '\0') + '\x04';
    EXPECT_EQ(Decode(sg), 0);
    EXPECT_FLOAT_EQ(doc.m_fPDOP, 0.05f);
    EXPECT_FLOAT_EQ(visee.m_dGpsHPos, 0.03f);
    EXPECT_FLOAT_EQ(visee.m_dGpsVPos, 0.04f);
    SetLastGnssPrecisionTick(platform::TickCount() - 3000);
    EXPECT_EQ(Decode("~~\x01\x02\x03"), 0);
    EXPECT_FLOAT_EQ(doc.m_fHPos, 0.03f);
    SetLastGnssPrecisionTick(platform::TickCount() - 1000);
    EXPECT_EQ(Decode("~~\x01\x02\x03"), 0);
    EXPECT_EQ(doc.m_fHPos, 10.0f);
    EXPECT_EQ(doc.m_fVPos, 10.0f);
    EXPECT_EQ(doc.m_fHDOP, 50.0f);
    EXPECT_EQ(doc.m_fVDOP, 50.0f);

    const std::string kb("&&KB\x08\x00\x01\x01\x2C\x00\x00\x64\x00\x10", 14);
    EXPECT_EQ(Decode(kb), 0);
    EXPECT_DOUBLE_EQ(doc.m_Bubble.m_dTangage, -3.0);
    EXPECT_DOUBLE_EQ(doc.m_Bubble.m_dRoulis, 1.0);
    std::string lost = kb;
    lost[12] = '\xFF';
    EXPECT_EQ(Decode(lost), 0);
    EXPECT_EQ(doc.m_Bubble.m_dTangage, 0.0);
    EXPECT_EQ(doc.m_Bubble.m_bCalibree, 0);

    const std::string ps("PS\0\0\0\x04\0\0\x09\x05\x06\x07\0", 13);
    EXPECT_EQ(Decode(ps), 0);
    EXPECT_EQ(doc.m_nNbSatGps, 9);
    EXPECT_EQ(doc.m_nNbSatGlonass, 5);
    EXPECT_EQ(doc.m_nNbSat, 13);

    EXPECT_EQ(Decode("DLINK,1,2,3,4,5,6,7,57@"), 0);
    EXPECT_EQ(doc.m_nRadio, 57);
}

TEST_F(GnssLineDecoderTest, BubbleStateAndCompletion) {
    CBubble bubble;
    bubble.m_bCalibree = bubble.m_bCompensation = 1;
    bubble.m_nTick = 10000;
    EXPECT_EQ(bubble.GetState(false, 10000), 1);
    EXPECT_EQ(bubble.GetState(true, 10000), 3);
    EXPECT_EQ(bubble.GetState(true, 12000), 3);
    EXPECT_EQ(bubble.GetState(true, 12001), 0);
    bubble.m_bCalibree = 0;
    EXPECT_EQ(bubble.GetState(true, 10000), 2);

    // "@GEPOSE" of ten fields: the tilt's azimuth turned by π.
    EXPECT_EQ(Decode("@GEPOSE,0,1.0,2.0,3.0,90.0,1,1,0*00\r\n"), 0);
    EXPECT_DOUBLE_EQ(doc.m_Bubble.m_dGisCanne, kPi / 2 + kPi);
    // A fresh usable bubble goes into the GNSS observation.
    app.options.m_bCorrectionBulle = 1;
    EXPECT_EQ(Decode(kGga), 1);
    EXPECT_DOUBLE_EQ(visee.m_dAvCanne, 3.0 * kPi / 180);
    EXPECT_EQ(visee.m_dTangage, 1.0);
    doc.m_Bubble.m_nTick = platform::TickCount() - 1600;
    EXPECT_EQ(Decode(kGga), 1);
    EXPECT_EQ(visee.m_dAvCanne, 0.0);
    EXPECT_EQ(visee.m_dTangage, 0.0);
}

TEST(GnssFraming, MessageStarts) {
    const std::string line = "xx$GNGGA*00PG12&&K~";
    std::size_t pos = 0;
    EXPECT_EQ(FindMessageStart(line.data(), line.size(), pos), 2u);
    pos = 3;
    EXPECT_EQ(FindMessageStart(line.data(), line.size(), pos), 11u);
    pos = 12;
    EXPECT_EQ(FindMessageStart(line.data(), line.size(), pos), 15u);
    pos = 16;
    // "~" alone in the last character is never a start.
    EXPECT_EQ(FindMessageStart(line.data(), line.size(), pos), line.size());
    EXPECT_EQ(pos, line.size());
}

// A sentence cut into its fields: at its first line feed, at every ',' up to
// the '*', then the two characters of the checksum; without '*' the text after
// the last ',' is no field.
TEST(GnssFields, SentencesCutIntoFieldsAndChecksum) {
    struct Case {
        const char* name;
        std::string message;
        bool split;
        std::vector<std::string> fields;
        bool checksum;
    };
    const std::string gsa = "$GPGSA,A,3,01*";
    unsigned sum = 0;
    for (char ch : std::string("GPGSA,A,3,01"))
        sum ^= static_cast<unsigned char>(ch);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    char lower[3];
    std::snprintf(lower, sizeof lower, "%02x", sum);
    // 127 fields and the checksum; one field more is too many.
    const std::string many = "$GPXXX" + std::string(126, ',') + "*00";
    const std::string tooMany = "$GPXXX" + std::string(127, ',') + "*00";
    const std::vector<Case> cases = {
        {"whole sentence", gsa + hex + "\r\n", true, {"$GPGSA", "A", "3", "01", hex}, true},
        {"checksum in small letters", gsa + lower, true, {"$GPGSA", "A", "3", "01", lower}, true},
        {"wrong checksum", gsa + "00", true, {"$GPGSA", "A", "3", "01", "00"}, sum == 0},
        {"checksum of one character", gsa + "4", true, {"$GPGSA", "A", "3", "01", "4"}, false},
        {"checksum cut by the line feed", gsa + "4\n7", true, {"$GPGSA", "A", "3", "01", "4"}, false},
        {"no checksum", "$GPGSA,A,3,01", true, {"$GPGSA", "A", "3"}, false},
        {"star after the line feed", "$GPGSA,A,3\n,01*" + std::string(hex), true, {"$GPGSA", "A"}, false},
        {"empty fields", "$GPGSA,,,*", true, {"$GPGSA", "", "", "", ""}, false},
        {"star first", "*12", true, {"", "12"}, false},
        {"nothing", "", true, {}, false},
        {"no comma", "$GPGSA", true, {}, false},
        {"as many fields as held", many, true, {}, false},
        {"more fields than held", tooMany, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gnss::Fields f;
        EXPECT_EQ(f.Split(c.message), c.split);
        if (!c.split) continue;
        EXPECT_EQ(f.ChecksumOk(), c.checksum);
        if (c.message == many) {
            EXPECT_EQ(f.size(), gnss::kMaxFields);
            continue;
        }
        std::vector<std::string> got;
        for (std::size_t i = 0; i < f.size(); ++i)
            got.emplace_back(f[i]);
        EXPECT_EQ(got, c.fields);
    }
}

// Sentences of every length, with their commas, '*' and line feeds at every
// place (those that fall on the edges of the sixteen bytes read at once
// among them), cut as the rule above says, byte by byte.
TEST(GnssFields, SentencesOfAnyLengthCutAsTheRuleSays) {
    const auto byRule = [](std::string_view message, std::vector<std::string>& fields) {
        fields.clear();
        const std::string_view line = message.substr(0, message.find('\n'));
        const std::size_t star = line.find('*');
        const std::string_view body = line.substr(0, star);
        std::size_t start = 0;
        for (std::size_t comma = body.find(','); comma != std::string_view::npos;
             comma = body.find(',', start)) {
            fields.emplace_back(body.substr(start, comma - start));
            start = comma + 1;
        }
        if (star == std::string_view::npos) return false;
        fields.emplace_back(body.substr(start));
        const std::string_view checksum = line.substr(star + 1, 2);
        fields.emplace_back(checksum);
        unsigned sum = 0;
        for (std::size_t i = 1; i < star; ++i)
            sum ^= static_cast<unsigned char>(line[i]);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", sum);
        std::string upper(checksum);
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return checksum.size() == 2 && upper == hex;
    };
    std::mt19937 rng(11);
    const std::string alphabet = "$GP,,,,*\n0123456789ABCDEFabcdef.-\r\x80\xff";
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1), length(0, 90);
    std::vector<std::string> messages;
    for (int k = 0; k < 20000; ++k) {
        std::string m;
        for (std::size_t n = length(rng); m.size() < n;)
            m += alphabet[letter(rng)];
        messages.push_back(std::move(m));
    }
    // Whole sentences with their true checksum, the '*' at every place.
    for (std::size_t at = 0; at < 70; ++at) {
        std::string body = "$GPGSV,3,1,12,01,45,180,35,02,30,090,40,03,60,270,25,04,15,045,30,1";
        body.resize(at);
        unsigned sum = 0;
        for (std::size_t i = 1; i < body.size(); ++i)
            sum ^= static_cast<unsigned char>(body[i]);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        messages.push_back(body + tail);
    }
    std::vector<std::string> expected;
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        const bool checksum = byRule(message, expected);
        gnss::Fields f;
        ASSERT_TRUE(f.Split(message));
        EXPECT_EQ(f.ChecksumOk(), checksum);
        std::vector<std::string> got;
        for (std::size_t i = 0; i < f.size(); ++i)
            got.emplace_back(f[i]);
        ASSERT_EQ(got, expected);
    }
    // The sentences whose '*' came with their true sum pass.
    for (std::size_t k = messages.size() - 70; k < messages.size(); ++k) {
        gnss::Fields f;
        ASSERT_TRUE(f.Split(messages[k]));
        EXPECT_TRUE(f.ChecksumOk()) << messages[k];
    }
}

// Numbers of the fields as strtod and atoi read them: the longest number at
// the start, 0 when there is none or an integer overflows.
TEST(GnssFields, NumbersReadAsTheLongestNumberAtTheStart) {
    const std::vector<std::pair<std::string, double>> reals = {
        {"4807.038", 4807.038},
        {"01131.000", 1131.0},
        {"0.1", 0.1},
        {"12.5e3", 12500},
        {"1.", 1},
        {".5", 0.5},
        {"  7.25", 7.25},
        {"+3", 3},
        {"-2.5", -2.5},
        {"12.5x", 12.5},
        {"", 0},
        {"M", 0},
        {"1234567890123456789", 1234567890123456789.0},
        {"0.30000000000000004", 0.30000000000000004},
        {"545.4,M", 545.4},
    };
    for (const auto& [text, value] : reals)
        EXPECT_EQ(gnss::ToDouble(text), value) << "« " << text << " »";
    const std::vector<std::pair<std::string, std::int32_t>> integers = {
        {"08", 8},         {"123519", 123519}, {"12.5", 12},
        {" 7", 7},         {"+3", 3},          {"-45", -45},
        {"", 0},           {"A", 0},           {"2147483647", 2147483647},
        {"2147483648", 0}, {"99999999999", 0}, {"123456789", 123456789},
        {"0001", 1},
    };
    for (const auto& [text, value] : integers)
        EXPECT_EQ(gnss::ToInt(text), value) << "« " << text << " »";
}

// The texts of a position as "%.3f" and "%f" write them, whatever the
// numbers of the sentence.
TEST_F(GnssLineDecoderTest, PositionTextsAsTheCFormsWriteThem) {
    for (const char* heights : {"545.4,M,46.9", "-12.3456,M,-0.0004", "0,M,0", "1e20,M,123456789.9876"}) {
        SCOPED_TRACE(heights);
        std::string body = "GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,";
        body += heights;
        body += ",M,,";
        ASSERT_EQ(Decode(Nmea(body)), 1);
        double hg = 0, n = 0;
        ASSERT_EQ(std::sscanf(heights, "%lf,M,%lf", &hg, &n), 2);
        char expected[512];
        std::snprintf(expected, sizeof expected, "Hg=%.3f - N=%.3f - hauteur ellipsoïdale", hg, n);
        EXPECT_EQ(visee.m_strAttrib[5], expected);
        std::snprintf(expected, sizeof expected, "PDOP %f", static_cast<double>(doc.m_fPDOP));
        EXPECT_EQ(visee.m_strAttrib[2], expected);
    }
    // A height past any reason keeps the first 255 characters, as before.
    Decode(Nmea("GPGGA,1,4807.038,N,01131.000,E,1,08,0.9,1e300,M,1,M,,"));
    EXPECT_LE(visee.m_strAttrib[5].size(), 255u);
    EXPECT_EQ(visee.m_strAttrib[5].rfind("Hg=1000000000", 0), 0u);
}

// Without a geoid grid the height of a position is the WGS84 one: the site
// says so once, and once again for another site; with a grid nothing is said.
TEST_F(GnssLineDecoderTest, HeightsWithoutAGeoidAreSaidEllipsoidalOncePerSite) {
    const std::string notice =
        "Aucune grille de géoïde pour RGF93 - Lambert 93 : les hauteurs calculées sont "
        "ellipsoïdales, ce ne sont pas des altitudes.";
    auto site = [this] {
        doc.DeleteContents();
        if (!doc.m_pCoordinateSystem)
            doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    };
    ASSERT_EQ(doc.m_pCoordinateSystem->GetGrilleGeoide(), nullptr); // "RAF18b.geo" is not installed here
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Decode(kGga), 1);
    EXPECT_NEAR(visee.m_dZpt, 545.4 + 46.9, 1e-9);
    EXPECT_EQ(CountShown(notice), 1);
    // Each position says it of itself, once, however often it is decoded.
    EXPECT_EQ(visee.m_strAttrib[5], "Hg=545.400 - N=46.900 - hauteur ellipsoïdale");
    const std::string ggk = Nmea("PTNL,GGK,123519.00,171226,4807.03812,N,00231.00047,E,3,08,0.9,EHT592.3,M");
    EXPECT_EQ(Decode(ggk), 1);
    EXPECT_EQ(Decode(ggk), 1);
    EXPECT_EQ(visee.m_strAttrib[5], "Hg=545.400 - N=46.900 - hauteur ellipsoïdale");
    site();
    EXPECT_EQ(Decode(kGga), 1);
    EXPECT_EQ(CountShown(notice), 2);

    // A ".geo" grid (version 2) of 50 m over the position.
    kst::test::TempDir dir;
    const std::string grid = (dir / "geoide.geo").string();
    {
        std::string bytes(95, '\0');
        bytes[0] = 2;
        const double header[] = {40, 52, -6, 14, 1, 1, 0, 100}; // bounds, steps, offset, factor
        std::memcpy(&bytes[31], header, sizeof header);
        for (int k = 0; k < 13 * 21; ++k) {
            const std::int16_t v = 5000;
            bytes.append(reinterpret_cast<const char*>(&v), 2);
        }
        std::ofstream(grid, std::ios::binary) << bytes;
    }
    site();
    ASSERT_TRUE(doc.m_pCoordinateSystem->LoadGrilleGeoide(grid));
    EXPECT_EQ(Decode(kGga), 1);
    EXPECT_NEAR(visee.m_dZpt, 545.4 + 46.9 - 50.0, 1e-6);
    EXPECT_EQ(CountShown(notice), 2);
    EXPECT_EQ(visee.m_strAttrib[5], "Hg=545.400 - N=46.900");
}

} // namespace
