// The readers on 8-bit files: texts cut in bytes and converted field by
// field, and one damaged line in a file of each format costs only itself.
#include "fielddata/FieldBookExchange.h"
#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookImportCommands.h"
#include "fielddata/FieldBookReaders.h"

#include "document/CKestDoc.h"
#include "settings/FieldTabletSections.h"
#include "settings/InstrumentSections.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/FieldBookTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// One GSI word: index, three unread characters, unit, sign, data, blank.
std::string Gsi(int index, const std::string& data, char unit = '0', bool wide = false) {
    // The data field has 8 digits in the narrow form and 16 in the wide one, so a whole word with
    // its blank takes 16 or 24 bytes. The tests of short words rely on that fixed step from word
    // to word.
    const std::size_t width = wide ? 16 : 8;
    std::string word = (index < 10 ? "0" : "") + std::to_string(index) + "..." + unit + "+";
    // Zeros fill the left side of texts as well as numbers: code FOSS in a wide word becomes
    // twelve zeros and FOSS, and the reader has to strip them again. Data longer than its field is
    // not cut, so it would push the following words out of step.
    word += std::string(width > data.size() ? width - data.size() : 0, '0') + data + " ";
    return word;
}
std::string Gsi16(int index, const std::string& data, char unit = '0') {
    return Gsi(index, data, unit, true);
}
// A text left in its columns, a number right in them.
std::string Left(const std::string& text, std::size_t width) {
    // Pads but does not cut. A text longer than its width moves every later column, so callers
    // must keep within the width unless they want a shifted record.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}
std::string Right(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}
// A REC line of the layout without prefix: identification 8..35 (point at
// 0..4, code at 10..19 of it) and value blocks 36..50, 51..66, 67..78.
std::string Rec(const std::string& point, const std::string& code, const std::string& a,
                const std::string& b = "", const std::string& c = "") {
    // Single blanks at 35, 50 and 66 separate the blocks, so the three value blocks start at 36,
    // 51 and 67. A block left empty still takes its full width, which keeps the next one in its
    // place.
    return Left("REC", 8) + Left(Left(point, 10) + code, 27) + " " + Left(a, 14) + " " + Left(b, 15) + " " +
           Left(c, 11);
}

// Fixture for the tests that go through real files: Write puts the bytes on disk, a reader files
// them in a document, and Sight and Told look at what was filed and what the user was told. The
// settings folders are declared first, so they are in place before SetUp writes the reader
// settings.
class FieldBookFiles : public ::testing::Test {
protected:
    void SetUp() override {
        WriteKeyLEICA("1", "2", "", "", "");
        // Gives the same layout that Rec builds, with the point at 0 to 4 and the code at 10 to
        // 19. A test that changes these keys must put them back before it reads another file made
        // by Rec.
        WriteKeyZEISS(0, 4, 10, 19, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    // Writes lines as raw bytes, each ended by CR LF, and returns the path. With endLast false the
    // last line has no line end, which is how the tests imitate a transfer that broke off. The
    // stream closes on return, so the caller can read the file at once.
    std::string Write(const std::string& name, const std::vector<std::string>& lines, bool endLast = true) {
        const std::string path = (dir / name).string();
        // Binary mode keeps the bytes as given. In text mode Windows would turn the LF of each CR
        // LF into another CR LF pair.
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < lines.size(); ++i)
            out << lines[i] << (i + 1 < lines.size() || endLast ? "\r\n" : "");
        return path;
    }
    // Swaps the report writer for one that accepts the text and drops it. Tests that check the
    // report install their own function instead.
    static CKestDoc& Quiet(CKestDoc& doc) {
        doc.m_appendToPad = [](const std::string&) { return true; };
        return doc;
    }
    static CVisee* Sight(const CKestDoc& doc, const std::string& point) {
        return kst::test::SightOf(doc, point);
    }
    bool Told(const std::string& text) const { return kst::test::Told(app, text); }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
};

TEST(FieldTextTest, CutInBytesThenConverted) {
    // "FOSSÉ" in its columns: the É is one byte there, and alone no UTF-8.
    const std::string line = "12FOSS\xC9  R\xC9"
                             "F\x80";
    // The end column is exclusive: 2 to 9 takes FOSS, the single byte of É and two blanks, which
    // are then trimmed. If the line were converted first, É would take two bytes and everything
    // after it would sit one column further on.
    EXPECT_EQ(ColumnText(line, 2, 9), "FOSSÉ");
    // The range runs past the 13 bytes of the line and simply stops at its end. Byte 0x80 gives
    // the euro sign, which tells Windows-1252 from Latin-1.
    EXPECT_EQ(ColumnText(line, 9, 14), "RÉF€");
    EXPECT_EQ(FieldText("\xC9"), "É");
    // A range that starts beyond the end of the line gives an empty text, not an error, so trimmed
    // lines can be read by columns.
    EXPECT_EQ(ColumnText(line, 40, 50), "");
    double value = 0;
    EXPECT_TRUE(ReadMeasure(" -12.5 ", value));
    EXPECT_DOUBLE_EQ(value, -12.5);
    // The whole field must be one number. A partial parse would turn 12.5x into 12.5, and the last
    // sample shows digits on both sides of a blank, as when a cut runs across two words.
    for (const char* unread : {"", "  ", "12.5x", "1.2.3", "-", "0000095 3"})
        EXPECT_FALSE(ReadMeasure(unread, value)) << unread;
}

// Words are found by their byte position, so an accented byte counted as two would shift what
// follows it. The code therefore stands last, in the middle, before the angles and alone on a
// line, in the wide form and once in the narrow one.
TEST_F(FieldBookFiles, GsiCodesWithAccentsAtEveryWordPosition) {
    CKestDoc doc;
    Quiet(doc);
    const std::string path = Write(
        "accents.gsi",
        {// the code as the line's last word
         "*" + Gsi16(11, "1") + Gsi16(21, "12345678", '2') + Gsi16(22, "10000000", '2') + Gsi16(31, "12345") +
             Gsi16(41, "R\xC9"
                       "F"),
         // the code in the middle, words after it
         "*" + Gsi16(11, "2") +
             Gsi16(41, "\xC9"
                       "CLAIRAGE") +
             Gsi16(21, "22345678", '2') + Gsi16(22, "10000000", '2') + Gsi16(31, "12345"),
         // an accented point name first, the code's last byte an É
         "*" +
             Gsi16(11, "P\xC9"
                       "3") +
             Gsi16(21, "32345678", '2') + Gsi16(41, "FOSS\xC9") + Gsi16(22, "10000000", '2') +
             Gsi16(31, "12345"),
         // the code alone on the line after its point: the first word
         // (directions within the circle: one past 400 gon is damaged)
         "*" + Gsi16(11, "4") + Gsi16(21, "14234567", '2') + Gsi16(22, "10000000", '2'),
         "*" + Gsi16(41, "B\xC2TIMENT"),
         // GSI8 words, a remark word appended to the code
         Gsi(11, "5") + Gsi(21, "15234567", '2') + Gsi(41, "CH\xCANE") + Gsi(22, "10000000", '2') +
             Gsi(31, "12345")});
    ASSERT_EQ(ImportCarnetLeica(doc, path), 1);
    // Six lines give five sights, because the line holding only a code completes point 4 from the
    // line before it.
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 5);
    const std::pair<const char*, const char*> expected[] = {
        {"1", "RÉF"}, {"2", "ÉCLAIRAGE"}, {"PÉ3", "FOSSÉ"}, {"4", "BÂTIMENT"}, {"5", "CHÊNE"}};
    for (const auto& [point, code] : expected) {
        CVisee* v = Sight(doc, point);
        ASSERT_NE(v, nullptr) << point;
        EXPECT_EQ(v->m_strCode, code) << point;
        // The zenith data 10000000 is read in units of 1/100000 gon and gives 100. For points 2, 3
        // and 5 this word stands after the code, so a shift of one byte would show here.
        EXPECT_NEAR(v->m_dDz, 100, 1e-9) << point; // the words after the code are in step
    }
    // The distance data 12345 is in millimetres and gives 12.345 m. It is the last word of its
    // line, so it also proves that all the words before it were stepped over correctly.
    EXPECT_NEAR(Sight(doc, "2")->m_dDsp, 12.345, 1e-12);
    EXPECT_NEAR(Sight(doc, "5")->m_dDsp, 12.345, 1e-12);
    // Mask 0x38 covers the kind of a sight. The tests here expect 8 for angles only, 16 for a
    // distance alone, 32 for both, and 0 where no kind was set.
    EXPECT_EQ(Sight(doc, "5")->m_nFlags & 0x38, 32u);

    // Saved and opened again, the codes are the same.
    const std::string site = (dir / "site.kst").string();
    // The round trip checks that the converted codes survive the site file. An accent stored in
    // one encoding and read back in another would pass the checks above and fail here.
    ASSERT_TRUE(doc.OnSaveDocument(site));
    CKestDoc reopened;
    Quiet(reopened);
    ASSERT_TRUE(reopened.OpenSiteFile(site));
    for (const auto& [point, code] : expected) {
        ASSERT_NE(Sight(reopened, point), nullptr) << point;
        EXPECT_EQ(Sight(reopened, point)->m_strCode, code) << point;
    }
}

// Damage reaches as far as positions can no longer be relied on. A word of the wrong length spoils
// itself and the words after it, a word of the right length with bad data spoils only itself, and
// a last line without its line end is refused entirely.
TEST_F(FieldBookFiles, GsiShortWordsLeaveTheirValuesUnmeasured) {
    CKestDoc doc;
    Quiet(doc);
    const std::string path =
        Write("short.gsi",
              {Gsi(11, "1") + Gsi(21, "12345678", '2') + Gsi(22, "10000000", '2') + Gsi(31, "12345"),
               // a zenith word two digits short: the distance after it is out of step
               Gsi(11, "2") + Gsi(21, "12345678", '2') + "22...2+000095 " + Gsi(31, "12345"),
               // a distance word that is not digits
               Gsi(11, "3") + Gsi(21, "12345678", '2') + Gsi(22, "10000000", '2') + "31...0+0001x345 ",
               Gsi(11, "4") + Gsi(21, "12345678", '2') + Gsi(22, "10000000", '2') + Gsi(31, "12345"),
               // the last line cut in its zenith word
               Gsi(11, "5") + Gsi(21, "12345678", '2') + "22...2+0000"},
              false);
    ASSERT_EQ(ImportCarnetLeica(doc, path), 1);
    CVisee* two = Sight(doc, "2");
    ASSERT_NE(two, nullptr);
    // The direction stands before the short word, so it was still in step and is kept.
    EXPECT_NEAR(two->m_dAz, 123.45678, 1e-9);
    EXPECT_EQ(two->m_dDz, 0); // not 0.095
    EXPECT_EQ(two->m_dDsp, 0);
    // The direction alone makes no angle measure without its zenith, so no kind bit is set
    // although m_dAz holds a value.
    EXPECT_EQ(two->m_nFlags & 0x38, 0u); // neither an angle nor a distance measure
    CVisee* three = Sight(doc, "3");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->m_dDsp, 0);
    // The damaged distance word still has its 16 bytes, so both angles before it count and only
    // the distance is dropped.
    EXPECT_EQ(three->m_nFlags & 0x38, 8u); // angles only
    EXPECT_EQ(Sight(doc, "5"), nullptr);   // refused whole
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 4);
    EXPECT_TRUE(Told("Mot 22 et mots suivants illisible(s), valeur(s) non mesurée(s) ligne 2"));
    EXPECT_TRUE(Told("Mot 31 illisible(s), valeur(s) non mesurée(s) ligne 3"));
    EXPECT_TRUE(Told("Dernière ligne coupée, refusée ligne 5"));
    EXPECT_TRUE(Told("4 visée(s) et 0 station(s) lue(s)"));
    EXPECT_TRUE(Told("3 ligne(s) du fichier " + path + " ignorée(s)"));
}

// Reads accented codes by column first, then shows that a file which does not fit the column
// layout leaves no sights behind, even when its earlier lines did fit.
TEST_F(FieldBookFiles, RecWithAccentedCodesAndAnotherLayout) {
    CKestDoc doc;
    Quiet(doc);
    const std::string path = Write("accents.rec", {Rec("1",
                                                       "R\xC9"
                                                       "F",
                                                       "Hz   50.0000", "HD    10.000"),
                                                   Rec("2", "FOSS\xC9", "Hz   60.0000", "HD    11.000"),
                                                   Rec("3", "B\xC2TIMENT", "Hz   70.0000", "HD    12.000")});
    ASSERT_EQ(ImportCarnetZeiss(doc, path), 1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3);
    EXPECT_EQ(Sight(doc, "1")->m_strCode, "RÉF");
    EXPECT_EQ(Sight(doc, "2")->m_strCode, "FOSSÉ");
    EXPECT_NEAR(Sight(doc, "2")->m_dDsp, 11, 1e-9);
    EXPECT_EQ(Sight(doc, "3")->m_strCode, "BÂTIMENT");

    // With the layout of the settings left at 0, the point number would be
    // the first letter of "P12": the file is refused whole, its line named.
    CKestDoc other;
    Quiet(other);
    // Drops the messages of the first import, because the number of messages is checked below.
    app.messages.clear();
    WriteKeyZEISS(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::string junk =
        Write("other.rec", {Rec("1 MUR", "", "Hz   50.0000"), Rec("P12", "", "Hz   50.0000")});
    EXPECT_EQ(ImportCarnetZeiss(other, junk), 0);
    EXPECT_EQ(other.m_arrVisees.GetCount(), 0);
    EXPECT_EQ(other.m_arrStations.GetCount(), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("la ligne 2 ne suit pas la disposition des colonnes ZEISS"),
              std::string::npos)
        << app.messages[0];
    // The message also has to name the setting to correct, not only the line that failed.
    EXPECT_NE(app.messages[0].find(".\\Initialisation\\ZEISS\\NumeroDe"), std::string::npos);

    // A value block where a key should stand: another layout too.
    WriteKeyZEISS(0, 4, 10, 19, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::string shifted =
        Write("shifted.rec", {Rec("1", "", "Hz   50.0000"), Rec("2", "", " Hz  50.0000")});
    EXPECT_EQ(ImportCarnetZeiss(other, shifted), 0);
    EXPECT_EQ(other.m_arrVisees.GetCount(), 0);
    EXPECT_TRUE(Told("la ligne 2 ne suit pas la disposition des colonnes ZEISS (le bloc de valeurs 1"));
}

TEST_F(FieldBookFiles, XmlJobsInTheirOwnEncoding) {
    // The smallest job that gives one sight. The @ marks the line that job() replaces with the
    // code under test.
    const std::vector<std::string> body = {"<PointRecord ID=\"1\" TimeStamp=\"2024-05-06T07:12:00\">",
                                           "<Name>1</Name>", "<Code>@</Code>", "</PointRecord>"};
    auto job = [&](const std::string& declaration, const std::string& code) {
        std::vector<std::string> lines{declaration};
        for (std::string line : body)
            lines.push_back(line == "<Code>@</Code>" ? "<Code>" + code + "</Code>" : line);
        return lines;
    };
    // The same code is written as two UTF-8 bytes and as one Windows-1252 byte. In the last case
    // no encoding is declared and 0xC9 is followed by a plain <, which cannot be UTF-8, so the
    // reader must fall back to Windows-1252.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {job("<?xml version=\"1.0\"?>", "FOSS\xC3\x89"), "UTF-8 by default"},
        {job("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "FOSS\xC3\x89"), "UTF-8 said"},
        {job("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "FOSS\xC9"), "Windows-1252 said"},
        {job("<?xml version=\"1.0\"?>", "FOSS\xC9"), "not UTF-8 after all"},
    };
    for (const auto& [lines, what] : cases) {
        CKestDoc doc;
        Quiet(doc);
        ASSERT_EQ(ImportCarnetGeotronics(doc, Write("job.jxl", lines)), 1) << what;
        ASSERT_EQ(doc.m_arrVisees.GetCount(), 1) << what;
        EXPECT_EQ(doc.m_arrVisees[0]->m_strCode, "FOSSÉ") << what;
    }
}

// An empty distance and an unreadable value both stay unmeasured, but only the unreadable one is
// damage. The kind bits follow from what is left, and a value that was not read stays 0 without
// counting as a measure.
TEST_F(FieldBookFiles, SdrValuesThatCannotBeReadStayUnmeasured) {
    CKestDoc doc;
    Quiet(doc);
    auto record = [](const std::string& point, const std::string& dsp, const std::string& dz) {
        // Four bytes of record type, then fields of 16: station from 4, point from 20, distance
        // from 36, zenith from 52, direction from 68 and code from 84.
        return "09F1" + Left("ST 1", 16) + Left(point, 16) + Right(dsp, 16) + Right(dz, 16) +
               Right("123.4567", 16) + Left("MUR", 16);
    };
    const std::string path =
        Write("values.sdr", {record("P1", "25.432", "99.8765"), record("P2", "", "99.8765"),
                             record("P3", "25.432", "9x.8765")});
    ASSERT_EQ(ImportCarnetSokkia(doc, path), 1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3);
    EXPECT_EQ(Sight(doc, "P1")->m_nFlags & 0x38, 32u);
    EXPECT_EQ(Sight(doc, "P2")->m_nFlags & 0x38, 8u); // angles only, no distance of 0
    EXPECT_EQ(Sight(doc, "P2")->m_dDsp, 0);
    // The direction of P3 is readable, but with the zenith lost the pair of angles is no measure,
    // so only the distance counts.
    EXPECT_EQ(Sight(doc, "P3")->m_nFlags & 0x38, 16u); // the distance alone
    EXPECT_EQ(Sight(doc, "P3")->m_dDz, 0);
    // An empty distance is a sight of angles only, not a value unread.
    EXPECT_FALSE(Told("Valeur illisible, non mesurée ligne 2"));
    EXPECT_TRUE(Told("Valeur illisible, non mesurée ligne 3"));
}

// One format: a small book of a complete sight and a sight of angles only
// (its distance left empty, or left out where the format allows it).
struct XAnglesOnlyCase {
    const char* format;
    const char* file;
    // All the readers share this signature, which is what lets one test body run every format.
    // They return 1 when the file was read.
    int (*reader)(CKestDoc&, const std::string&);
    std::vector<std::string> lines;
    std::string complete, anglesOnly; // the two sights' points
    // Either 8 or 0, depending on the format. The test expects IsAngleOnly to hold in both cases,
    // so code that needs this answer must ask the method and not test the bit.
    std::uint32_t kindBits;           // the kind bits of the sight of angles only
};

// Builds the table for the test of angles only: P1 or its like has a distance, the second sight
// none. To cover a new format, add a row with one sight of each sort and no damage in it, since
// the test also refuses any complaint.
std::vector<XAnglesOnlyCase> AnglesOnlyCases() {
    // The 2 at column 40 lets the file be read as grades. With a 1 in that place the Sokkia reader
    // refuses the file, as the test of the commands shows.
    const std::string sdrShortHeader = Left("00NMSDR2x V03", 40) + "2111 1";
    const std::string sdrLongHeader = Left("00NMSDR33 V04", 40) + "2111 1";
    // The three value fields are passed in file order because it depends on the type: record 09
    // has distance, zenith, direction, while record 11 starts with the direction and has the
    // distance second.
    auto sdrLong = [](const std::string& type, const std::string& point, const std::string& a,
                      const std::string& b, const std::string& c, const std::string& code) {
        return type + "F1" + Left("ST 1", 16) + Left(point, 16) + Right(a, 16) + Right(b, 16) + Right(c, 16) +
               Left(code, 16);
    };
    // The short form has four digits each for station and point and ten columns for each value.
    // Point 0012 is filed as 12, so the rows look their sights up without the leading zeros.
    auto sdrShort = [](const std::string& point, const std::string& dsp, const std::string& code) {
        return "09F10001" + point + Right(dsp, 10) + Right("99.8765", 10) + Right("123.4567", 10) +
               Left(code, 16);
    };
    const std::string angles = Gsi(21, "12345678", '2') + Gsi(22, "10000000", '2');
    const std::string tab = "\t";
    // Each format has its own way to say there is no distance: blank columns, two commas in a row,
    // 9= or SD with nothing behind it, a blank XML element, no word 31, or -999999 in the Fennock
    // row, which must not be taken for a measured negative distance. In the trimmed SDR row the
    // cut at 84 falls exactly where the code starts (4 + 5 x 16), so the values are whole and the
    // record must not be called too short.
    return {
        {"SDR long",
         "long.sdr",
         ImportCarnetSokkia,
         {sdrLongHeader, sdrLong("09", "P1", "25.432", "99.8765", "123.4567", "MUR"),
          sdrLong("09", "P2", "", "99.8765", "123.4567", "MUR")},
         "P1",
         "P2",
         8},
        {"SDR long, code left out with its blanks",
         "trimmed.sdr",
         ImportCarnetSokkia,
         {sdrLongHeader, sdrLong("09", "P1", "25.432", "99.8765", "123.4567", "MUR"),
          sdrLong("09", "P2", "", "99.8765", "123.4567", "").substr(0, 84)},
         "P1",
         "P2",
         8},
        {"SDR court",
         "short.sdr",
         ImportCarnetSokkia,
         {sdrShortHeader, sdrShort("0012", "25.432", "MUR"), sdrShort("0013", "", "MUR")},
         "12",
         "13",
         8},
        {"SDR distance horizontale",
         "dh.sdr",
         ImportCarnetSokkia,
         {sdrLongHeader, sdrLong("11", "P1", "123.4567", "25.432", "0.125", "MUR"),
          sdrLong("11", "P2", "123.4567", "", "", "MUR")},
         "P1",
         "P2",
         8},
        {"DR2",
         "day.dr2",
         ImportCarnetNikonDr2,
         {"S1 2,1550", "P1 3,MUR,1600,12.5,123.4567,99.8765", "P2 3,MUR,1600,,123.4567,99.8765"},
         "P1",
         "P2",
         0},
        {"NIKON numérotés",
         "numbered.nik",
         ImportCarnetNikon,
         {"1,0,MG,S1,x,1.500,a,b,c", "1,2,MG,P1,MUR,25.432,123.4567,99.8765,1.600,0",
          "1,2,MG,P2,MUR,,123.4567,99.8765,1.600,0"},
         "P1",
         "P2",
         0},
        {"NIKON deux lettres",
         "letters.nik",
         ImportCarnetNikon,
         {"ST,S1,,,,1.500", "SS,P1,1.600,25.432,123.4567,99.8765,x,MUR",
          "SS,P2,1.600,,123.4567,99.8765,x,MUR"},
         "P1",
         "P2",
         0},
        {"NIKON tabulé",
         "tabs.nik",
         ImportCarnetNikon,
         {"1" + tab + "S1" + tab + "1.500",
          "3" + tab + "P1" + tab + "123.4567" + tab + "99.8765" + tab + "25.432" + tab + "1.600" + tab +
              "MUR",
          "2" + tab + "P2" + tab + "123.4567"},
         "P1",
         "P2",
         0},
        {"mots numérotés",
         "words.aga",
         ImportCarnetGeotronics,
         {"2=S1 3=1.55", "5=P1 4=MUR 7=123.4567 8=99.8765 9=25.432", "5=P2 4=MUR 7=123.4567 8=99.8765 9="},
         "P1",
         "P2",
         8},
        {"XML",
         "job.jxl",
         ImportCarnetGeotronics,
         {"<?xml version=\"1.0\"?>", "<JOBFile>", "<PointRecord ID=\"1\" TimeStamp=\"2024-05-06T07:12:00\">",
          "<Name>P1</Name>", "<HorizontalCircle>90</HorizontalCircle>", "<VerticalCircle>90</VerticalCircle>",
          "<EDMDistance>12.345</EDMDistance>", "</PointRecord>",
          "<PointRecord ID=\"2\" TimeStamp=\"2024-05-06T07:13:00\">", "<Name>P2</Name>",
          "<HorizontalCircle>90</HorizontalCircle>", "<VerticalCircle>90</VerticalCircle>",
          "<EDMDistance> </EDMDistance>", "</PointRecord>", "</JOBFile>"},
         "P1",
         "P2",
         8},
        {"GSI",
         "day.gsi",
         ImportCarnetLeica,
         {Gsi(11, "P1") + angles + Gsi(31, "25432"), Gsi(11, "P2") + angles},
         "P1",
         "P2",
         8},
        {"REC",
         "day.rec",
         ImportCarnetZeiss,
         {Rec("1", "MUR", "Hz 123.4567", "V1 99.8765", "SD 25.432"),
          Rec("2", "MUR", "Hz 123.4567", "V1 99.8765", "SD")},
         "1",
         "2",
         0},
        {"TOPCON FS2",
         "day.fs2",
         ImportCarnetTopconFs2,
         {"STN S1,1.500", "SS P1,1.600,MUR", "SD 123.4567,99.8765,25.432", "SS P2,1.600,MUR",
          "SD 123.4567,99.8765,"},
         "P1",
         "P2",
         0},
        {"Fennock",
         "day.geo",
         ImportFennock,
         {"000001 Station S1 1.5000 0.00000 X", "000002 Mesure P1 1.6000 123.45670 99.87650 25.4320 MUR",
          "000003 Mesure P2 1.6000 123.45670 99.87650 -999999 MUR"},
         "P1",
         "P2",
         8},
    };
}

// A sight without a distance is ordinary field work, so each reader must file it, count it and
// raise no complaint about its line. The complete sight beside it guards against a reader that
// marks everything as angles only.
TEST_F(FieldBookFiles, SightsOfAnglesOnlyAreFiledAndCountedAsReadInEveryFormat) {
    for (const XAnglesOnlyCase& c : AnglesOnlyCases()) {
        SCOPED_TRACE(c.format);
        // The fake services are shared by all the rows, so messages left from one format could
        // satisfy or fail the checks of the next.
        app.messages.clear();
        CKestDoc doc;
        Quiet(doc);
        ASSERT_EQ(c.reader(doc, Write(c.file, c.lines)), 1);
        const CVisee* complete = Sight(doc, c.complete);
        const CVisee* angles = Sight(doc, c.anglesOnly);
        ASSERT_NE(complete, nullptr);
        ASSERT_NE(angles, nullptr);
        EXPECT_NE(complete->m_dDsp, 0);
        EXPECT_FALSE(complete->IsAngleOnly());
        EXPECT_TRUE(angles->IsAngleOnly());
        EXPECT_EQ(angles->m_dDsp, 0);
        EXPECT_NE(angles->m_dAz, 0);
        EXPECT_EQ(angles->m_nFlags & 0x38, c.kindBits);
        // With no message at all the text is empty, so the check for the count below fails plainly
        // instead of calling back() on an empty list.
        const std::string last = app.messages.empty() ? "" : app.messages.back();
        // These are the words the readers use for damaged lines. Any of them here would mean that
        // an empty distance was treated as an error.
        for (const char* word : {"ignorée(s)", "Valeur illisible", "Erreur de format", "trop court"})
            EXPECT_EQ(last.find(word), std::string::npos) << last;
        // The closing message must count exactly one such sight per file, which fails if the
        // complete sight is counted as well.
        EXPECT_NE(last.find("dont 1 visée(s) d'angles seuls"), std::string::npos) << last;
    }
}

// One format: a file of good lines, and the same file with one damaged
// line; every good line is filed as without it, the damaged one named.
struct XDamageCase {
    const char* format;
    const char* file;
    int (*reader)(CKestDoc&, const std::string&);
    std::vector<std::string> lines;
    // An index from 0, while the messages count lines from 1: a line put in at 4 is reported as
    // ligne 5. The texts in namedAs depend on this, so moving a damaged line means changing its
    // number there too.
    std::size_t at;           // where the damaged line goes (lines.size(): the cut last line)
    std::string damaged;      // its bytes
    // Left empty when nothing of the damaged line may be filed; the sights of both documents must
    // then match completely. Otherwise this point is left out of the comparison and checked on its
    // own.
    std::string partialPoint; // the point of a sight the damaged line files in part
    std::string namedAs;      // what names it
    std::string accentPoint;  // a sight whose code has an accent ...
    std::string accentCode;   // ... and that code
    // Run on both documents before they read. Only a reader that changes existing sights needs it,
    // and the other rows leave it empty.
    std::function<void(CKestDoc&)> prepare = {};
};

// The PSION reader merges into sights that already exist, so they are put there first. Point 15
// appears only in the damaged line: if that line were merged after all, its code and height would
// differ from those in the good document.
void FillPsionSights(CKestDoc& doc) {
    for (int point = 12; point <= 16; ++point) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = std::to_string(point);
        // A placeholder unlike any code in the file, so a merge that did nothing could not pass
        // the check of the accented code.
        v->m_strCode = "old";
        v->m_dHp = 1;
        doc.AddVisee(v, -1);
    }
}

// Builds one row per format with damage typical of it: a line cut short, a number with a letter in
// it, a word of the wrong length, or a byte that Windows-1252 does not define. The good lines must
// raise no complaint by themselves, because the test reads them first without the damaged one.
std::vector<XDamageCase> DamageCases() {
    const std::string sdrHeader = Left("00NMSDR2x V03", 40) + "2111 1";
    auto sdrShort = [](const std::string& point, const std::string& code) {
        return "09F1" + std::string("0001") + point + Right("25.432", 10) + Right("99.8765", 10) +
               Right("123.4567", 10) + Left(code, 16);
    };
    auto sdrLong = [](const std::string& point, const std::string& code) {
        return "09F1" + Left("ST 1", 16) + Left(point, 16) + Right("25.432", 16) + Right("99.8765", 16) +
               Right("123.4567", 16) + Left(code, 16);
    };
    const std::string tab = "\t";
    // Some damage looks harmless. In the first row 9=25.4 is a valid number, but without a line
    // end it may be the start of 25.432, so the line is refused. In the XML row the bad code comes
    // after a good one in the same record, and point 101 must keep the good one. In the raw GTS
    // row the cut measure follows P13, which has no measure in the good file either, so both
    // documents must still agree.
    return {
        {"mots numérotés",
         "carnet.aga",
         ImportCarnetGeotronics,
         {"2=S1 3=1.55", "5=12 4=FOSS\xC9 7=123.4567 8=99.8765 9=25.432", "5=13 4=MUR 7=100 8=100 9=10",
          "5=14 4=R\xC9"
          "F 7=50 8=100 9=12"},
         4,
         "5=15 4=MUR 7=10 8=100 9=25.4",
         "",
         "Dernière ligne coupée, refusée ligne 5",
         "12",
         "FOSSÉ"},
        {"job XML",
         "job.jxl",
         ImportCarnetGeotronics,
         {"<?xml version=\"1.0\"?>", "<JOBFile>",
          "<StationRecord ID=\"1\" TimeStamp=\"2024-05-06T07:10:00\">", "<StationName>ST9</StationName>",
          "<TheodoliteHeight>1.62</TheodoliteHeight>", "</StationRecord>",
          "<PointRecord ID=\"2\" TimeStamp=\"2024-05-06T07:12:00\">", "<Name>101</Name>",
          "<Code>FOSS\xC9</Code>", "<HorizontalCircle>90</HorizontalCircle>",
          "<VerticalCircle>90</VerticalCircle>", "<EDMDistance>12.345</EDMDistance>", "</PointRecord>",
          "<PointRecord ID=\"3\" TimeStamp=\"2024-05-06T07:13:00\">", "<Name>102</Name>",
          "<EDMDistance>10</EDMDistance>", "</PointRecord>", "</JOBFile>"},
         9,
         "<Code>\x81</Code>",
         "101",
         "Octet 0x81 hors du jeu Windows-1252 ligne 10",
         "101",
         "FOSSÉ"},
        {"GSI8",
         "carnet8.gsi",
         ImportCarnetLeica,
         {Gsi(41, "1") + Gsi(42, "S1") + Gsi(43, "1550"),
          Gsi(11, "A1") + Gsi(21, "12345678", '2') + Gsi(22, "10000000", '2') + Gsi(31, "12345") +
              Gsi(41, "R\xC9"
                      "F"),
          Gsi(11, "A3") + Gsi(21, "22345678", '2') + Gsi(22, "10000000", '2') + Gsi(31, "12345")},
         2,
         Gsi(11, "A2") + Gsi(21, "12345678", '2') + "22...2+0000095 " + Gsi(31, "12345"),
         "A2",
         "Mot 22 et mots suivants illisible(s), valeur(s) non mesurée(s) ligne 3",
         "A1",
         "RÉF"},
        {"GSI16",
         "carnet16.gsi",
         ImportCarnetLeica,
         {"*" + Gsi16(41, "1") + Gsi16(42, "S1") + Gsi16(43, "1550"),
          "*" + Gsi16(11, "B1") +
              Gsi16(41, "\xC9"
                        "CLAIRAGE") +
              Gsi16(21, "12345678", '2') + Gsi16(22, "10000000", '2') + Gsi16(31, "12345"),
          "*" + Gsi16(11, "B2") + Gsi16(21, "12345678", '2') + Gsi16(22, "10000000", '2') +
              Gsi16(31, "12345")},
         3,
         "*" + Gsi16(11, "B3") + Gsi16(21, "12345678", '2') + "22.322+00000000100",
         "",
         "Dernière ligne coupée, refusée ligne 4",
         "B1",
         "ÉCLAIRAGE"},
        {"SDR court",
         "short.sdr",
         ImportCarnetSokkia,
         {sdrHeader,
          "02TP0001" + Right("2000.000", 10) + Right("1000.000", 10) + Right("100.000", 10) +
              Right("1.550", 10) + Left("", 16),
          sdrShort("0012", "FOSS\xC9"), sdrShort("0014", "MUR")},
         3,
         "09F100010013" + Right("25.432", 10),
         "",
         "Enregistrement 09 trop court ligne 4",
         "12",
         "FOSSÉ"},
        {"SDR long",
         "long.sdr",
         ImportCarnetSokkia,
         {sdrLong("P 7", "CH\xCANE"), sdrLong("P 8", "MUR")},
         1,
         sdrLong("P 9", "M\x81R"),
         "",
         "Octet 0x81 hors du jeu Windows-1252 ligne 2",
         "P 7",
         "CHÊNE"},
        {"GTS brut",
         "raw.gts",
         ImportCarnetTopcon,
         {Left("_'S1_)1.500", 40), "_+P12 FOSS\xC9", "_ (0000100000m10000000010000000g", "_+P13 MUR",
          "_+P14 HAIE", "_ (0000200000m10000000030000000g"},
         4,
         "_ (00001000",
         "",
         "Enregistrement incomplet ligne 5",
         "P12",
         "FOSSÉ"},
        {"GTS colonnes",
         "columns.gts",
         ImportCarnetTopcon,
         {"GTS", "", "", "", Left("     1     2", 37),
          "S1 S2 10.000 50.0000 100.0000 1.500 1.600 FOSS\xC9 1050",
          "0 P5 12.000 60.0000 100.0000 1.500 HAIE"},
         6,
         "0 P6 12.000 60.0000",
         "",
         "Erreur de format ligne 7",
         "S2",
         "FOSSÉ"},
        {"REC",
         "carnet.rec",
         ImportCarnetZeiss,
         {Rec("1",
              "R\xC9"
              "F",
              "Hz   50.0000", "HD    10.000"),
          Rec("2", "MUR", "Hz   60.0000", "HD    11.000")},
         1,
         Rec("9", "MUR", "Hz   abc", "HD    10.000"),
         "9",
         "Valeur illisible, non mesurée ligne 2",
         "1",
         "RÉF"},
        {"Nikon numéroté",
         "numbered.nik",
         ImportCarnetNikon,
         {"0,0,MG,S1,,1.5,,,", "2,2,MG,P1,FOSS\xC9,20.5,100.1,99.9,1.6,",
          "2,2,MG,P3,MUR,21.5,101.1,99.9,1.6,"},
         2,
         "2,2,MG,P2,MUR,20.5",
         "",
         "Erreur de format ligne 3",
         "P1",
         "FOSSÉ"},
        {"Nikon deux lettres",
         "letters.nik",
         ImportCarnetNikon,
         {"ST,S1,,,,1.5", "SS,14,1.6,20.5,100.1,99.9,,CH\xCANE", "SS,16,1.6,22.5,102.1,99.9,,MUR"},
         2,
         "SS,15,1.6,20.5,1OO.1,99.9,,MUR",
         "15",
         "Valeur illisible, non mesurée ligne 3",
         "14",
         "CHÊNE"},
        {"Nikon tabulé",
         "tabs.nik",
         ImportCarnetNikon,
         {"1" + tab + "S2" + tab + "1.62",
          "3" + tab + "P20" + tab + "10.0" + tab + "100.0" + tab + "10.0" + tab + "1.3" + tab + "B\xC2TIMENT",
          "3" + tab + "P22" + tab + "12.0" + tab + "100.0" + tab + "10.0" + tab + "1.3" + tab + "HAIE"},
         2,
         "3" + tab + "P21" + tab + "11.0" + tab + "100.0" + tab + "10.0" + tab + "1.3" + tab + "\x9D",
         "",
         "Octet 0x9D hors du jeu Windows-1252 ligne 3",
         "P20",
         "BÂTIMENT"},
        {"DR2",
         "carnet.dr2",
         ImportCarnetNikonDr2,
         {"S1 2,1550", "P1 3,FOSS\xC9,1600,12.5,100,99", "P3 3,MUR,1600,13.5,100,99"},
         2,
         "P2 3,MUR,1600",
         "",
         "Erreur de format ligne 3",
         "P1",
         "FOSSÉ"},
        {"PSION",
         "merge.pst",
         MergeCarnetPsion,
         {"S1|12|1.6|R\xC9"
          "F",
          "S1|13|1.7|C13", "S1|14|1.8|C14"},
         3,
         "S1|15|1.9|C1",
         "",
         "Dernière ligne coupée, refusée ligne 4",
         "12",
         "RÉF",
         FillPsionSights},
    };
}

// Compares with exact equality, not a tolerance: both documents got these numbers from the same
// text through the same reader, so any difference is an effect of the damaged line. A difference
// in count leaves this helper early, before the loop could index past the shorter list.
void ExpectSameStations(const CKestDoc& a, const CKestDoc& b) {
    ASSERT_EQ(a.m_arrStations.GetCount(), b.m_arrStations.GetCount());
    for (std::ptrdiff_t i = 0; i < a.m_arrStations.GetCount(); ++i) {
        const CStationVavo& s = *a.m_arrStations[i];
        const CStationVavo& t = *b.m_arrStations[i];
        EXPECT_EQ(s.m_strNumSt, t.m_strNumSt);
        EXPECT_EQ(s.m_dHt, t.m_dHt) << s.m_strNumSt;
        EXPECT_EQ(s.m_dXst, t.m_dXst) << s.m_strNumSt;
        EXPECT_EQ(s.m_dYst, t.m_dYst) << s.m_strNumSt;
        EXPECT_EQ(s.m_dZst, t.m_dZst) << s.m_strNumSt;
    }
}

// An empty name leaves nothing out. The order of the document is kept, so two results can be
// compared index by index. The pointers still belong to the document and hold only as long as it
// does.
std::vector<const CVisee*> SightsBut(const CKestDoc& doc, const std::string& point) {
    std::vector<const CVisee*> out;
    for (const CVisee* v : doc.m_arrVisees.Items())
        if (point.empty() || v->m_strPoint != point) out.push_back(v);
    return out;
}

// Reads each book twice, without and with its damaged line, and compares the two documents. This
// catches harm that a look at the bad line alone would miss, such as a following sight that picks
// up a wrong station, code or height.
TEST_F(FieldBookFiles, OneDamagedLineCostsOnlyItselfInEveryFormat) {
    for (const XDamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.format);
        app.messages.clear();
        CKestDoc good, damaged;
        Quiet(good);
        Quiet(damaged);
        std::string report;
        // Keeps the report text so that it can be checked as well as the message: the damaged line
        // has to be named in both.
        damaged.m_appendToPad = [&](const std::string& text) {
            report += text;
            return true;
        };
        if (c.prepare) {
            c.prepare(good);
            c.prepare(damaged);
        }
        app.answer = 6; // Yes: the PSION heights are merged
        // The prefix keeps this file apart from the damaged one, which is written under the plain
        // name in the same folder.
        ASSERT_EQ(c.reader(good, Write(std::string("good-") + c.file, c.lines)), 1);
        // Has to be checked before the second import, since the messages are not cleared in
        // between and the damaged file is bound to add this very word.
        EXPECT_FALSE(Told("ignorée(s)")) << (app.messages.empty() ? "" : app.messages.back());

        std::vector<std::string> lines = c.lines;
        // A damaged line placed after the last good one stands for a broken transfer, so the file
        // is also written without its final line end. Anywhere else the line keeps its line end
        // and only its content is at fault.
        const bool cut = c.at == lines.size();
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(c.at), c.damaged);
        ASSERT_EQ(c.reader(damaged, Write(c.file, lines, !cut)), 1);

        ExpectSameStations(good, damaged);
        const auto a = SightsBut(good, c.partialPoint), b = SightsBut(damaged, c.partialPoint);
        // Stops the test here if a sight was lost or added, since the loop below uses one index
        // for both lists.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i]->m_strPoint);
            EXPECT_EQ(a[i]->m_strStation, b[i]->m_strStation);
            EXPECT_EQ(a[i]->m_strPoint, b[i]->m_strPoint);
            EXPECT_EQ(a[i]->m_strCode, b[i]->m_strCode);
            EXPECT_EQ(a[i]->m_nFlags, b[i]->m_nFlags);
            EXPECT_EQ(a[i]->m_dAz, b[i]->m_dAz);
            EXPECT_EQ(a[i]->m_dDz, b[i]->m_dDz);
            EXPECT_EQ(a[i]->m_dDsp, b[i]->m_dDsp);
            EXPECT_EQ(a[i]->m_dHp, b[i]->m_dHp);
            EXPECT_EQ(a[i]->m_dXpt, b[i]->m_dXpt);
            EXPECT_EQ(a[i]->m_dYpt, b[i]->m_dYpt);
        }
        EXPECT_TRUE(Told(c.namedAs)) << (app.messages.empty() ? "" : app.messages.back());
        // Exactly one line may be counted. A larger number would mean that the damage spread to
        // the lines after it.
        EXPECT_TRUE(Told("1 ligne(s) du fichier")) << (app.messages.empty() ? "" : app.messages.back());
        EXPECT_NE(report.find(c.namedAs), std::string::npos) << report;
        if (!c.partialPoint.empty()) {
            // What it files of the damaged line holds no 0 for a value not read.
            const CVisee* p = Sight(damaged, c.partialPoint);
            ASSERT_NE(p, nullptr);
            // These kind bits claim a measured zenith, so a 0 beside them would be a failed
            // reading passed off as a measure. If neither bit is set, a 0 is allowed.
            if (p->m_nFlags & (CVisee::kAnglesOnly | CVisee::kWithDistance)) {
                EXPECT_NE(p->m_dDz, 0);
            }
            // The same rule for the distance, with the bits that claim one.
            if (p->m_nFlags & (CVisee::kDecoderState | CVisee::kWithDistance)) {
                EXPECT_NE(p->m_dDsp, 0);
            }
        }
        if (!c.accentPoint.empty()) {
            const CVisee* v = Sight(damaged, c.accentPoint);
            ASSERT_NE(v, nullptr);
            // The accent stands in a good part of the file, so this shows that a bad byte or a cut
            // elsewhere did not change how the other texts are converted.
            EXPECT_EQ(v->m_strCode, c.accentCode);
        }
    }
}

// Runs the whole command, not only a reader: the import, the check after it and the report must
// end in a single message. The document is not made quiet here, because the message has to name
// its report file.
TEST_F(FieldBookFiles, TheCommandsLastMessageTellsTheImport) {
    CKestDoc doc;
    doc.m_szReportFile = (dir / "site.res").string();
    const XFieldBookImportCommand& leica = *FindFieldBookImportCommand("Format LEICA...");
    const std::string path = Write(
        "day.gsi", {Gsi(41, "1") + Gsi(42, "S1") + Gsi(43, "1550"),
                    Gsi(11, "A1") + Gsi(21, "12345678", '2') + Gsi(22, "10000000", '2') + Gsi(31, "12345"),
                    Gsi(11, "A2") + Gsi(21, "12345678", '9') + Gsi(22, "10000000", '2')});
    // The function passed in takes the place of the file dialog and simply returns the path.
    ASSERT_EQ(RunFieldBookImport(doc, leica, [&](const XFieldBookImportCommand&) { return path; }), 1);
    ASSERT_EQ(app.messages.size(), 1u); // one closing message, the check's word in it
    const std::string& last = app.messages[0];
    EXPECT_NE(last.find("1 visée(s) et 1 station(s) lue(s)"), std::string::npos) << last;
    EXPECT_NE(last.find("Unité invalide ligne 3"), std::string::npos) << last;
    EXPECT_NE(last.find("Détails dans le fichier résultat " + doc.m_szReportFile), std::string::npos) << last;
    EXPECT_NE(last.find("Carnet vérifié avec succès"), std::string::npos) << last;

    // A file refused whole says why, and the check does not vouch for it.
    app.messages.clear();
    // Only the digit at column 40 differs from the headers that are accepted: 1 in place of 2,
    // which the reader refuses because only grades are supported.
    const std::string degrees = Write("degrees.sdr", {Left("00NMSDR2x V03", 40) + "1111 1"});
    const XFieldBookImportCommand& sokkia = *FindFieldBookImportCommand("Format SOKKIA...");
    EXPECT_EQ(RunFieldBookImport(doc, sokkia, [&](const XFieldBookImportCommand&) { return degrees; }), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("Seuls les grades sont pris en compte ligne 1"), std::string::npos);
    // The document still holds the sight and the station of the first import, so a check run now
    // could well succeed. Its success message must not appear after a file that was refused.
    EXPECT_FALSE(Told("Carnet vérifié avec succès"));
}

// Covers values that parse as numbers but cannot be measures, and records whose fields slipped.
// Text checks alone would let both through, so the readers must also look at ranges and at the
// position of the fields.
TEST_F(FieldBookFiles, ShiftedRecordsAndAbsurdValuesAreNamedAndNotFiledAsMeasured) {
    // Each damaged line between two good sights; each named with its line,
    // none of its values filed as a measure, the good sights as they read.
    auto sdr = [](const std::string& point, const std::string& dsp, const std::string& dz,
                  const std::string& az) {
        return "09F1" + Left("ST 1", 16) + Left(point, 16) + Right(dsp, 16) +
               (dz.empty() ? "" : Right(dz, 16)) + Right(az, 16) + Left("MUR", 16);
    };
    struct Line {
        std::string text;
        const char* point;
        const char* named;   // empty for a good line
        // The expected bits under mask 0x38. For a named line the bits tell what survives: 8 keeps
        // the angles, 16 keeps the distance.
        std::uint32_t kinds; // of the sight filed; none filed when named and 0
    };
    struct Book {
        const char* file;
        int (*reader)(CKestDoc&, const std::string&);
        std::vector<Line> lines;
    };
    // In the shifted record P2 the direction 123.4567 stands in the zenith field, where it is
    // within range, so no range check would stop it and the slip itself must be noticed. A zenith
    // of 0.0000 is refused as well as 500.0000. One bad angle takes the other with it: P6 has a
    // good zenith, yet only its distance is kept. Unlike an empty 9=, an empty 8= beside a
    // distance counts as unreadable.
    const std::vector<Book> books = {
        {"day.sdr",
         ImportCarnetSokkia,
         {{sdr("P1", "25.432", "99.8765", "123.4567"), "P1", "", 32},
          // The zenith field lost: the angle read in its place, the code in the angle's.
          {"09F1" + Left("ST 1", 16) + Left("P2", 16) + Right("25.432", 16) + Right("123.4567", 16) +
               Left("12", 16),
           "P2", "Enregistrement 09 décalé (un champ manque ou déborde), non mesuré ligne 2", 0},
          {sdr("P3", "-25.432", "99.8765", "123.4567"), "P3",
           "Distance négative -25.432 m, non mesurée ligne 3", 8},
          {sdr("P4", "25.432", "500.0000", "123.4567"), "P4",
           "Angle zénithal 500.0000 gon hors de 0-400 gon, non mesuré ligne 4", 16},
          {sdr("P5", "25.432", "0.0000", "123.4567"), "P5",
           "Angle zénithal 0.0000 gon hors de 0-400 gon, non mesuré ligne 5", 16},
          {sdr("P6", "25.432", "99.8765", "412.5000"), "P6",
           "Direction 412.5000 gon hors de 0-400 gon, non mesurée ligne 6", 16},
          {sdr("P7", "12.000", "101.0000", "200.0000"), "P7", "", 32}}},
        {"day.aga",
         ImportCarnetGeotronics,
         {{"2=ST1", "", "", 0},
          {"5=P1 7=123.4567 8=99.8765 9=25.432", "P1", "", 32},
          {"5=P2 7=123.4567 8= 9=25.432", "P2", "Valeur illisible 8=, non mesurée ligne 3", 16},
          {"5=P3 7=123.4567 8=99.8765 9=-25.432", "P3", "Distance négative -25.432 m, non mesurée ligne 4",
           8},
          {"5=P4 7=123.4567 8=500.0000 9=25.432", "P4",
           "Angle zénithal 500.0000 gon hors de 0-400 gon, non mesuré ligne 5", 16},
          {"5=P5 7=200.0000 8=101.0000 9=12.000", "P5", "", 32}}},
    };
    for (const Book& book : books) {
        SCOPED_TRACE(book.file);
        app.messages.clear();
        CKestDoc doc;
        std::string report;
        doc.m_appendToPad = [&](const std::string& text) {
            report += text;
            return true;
        };
        std::vector<std::string> lines;
        for (const Line& l : book.lines)
            lines.push_back(l.text);
        ASSERT_EQ(book.reader(doc, Write(book.file, lines)), 1);
        std::size_t named = 0;
        for (const Line& l : book.lines) {
            if (*l.point == 0) continue;
            SCOPED_TRACE(l.point);
            if (*l.named) {
                ++named;
                EXPECT_NE(report.find(l.named), std::string::npos) << report;
            }
            const CVisee* v = Sight(doc, l.point);
            // Named and without kind bits means that no value could be matched to its field. Not
            // even the point is filed, unlike the lines that lose one value.
            if (*l.named && l.kinds == 0) {
                EXPECT_EQ(v, nullptr) << "a shifted record is not filed";
                continue;
            }
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->m_nFlags & 0x38, l.kinds);
            // 0x30 joins the two kinds that have a distance, 16 and 32. For the others the refused
            // distance must not be left in the sight, not even with its sign.
            if (!(l.kinds & 0x30)) EXPECT_EQ(v->m_dDsp, 0.0);
            // 0x28 joins the two kinds that have angles, 8 and 32. With 16 both angles must be 0,
            // including the one that was read without trouble.
            if (!(l.kinds & 0x28)) {
                EXPECT_EQ(v->m_dDz, 0.0);
                EXPECT_EQ(v->m_dAz, 0.0);
            }
            if (l.kinds == 32) EXPECT_GT(v->m_dDsp, 0.0);
        }
        // The count must equal the named lines of the table, 5 in the first book and 3 in the
        // second, so a good line reported by mistake would fail here.
        EXPECT_TRUE(Told(std::to_string(named) + " ligne(s) du fichier"))
            << (app.messages.empty() ? "" : app.messages.back());
    }
}

} // namespace
