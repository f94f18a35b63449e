#include "settings/ExportSections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

namespace {
const std::string kInit = ".\\Initialisation\\";
}

class SectionExportTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionExportTest, EmptyTreeDefaultsAndKeptNames) {
    std::string folder = "x";
    std::uint8_t invoicing = 0;
    ReadKeyExportDevis(folder, invoicing);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(invoicing, 1);

    std::string title = "x", description = "x";
    std::int32_t x = 0, y = 0, size = 0;
    std::uint32_t colour = 0;
    ReadKeyCamera(title, x, y, size, colour);
    ReadKeyDMPC(description);
    EXPECT_EQ(title + description, "");
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(colour, 16777215u);

    std::string attributes = "Cadastre", multimedia = "Photos", filter = "[Code] = 1", sort = "Numero";
    ReadKeyExportAttributsFormat(attributes);
    ReadKeyExportMultimediaFormat(multimedia);
    ReadKeyFiltresParDefaut("Points", filter);
    ReadKeyTrisParDefaut("Points", sort);
    EXPECT_EQ(attributes, "Cadastre");
    EXPECT_EQ(multimedia, "Photos");
    EXPECT_EQ(filter, "[Code] = 1");
    EXPECT_EQ(sort, "Numero");

    WriteKeyExportAttributsFormat("Réseaux");
    WriteKeyExportMultimediaFormat("");
    ReadKeyExportAttributsFormat(attributes);
    ReadKeyExportMultimediaFormat(multimedia);
    EXPECT_EQ(attributes, "Réseaux");
    EXPECT_EQ(multimedia, "");
}

TEST_F(SectionExportTest, QuoteTargetIsSetOnlyByALeadingOne) {
    struct Case {
        const char* stored;
        std::uint8_t read;
    } cases[] = {{"10", 1}, {"1", 1}, {"0", 0}, {"yes", 0}, {"", 0}, {" 1", 0}};
    for (const auto& c : cases) {
        WriteKeyString(kInit + "ExportDevis\\Ostrelan", c.stored);
        std::string folder;
        std::uint8_t invoicing = 7;
        ReadKeyExportDevis(folder, invoicing);
        EXPECT_EQ(invoicing, c.read) << '"' << c.stored << '"';
    }
    WriteKeyExportDevis("/home/géomètre/devis", 0);
    EXPECT_EQ(kst::test::StoredText(kInit + "ExportDevis\\Ostrelan"), "0");
    std::string folder;
    std::uint8_t invoicing = 1;
    ReadKeyExportDevis(folder, invoicing);
    EXPECT_EQ(folder, "/home/géomètre/devis");
    EXPECT_EQ(invoicing, 0);
    WriteKeyExportDevis(folder, 5);
    EXPECT_EQ(kst::test::StoredText(kInit + "ExportDevis\\Ostrelan"), "1");
}

TEST_F(SectionExportTest, CameraAndDescriptionRoundTrip) {
    WriteKeyCamera("Chantier 12", 10, 30, 14, 0x0000FF);
    WriteKeyDMPC("Cabinet de géomètres");
    EXPECT_EQ(kst::test::StoredText(kInit + "Camera\\CouleurTexte"), "255");
    std::string title, description;
    std::int32_t x = 0, y = 0, size = 0;
    std::uint32_t colour = 0;
    ReadKeyCamera(title, x, y, size, colour);
    ReadKeyDMPC(description);
    EXPECT_EQ(title, "Chantier 12");
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(size, 14);
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(description, "Cabinet de géomètres");
}

TEST_F(SectionExportTest, FiltersAndSortsPerTable) {
    WriteKeyFiltresParDefaut("Distance (m)", "[Distance] > 10");
    WriteKeyTrisParDefaut("Distance (m)", "[Distance] DESC");
    EXPECT_EQ(kst::test::StoredText(kInit + "Gestion\\FiltresParDefaut\\Distance _m_"), "[Distance] > 10");
    std::string filter, sort;
    ReadKeyFiltresParDefaut("Distance (m)", filter);
    ReadKeyTrisParDefaut("Distance (m)", sort);
    EXPECT_EQ(filter, "[Distance] > 10");
    EXPECT_EQ(sort, "[Distance] DESC");
    ReadKeyFiltresParDefaut("Points", filter); // another table has none
    EXPECT_EQ(filter, "[Distance] > 10");

    // Filters are read through 1,024 characters, the other texts through 256.
    const std::string fits(1023, 'f'), tooLong(1024, 'f');
    WriteKeyFiltresParDefaut("Points", fits);
    ReadKeyFiltresParDefaut("Points", filter);
    EXPECT_EQ(filter, fits);
    WriteKeyFiltresParDefaut("Points", tooLong);
    filter = "courant";
    ReadKeyFiltresParDefaut("Points", filter);
    EXPECT_EQ(filter, "courant");
    WriteKeyTrisParDefaut("Points", tooLong);
    sort = "courant";
    ReadKeyTrisParDefaut("Points", sort);
    EXPECT_EQ(sort, "courant");
}
