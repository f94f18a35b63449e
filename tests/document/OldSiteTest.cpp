#include "OldSiteWriter.h"

#include "FakeAppServices.h"
#include "entities/XTeighaGeneric.h"
#include "platform/archive/ArchiveError.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class OldSiteTest : public ::testing::TestWithParam<int> {
protected:
    OldSiteTest() {
        header.m_strInfo1 = "Lotissement";
        header.m_nPrecision = CHeader::kNormale;
        header.m_nCorrections = 0x4;
        header.m_dConstantePrisme = 0.02;
        header.m_extent[0] = 10; // stored the wrong way round
        header.m_extent[2] = 5;
        header.m_extent[1] = 1;
        header.m_extent[3] = 2;
        sight.m_strStation = "S1";
        sight.m_strPoint = "12";
        sight.m_dAz = 101.5;
        sight.m_dDsp = 25.0;
        sight.m_dDh = 24.9;
        station.m_strNumSt = "S1";
        station.m_dXst = 1000.0;
        layer.m_strName = "Murs";
        layer.m_nColor = 3;
    }
    std::string Fixture(int v) {
        kst::test::OldSite site;
        site.header = header;
        site.visees = {&sight};
        site.stations = {&station};
        site.layers = {&layer};
        site.mapPath = "/plans/fond.dxf";
        return kst::test::WriteSiteAsVersion(site, v);
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CHeader header;
    CVisee sight;
    CStationVavo station;
    XLayer layer;
};

TEST_P(OldSiteTest, ReadsWithTheValuesOfItsVersion) {
    const int v = GetParam();
    CKestDoc doc;
    platform::Archive ar(Fixture(v));
    ASSERT_NO_THROW(doc.Serialize(ar)) << v;
    EXPECT_EQ(ar.Remaining(), 0u) << v;
    EXPECT_EQ(doc.m_header.m_nVersion, 57);
    EXPECT_EQ(doc.m_header.m_nLoadedVersion, v);
    EXPECT_EQ(doc.m_header.m_strInfo1, "Lotissement");
    EXPECT_EQ(doc.m_header.m_nPrecision, CHeader::kNormale);
    EXPECT_DOUBLE_EQ(doc.m_tolerance.Coord, 0.1); // the set of the class read
    EXPECT_EQ(app.options.m_bCodifRepetitive, 1);

    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    const CVisee& read = *doc.m_arrVisees[0];
    EXPECT_EQ(read.m_strPoint, "12");
    EXPECT_DOUBLE_EQ(read.m_dAz, 101.5);
    // Before version 38 the header's prism constant applied to the distances.
    const double add = v < 38 ? 0.02 : 0.0;
    EXPECT_DOUBLE_EQ(read.m_dDsp, 25.0 + add) << v;
    EXPECT_DOUBLE_EQ(read.m_dDh, 24.9 + add) << v;
    EXPECT_DOUBLE_EQ(read.m_dCstePrisme, v < 38 ? 0.02 : 0.0) << v;
    ASSERT_EQ(doc.m_arrStations.GetCount(), 1);
    EXPECT_EQ(doc.m_arrStations[0]->m_strNumSt, "S1");
    EXPECT_EQ(doc.m_arrStations[0]->GetDocument(), &doc);

    // The extent is put in order from version 27 on.
    if (v >= 27) {
        EXPECT_DOUBLE_EQ(doc.m_header.m_extent[0], 5);
        EXPECT_DOUBLE_EQ(doc.m_header.m_extent[2], 10);
    }
    ASSERT_EQ(doc.m_arrLayers.GetCount(), 1);
    EXPECT_EQ(doc.GetCurrentLayer(), doc.m_arrLayers[0]);
    EXPECT_EQ(doc.m_arrLayers[0]->m_nColor, 3);
    EXPECT_EQ(doc.m_arrLayers[0]->m_pDoc, &doc);
    EXPECT_EQ(doc.m_nEchelle, 500);
    EXPECT_EQ(doc.m_nAnonymousBlock, 1); // the stored counter is ignored
    if (v >= 36) {
        ASSERT_NE(doc.m_fondsDePlan.Find(1), nullptr);
        EXPECT_EQ(doc.m_fondsDePlan.Find(1)->m_strPath, "/plans/fond.dxf");
    } else {
        EXPECT_TRUE(doc.m_fondsDePlan.m_arrFonds.IsEmpty());
    }
    if (v >= 20) {
        EXPECT_EQ(doc.m_nSnapType, 0x210);
    }
    // The stored network position names nothing: the default network is made.
    ASSERT_EQ(doc.m_arrReseaux.GetCount(), 1);
    EXPECT_EQ(doc.m_arrReseaux[0]->m_strName, "Brindel");
    ASSERT_NE(doc.m_pCurStatistique, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, OldSiteTest, ::testing::Values(19, 27, 37, 38, 43, 50, 55, 57));

TEST(OldSiteHeaderTest, CodificationSwitchesOfOldFiles) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    for (int v : {10, 11}) {
        kst::test::OldSite site;
        CKestDoc doc;
        platform::Archive ar(kst::test::WriteSiteAsVersion(site, v));
        doc.Serialize(ar);
        EXPECT_EQ(app.options.m_bCodifIndexation, v >= 11 ? 1 : 0) << v;
        EXPECT_EQ(doc.m_header.m_nVersion, 57);
        // Files before version 15 hold no networks.
        EXPECT_TRUE(doc.m_arrReseaux.IsEmpty());
    }
}

} // namespace

// Wrappers of drawing objects write nothing and are never kept: a site whose
// drawing objects hold some reads without them; anything else there is still
// refused.
TEST(OldSiteDrawingObjectsTest, WrappersReadBackAsNothing) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    XLayer layer;
    layer.m_strName = "0";
    XLineType continuous("Continuous");
    XTeighaGeneric first(XEntityExtents{1, 2, 3, 4, 0, 0}), second;
    kst::test::OldSite site;
    site.layers = {&layer};
    site.lineTypes = {&continuous};
    site.drawingObjects = {&first, &second};
    {
        CKestDoc doc;
        platform::Archive ar(kst::test::WriteSiteAsVersion(site, 57));
        ASSERT_NO_THROW(doc.Serialize(ar));
        for (XEntity* e : doc.GetEntityList().Items())
            EXPECT_NE(e->m_nKind, XTeighaGeneric::kKind);
    }
    XLine line(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
    site.drawingObjects = {&first, &line};
    CKestDoc doc;
    platform::Archive ar(kst::test::WriteSiteAsVersion(site, 57));
    EXPECT_THROW(doc.Serialize(ar), platform::ArchiveError);
}

// A lot-contour array holding what is no contour, or projection planes this
// version does not keep: the site is refused as a whole with its message,
// and its file stays as it was.
TEST(OldSiteNotKeptTest, ContoursAndPlanesRefuseTheSiteAndLeaveItsFile) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XLine held(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
    CVisee sight;
    sight.m_strPoint = "12";
    for (int v : {30, 57}) {
        kst::test::OldSite site;
        site.visees = {&sight};
        (v == 30 ? site.lotContours : site.projectionPlanes) = {&held};
        const std::string bytes = kst::test::WriteSiteAsVersion(site, v);
        const std::filesystem::path file = dir / ("Lots" + std::to_string(v) + ".kst");
        std::ofstream(file, std::ios::binary) << bytes;
        app.messages.clear();
        CKestDoc doc;
        EXPECT_FALSE(doc.ReadSiteFile(file.string())) << v;
        ASSERT_EQ(app.messages.size(), 1u) << v;
        EXPECT_EQ(app.messages[0], "Le chantier " + file.string() +
                                       " ne peut pas être lu: il est endommagé ou contient des données que "
                                       "cette version ne sait pas lire.")
            << v;
        EXPECT_TRUE(doc.m_arrVisees.IsEmpty()) << v;
        std::ifstream in(file, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(after, bytes) << v;

        // The same site without them reads.
        site.lotContours.clear();
        site.projectionPlanes.clear();
        std::ofstream(file, std::ios::binary) << kst::test::WriteSiteAsVersion(site, v);
        CKestDoc plain;
        EXPECT_TRUE(plain.ReadSiteFile(file.string())) << v;
        EXPECT_EQ(plain.m_arrVisees.GetCount(), 1) << v;
    }
}
