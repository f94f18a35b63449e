// Export models in their ".exs" files: what is saved reads back, names that
// are no plain file name and versions the reader does not know are refused,
// and the models of a codification are listed by their file names.
#include "gis/CShapeExportFilter.h"
#include "platform/archive/Archive.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Save and Load both build the path from the base and m_strName, so the reading model must be
// given its name before Load; nothing else tells it which file to open.
TEST(CShapeExportFilter, AModelReadsBackAsSavedAndAnEmptyCodeListStaysEmpty) {
    kst::test::TempDir dir;
    const std::string base = (dir.Path() / "Voirie-").string();
    CShapeExportFilter model;
    model.m_strName = "RESEAUX";
    model.m_arrTables = {"EAU", "Égouts"};
    model.m_arrThemes = {"Réseaux"};
    ASSERT_TRUE(model.Save(base));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Voirie-RESEAUX.exs"));

    CShapeExportFilter back;
    back.m_strName = "RESEAUX";
    // The old entry shows that Load replaces the lists rather than adding to them: no code was
    // saved, so none may be left afterwards.
    back.m_arrCodes = {"left over"};
    ASSERT_EQ(back.Load(base), CShapeExportFilter::LoadResult::Ok);
    EXPECT_EQ(back.m_arrTables, model.m_arrTables);
    EXPECT_EQ(back.m_arrThemes, model.m_arrThemes);
    EXPECT_TRUE(back.m_arrCodes.empty());

    CShapeExportFilter other;
    other.m_strName = "AUTRE";
    EXPECT_EQ(other.Load(base), CShapeExportFilter::LoadResult::Missing);
    EXPECT_EQ(ExportModelLoadMessage(CShapeExportFilter::LoadResult::Missing, "x.exs"),
              "Le fichier modèle x.exs n'existe pas");
    // An empty name has a result of its own and does not pass as Missing, although no
    // "Voirie-.exs" exists in the folder either.
    other.m_strName.clear();
    EXPECT_EQ(other.Load(base), CShapeExportFilter::LoadResult::EmptyName);
}

TEST(CShapeExportFilter, NamesAreFileNamesOnly) {
    // Save must refuse these names itself, without counting on the caller to ask IsValidName
    // first, because the name is joined to the base as it stands and could lead to another folder.
    for (const char* bad : {"../x", "a/b", "a\\b", "C:x", "..", ".", "", "a*", "a\tb"}) {
        EXPECT_FALSE(CShapeExportFilter::IsValidName(bad)) << bad;
        CShapeExportFilter model;
        model.m_strName = bad;
        EXPECT_FALSE(model.Save("/tmp/never-")) << bad;
    }
    EXPECT_TRUE(CShapeExportFilter::IsValidName("Réseaux 2024"));
    EXPECT_EQ(CShapeExportFilter::FileName("/lib/Voirie-", "RESEAUX"), "/lib/Voirie-RESEAUX.exs");
    EXPECT_EQ(ShapeModelPathBase("/lib/Voirie-"), "/lib/Voirie-");
    // The closing slash matters because FileName simply appends the name: from "/conf" and "M" it
    // would make "/confM.exs", next to the folder instead of in it.
    const std::string config = ShapeModelPathBase("");
    ASSERT_FALSE(config.empty());
    EXPECT_EQ(config.back(), '/') << "without a codification the models sit in the configuration folder";
}

TEST(CShapeExportFilter, VersionsOneAndTwoAreReadAndOthersRefused) {
    for (std::uint32_t version : {0u, 1u, 2u, 3u}) {
        platform::Archive out;
        // The archive is built by hand in the order that Read expects: version, name, then three
        // counted lists, of which the first holds the tables. A change of that layout has to be
        // followed here.
        out.WriteU32(version);
        out.WriteString("M");
        out.WriteCount(1);
        out.WriteString("EAU");
        out.WriteCount(0);
        out.WriteCount(0);
        platform::Archive in(out.Bytes());
        CShapeExportFilter model;
        // The entry put in beforehand tells the two outcomes apart: an accepted version replaces
        // it with "EAU", a refused one must leave it alone.
        model.m_arrTables = {"kept"};
        const auto result = model.Read(in);
        if (version == 1 || version == 2) {
            EXPECT_EQ(result, CShapeExportFilter::LoadResult::Ok) << version;
            EXPECT_EQ(model.m_arrTables, std::vector<std::string>{"EAU"});
        } else {
            EXPECT_EQ(result, CShapeExportFilter::LoadResult::BadVersion) << version;
            EXPECT_EQ(model.m_arrTables, std::vector<std::string>{"kept"});
        }
    }
}

TEST(CShapeExportFilter, ATruncatedFileLeavesTheModelAsItWas) {
    kst::test::TempDir dir;
    const std::string base = (dir.Path() / "C-").string();
    CShapeExportFilter model;
    model.m_strName = "M";
    model.m_arrTables = {"EAU", "GAZ"};
    ASSERT_TRUE(model.Save(base));
    const auto file = dir.Path() / "C-M.exs";
    // The cut falls near the end, so reading fails after it has begun well. The tables can still
    // be empty then only if Load fills the model after a complete read.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
    CShapeExportFilter back;
    back.m_strName = "M";
    EXPECT_EQ(back.Load(base), CShapeExportFilter::LoadResult::Unreadable);
    EXPECT_TRUE(back.m_arrTables.empty());
}

TEST(CShapeExportFilter, TheModelsOfACodificationAreListedByName) {
    kst::test::TempDir dir;
    // With the base "Voirie-" two of these five count: "Autre-C" has another prefix, "Voirie-D"
    // another extension, and "Voirie-.exs" leaves no name once prefix and extension are cut.
    for (const char* name : {"Voirie-B.exs", "Voirie-A.exs", "Autre-C.exs", "Voirie-D.txt", "Voirie-.exs"})
        std::ofstream(dir.Path() / name) << "x";
    EXPECT_EQ(FillExportModelList((dir.Path() / "Voirie-").string()), (std::vector<std::string>{"A", "B"}));
    // With the bare folder as base there is no prefix to cut, so all four ".exs" files are listed,
    // "Voirie-.exs" among them.
    const auto all = FillExportModelList(dir.Path().string() + "/");
    EXPECT_EQ(all.size(), 4u);
    // The call returns the models that remain, not those deleted. "../Autre-C" is no valid name
    // and is passed over, while "A" in the same list is still deleted.
    EXPECT_EQ(DeleteExportModels((dir.Path() / "Voirie-").string(), {"A", "../Autre-C"}),
              std::vector<std::string>{"B"});
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Autre-C.exs"));
}

TEST(CShapeFormat, FormatsAreOfferedInOrderWithTheDxfOnlyInDwgMode) {
    const CShapeFormat plain;
    EXPECT_EQ(plain.m_strDriver, "ESRI Shapefile");
    EXPECT_EQ(plain.m_strExtension, ".shp");
    const auto formats = GetShapeFormats(false);
    ASSERT_EQ(formats.size(), 10u);
    // Rows are checked by their position, so a row inserted before these moves them and fails the
    // test even when its content is right.
    EXPECT_EQ(formats[4].m_strOptions, "FORMAT=MIF");
    EXPECT_EQ(formats[9].m_strLabel, "GeoPackage");
    EXPECT_EQ(GetShapeFormats(true).back().m_strDriver, "DxfPCI");
}

} // namespace
