// Levels named after V2+ or V3, in drawings and cell libraries, and the
// level applied to an element with the parts of its cell or chain.
#include "LorvexFixture.h"

#include "checker/lorvex/NiveauxLorvex.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DrawingError.h"
#include "tests/common/TempDir.h"
#include "tests/common/FileHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace lorvex_test;

namespace {

// The level must already exist in the drawing, as its record is read without a test for null.
std::string NameOf(DgnDatabase& db, std::uint32_t number) {
    return db.Open<DgLevelTableRecord>(db.LevelByNumber(number))->m_name;
}

// An element refers to its level by id. It is turned back into the number so that tests can
// compare it with the numbers they drew with.
std::uint32_t LevelOf(DgnDatabase& db, DgElementId id) {
    return db.LevelNumber(db.Open<DgGraphicsElement>(id)->LevelId());
}

constexpr auto& Bytes = kst::test::ReadFile;

} // namespace

TEST(LorvexLevelNaming, EachVersionNamesTheLevelsItKnows) {
    Drawing d;
    d.db->AddLevel(46, "quarante-six");
    // Level 58 tells the versions apart: the V2+ pass leaves its name alone, and the V3 pass
    // replaces it.
    d.db->AddLevel(58, "libre");
    CVerificateurFondDePlan().RenommerNiveauxV2Plus(*d.db);
    EXPECT_EQ(NameOf(*d.db, 1), "Cart+habillage");
    EXPECT_EQ(NameOf(*d.db, 46), "46");
    EXPECT_EQ(NameOf(*d.db, 58), "libre");
    RenommerNiveauxDessinV3(*d.db);
    EXPECT_EQ(NameOf(*d.db, 1), "Limites et Hydro");
    EXPECT_EQ(NameOf(*d.db, 46), "46");
    EXPECT_EQ(NameOf(*d.db, 58), "Péservé_4");
    // A V2+ pass over a V3 drawing does not undo level 58, so the drawing may now carry names of
    // both versions. That is why the V3 pass is repeated before the V3 check below.
    RenommerNiveauxDessinV2Plus(*d.db);
    EXPECT_EQ(NameOf(*d.db, 58), "Péservé_4");

    // Renamed after V3, the drawing passes the V3 level-name check.
    RenommerNiveauxDessinV3(*d.db);
    RecordingHost host;
    host.db = d.db.get();
    CVerificateurFondDePlan(&host).VerifierNomsNiveauxV3();
    EXPECT_EQ(host.report, "");
}

TEST(LorvexLevelNaming, ALevelGoesToTheComponentsOfCellsAndChains) {
    Drawing d;
    // Level 5 is made beforehand because applying a level does not create it: level 99, which
    // nothing here adds, is refused below.
    d.Level(5);
    const DgElementId outer = d.Cell("ARBRE", Scaled(2, 2), {{6, 4}});
    const DgElementId line = d.db->Open<DgCellHeader2d>(outer)->Components().front();
    // The nested cell gets its own level, 7, and its line another, 8, so that each change or lack
    // of change can be told apart.
    auto nested = d.Make<DgCellHeader2d>({7, 1});
    const DgElementId inner = d.db->AddComponent(outer, std::move(nested));
    const DgElementId innerLine = d.Line({8, 2}, 0, inner);
    // Read before any change, so the later comparison does not depend on the level the fixture
    // gives to a cell header.
    const std::uint32_t outerLevel = LevelOf(*d.db, outer);

    EXPECT_FALSE(ApplyDgnLevelToElement(*d.db, outer, 99));
    // A refused level must leave the parts untouched, hence the line still on 6.
    EXPECT_EQ(LevelOf(*d.db, line), 6u);
    // The level reaches the lines at both depths, 6 and 8 becoming 5, but the two cell headers
    // keep their own levels.
    ASSERT_TRUE(ApplyDgnLevelToElement(*d.db, outer, 5));
    EXPECT_EQ(LevelOf(*d.db, line), 5u);
    EXPECT_EQ(LevelOf(*d.db, innerLine), 5u);
    EXPECT_EQ(LevelOf(*d.db, outer), outerLevel);
    EXPECT_EQ(LevelOf(*d.db, inner), 7u);

    // A chain whose parts are not all graphic is left as it was.
    const DgElementId chain = d.db->AddElement(d.Model(), d.Make<DgComplexShape>({2}));
    // The line comes before the opaque part in the chain. If parts were changed one by one until
    // the opaque one was met, this line would already be on 5, so finding it on 3 shows that a
    // refusal changes nothing.
    const DgElementId part = d.Line({3}, 0, chain);
    d.db->AddComponent(chain, std::make_unique<DgOpaqueElement>(std::vector<std::uint8_t>{0x00, 0x05}));
    EXPECT_FALSE(ApplyDgnLevelToElement(*d.db, chain, 5));
    EXPECT_EQ(LevelOf(*d.db, part), 3u);
    // The same level is accepted for a line outside any chain, so the refusal above comes from the
    // chain's contents and not from level 5.
    const DgElementId plain = d.Line({3});
    EXPECT_TRUE(ApplyDgnLevelToElement(*d.db, plain, 5));
    EXPECT_EQ(LevelOf(*d.db, plain), 5u);
}

TEST(LorvexLevelNaming, ACellLibraryIsWrittenBesideItselfWithV3Names) {
    struct Case {
        const char* chosen;
        const char* written;
    };
    // With an extension, "new" goes in front of it; without one, ".cel" is added. Only the last
    // dot of the file name counts: the dot in folder a.b is no extension, and v3.lib.cel becomes
    // v3.libnew.cel.
    const Case cases[] = {
        {"/x/lib.cel", "/x/libnew.cel"},
        {"/x/a.b/cellules", "/x/a.b/cellules.cel"},
        {"cellules", "cellules.cel"},
        {"/x/v3.lib.cel", "/x/v3.libnew.cel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NomBibliothequeRenommee(c.chosen).string(), c.written) << c.chosen;

    kst::test::TempDir dir;
    std::filesystem::create_directories(dir / "a.b");
    // A name without extension in a folder with a dot, so the written file also proves the naming
    // rule on a real path.
    const std::filesystem::path chosen = dir / "a.b" / "cellules";
    {
        Drawing library;
        library.db->AddLevel(3, "routes");
        library.Cell("FARBRE", Scaled(1, 1), {{3, 0}});
        DgnWriter::Write(*library.db, chosen);
    }
    // The bytes are kept to show that the chosen library itself is not rewritten.
    const std::string before = Bytes(chosen);
    EXPECT_EQ(RenommerNiveauxBibliothequeV3(chosen), dir / "a.b" / "cellules.cel");
    EXPECT_EQ(Bytes(chosen), before);
    const auto written = DgnReader::Read(dir / "a.b" / "cellules.cel");
    EXPECT_EQ(NameOf(*written, 3), "Routes");
    EXPECT_EQ(NameOf(*written, 1), "Limites et Hydro");
    // The cell counts as one element of the model; its line is a component and is not listed
    // beside it.
    EXPECT_EQ(written->ModelElements(written->DefaultModelId()).size(), 1u);

    EXPECT_THROW(RenommerNiveauxBibliothequeV3(dir / "absent.cel"), DrawingError);
    // A library that cannot be read must not leave an output behind under the name it would have
    // received.
    EXPECT_FALSE(std::filesystem::exists(dir / "absentnew.cel"));
}

#include "checker/lorvex/CadreCase.h"

TEST(LorvexSheetFrame, TheFrameGoesToTheSheetOfTheViewCentre) {
    struct Case {
        double x, y, fx, fy;
    };
    // Sheets are 140 wide and 100 high, and the point is the left end of the sheet's top edge. The
    // expected values follow division truncated toward zero: 150/140 gives column 1, so x = 140,
    // and 250/100 gives row 2, so y = 300. For -10 the column is 0 and not -1, so x stays 0, while
    // -150 gives column -1 and x = -140.
    const Case cases[] = {
        {150, 50, 140, 100}, {139.9, 99.9, 0, 100}, {10, 250, 0, 300},
        {-10, 50, 0, 100},   {10, -50, 0, 100},     {-150, -150, -140, 0},
    };
    for (const Case& c : cases) {
        const Point3d p = PointInsertionCase({c.x, c.y, 7});
        EXPECT_DOUBLE_EQ(p.x(), c.fx) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(p.y(), c.fy) << c.x << " " << c.y;
        // The height of the view centre, 7 here, is dropped.
        EXPECT_EQ(p.z(), 0);
    }
}
