// The field-book readers on fixtures written by make-fieldbooks.py from each
// format's record layout, good lines and damaged ones.
#include "fielddata/FieldBookReaders.h"
#include "fielddata/FieldBookExports.h"

#include "document/CKestDoc.h"
#include "settings/FieldTabletSections.h"
#include "settings/InstrumentSections.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/FieldBookTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Runs a reader on a file and looks at the three places where results appear: the document, the
// messages kept by app, and the pad text gathered in report. Everything is rebuilt for each test,
// so nothing read by one test is seen by another.
class FieldBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string command =
            std::string("/usr/bin/python3 ") + KST_FIELDBOOK_SCRIPT + " " + dir.Path().string();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so a script that
        // fails is reported once here and not as a series of missing points.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // Keeps the pad text, so that tests can look for lines that a reader reports there.
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
    }
    std::string Fixture(const std::string& name) const { return (dir / name).string(); }
    // Gives null for a point that is not in the document, and several tests use that to show that
    // a damaged line filed nothing.
    CVisee* Sight(const std::string& point) const { return kst::test::SightOf(doc, point); }
    CStationVavo* Station(const std::string& name) const { return doc.FindStationByName(name); }
    bool Told(const std::string& text) const { return kst::test::Told(app, text); }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
};

// A file that cannot be opened yields 0, a single message naming the path, and an unchanged
// document.
TEST_F(FieldBookTest, MissingFileChangesNothing) {
    const std::string path = Fixture("absent.gsi");
    EXPECT_EQ(ImportCarnetLeica(doc, path), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible d'ouvrir le fichier " + path);
    EXPECT_EQ(app.types[0], 16u);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    EXPECT_EQ(ImportCarnetGeotronics(doc, dir.Path().string()), 0); // a folder is no field book
}

TEST_F(FieldBookTest, NumberedWords) {
    ASSERT_EQ(ImportCarnetGeotronics(doc, Fixture("numbered.aga")), 1);
    ASSERT_NE(Station("S1"), nullptr);
    EXPECT_DOUBLE_EQ(Station("S1")->m_dHt, 1.55);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 1);
    CVisee* a = Sight("12");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_strStation, "S1");
    // 32 marks a sight with a distance. Point 14 below has 8, the mark for angles alone.
    EXPECT_EQ(a->m_nFlags, 32u);
    EXPECT_DOUBLE_EQ(a->m_dAz, 123.4567);
    EXPECT_DOUBLE_EQ(a->m_dDsp, 25.432);
    EXPECT_EQ(a->m_strCode, "A=B"); // the second '=' follows no blank and digits
    CVisee* b = Sight("13");
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->m_dAz, 100.0010, 1e-9);
    // The collimation is not looked for in the sight but in the pad text, next to the point name
    // and with four decimals.
    EXPECT_NE(report.find("Visée: 13, Collimation horizontale: 0.0020"), std::string::npos) << report;
    CVisee* c = Sight("14"); // the last point, filed at the end of the file
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_nFlags, 8u);

    // A field book imported twice is added twice.
    ASSERT_EQ(ImportCarnetGeotronics(doc, Fixture("numbered.aga")), 1);
    // Three sights from each pass. The reader does not match them by point name, unlike the
    // Fennock import and the Psion merge.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 6);
}

// Covers what happens when the file names a station that exists already, first one set up in the
// document and then one that the file itself repeats.
TEST_F(FieldBookTest, NumberedWordStationRecords) {
    auto s1 = std::make_unique<CStationVavo>(&doc);
    s1->m_strNumSt = "S1";
    s1->m_dXst = 100;
    s1->m_dYst = 200;
    s1->m_dHt = 1.5;
    doc.AddStation(s1, -1, false);
    // The fake gives this answer to the question, so it has to be set before the import.
    app.answer = 2; // Cancel to "La station %s existe déjà: Voulez-vous l'ajouter à nouveau?"
    ASSERT_EQ(ImportCarnetGeotronics(doc, Fixture("reference.aga")), 1);
    CStationVavo* copy = Station("S1I");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_nFlags, 0x5Fu);
    EXPECT_DOUBLE_EQ(copy->m_dXst, 100);
    EXPECT_DOUBLE_EQ(copy->m_dY0st, 200);
    EXPECT_EQ(Sight("2")->m_strStation, "S1I");
    EXPECT_TRUE(Told("La station S2 existe déjà: Voulez-vous l'ajouter à nouveau?"));
    EXPECT_DOUBLE_EQ(Station("S2")->m_dHt, 1.7); // the second S2 was not added
    EXPECT_EQ(Sight("3")->m_strStation, "S2");   // its sights are filed all the same
}

TEST_F(FieldBookTest, XmlJobThroughTheNumberedWordReader) {
    ASSERT_EQ(ImportCarnetGeotronics(doc, Fixture("job.jxl")), 1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3);
    // Sights are taken by position here, because the first one belongs to no station and the order
    // in the file is part of what is checked.
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, ""); // before any station record
    ASSERT_NE(Station("ST9"), nullptr);
    EXPECT_DOUBLE_EQ(Station("ST9")->m_dHt, 1.62);
    CVisee* v = doc.m_arrVisees[1];
    EXPECT_EQ(v->m_strPoint, "101I");
    EXPECT_EQ(v->m_strStation, "ST9");
    // The quotes are part of the stored code.
    EXPECT_EQ(v->m_strCode, "\"MUR\"");
    EXPECT_NEAR(v->m_dAz, 100, 1e-12);
    EXPECT_NEAR(v->m_dDsp, 12.3106, 1e-12);
    EXPECT_DOUBLE_EQ(v->m_dHp, 1.8);
    EXPECT_EQ(v->m_nFlags & 0x38, 32u);
    EXPECT_EQ(v->m_date.m_status, platform::DateTime::Valid);
    // A date that does not exist leaves the date invalid, but the sight itself is still filed.
    EXPECT_EQ(doc.m_arrVisees[2]->m_date.m_status, platform::DateTime::Invalid); // 30 February
}

// One file holds words of both lengths, a unit digit that is not accepted, a target height line
// and a change of station. The bad line costs only its own point and the import still returns 1.
TEST_F(FieldBookTest, LeicaGsi) {
    // The reader's codes come from the settings, so they are written before the import.
    // IsolatedUserFolders keeps them out of the real user's settings.
    WriteKeyLEICA("1", "2", "", "", "");
    ASSERT_EQ(ImportCarnetLeica(doc, Fixture("leica.gsi")), 1);
    EXPECT_TRUE(Told("Unité invalide ligne 2"));
    // The error is told twice, once as a message and once on the pad.
    EXPECT_NE(report.find("Unité invalide ligne 2"), std::string::npos);
    EXPECT_EQ(Sight("A111"), nullptr); // its unit digit is outside the table: nothing of it is filed
    CVisee* a = Sight("A110");         // "0000A110"
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->m_dAz, 123.45678, 1e-9);
    EXPECT_NEAR(a->m_dDz, 100, 1e-9);
    EXPECT_NEAR(a->m_dDsp, 12.345, 1e-12);
    EXPECT_EQ(a->m_nFlags & 0x38, 32u);
    CVisee* b = Sight("B7"); // GSI16: 24-character words
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->m_dAz, 50, 1e-9);
    EXPECT_NEAR(b->m_dDsp, 10, 1e-9);
    EXPECT_DOUBLE_EQ(b->m_dHp, 1.5); // the CodeHp line follows it, before the next point
    ASSERT_NE(Sight("C1"), nullptr);
    EXPECT_DOUBLE_EQ(Sight("C1")->m_dHp, 1.5);
    ASSERT_NE(Station("S2"), nullptr);
    EXPECT_DOUBLE_EQ(Station("S2")->m_dHt, 1.55);
    EXPECT_DOUBLE_EQ(Station("S2")->m_dXst, 0);
    ASSERT_NE(Sight("D1"), nullptr);
    EXPECT_EQ(Sight("D1")->m_strStation, "S2");
    // The height of 1.5 given after B7 stays in force for C1 and also past the change to station
    // S2.
    EXPECT_DOUBLE_EQ(Sight("D1")->m_dHp, 1.5);
    // A110, B7, C1 and D1; the refused A111 is not among them.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 4);
}

// Point and station numbers lose their leading zeros, so 0012 is looked up as 12. A record that is
// too short is told with its line number and skipped, and the records after it are still read.
TEST_F(FieldBookTest, SokkiaShortForm) {
    ASSERT_EQ(ImportCarnetSokkia(doc, Fixture("short.sdr")), 1);
    EXPECT_EQ(doc.m_header.m_strReference, "JOB1");
    ASSERT_NE(Station("1"), nullptr);
    EXPECT_DOUBLE_EQ(Station("1")->m_dYst, 2000); // northing first
    EXPECT_DOUBLE_EQ(Station("1")->m_dXst, 1000);
    EXPECT_DOUBLE_EQ(Station("1")->m_dHt, 1.55);
    CVisee* a = Sight("12"); // 0001 to 0012
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_strStation, "1");
    EXPECT_DOUBLE_EQ(a->m_dDsp, 25.432);
    EXPECT_DOUBLE_EQ(a->m_dAz, 123.4567);
    EXPECT_DOUBLE_EQ(a->m_dHp, 1.7);
    EXPECT_EQ(a->m_strCode, "MUR");
    EXPECT_TRUE(Told("Enregistrement 09 trop court ligne 6"));
    EXPECT_EQ(Sight("13"), nullptr);
    CVisee* b = Sight("14"); // an 11 record: HD 10, dh 0
    ASSERT_NE(b, nullptr);
    // A horizontal distance of 10 with no height difference is a level sight, so the zenith angle
    // is 100 gon and the slope distance is 10 too.
    EXPECT_NEAR(b->m_dDz, 100, 1e-12);
    EXPECT_NEAR(b->m_dDsp, 10, 1e-12);
    CVisee* k = Sight("20");
    ASSERT_NE(k, nullptr);
    // Both low bits set: point 20 comes with coordinates, plan and height, and not as a sight.
    EXPECT_EQ(k->m_nFlags & 3u, 3u);
    EXPECT_DOUBLE_EQ(k->m_dXpt, 1020);
    EXPECT_DOUBLE_EQ(k->m_dYpt, 2010);
}

// With no header to go by, the reader still has to recognise the long form. Names there may
// contain a blank, as in ST 1 and P 7.
TEST_F(FieldBookTest, SokkiaLongFormWithoutHeader) {
    ASSERT_EQ(ImportCarnetSokkia(doc, Fixture("long.sdr")), 1);
    CVisee* v = Sight("P 7");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_strStation, "ST 1");
    EXPECT_DOUBLE_EQ(v->m_dDsp, 25.432);
    EXPECT_DOUBLE_EQ(v->m_dDz, 99.8765);
    EXPECT_EQ(v->m_strCode, "MUR");
}

// A wrong angle unit concerns the whole file, so the import stops and returns 0 with nothing
// filed, where a single bad record would only be skipped.
TEST_F(FieldBookTest, SokkiaInDegreesIsRefused) {
    EXPECT_EQ(ImportCarnetSokkia(doc, Fixture("degrees.sdr")), 0);
    EXPECT_TRUE(Told("Seuls les grades sont pris en compte ligne 1"));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 0);
}

TEST_F(FieldBookTest, Sdr2xExport) {
    auto add = [&](const std::string& name, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        CVisee* kept = nullptr;
        // The document takes the sight over, and the last argument hands back the pointer to the
        // one it keeps, which the export list needs.
        doc.AddVisee(v, -1, 0, &kept);
        return kept;
    };
    std::vector<CVisee*> sights{add("12", 1000, 2000, 100)};
    const std::string path = Fixture("out.imp");
    ASSERT_EQ(ExportSdr2x(doc, path, sights, false), 1);
    std::ifstream in(path);
    std::string header, job, record;
    std::getline(in, header);
    // The second line is read only to get to the third, which holds the point.
    std::getline(in, job);
    std::getline(in, record);
    EXPECT_EQ(header, "00EDSDR2x    V03-017000001-Apr-00 00:00 111111");
    // The name 12 is filled up to four digits, and Y comes before X. Eight characters and three
    // columns of ten make the 38 compared; the remaining 16 are checked by length alone.
    EXPECT_EQ(record.substr(0, 38), "08TV0012  2000.000  1000.000   100.000");
    EXPECT_EQ(record.size(), 54u);

    sights.push_back(add("A12", 1, 2, 3));
    // The first export left a file here. It has to go, or the last check could not show that the
    // refused export writes none.
    std::filesystem::remove(path);
    // The name A12 is not a number and cannot be written in this format. The whole export is
    // refused, including point 12, which would fit.
    EXPECT_EQ(ExportSdr2x(doc, path, sights, false), 0);
    EXPECT_TRUE(Told("Point A12"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FieldBookTest, TopconGts) {
    CStationVavo* station = nullptr;
    CVisee live;
    CVisee* slot = &live;
    XGtsState state;
    // Decodes one record straight into a sight outside the document. The distance field 0000123456
    // has four implied decimals, which makes 12.3456 m.
    EXPECT_EQ(DecodeGtsRecord(doc, " (0000123456m10000000030000000g", station, slot, state, false), 14);
    EXPECT_NEAR(live.m_dDsp, 12.3456, 1e-12);
    EXPECT_NEAR(live.m_dDz, 100, 1e-12);
    EXPECT_NEAR(live.m_dAz, 300, 1e-12);
    EXPECT_EQ(live.m_nFlags & 0x38, 32u);

    ASSERT_EQ(ImportCarnetTopcon(doc, Fixture("topcon.gts")), 1);
    ASSERT_NE(Station("S1"), nullptr);
    EXPECT_DOUBLE_EQ(Station("S1")->m_dHt, 1.5);
    CVisee* a = Sight("P12");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_strCode, "MUR");
    EXPECT_EQ(a->m_strStation, "S1");
    // 0.50 m to the left of a sight at 10 m.
    const double shift = std::atan(0.5 / 10) * 200 / 3.14159265358979323846;
    // The sideways shift turns the direction by about 3.180 gon, from 100 to 96.820, and lengthens
    // the distance from 10 to about 10.012 m.
    EXPECT_NEAR(a->m_dAz, 100 - shift, 1e-9);
    EXPECT_NEAR(a->m_dDsp, std::hypot(10, 0.5), 1e-9);
    EXPECT_TRUE(Told("Vous devez configurer votre appareil en mètres ligne 5"));
    ASSERT_NE(Sight("P13"), nullptr);
    // Only the measurement in the wrong unit is dropped. The point is filed all the same, with its
    // distance left at 0.
    EXPECT_DOUBLE_EQ(Sight("P13")->m_dDsp, 0); // its record was dropped
    CVisee* c = Sight("P14");
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->m_dHp, 1.6);
    EXPECT_NEAR(c->m_dDz, 100, 1e-9);
    EXPECT_NEAR(c->m_dAz, 300, 1e-9);
    EXPECT_EQ(c->m_strAttrib[0], "Cercle à gauche");

    // The target height of one file does not reach the next file's sights.
    ASSERT_EQ(ImportCarnetTopcon(doc, Fixture("later.gts")), 1);
    ASSERT_NE(Sight("P30"), nullptr);
    EXPECT_DOUBLE_EQ(Sight("P30")->m_dHp, 0);
}

// The column layout comes from the settings, so it is written before each import. The same file is
// read twice, with a layout that fits and with one that does not.
TEST_F(FieldBookTest, ZeissRec) {
    WriteKeyZEISS(0, 4, 10, 19, 1, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(ImportCarnetZeiss(doc, Fixture("zeiss.rec")), 1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    CVisee* a = Sight("1"); // two lines of one point fill one sight
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->m_dAz, 50, 1e-12);
    // These are the values that 10 m horizontally and 1 m upward give: 100 - 6.3451 gon and the
    // square root of 101.
    EXPECT_NEAR(a->m_dDz, 93.6549, 5e-5);
    EXPECT_NEAR(a->m_dDsp, 10.0499, 5e-5);
    CVisee* b = Sight("2");
    ASSERT_NE(b, nullptr);
    // 304.8 and 609.6 equal 1000 and 2000 feet at 0.3048 m each.
    EXPECT_NEAR(b->m_dXpt, 304.8, 1e-9);
    EXPECT_NEAR(b->m_dYpt, 609.6, 1e-9);
    EXPECT_DOUBLE_EQ(b->m_dZpt, 100);
    EXPECT_EQ(b->m_nFlags & 3u, 3u);

    // A short line is only told, and the import above has still returned 1. Columns that do not
    // fit, tested next, refuse the file.
    EXPECT_TRUE(Told("Ligne plus courte que la disposition ZEISS (78 colonnes) ligne 1"));

    // Point columns that do not fit: the file is refused, its first line
    // that does not fit named, nothing filed.
    doc.DeleteContents();
    // Cleared together with the document, so that the counts below speak of the second import
    // alone.
    app.messages.clear();
    WriteKeyZEISS(40, 50, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(ImportCarnetZeiss(doc, Fixture("zeiss.rec")), 0);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(
        app.messages[0].find("la ligne 2 ne suit pas la disposition des colonnes ZEISS (les colonnes du "
                             "numéro de point sortent du bloc d'identification)"),
        std::string::npos)
        << app.messages[0];
}

// Two damaged lines are told with their numbers, and the points after them are still read. The
// second half reads the other Nikon format into the same document, where a station S1 already
// exists.
TEST_F(FieldBookTest, Nikon) {
    ASSERT_EQ(ImportCarnetNikon(doc, Fixture("nikon.nik")), 1);
    CVisee* k = Sight("12");
    ASSERT_NE(k, nullptr);
    EXPECT_DOUBLE_EQ(k->m_dXpt, 1000);
    EXPECT_DOUBLE_EQ(k->m_dYpt, 2000);
    EXPECT_DOUBLE_EQ(k->m_dZpt, 100);
    EXPECT_EQ(k->m_strCode, "BORNE");
    EXPECT_EQ(k->m_nFlags & 3u, 3u);
    EXPECT_TRUE(Told("Erreur de format ligne 3"));
    EXPECT_TRUE(Told("Unité invalide ligne 7"));
    CVisee* s = Sight("15");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_strStation, "S1");
    EXPECT_DOUBLE_EQ(s->m_dHp, 1.6);
    EXPECT_DOUBLE_EQ(s->m_dDsp, 20.5);
    EXPECT_EQ(s->m_strCode, "MUR");
    ASSERT_NE(Sight("16"), nullptr);
    EXPECT_DOUBLE_EQ(Sight("16")->m_dHp, 0); // "F1" holds no prism height
    EXPECT_NE(report.find("100% done"), std::string::npos);
    ASSERT_NE(Station("S2"), nullptr);
    EXPECT_DOUBLE_EQ(Station("S2")->m_dHt, 1.62);
    ASSERT_NE(Sight("P20"), nullptr);
    EXPECT_NEAR(Sight("P20")->m_dDsp, 10, 1e-12);

    ASSERT_EQ(ImportCarnetNikonDr2(doc, Fixture("nikon.dr2")), 1);
    EXPECT_DOUBLE_EQ(Station("S1")->m_dHt, 1.5); // the first S1 of the field book
    CVisee* p = Sight("P1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strCode, "MUR");
    EXPECT_DOUBLE_EQ(p->m_dHp, 1.6);
    EXPECT_DOUBLE_EQ(p->m_dDsp, 12.5);
    EXPECT_TRUE(Told("Erreur de format ligne 3"));
}

// The same file as at the end of the test before, now read into an empty document. S1 shows the
// height 1.55 from this file, where the earlier lookup found the S1 already filed with 1.5.
TEST_F(FieldBookTest, NikonDr2Station) {
    ASSERT_EQ(ImportCarnetNikonDr2(doc, Fixture("nikon.dr2")), 1);
    ASSERT_NE(Station("S1"), nullptr);
    EXPECT_DOUBLE_EQ(Station("S1")->m_dHt, 1.55);
    EXPECT_EQ(Sight("P1")->m_strStation, "S1");
}

// This reader changes sights that are already in the document and adds none, so the points must be
// filed first. The code old and height 1 make it visible which values the merge replaced.
TEST_F(FieldBookTest, PsionMerge) {
    for (int point = 12; point <= 16; ++point) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = std::to_string(point);
        v->m_strCode = "old";
        v->m_dHp = 1;
        doc.AddVisee(v, -1);
    }
    app.answer = 7; // No to "Voulez-vous fusionner les hauteurs prismes?"
    ASSERT_EQ(MergeCarnetPsion(doc, Fixture("psion.pst")), 1);
    EXPECT_EQ(app.messages[0], "Voulez-vous fusionner les hauteurs prismes?");
    EXPECT_EQ(Sight("12")->m_strCode, "C12");
    // The answer No leaves the target heights alone while the codes are still replaced.
    EXPECT_DOUBLE_EQ(Sight("12")->m_dHp, 1);
    EXPECT_TRUE(Told("Format de fichier invalide ligne 4"));
    EXPECT_EQ(Sight("15")->m_strCode, "old");
    EXPECT_EQ(Sight("16")->m_strCode, "C16"); // read on past the damaged line
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 5);

    // The answer Yes to the same question: a second merge of the same file now brings the heights
    // in as well.
    app.answer = 6;
    ASSERT_EQ(MergeCarnetPsion(doc, Fixture("psion.pst")), 1);
    EXPECT_DOUBLE_EQ(Sight("14")->m_dHp, 1.8);
}

} // namespace
