// The observations in a user text format: export, import, the merge of
// codes and prism heights, and the stake-out list filled from a file.
#include "fielddata/FieldBookExchange.h"

#include "document/CKestDoc.h"
#include "grids/data/XTextFormat.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/FieldBookTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Each test describes its columns with Columns, writes a file with Put or exports one, and passes
// the same format object to the exchange functions, which find the path, the separators and the
// columns in it.
class AsciiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fields of the program's dictionary these formats name.
        if (!XDico::FindCategory("VISEE")) {
            // Static because the category is given its address and is found again by later tests,
            // after this SetUp has returned. FindCategory keeps the registration to one per
            // process.
            static CVisee sample;
            XDico dico;
            dico.AddCategory("VISEE", &sample);
            dico.AddString("STATION", &CVisee::m_strStation, 256);
            dico.AddString("POINT", &CVisee::m_strPoint, 256);
            dico.AddString("CODE", &CVisee::m_strCode, 256);
            dico.AddDouble("HP", &CVisee::m_dHp);
            dico.AddDouble("XPT", &CVisee::m_dXpt);
        }
        doc.m_appendToPad = [](const std::string&) { return true; };
    }
    // Fills the columns from index 0 and leaves those past the last name as they were, so a format
    // used before is Reset first.
    void Columns(std::initializer_list<const char*> names) {
        int k = 0;
        for (const char* n : names)
            format.m_columns[k++].m_strName = n;
        format.m_nSeparators = format.m_nImportSeparators = XTextFormat::kSemicolon;
        format.m_nTitleLine = 0;
    }
    // Returns the sight looked up by its point name, since AddVisee takes over the pointer. A test
    // has to give each sight its own point name, or another sight could come back.
    CVisee* Sight(const std::string& station, const std::string& point, const std::string& code, double hp) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dHp = hp;
        doc.AddVisee(v, -1);
        return kst::test::SightOf(doc, point);
    }
    std::string Put(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // Binary mode keeps the line ends as given, and the temporary stream closes the file at
        // the end of the statement, before an import opens it.
        std::ofstream(path, std::ios::binary) << text;
        format.m_strDataPath = path;
        return path;
    }

    // Members are destroyed in reverse order, so the document goes before the services, the
    // temporary directory and the user folders it was used with.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    XTextFormat format{"ecn"};
};

TEST_F(AsciiTest, ExportAndImportBack) {
    Columns({"STATION", "POINT", "CODE", "HP"});
    format.m_strDataPath = (dir / "out.txt").string();
    EXPECT_EQ(ExportAsciiObservations(doc, format), 0); // nothing to write
    EXPECT_EQ(app.messages.back(), "Aucune visée dans le carnet!!");
    EXPECT_FALSE(std::filesystem::exists(format.m_strDataPath));

    Sight("S1", "P1", "MUR", 3); // "Standard" writes the dictionary's decimals: none here
    Sight("S1", "P2", "HAIE", 2);
    ASSERT_EQ(ExportAsciiObservations(doc, format), 1);
    // A second, empty document takes the import, so what is found in it can come only from the
    // file.
    CKestDoc back;
    ASSERT_EQ(ImportAsciiObservations(back, format, false, false), 1);
    ASSERT_EQ(back.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(kst::test::SightOf(back, "P2")->m_strCode, "HAIE");
    EXPECT_DOUBLE_EQ(kst::test::SightOf(back, "P1")->m_dHp, 3);
    EXPECT_EQ(kst::test::SightOf(back, "P1")->m_strStation, "S1");
}

TEST_F(AsciiTest, MergeTakesOnlyWhatTheFileGives) {
    // The pointers are kept across the import: a merge changes the sights in place, and the checks
    // below read the same objects.
    CVisee* p1 = Sight("S1", "P1", "MUR", 1.5);
    CVisee* p2 = Sight("S1", "P2", "HAIE", 2);
    CVisee* p3 = Sight("S1", "P3", "BORNE", 1.7);
    Columns({"STATION", "POINT", "CODE"});
    // P3 is not in the file and HP is not in the columns. The heights must stay as they were, and
    // the count of 3 shows that the two lines updated sights instead of adding them.
    Put("codes.txt", "S1;P1;ARBRE\nS1;P2;POTEAU\n");
    ASSERT_EQ(ImportAsciiObservations(doc, format, true, false), 1);
    EXPECT_EQ(p1->m_strCode, "ARBRE");
    EXPECT_EQ(p2->m_strCode, "POTEAU");
    EXPECT_DOUBLE_EQ(p1->m_dHp, 1.5);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 3);

    // A real height of 0 is taken; a missing sight asked about: No keeps
    // what was merged before it.
    format.Reset();
    Columns({"STATION", "POINT", "HP"});
    Put("heights.txt", "S1;P2;0\nS1;P4;3\nS1;P3;9\n");
    // The lines are taken in order: P2 gets its 0, P4 is not in the document and raises the
    // question, and No ends the import with 0. P3 comes after it, so it keeps 1.7 and never sees
    // the 9.
    app.answer = kIdNo;
    EXPECT_EQ(ImportAsciiObservations(doc, format, true, false), 0);
    EXPECT_DOUBLE_EQ(p2->m_dHp, 0);
    EXPECT_DOUBLE_EQ(p3->m_dHp, 1.7);
    EXPECT_EQ(app.messages.back(), "Impossible de synchroniser la visée de S1 sur P4");
    // The second file has no CODE column, so the code merged from the first one survives.
    EXPECT_EQ(p2->m_strCode, "POTEAU");
}

TEST_F(AsciiTest, StakeOutListGetsAUniqueName) {
    // The list already here has the name of the file without its extension, which forces the
    // import to find another one.
    doc.AddListeImplantation(std::make_unique<CListeImplantation>("points"), true);
    Columns({"POINT", "XPT"});
    Put("points.txt", "A;1\nB;2\n");
    ASSERT_EQ(ImportAsciiObservations(doc, format, false, true), 1);
    ASSERT_EQ(doc.m_arrListesImplantation.GetCount(), 2);
    const CListeImplantation* list = doc.m_pCurListeImplantation;
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->m_strName, "points");
    // Searching backwards from position 0 can match only at the start: the new name must begin
    // with "points" and go on differently.
    EXPECT_EQ(list->m_strName.rfind("points", 0), 0u);
    EXPECT_EQ(list->m_arrVisees.size(), 2u);
    EXPECT_FALSE(doc.m_bAux10);
    EXPECT_EQ(ImportAsciiObservations(doc, format, false, false), 1); // no list now
    // The import without a stake-out list must leave the existing list alone, although the same
    // two lines were read again.
    EXPECT_EQ(list->m_arrVisees.size(), 2u);
}

} // namespace
