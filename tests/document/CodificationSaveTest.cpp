// The site's codification file: read whole before it changes anything,
// written through a temporary file with its ".sav", exported as text.
#include "codification/CCodificationFile.h"
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "tests/codification/CodificationFileFixture.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Checks how CKestDoc reads, saves, exports and orders its codification. The fixture starts the
// site with styles, a code and a scale that differ from those in the file on disk, so a test can
// tell whose data it is looking at. Reading comes first in the save tests, since it fills the site
// with what is then written back. Failure tests compare the site or the file with its earlier
// content, and the last two tests build their own code lists.
constexpr auto& Slurp = kst::test::ReadFile;

constexpr auto& Spit = kst::test::WriteFile;

class CodificationSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The site's own style A, soon replaced, and C, kept.
        for (auto [name, colour] : {std::pair{"A", 1}, {"C", 2}}) {
            auto style = std::make_unique<CStyleAttribut>();
            style->m_strName = name;
            style->m_nCouleur = static_cast<std::int16_t>(colour);
            doc.m_arrStylesAttribut.Add(std::move(style));
        }
        // Replaced by the file's codes on a successful read, so its presence shows that the list
        // was left alone.
        doc.m_arrCodes.Add(std::make_unique<CCode>("EN PLACE", CCode::kPoint, &doc));
        // The codification is built under another owner, so the read test can check that the codes
        // it loads belong to the site's document.
        TestCodeDocument writer;
        RichCodification rich(&writer);
        // Style A has colour 1 in the site and 5 in the file, which tells the two apart after a
        // read.
        rich.styles[0]->m_nCouleur = 5;
        Spit(file, WriteCodification(rich.Source(250)));
    }

    // Keeps the list's order, because reading changes the order of the styles as well as their
    // content.
    std::vector<std::string> StyleNames() const {
        std::vector<std::string> names;
        for (const CStyleAttribut* s : doc.m_arrStylesAttribut.Items())
            names.push_back(s->m_strName);
        return names;
    }
    // True while the site still has its starting code, its styles in order and the reference scale
    // 200 that the document begins with. The file carries 250, so a read that got only as far as
    // the scale would show here.
    bool Untouched() const {
        return doc.m_arrCodes.GetCount() == 1 && doc.m_arrCodes[0]->m_strCode == "EN PLACE" &&
               StyleNames() == std::vector<std::string>{"A", "C"} && doc.m_nEchelleReference == 200;
    }

    FakeAppServices app;
    CKestDoc doc;
    kst::test::TempDir tmp;
    // Initialised from tmp, so it has to stay declared after it.
    fs::path file = tmp / "Voirie.cod";
};

TEST_F(CodificationSaveTest, ReadingPutsTheWholeFileInTheSite) {
    ASSERT_TRUE(doc.ReadCodificationFile(file.string()));
    EXPECT_TRUE(app.messages.empty());
    // The file's styles A then B end the list as B, A; A is the file's.
    EXPECT_EQ(StyleNames(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(doc.m_arrStylesAttribut.GetLast()->m_nCouleur, 5);
    ASSERT_EQ(doc.m_arrCodes.GetCount(), 2);
    EXPECT_EQ(doc.m_arrCodes[0]->m_strCode, "ARB");
    EXPECT_EQ(doc.m_arrCodes[0]->GetDocument(), static_cast<XCodeDocument*>(&doc));
    EXPECT_EQ(doc.m_nEchelleReference, 250);
    // Reading the file alone leaves the document's version at 0, whereas the load test expects 37
    // after LoadCodification.
    EXPECT_EQ(doc.m_nCodificationVersion, 0);
    ASSERT_EQ(doc.m_shapeDirectory.m_arrRecords.size(), 1u);
    EXPECT_EQ(doc.m_arrShapeRules.GetCount(), 1);
    // A table the site kept beside the codification's stays after them.
    const std::string table = doc.m_shapeDirectory.m_arrRecords[0]->m_strName;
    doc.m_shapeDirectory.m_arrRecords.push_back(std::make_unique<CShapeRecordDesc>("SITE SEUL"));
    // Reads the same file a second time. The codification's table is replaced, not added again:
    // the list goes from the table and SITE SEUL to the same two, in the same order.
    ASSERT_TRUE(doc.ReadCodificationFile(file.string()));
    ASSERT_EQ(doc.m_shapeDirectory.m_arrRecords.size(), 2u);
    EXPECT_EQ(doc.m_shapeDirectory.m_arrRecords[0]->m_strName, table);
    EXPECT_EQ(doc.m_shapeDirectory.m_arrRecords[1]->m_strName, "SITE SEUL");
    // Still one after two reads, so the global variables are replaced rather than piled up.
    ASSERT_EQ(doc.m_arrVariablesGlobales.size(), 1u);
    EXPECT_EQ(doc.m_arrVariablesGlobales[0]->m_strName, "NUMERO");
}

TEST_F(CodificationSaveTest, WhatCannotBeReadChangesNothing) {
    {
        SCOPED_TRACE("missing file");
        EXPECT_FALSE(doc.ReadCodificationFile((tmp / "Absent.cod").string()));
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], "Impossible d'ouvrir le fichier " + (tmp / "Absent.cod").string());
        EXPECT_TRUE(Untouched());
    }
    const std::string whole = Slurp(file);
    // One value below and one above what is accepted: 38 follows the 37 that the load test finds.
    // Only the first byte is changed, and the message is the same for both.
    for (std::uint16_t version : {0, 38}) {
        SCOPED_TRACE("version " + std::to_string(version));
        std::string bytes = whole;
        bytes[0] = static_cast<char>(version);
        Spit(file, bytes);
        app.messages.clear();
        EXPECT_FALSE(doc.ReadCodificationFile(file.string()));
        EXPECT_EQ(app.messages, std::vector<std::string>{"Fichier codification non reconnu"});
        EXPECT_TRUE(Untouched());
    }
    // Cuts the file at 0, 7, 14 and so on, always short of its full size, so each prefix must
    // fail. The first one is an empty file. One message has to name the file each time, and the
    // site must be unchanged after it.
    for (std::size_t n = 0; n < whole.size(); n += 7) {
        Spit(file, whole.substr(0, n));
        app.messages.clear();
        ASSERT_FALSE(doc.ReadCodificationFile(file.string())) << n;
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_NE(app.messages[0].find(file.string()), std::string::npos) << app.messages[0];
        ASSERT_TRUE(Untouched()) << n;
    }
}

TEST_F(CodificationSaveTest, SavingKeepsThePreviousFileAsItsBackup) {
    ASSERT_TRUE(doc.ReadCodificationFile(file.string()));
    const fs::path sav = tmp / "Voirie.sav";
    doc.m_strCodificationPath = file.string();
    // Asks for the ".sav". The test then follows two saves: after each, the backup holds the bytes
    // the codification file had just before.
    doc.m_header.m_bBackup = 1;
    const std::string first = Slurp(file);
    doc.m_bCodificationModified = true;
    ASSERT_TRUE(doc.SaveCodification(false));
    EXPECT_FALSE(doc.m_bCodificationModified);
    EXPECT_EQ(Slurp(sav), first);
    const std::string second = Slurp(file);
    // Only the first four bytes are compared with the fixture's file; the rest may be written
    // differently.
    EXPECT_EQ(second.substr(0, 4), first.substr(0, 4));

    // A read-only backup is replaced all the same.
    doc.m_arrCodes.GetAt(1)->m_strDescription = "Bordure modifiée";
    // Leaves the backup with read permission alone, so overwriting it in place would be denied to
    // an ordinary user.
    fs::permissions(sav, fs::perms::owner_read);
    ASSERT_TRUE(doc.SaveCodification(false));
    EXPECT_EQ(Slurp(sav), second);
    EXPECT_NE(Slurp(file), second);
    EXPECT_EQ(doc.m_arrCodes[1]->m_nOrdre, 1);

    // The file written reads back as the site holds it.
    CKestDoc other;
    ASSERT_TRUE(other.ReadCodificationFile(file.string()));
    ASSERT_EQ(other.m_arrCodes.GetCount(), 2);
    EXPECT_EQ(other.m_arrCodes[1]->m_strDescription, "Bordure modifiée");
}

TEST_F(CodificationSaveTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(doc.ReadCodificationFile(file.string()));
    doc.m_strCodificationPath = file.string();
    doc.m_bCodificationModified = true;
    const std::string before = Slurp(file);
    // Text that would show in the file if any of this save got through.
    doc.m_arrCodes.GetAt(0)->m_strDescription = "jamais écrit";
    // The codification itself is now read-only. The save must fail with its bytes intact, the
    // modified flag still set, no backup made and no new frame title.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_FALSE(doc.SaveCodification(false));
    EXPECT_EQ(Slurp(file), before);
    EXPECT_TRUE(doc.m_bCodificationModified);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Impossible de créer le fichier " + file.string());
    EXPECT_FALSE(fs::exists(tmp / "Voirie.sav"));
    EXPECT_EQ(app.frameTitles, 0);

    // Saving under another name needs one; a cancel saves nothing.
    EXPECT_FALSE(doc.SaveCodification(true));
    // Called with the extension wanted, so one callback serves both requests below: "cod" gives
    // Autre.cod and "txt" gives Autre.txt.
    doc.m_askCodificationPath = [&](const std::string& ext) -> std::optional<std::string> {
        return (tmp / ("Autre." + ext)).string();
    };
    // Voirie.cod is still read-only, but the target is now another file, so the save succeeds and
    // the site moves to that path.
    ASSERT_TRUE(doc.SaveCodification(true));
    EXPECT_EQ(doc.m_strCodificationPath, (tmp / "Autre.cod").string());
    EXPECT_FALSE(doc.m_bCodificationModified);
    EXPECT_EQ(app.frameTitles, 1) << "the frame names the new codification";
    ASSERT_TRUE(doc.ExportCodificationText());
    EXPECT_TRUE(fs::exists(tmp / "Autre.txt"));
}

TEST_F(CodificationSaveTest, TheTextExportListsPointsThenSymbolsThenAlignments) {
    doc.m_arrCodes.DeleteAll();
    // Added in an order that differs from the expected one, so the export has to group by kind.
    // The macro is there to be left out.
    for (auto [name, kind] : {std::pair{"MUR", CCode::kAlignment},
                              {"ARB", CCode::kSymbol},
                              {"PT", CCode::kPoint},
                              {"MAC", CCode::kMacro}})
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
    const fs::path txt = tmp / "codes.txt";
    ASSERT_TRUE(doc.ExportCodificationText(txt.string()));
    const std::string text = Slurp(txt);
    // The tab ties each match to a whole name followed by a column break, not to letters inside a
    // description.
    const auto pt = text.find("PT\t"), arb = text.find("ARB\t"), mur = text.find("MUR\t");
    ASSERT_NE(pt, std::string::npos);
    EXPECT_LT(pt, arb);
    EXPECT_LT(arb, mur);
    EXPECT_EQ(text.find("MAC\t"), std::string::npos);
}

TEST_F(CodificationSaveTest, SortingByOrderIsStable) {
    doc.m_arrCodes.DeleteAll();
    // A1 and A2 share order 1 with B between them, so only a stable sort is sure to give B, A1,
    // A2, C.
    for (auto [name, order] : {std::pair{"C", 2}, {"A1", 1}, {"B", 0}, {"A2", 1}}) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc))->m_nOrdre = order;
    }
    doc.SortCodesByOrder();
    std::vector<std::string> names;
    for (const CCode* c : doc.m_arrCodes.Items())
        names.push_back(c->m_strCode);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A1", "A2", "C"}));
    // Orders become positions: the sorted list had 0, 1, 1, 2, and C in the last place goes from 2
    // to 3.
    doc.RenumberCodes();
    EXPECT_EQ(doc.m_arrCodes[3]->m_nOrdre, 3);
}

} // namespace
