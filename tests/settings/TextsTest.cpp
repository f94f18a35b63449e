#include "settings/Texts.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

class TextsTest : public ::testing::Test {
protected:
    void TearDown() override { UnloadTranslationTable(); }
    kst::test::TempDir dir;
};

TEST_F(TextsTest, OwnTableAndUnknownIds) {
    EXPECT_EQ(GetString(54565), "Voulez-vous arrêter le traitement?");
    EXPECT_EQ(GetString(5016), "Rizovovizad");
    EXPECT_EQ(GetString(4000000000u), "");
    std::string dest = "x";
    EXPECT_FALSE(XLoadStringMessage(4000000000u, dest));
    EXPECT_EQ(dest, "");
    EXPECT_TRUE(XLoadStringMessage(54565, dest));
    EXPECT_EQ(dest, "Voulez-vous arrêter le traitement?");
}

TEST_F(TextsTest, TranslationReplacesOnlyWhatItHolds) {
    {
        std::ofstream out(dir / kTranslationFileName);
        out << "# translation\n54565\tStop processing?\n5016\t\nnot-a-line\n";
    }
    ASSERT_TRUE(LoadTranslationTable(dir / kTranslationFileName));
    EXPECT_EQ(GetString(54565), "Stop processing?");
    EXPECT_EQ(GetString(54565, true), "Voulez-vous arrêter le traitement?");
    // An empty translated text falls back to the program's own.
    EXPECT_EQ(GetString(5016), "Rizovovizad");
    EXPECT_FALSE(LoadTranslationTable(dir / "missing.txt"));
    EXPECT_EQ(GetString(54565), "Voulez-vous arrêter le traitement?");
}

TEST_F(TextsTest, TheTwentyFirstLookupReusesTheFirstSlot) {
    const std::string& first = GetString(54565);
    const std::string* firstSlot = &first;
    for (int i = 0; i < 19; ++i) {
        GetString(5016);
        EXPECT_EQ(first, "Voulez-vous arrêter le traitement?") << "overwritten after " << i + 1 << " lookups";
    }
    const std::string& twentyFirst = GetString(5016);
    EXPECT_EQ(&twentyFirst, firstSlot);
    EXPECT_EQ(first, "Rizovovizad");
}

TEST_F(TextsTest, LookupsOnOtherThreadsDoNotDisturbThisOne) {
    const std::string& mine = GetString(54565);
    std::thread worker([] {
        for (int i = 0; i < 100; ++i) GetString(5016);
    });
    worker.join();
    EXPECT_EQ(mine, "Voulez-vous arrêter le traitement?");
}
