// The smaller field books: GGA logs (against gpsd's decoder), TOPCON FS2,
// the Vantrel point and figure files, the angle lists, and the locator
// readings merged into the sights.
#include "fielddata/FieldBookReaders.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/MbfNumbers.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/FieldBookTestSupport.h"
#include "tests/fielddata/GnssPeerSupport.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <unistd.h>

namespace {

using kst::test::Nmea;

class OtherFieldBooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_appendToPad = [](const std::string&) { return true; };
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir / name).string();
        // Binary mode keeps the "\r\n" of the samples and the bytes of the binary records as they
        // are given. The temporary stream is closed before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    CVisee* Sight(const std::string& point) const { return kst::test::SightOf(doc, point); }
    bool Told(const std::string& text) const { return kst::test::Told(app, text); }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

// --- GGA ---

double Degrees(double radians) {
    // Brings an angle from the 0 to 2π range to the signed form that gpsd uses: 3π/2 becomes -π/2,
    // or -90 degrees.
    if (radians > std::numbers::pi) radians -= 2 * std::numbers::pi;
    return radians * 180 / std::numbers::pi;
}

TEST_F(OtherFieldBooksTest, GgaLinesAgreeWithGpsdecode) {
    app.currentDoc = &doc;
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    // Latitude 4807.03812 is 48 + 7.03812 / 60 degrees. The two heights, 45.4 and 46.9, add up to
    // the 92.3 that is compared with gpsd's height above the ellipsoid.
    const std::string first =
        Nmea("GPGGA,123519.00,4807.03812,N,00231.00047,E,4,08,0.9,45.4,M,46.9,M,1.0,0001");
    // A western longitude, so that the sign is put to the test too: 00117.25003 W is about -1.2875
    // degrees.
    const std::string second =
        Nmea("GPGGA,123520.00,4652.50001,N,00117.25003,W,4,12,0.7,120.25,M,49.125,M,1.0,0001");
    const std::string third =
        Nmea("GPGGA,123521.00,4310.12345,N,00530.54321,E,4,12,0.7,20.25,M,49.125,M,1.0,0001");
    // The same three sentences are used twice: bare for gpsdecode, and among other text for the
    // import.
    const std::string clean = first + second + third;
    // A time stamp before the sentence, and a line whose "$GNGGA" comes
    // before its "$GPGGA": the latter is read.
    const std::string stamped = "12:35:19 " + first + "$GNGGA,garbage " + second + "no sentence here\r\n" +
                                third + "$GPGGA,1,2,3\r\n";
    ASSERT_EQ(ImportCarnetNmea(doc, Write("rover.nme", stamped)), 1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3);
    EXPECT_TRUE(Told("Position GGA non décodée ligne 5"));
    for (CVisee* v : doc.m_arrVisees.Items())
        EXPECT_FALSE(v->m_strPoint.empty());
    // The sentences carry no point name, so the import has to give names, and different ones.
    EXPECT_NE(doc.m_arrVisees[0]->m_strPoint, doc.m_arrVisees[1]->m_strPoint);

    // What does not depend on gpsdecode has been checked by now, so a machine without it skips
    // just the comparison.
    if (access("/usr/bin/gpsdecode", X_OK) != 0)
        GTEST_SKIP() << "gpsdecode (package gpsd-clients) is not installed";
    const std::string path = Write("clean.nme", clean);
    FILE* pipe = popen(("/usr/bin/gpsdecode < '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    int compared = 0;
    // gpsdecode writes one JSON object per line. Reports of another class, or without a position,
    // are passed over.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        const QJsonObject tpv = kst::test::Json(buffer);
        if (tpv.value("class").toString() != "TPV" || !tpv.contains("lat")) continue;
        // gpsd reports a cycle once it knows it: match each report to its sight.
        const CVisee* match = nullptr;
        // A millionth of a degree, about a tenth of a metre, is enough to tell the three places
        // apart. The checks that follow are a thousand times tighter.
        for (const CVisee* v : doc.m_arrVisees.Items())
            if (std::fabs(Degrees(v->m_dLatitude) - tpv.value("lat").toDouble()) < 1e-6) match = v;
        ASSERT_NE(match, nullptr) << buffer;
        EXPECT_NEAR(Degrees(match->m_dLatitude), tpv.value("lat").toDouble(), 1e-9);
        EXPECT_NEAR(Degrees(match->m_dLongitude), tpv.value("lon").toDouble(), 1e-9);
        EXPECT_NEAR(match->m_dHauteur, tpv.value("altHAE").toDouble(), 1e-3);
        ++compared;
    }
    pclose(pipe);
    // Without a least count, a decoder that reported nothing would let the test pass with no
    // comparison made.
    EXPECT_GE(compared, 2);
}

// --- FS2 ---

TEST_F(OtherFieldBooksTest, TopconFs2) {
    // An XYZ line belongs to the last STN or SS line before it, so the order of the lines carries
    // meaning. The first two come before both and must leave no trace. Spaces around the items of
    // STN are dropped.
    const std::string path = Write("job.fs2", "NOTE before any sight\r\n"
                                              "XYZ 1,2,3\r\n"
                                              "STN S1 , 1.55 , BORNE\r\n"
                                              "XYZ 1000.5,2000.25,100\r\n"
                                              "SS 12,1.6,MUR,BAS\r\n"
                                              "SD 50.0000,100.0000,25.432\r\n"
                                              "XYZ 1010,2020,101\r\n"
                                              "NOTE \t fissure\r\n"
                                              "SS 13,1.7\r\n"
                                              "HD 10.0,20.0,0\r\n"
                                              "SS 14\r\n"
                                              "OTHER line\r\n");
    ASSERT_EQ(ImportCarnetTopconFs2(doc, path), 1);
    CStationVavo* s = doc.FindStationByName("S1");
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->m_dHt, 1.55);
    EXPECT_EQ(s->m_strCode, "BORNE");
    EXPECT_DOUBLE_EQ(s->m_dXst, 1000.5);
    EXPECT_DOUBLE_EQ(s->m_dY0st, 2000.25);
    EXPECT_DOUBLE_EQ(s->m_dZst, 100);
    // The same two low bits are set on the station and on sight 12, both of which were given
    // coordinates.
    EXPECT_EQ(s->m_nFlags & 3u, 3u);

    // Of the three SS lines, "SS 14" has one item where two are needed, so it makes no sight.
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    CVisee* a = Sight("12");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_strStation, "S1");
    EXPECT_DOUBLE_EQ(a->m_dHp, 1.6);
    // The code is put together from both code items and the text of the later NOTE line, with the
    // blanks before it removed: "MUR", "BAS", "fissure".
    EXPECT_EQ(a->m_strCode, "MURBASfissure");
    EXPECT_DOUBLE_EQ(a->m_dAz, 50);
    EXPECT_DOUBLE_EQ(a->m_dDsp, 25.432);
    EXPECT_DOUBLE_EQ(a->m_dXpt, 1010);
    EXPECT_DOUBLE_EQ(a->m_dZpt, 101);
    EXPECT_EQ(a->m_nFlags & 3u, 3u);
    EXPECT_EQ(a->m_nFlags & 0x38u, 0u); // no measurement-kind bit
    CVisee* b = Sight("13");
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->m_dAz, 10);
    // HD gives a horizontal distance and a height difference. With 20 and 0 the sight is level, so
    // the zenith angle is 100 gon and the slope distance stays 20. Both are computed, hence the
    // tolerances.
    EXPECT_NEAR(b->m_dDz, 100, 1e-12);
    EXPECT_NEAR(b->m_dDsp, 20, 1e-9);
    EXPECT_TRUE(Told("Champs manquants (1 au lieu de 2) ligne 11"));
}

// --- Vantrel ---

// The MBF form of a number: exponent byte last, biased by 129, the sign at
// the top of the byte before, the leading 1 hidden.
template <std::size_t N> std::string Mbf(double value) {
    std::string out(N, '\0');
    // Zero is written as zero bytes throughout. It has no leading 1 to hide, so the formula below
    // does not apply to it.
    if (value == 0) return out;
    int e = 0;
    const double f = std::frexp(std::fabs(value), &e); // value = f 2^e, f in [0.5, 1)
    // 55 bits for the eight-byte form and 23 for the four-byte form: the whole size less the
    // exponent byte and the sign bit.
    const int bits = static_cast<int>(N) * 8 - 9;      // mantissa bits below the hidden 1
    // Doubling f brings it to [1, 2), and taking off 1 removes the hidden bit. For 1.0, frexp
    // gives f = 0.5 and e = 1, so the mantissa is 0 and the exponent byte 1 + 128 = 129.
    auto m = static_cast<std::uint64_t>(std::llround((f * 2 - 1) * std::ldexp(1.0, bits)));
    // The mantissa goes out lowest byte first and leaves the top bit of byte N - 2 free for the
    // sign set below.
    for (std::size_t i = 0; i + 1 < N; ++i)
        out[i] = static_cast<char>((m >> (8 * i)) & 0xff);
    if (value < 0) out[N - 2] = static_cast<char>(out[N - 2] | 0x80);
    out[N - 1] = static_cast<char>(e + 128);
    return out;
}

std::string Int16(int value) {
    // Goes through the signed 16-bit type so that negative codes keep their two's complement form:
    // -12345 is 0xCFC7, written C7 CF.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

std::string PointRecord(double x, double y, double z, int code) {
    // The fields are packed without gaps, 8 + 8 + 4 + 2 = 22 bytes. A point has no number of its
    // own in the record; its place in the file is its number.
    return Mbf<8>(x) + Mbf<8>(y) + Mbf<4>(z) + Int16(code);
}

std::string FigureRecord(int count, int code, std::initializer_list<int> points) {
    // The record adds up to 256 bytes: two numbers and four zeros, 100 slots of two bytes, and 48
    // zeros. Slots beyond the given points stay 0, and more than 100 points would not fit.
    std::string r = Int16(count) + Int16(code) + std::string(4, '\0');
    std::string table(200, '\0');
    int i = 0;
    for (int p : points)
        table.replace(2 * i++, 2, Int16(p));
    return r + table + std::string(48, '\0');
}

TEST_F(OtherFieldBooksTest, MbfEncoderOfTheseTestsIsTheReadersInverse) {
    // Checks the encoder first, since the Vantrel test builds its files with it. The tolerances
    // are relative, as the two forms keep 56 and 24 significant bits.
    for (double v : {1.0, -1.0, 652301.565, 6861302.726, 0.001, -123.456}) {
        const std::string d = Mbf<8>(v), s = Mbf<4>(v);
        EXPECT_NEAR(MbfDouble(reinterpret_cast<const std::uint8_t*>(d.data())), v, std::fabs(v) * 1e-15);
        EXPECT_NEAR(MbfSingle(reinterpret_cast<const std::uint8_t*>(s.data())), v, std::fabs(v) * 1e-7);
    }
}

TEST_F(OtherFieldBooksTest, VantrelPointsAndFigures) {
    // Five records and two stray bytes. The second is all zeros: it gives no sight but still takes
    // number 2, so the following ones are points 3 to 5.
    const std::string points = PointRecord(1000.5, 2000.25, 100, 12345) + PointRecord(0, 0, 0, 7) +
                               PointRecord(1001, 2001, 101, -12345) + PointRecord(1002, 2002, 102, 7) +
                               PointRecord(1003, 2003, 103, 0) + "\x01\x02";
    // The figure file is found beside the point file by its name, P0001 going with F0001.
    const std::string path = Write("P0001.jsr", points);
    // Figure 1: points 1, 3, 4 of code 7; figure 2 takes 3 again and names a
    // point that no file holds; then a record that ends the figures.
    Write("F0001.jsr", FigureRecord(3, 7, {1, 3, 4}) + FigureRecord(2, 8, {3, 99}) + FigureRecord(0, 9, {5}) +
                           FigureRecord(1, 9, {5}));
    ASSERT_EQ(ImportCarnetVantrel(doc, path), 1);
    // The points of figures first, in slot order, then the rest.
    std::vector<std::pair<std::string, std::string>> filed;
    for (const CVisee* v : doc.m_arrVisees.Items())
        filed.emplace_back(v->m_strPoint, v->m_strCode);
    // Points of a figure take its code, with ".1" while the line goes on and ".0" at its last
    // point. Point 3 is filed twice because two figures use it. Figure 2 has no "8.0", as its last
    // point, 99, is missing. The record with a count of 0 ends the figures, so point 5 keeps its
    // own code and not 9.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"1", "7.1"}, {"3", "7.1"}, {"4", "7.0"}, {"3", "8.1"}, {"5", "0"}};
    EXPECT_EQ(filed, expected);
    const CVisee* one = doc.m_arrVisees[0];
    // The point's code 12345 is split at the ten thousands: 1 goes to the attribute and 2345 would
    // be the code, which the figure's 7 replaces here.
    EXPECT_EQ(one->m_strAttrib[0], "1");
    EXPECT_NEAR(one->m_dXpt, 1000.5, 1e-9);
    // The height is stored in the four-byte form, so its tolerance is wider than that of the
    // coordinates.
    EXPECT_NEAR(one->m_dZpt, 100, 1e-4);
    EXPECT_EQ(one->m_nFlags & 3u, 3u);
    EXPECT_TRUE(one->m_strStation.empty());
    EXPECT_EQ(doc.m_arrVisees[1]->m_strAttrib[0], "-1"); // -12345: -1 and -2345
    EXPECT_TRUE(Told("Impossible de trouver le point 99 (figure 2)"));
    EXPECT_TRUE(Told("Fin du fichier incomplète: 2 octet(s)"));

    // Without the figure file the points come alone, with their own codes.
    doc.DeleteContents();
    // Another number in the name, so that the figure file written above does not go with it.
    const std::string alone = Write("P0002.jsr", points);
    ASSERT_EQ(ImportCarnetVantrel(doc, alone), 1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 4);
    EXPECT_EQ(doc.m_arrVisees[1]->m_strPoint, "3"); // the record of zeros still counts
    // What is left of -12345 once the -1 has gone to the attribute. With no figure there is no
    // ".1" or ".0" after it.
    EXPECT_EQ(doc.m_arrVisees[1]->m_strCode, "-2345");
    EXPECT_EQ(doc.m_arrVisees[2]->m_strCode, "7");
}

// --- Angle lists ---

TEST_F(OtherFieldBooksTest, AngleListsAskAtEachBadLine) {
    const std::string path = Write("angles.pdt", "1 5 10.5 100.25 25.125 1.6\n"
                                                 "1 10003 20 99.5 30.0 1.5\n"
                                                 "2 6 30 101 12 1.4\n"
                                                 "2 7 x 101 12 1.4\n"
                                                 "2 8 40 102 13 1.3\n");
    app.answer = 2; // Cancel
    // Cancelling returns 0 although three sights were filed, so a 0 does not mean an unchanged
    // document.
    EXPECT_EQ(ImportCarnetPdt(doc, path), 0);
    EXPECT_EQ(app.messages.back(), "Erreur de format ligne 4, Voulez-vous continuer l'importation?");
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3); // what was filed stays
    const CVisee* v = Sight("5");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_strStation, "St1");
    EXPECT_DOUBLE_EQ(v->m_dAz, 10.5);
    EXPECT_DOUBLE_EQ(v->m_dDz, 100.25);
    EXPECT_DOUBLE_EQ(v->m_dDsp, 25.125);
    EXPECT_DOUBLE_EQ(v->m_dHp, 1.6);
    EXPECT_EQ(v->m_nFlags & 0x38u, 32u);
    // From 10000 up the number names a station: 10003 - 10000 = 3.
    ASSERT_NE(Sight("St3"), nullptr); // point 10003: station St3
    EXPECT_NE(doc.FindStationByName("St2"), nullptr);
    EXPECT_NE(std::find(app.status.begin(), app.status.end(), "Ligne 3, Station St2"), app.status.end());

    doc.DeleteContents();
    app.answer = 1; // OK: the next line is read
    EXPECT_EQ(ImportCarnetPdt(doc, path), 1);
    // Going on skips the bad line alone: five lines, four sights.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 4);
}

// --- Detection merges ---

std::string Header(int items) {
    // Every item, the last included, is followed by ";". That closing separator does not count as
    // a further item, so Header(36) passes for 36.
    std::string h;
    for (int i = 0; i < items; ++i)
        h += "H" + std::to_string(i) + ";";
    return h + "\r\n";
}

TEST_F(OtherFieldBooksTest, DetectionReadingsMergeIntoTheFirstSight) {
    // P7 is sighted from two stations, to show that the reading goes to the first sight of that
    // name and leaves the second alone. The angle of 12 is there to show that the merge leaves
    // other fields untouched.
    for (const auto& [name, station] : {std::pair{"P7", "S1"}, {"P7", "S2"}, {"P8", "S1"}}) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_strStation = station;
        v->m_dAz = 12;
        doc.AddVisee(v, -1);
    }
    // RD8X: point 0, depth 3, intensity 4, frequency 9.
    const std::string rd8x = Header(36) + " P7 ;a;b; 12,5 ;3.25;e;f;g;h;33000;k\r\n" +
                             "P8;a;;1;2;e;f;g;h;33000;k\r\n" + // an empty item: 10 items
                             "P7;a;b;1;2;e;f;g;h;512;k\r\n" + "P9;a;b;1;2;e;f;g;h;512;k\r\n";
    app.answer = kIdNo; // keep the data already there; then stop at the missing sight
    // The one answer serves two questions: at the second P7 line No keeps the first reading, at P9
    // it ends the merge. The result is still 1, because a reading was merged.
    ASSERT_EQ(ImportDetectionRD8X(doc, Write("loc.ent", rd8x)), 1);
    const CVisee* first = doc.m_arrVisees[0];
    EXPECT_EQ(first->GetDetection().m_strDetecteur, "RD8X");
    EXPECT_DOUBLE_EQ(first->GetDetection().m_dProfondeur, 12.5);
    EXPECT_DOUBLE_EQ(first->GetDetection().m_dIntensite, 3.25);
    // 33000 comes from the first P7 line; 512 would mean that the second had replaced it.
    EXPECT_DOUBLE_EQ(first->GetDetection().m_dFrequence, 33000);
    EXPECT_DOUBLE_EQ(first->m_dAz, 12); // only the detection fields change
    EXPECT_TRUE(doc.m_arrVisees[1]->GetDetection().m_strDetecteur.empty());
    EXPECT_TRUE(doc.m_arrVisees[2]->GetDetection().m_strDetecteur.empty());
    EXPECT_TRUE(Told("La visée P7 contient déjà des données de détection voulez-vous les remplacer?"));
    EXPECT_TRUE(Told("Viséee P9 non trouvée: fusion non réalisée. Voulez-vous continuer?"));
    EXPECT_TRUE(Told("10 champs au lieu de 11 ligne 3"));

    // Yes replaces; VLOC: depth 6, intensity 7, frequency 8.
    app.answer = kIdYes;
    // The VLOC header has 11 items where RD8X needs 36. Both decimals use a comma, which works
    // because ";" separates the items.
    const std::string vloc = Header(11) + "P7;a;b;c;d;e;0,75;1,5;8192;j;k\r\n";
    ASSERT_EQ(ImportDetectionVLOC(doc, Write("loc.csv", vloc)), 1);
    EXPECT_EQ(first->GetDetection().m_strDetecteur, "VLOC");
    EXPECT_DOUBLE_EQ(first->GetDetection().m_dProfondeur, 0.75);
    EXPECT_DOUBLE_EQ(first->GetDetection().m_dIntensite, 1.5);
    EXPECT_DOUBLE_EQ(first->GetDetection().m_dFrequence, 8192);
}

TEST_F(OtherFieldBooksTest, DetectionHeaderOfTheWrongCountMergesNothing) {
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = "P7";
    doc.AddVisee(v, -1);
    // One item too few and one too many, so the count has to match exactly.
    for (int items : {35, 37}) {
        app.messages.clear();
        // The line for P7 is well formed and its sight exists, so the header alone can be what
        // stops the merge.
        const std::string text = Header(items) + "P7;a;b;1;2;e;f;g;h;512;k\r\n";
        EXPECT_EQ(ImportDetectionRD8X(doc, Write("bad.ent", text)), 0);
        // Exactly one message: the reading stops at the header, and no question about P7 follows.
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], "Format de fichier invalide: " + std::to_string(items) +
                                       " champs dans l'en-tête au lieu de 36");
        EXPECT_TRUE(doc.m_arrVisees[0]->GetDetection().m_strDetecteur.empty());
    }
    // An empty file and one that does not exist both end with 0.
    EXPECT_EQ(ImportDetectionVLOC(doc, Write("empty.csv", "")), 0);
    EXPECT_EQ(ImportDetectionVLOC(doc, (dir / "absent.csv").string()), 0);
}

} // namespace
