#include "settings/CodeGenerationSections.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
const std::string kGenerer = ".\\Initialisation\\Generer\\";

std::string Stored(const std::string& name) {
    return kst::test::StoredText(kGenerer + name);
}

struct Generation {
    std::string layer = "?";
    std::int32_t flags = 0, precZ = 0;
    double pointX = 0, pointY = 0, altiX = 0, altiY = 0, seuilZ = 0;
    void Read() { ReadKeyGenerer(layer, flags, pointX, pointY, altiX, altiY, precZ, seuilZ); }
    void Write() const { WriteKeyGenerer(layer, flags, pointX, pointY, altiX, altiY, precZ, seuilZ); }
};
} // namespace

class SectionCodeGenerationTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionCodeGenerationTest, FirstDocumentStoresTheWholeSection) {
    Generation g;
    g.Read();
    EXPECT_EQ(g.layer, "");
    EXPECT_EQ(g.flags, -1);
    EXPECT_EQ(g.pointX, 1.5);
    EXPECT_EQ(g.pointY, 1.5);
    EXPECT_EQ(g.altiX, 1.5);
    EXPECT_EQ(g.altiY, 0.0);
    EXPECT_EQ(g.precZ, 2);
    EXPECT_EQ(g.seuilZ, 0.0);

    std::int32_t flags = 0;
    std::string layer = "?";
    ReadKeyGenererForDocument(flags, layer);
    EXPECT_EQ(flags, -21640);
    EXPECT_EQ(static_cast<std::uint32_t>(flags), 0xFFFFAB78u);
    EXPECT_EQ(layer, "");
    EXPECT_EQ(Stored("Flag"), "-21640");
    EXPECT_EQ(Stored("Plan Exclusion"), "");
    EXPECT_EQ(Stored("PointX"), "1.50");
    EXPECT_EQ(Stored("PointY"), "1.50");
    EXPECT_EQ(Stored("AltiX"), "1.50");
    EXPECT_EQ(Stored("AltiY"), "0.00");
    EXPECT_EQ(Stored("PrecZ"), "2");
    EXPECT_EQ(Stored("SeuilZ"), "0.000");
}

TEST_F(SectionCodeGenerationTest, OnlyMissingOrMinusOneBitsAreReplaced) {
    struct Case {
        const char* stored;
        std::int32_t flags;
    } cases[] = {{"0", 0}, {"-1", -21640}, {"8", 8}, {"abc", 0}};
    for (const auto& c : cases) {
        WriteKeyString(kGenerer + "Flag", c.stored);
        WriteKeyString(kGenerer + "PointX", "3.25");
        std::int32_t flags = 77;
        std::string layer;
        ReadKeyGenererForDocument(flags, layer);
        EXPECT_EQ(flags, c.flags) << c.stored;
        EXPECT_EQ(Stored("PointX"), "3.25") << "the stored offsets are kept";
    }
}

TEST_F(SectionCodeGenerationTest, WriteThenReadAtTheWrittenPrecision) {
    Generation g;
    g.layer = "EXCLU réseau";
    g.flags = 0x10008;
    g.pointX = 2.345;
    g.pointY = -1.004;
    g.altiX = 0.5;
    g.altiY = 1.999;
    g.precZ = 3;
    g.seuilZ = 12.34567;
    g.Write();
    Generation back;
    back.Read();
    EXPECT_EQ(back.layer, g.layer);
    EXPECT_EQ(back.flags, g.flags);
    EXPECT_EQ(back.pointX, 2.35); // "%.2lf"
    EXPECT_EQ(back.pointY, -1.00);
    EXPECT_EQ(back.altiX, 0.5);
    EXPECT_EQ(back.altiY, 2.0);
    EXPECT_EQ(back.precZ, 3);
    EXPECT_EQ(back.seuilZ, 12.346); // "%.3lf"
}

TEST_F(SectionCodeGenerationTest, ThemeOrderAndExtractionCode) {
    std::string theme;
    std::int32_t order = 5;
    ReadKeyCodificationTheme(theme, order);
    EXPECT_EQ(theme, "Tous");
    EXPECT_EQ(order, 0);

    struct Case {
        const char* stored;
        std::int32_t order;
    } cases[] = {{"2.9", 2}, {"-1.5", -1}, {"7", 7}, {"1e30", 2147483647}, {"nan", 0}};
    for (const auto& c : cases) {
        WriteKeyString(".\\Initialisation\\Codification\\Sens", c.stored);
        ReadKeyCodificationTheme(theme, order);
        EXPECT_EQ(order, c.order) << c.stored;
    }

    WriteKeyCodificationTheme("Réseaux", -2);
    ReadKeyCodificationTheme(theme, order);
    EXPECT_EQ(theme, "Réseaux");
    EXPECT_EQ(order, -2);

    std::string code = "x";
    ReadKeyExtraction(code);
    EXPECT_EQ(code, "");
    WriteKeyExtraction("101");
    ReadKeyExtraction(code);
    EXPECT_EQ(code, "101");
}

TEST_F(SectionCodeGenerationTest, MissingThemeIsTheTranslatedAllThemes) {
    kst::test::TempDir dir;
    std::ofstream(dir / kTranslationFileName) << "33395\tAll\n";
    ASSERT_TRUE(LoadTranslationTable(dir / kTranslationFileName));
    std::string theme;
    std::int32_t order = 0;
    ReadKeyCodificationTheme(theme, order);
    UnloadTranslationTable();
    EXPECT_EQ(theme, "All");
}
