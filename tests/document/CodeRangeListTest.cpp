// The list of codes a code print names.
#include "FakeAppServices.h"

#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

class CodeRangeList : public ::testing::Test {
protected:
    CodeRangeList() {
        for (const char* name : {"MUR", "ECL1", "ECL2", "ECL9", "ARB", "ECL10"})
            doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc));
    }
    std::string Names(const std::string& text, int expected = 1) {
        std::vector<CCode*> list;
        EXPECT_EQ(doc.ParseCodeRangeList(text, list), expected) << text;
        std::string out;
        for (CCode* c : list)
            out += (out.empty() ? "" : " ") + c->m_strCode;
        return out;
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

} // namespace

TEST_F(CodeRangeList, RangesAndNamesInCodificationOrder) {
    EXPECT_EQ(Names("ECL1-ECL9 MUR"), "ECL1 ECL2 ECL9 MUR");
    EXPECT_EQ(Names("  ecl2   arb "), "ECL2 ARB"); // blanks count once, any case
    EXPECT_EQ(Names("-ECL1"), "MUR ECL1");
    EXPECT_EQ(Names("ARB-"), "ARB ECL10");
    EXPECT_EQ(Names("ECL9-ECL1"), ""); // backwards: nothing
    EXPECT_EQ(Names(""), "");
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(CodeRangeList, AnUnknownNameIsToldAndFails) {
    EXPECT_EQ(Names("MUR ECL", 0), "MUR"); // "ECL" is not "ECL1": lengths differ
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Aucun code trouvé sur ECL");
    app.messages.clear();
    Names("MUR-XYZ", 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Aucun code trouvé sur XYZ");
}
