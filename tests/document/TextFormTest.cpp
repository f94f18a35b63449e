/*
 * Runs the text form of a site through its reader and writer, using small files made in a
 * temporary folder. ReadWriteText reads when its second argument is 0 and writes when it is 1,
 * returning 1 on success and 0 on failure. A file holds three sections in a fixed order, VISEES,
 * STATIONS and CALCULS, each opened by a ### header and normally closed by @@@. Errors reach the
 * user through the application services, so the tests look at app.messages as well as at the
 * result.
 */
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class TextFormTest : public ::testing::Test {
protected:
    // Binary mode keeps the line ends exactly as given. The stream is a temporary, so the file is
    // flushed and closed before the path is returned for reading.
    std::string Put(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Binary mode again, so that the \r\n pairs written by the document can be checked byte for
    // byte.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    // Declared last, so the document is built after the services and folders and destroyed before
    // them.
    CKestDoc doc;
};

TEST_F(TextFormTest, EmptySectionsReadAsAnEmptySite) {
    // The lines end in a bare \n here, while the writer ends them with \r\n; the reader takes
    // both.
    std::string path = Put("vide.txt", "### VISEES 1\n@@@\n### STATIONS 1\n@@@\n### CALCULS 1\n@@@\n");
    EXPECT_TRUE(doc.OpenSiteFile(path));
    EXPECT_TRUE(doc.m_arrVisees.IsEmpty());
    EXPECT_TRUE(doc.m_arrStations.IsEmpty());
    EXPECT_TRUE(doc.m_arrCalculs.IsEmpty());
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(doc.GetPathName(), path);
}

TEST_F(TextFormTest, SectionsAndErrors) {
    struct Case {
        const char* text;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"### VISEES 1\nthis is not an observation\n@@@\n", 0, "Format de fichier invalide ligne 2"},
        {"entête libre\n### VISEES 1\nS1 P1 0 1 2 3 4 5 1.5 0 1 1 0 10 20 30 CODE\n", 0,
         "Entête des stations invalide"},
        {"rien\n", 0, "Entête des visées invalide"},
        {"### VISEES 1\n@@@\n### STATIONS 1\n@@@\n", 0, "Entête des calculs invalide"},
        {"### VISEES 1\n@@@\n### STATIONS 1\n@@@\n### CALCULS 1\n", 1, ""},
        {"### VISEES 1\n@@@\n### STATIONS 1\nS1 1\n", 0, "Format de fichier invalide ligne 4"},
        {"### VISEES 1\n@@@\n### STATIONS 1\n@@@\n### CALCULS 1\n12\n", 0,
         "Format de fichier invalide ligne 6"},
    };
    for (const Case& c : cases) {
        // A fresh document and an emptied message list for each row, so that one row's records or
        // errors cannot count for the next.
        CKestDoc target;
        app.messages.clear();
        EXPECT_EQ(target.ReadWriteText(Put("cas.txt", c.text), 0), c.result) << c.text;
        if (*c.message) {
            ASSERT_EQ(app.messages.size(), 1u) << c.text;
            EXPECT_EQ(app.messages[0], c.message);
        } else {
            EXPECT_TRUE(app.messages.empty()) << c.text;
        }
    }
}

TEST_F(TextFormTest, RecordsOfEachSection) {
    // The second sighting begins with a blank, which stands for an empty station name; without
    // that blank P2 would be taken as the station. The third stops after its coordinates and has
    // no code.
    std::string path =
        Put("site.txt", "### VISEES 1\n"
                        "S1 P1 0 100.00000 99.50000 12.345 12.340 12.350 1.600 0.00000 1.000 1.000 "
                        "0.000 1000.000 2000.000 300.000 MUR\n"
                        " P2 3 0 0 0 0 0 0 0 1 1 0 5 6 7 ARBRE\n"
                        "S1 P3 0 1 2 3 4 5 1.5 0 1 1 0 10 20 30\n"
                        "@@@\n### STATIONS 1\n"
                        "S1 7 0.00000 1.550 1.000 2.000 3.000 1.000 2.000 3.000\n"
                        "@@@\n### CALCULS 1\n"
                        "-12 3 rayonnement  depuis S1\n@@@\n");
    ASSERT_EQ(doc.ReadWriteText(path, 0), 1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3);
    EXPECT_EQ(doc.m_arrVisees[0]->m_strCode, "MUR");
    EXPECT_DOUBLE_EQ(doc.m_arrVisees[0]->m_dXpt, 1000.0);
    EXPECT_EQ(doc.m_arrVisees[1]->m_strStation, "");
    EXPECT_EQ(doc.m_arrVisees[1]->m_strPoint, "P2");
    EXPECT_EQ(doc.m_arrVisees[2]->m_strCode, ""); // a line without code is accepted
    // The station section's S1 takes the place of the blank the first sighting made.
    ASSERT_EQ(doc.m_arrStations.GetCount(), 1);
    EXPECT_DOUBLE_EQ(doc.m_arrStations[0]->m_dHt, 1.55);
    ASSERT_EQ(doc.m_arrCalculs.GetCount(), 1);
    // The file says -12: the sign is dropped and the type kept is 12.
    EXPECT_EQ(doc.m_arrCalculs[0]->m_nType, 12);
    EXPECT_EQ(doc.m_arrCalculs[0]->m_wFlags, 3);
    // The formula is the rest of the line after the two numbers, with its double space kept, so it
    // is not split into words.
    EXPECT_EQ(doc.m_arrCalculs[0]->m_strFormule, "rayonnement  depuis S1");
}

TEST_F(TextFormTest, WrittenFormReadsBack) {
    doc.OnNewDocument();
    auto v = std::make_unique<CVisee>();
    v->m_strStation = "S1";
    v->m_strPoint = "Pièce";
    v->m_dAz = 123.45678;
    v->m_strCode = "ÉGOUT";
    doc.AddVisee(v, -1);
    auto c = std::make_unique<CCalculVavo>();
    c->m_nType = 4;
    c->m_wFlags = 0;
    c->m_strFormule = "S1 S2 S3";
    doc.m_arrCalculs.Add(std::move(c));
    std::string path = (dir / "export.txt").string();
    ASSERT_EQ(doc.ReadWriteText(path, 1), 1);
    std::string bytes = Slurp(path);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. In the file è is the single byte E8, as in Windows-1252. The literal is cut after \xE8
    // because c and e are hexadecimal digits and would be read as part of the escape.
    EXPECT_EQ(bytes.rfind("### VISEES 1\r\nS1 Pi\xE8"
                          "ce 0  123.45678",
                          0),
              0u)
        << bytes;
    // No station was inserted by hand: the sighting from S1 is enough for a station record to be
    // written.
    EXPECT_NE(bytes.find("\r\n@@@\r\n### STATIONS 1\r\nS1 "), std::string::npos);
    EXPECT_NE(bytes.find("### CALCULS 1\r\n4 0 S1 S2 S3\r\n@@@\r\n"), std::string::npos);

    CKestDoc back;
    ASSERT_TRUE(back.OpenSiteFile(path));
    ASSERT_EQ(back.m_arrVisees.GetCount(), 1);
    EXPECT_EQ(back.m_arrVisees[0]->m_strPoint, "Pièce");
    EXPECT_EQ(back.m_arrVisees[0]->m_strCode, "ÉGOUT");
    EXPECT_NEAR(back.m_arrVisees[0]->m_dAz, 123.45678, 1e-9);
    EXPECT_EQ(back.m_arrCalculs[0]->m_strFormule, "S1 S2 S3");
}

TEST_F(TextFormTest, ReadingGivesBackExactlyTheStationsWritten) {
    doc.OnNewDocument();
    // S2 goes in before S1, while the sightings below name S1 first. An order taken from the
    // sightings would therefore show up as S1, S2.
    for (const char* name : {"S2", "S1"}) {
        doc.InsertNewStation(doc.m_arrStations.GetCount());
        doc.m_arrStations[doc.m_arrStations.GetCount() - 1]->m_strNumSt = name;
    }
    // A value no blank station would have, to tell the written S2 from one made again for its
    // sighting.
    doc.m_arrStations[0]->m_dXst = 1000.5;
    for (const char* station : {"S1", "S2", "S1"}) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = "P";
        doc.AddVisee(v, -1);
    }
    std::string path = (dir / "cycle.txt").string();
    ASSERT_EQ(doc.ReadWriteText(path, 1), 1);
    const std::string first = Slurp(path);
    // Each cycle reads the file and writes it back over itself. Comparing with the first bytes,
    // not with the previous cycle, catches a slow drift as well as a station added at each
    // reading.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        CKestDoc back;
        ASSERT_TRUE(back.OpenSiteFile(path));
        ASSERT_EQ(back.m_arrStations.GetCount(), 2);
        EXPECT_EQ(back.m_arrStations[0]->m_strNumSt, "S2");
        EXPECT_EQ(back.m_arrStations[1]->m_strNumSt, "S1");
        ASSERT_NE(back.FindStationByName("S2"), nullptr);
        EXPECT_EQ(back.FindStationByName("S2")->m_dXst, 1000.5); // the station read, not a blank
        ASSERT_EQ(back.ReadWriteText(path, 1), 1);
        EXPECT_EQ(Slurp(path), first);
    }

    // A station that only a sighting names keeps the blank made for it.
    const size_t start = first.find("\r\n") + 2;
    const std::string sighting = first.substr(start, first.find("\r\n", start) + 2 - start);
    std::string orphan =
        Put("orphan.txt", "### VISEES 1\r\n" + sighting + "@@@\r\n### STATIONS 1\r\n@@@\r\n### CALCULS 1\r\n@@@\r\n");
    CKestDoc alone;
    ASSERT_TRUE(alone.OpenSiteFile(orphan));
    ASSERT_EQ(alone.m_arrStations.GetCount(), 1);
    EXPECT_EQ(alone.m_arrStations[0]->m_strNumSt, "S1");
}

TEST_F(TextFormTest, RecordTooLongIsLeftOutWithAMessage) {
    auto c = std::make_unique<CCalculVavo>();
    // 600 characters do not fit in one record of the text form. The write then returns 0, yet the
    // file is still made, without that record.
    c->m_strFormule = std::string(600, 'x');
    doc.m_arrCalculs.Add(std::move(c));
    std::string path = (dir / "long.txt").string();
    EXPECT_EQ(doc.ReadWriteText(path, 1), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].rfind("Enregistrement trop long pour le format texte", 0), 0u);
    EXPECT_EQ(Slurp(path).find("xxx"), std::string::npos);
    // A failed read leaves no half site behind it.
    std::string broken = Put("casse.txt", "### VISEES 1\nS1 P1 0 1 2 3 4 5 1.5 0 1 1 0 10 20 30 C\nfaux\n");
    CKestDoc target;
    EXPECT_FALSE(target.OpenSiteFile(broken));
    EXPECT_TRUE(target.m_arrVisees.IsEmpty());
    EXPECT_TRUE(target.m_arrStations.IsEmpty());
}

} // namespace
