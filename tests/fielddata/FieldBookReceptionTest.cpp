// The end of a reception: the numbered file beside the site, then its reader.
#include "fielddata/FieldBookReception.h"

#include "document/CKestDoc.h"
#include "platform/system/Folders.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The document's path is site.kst in a temporary folder, so a stored reception is expected there
// as "site", a number and an extension chosen by the family code.
class ReceptionTest : public ::testing::Test {
protected:
    void SetUp() override { doc.SetPathName((dir / "site.kst").string()); }
    // Binary mode keeps each CR LF as it is, so the text compares byte for byte with what was
    // received.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

constexpr std::string_view kNumbered = "2=S1\r\n3=1.55\r\n5=12 7=123.4567 8=99.8765 9=25.432\r\n";

TEST_F(ReceptionTest, NextFreeNumberBesideTheSite) {
    // Takes number 1, so the reception must go to site2.aga and leave this file's content alone.
    std::ofstream(dir / "site1.aga") << "older";
    const std::string path = FinishFieldBookReception(doc, kNumbered, 0);
    EXPECT_EQ(path, (dir / "site2.aga").string());
    EXPECT_EQ(Read(path), kNumbered); // stored as received
    EXPECT_EQ(Read(dir / "site1.aga"), "older");
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, "S1");
}

TEST_F(ReceptionTest, FamiliesWithoutReaderAndEmptyReceptions) {
    EXPECT_EQ(FinishFieldBookReception(doc, kNumbered, 11), (dir / "site1.ats").string());
    // Numbers count per extension: site1.ats already exists, yet this family still gets number 1.
    EXPECT_EQ(FinishFieldBookReception(doc, kNumbered, 42), (dir / "site1.brt").string());
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0); // no reader ran
    EXPECT_EQ(FinishFieldBookReception(doc, "", 0), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "site1.aga"));
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(ReceptionTest, UntitledSiteStoresInTheProgramSiteFolder) {
    // Without a path there is no site name to start from, so the file name is the bare number.
    doc.SetPathName("");
    const std::string path = StoreFieldBookReception(doc, kNumbered, 0);
    EXPECT_EQ(std::filesystem::path(path),
              platform::folders::UserData() / "Quorvane" / "Chantiers" / "1.aga");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ReceptionTest, EveryNameTaken) {
    // Fills every number from 1 to 9999 for family 8; one gap would give the reception a name and
    // no message.
    for (int n = 1; n <= 9999; ++n)
        std::ofstream(dir / ("site" + std::to_string(n) + ".pst"));
    EXPECT_EQ(FinishFieldBookReception(doc, kNumbered, 8), "");
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible de créer le fichier carnet");
}

} // namespace

namespace {

TEST_F(ReceptionTest, EffacerKeepsOnlyLaterData) {
    XReceptionCarnet reception(doc, 0);
    EXPECT_TRUE(reception.Append("2=OLD\r\n5=1 7=1 8=100 9=1\r\n"));
    reception.Clear();
    // The cut falls inside the second line, after "3=1.", so the pieces must be joined before they
    // are read.
    EXPECT_TRUE(reception.Append(kNumbered.substr(0, 10)));
    EXPECT_TRUE(reception.Append(kNumbered.substr(10)));
    // The cleared text was 7 + 19 = 26 bytes and kNumbered has 50, so the counter stands at 77
    // although only 50 bytes are stored.
    EXPECT_EQ(reception.SizeCounter(), 1 + 26 + kNumbered.size()); // never counted down
    const std::string path = reception.Finish();
    EXPECT_EQ(Read(path), kNumbered);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, "S1");
}

} // namespace
