/*
 * Checks how a site document picks free names and how it keeps its projection planes, projection
 * table and palette. The fixture's helpers fill one document with points, stations and planes,
 * then the tests call the document and compare names, order or bytes. The table-driven test of
 * name runs builds its own document for each case, so taken names do not pass from one case to the
 * next. The plane tests follow the plane index held by observations through a deletion and through
 * a write and read.
 */
#include "document/CKestDoc.h"
#include "document/FreePointNames.h"

#include "FakeAppServices.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "platform/archive/Archive.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// One fixed instant for the statistics clock, so that a time taken from it cannot differ between
// two writes that a test compares byte for byte.
platform::DateTime FixedClock() {
    return platform::DateTime::FromParts(2026, 12, 19, 10, 0, 0);
}

class SiteNamingTest : public ::testing::Test {
protected:
    void SetUp() override { CStatistiqueUser::SetClock(&FixedClock); }
    // The clock is set through a static call and would outlast the fixture, so it is put back to
    // null before another test runs.
    void TearDown() override { CStatistiqueUser::SetClock(nullptr); }
    // Returns a raw pointer taken before AddVisee, which receives the unique_ptr itself; the
    // document keeps the point, so the pointer serves as long as the point stays in it. With
    // angles set, the point counts as a sight for the plane session test.
    CVisee* Point(const std::string& name, double x = 0, double y = 0, bool angles = false) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x;
        v->m_dYpt = y;
        if (angles) {
            v->m_dAz = 12.5;
            v->m_dDz = 99.5;
        }
        CVisee* raw = v.get();
        doc.AddVisee(v, -1);
        return raw;
    }
    void Station(const std::string& name) {
        const std::ptrdiff_t at = doc.m_arrStations.GetCount();
        doc.InsertNewStation(at);
        doc.m_arrStations[at]->m_strNumSt = name;
    }
    // The two points lie 10 apart along x. The third is null, which gives an upright plane: the
    // session test sees p1 raised by 1 in z as the third point. The vector holds unique_ptrs, so
    // the returned pointer survives later additions.
    CProjectionPlane* Plane(const std::string& name, double x) {
        const double p1[3] = {x, 0, 0}, p2[3] = {x + 10, 0, 0};
        doc.m_arrPlanes.push_back(std::make_unique<CProjectionPlane>(p1, p2, nullptr, 0, 0));
        doc.m_arrPlanes.back()->SetName(name);
        return doc.m_arrPlanes.back().get();
    }
    static std::string Write(CKestDoc& d) {
        platform::Archive ar;
        d.Serialize(ar);
        return ar.Bytes();
    }

    // Members are built in this order and destroyed in reverse, so the folders and the application
    // services exist before the document and are still there when it goes.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(SiteNamingTest, StationsReferencesAndBasesCountTheirOwnNames) {
    std::string text;
    doc.GetNextStation(text, false);
    EXPECT_EQ(text, "ST1");
    doc.GetNextGpsStationName(text);
    EXPECT_EQ(text, "GPS1");
    Station("ST1");
    Station("ST7");
    Point("ST12");
    Point("STOP"); // reads as 0
    Point("GPS5"); // a point: the bases count stations only
    // The flag decides whether points count. With false the highest number is that of point ST12,
    // giving ST13; with true only ST1 and ST7 are looked at, giving ST8.
    doc.GetNextStation(text, false);
    EXPECT_EQ(text, "ST13");
    doc.GetNextStation(text, true);
    EXPECT_EQ(text, "ST8");
    doc.GetNextGpsStationName(text);
    EXPECT_EQ(text, "GPS1");
    Station("GPS2");
    doc.GetNextGpsStationName(text);
    EXPECT_EQ(text, "GPS3");

    Point("REF4");
    Station("REF2");
    // References count points and stations together: the highest of REF4 and REF2 is 4, so the
    // next is REF5. Extra observations that are not in the document count too, and a null among
    // them is passed over.
    doc.GetNextReferenceName(text);
    EXPECT_EQ(text, "REF5");
    CVisee extra;
    extra.m_strPoint = "REF9";
    const std::vector<CVisee*> extras{&extra, nullptr};
    doc.GetNextReferenceName(text, &extras);
    EXPECT_EQ(text, "REF10");
    // Case counts: "ref20" is no reference; a number beyond the int range stops at its limit.
    Point("ref20");
    Station("ST99999999999999");
    // The number read stops at 2147483647 and the next is one more, so the sum has to be made in a
    // type wider than a 32-bit int.
    doc.GetNextStation(text, true);
    EXPECT_EQ(text, "ST2147483648");

    // The index goes in as the first place to look, itself included, and comes out as the place
    // found. GPS2 is the third station, hence 2; a search from 3 finds REF2 at 3, and one from 4
    // no longer sees GPS2.
    std::ptrdiff_t index = 0;
    ASSERT_NE(doc.FindStationByPrefix("GPS", index), nullptr);
    EXPECT_EQ(index, 2);
    index = 3;
    EXPECT_EQ(doc.FindStationByPrefix("REF", index)->m_strNumSt, "REF2");
    EXPECT_EQ(index, 3);
    index = 4;
    EXPECT_EQ(doc.FindStationByPrefix("GPS", index), nullptr);
    EXPECT_EQ(doc.GetStation(1)->m_strNumSt, "ST7");
    EXPECT_EQ(doc.GetStation(5), nullptr);
}

TEST_F(SiteNamingTest, AFreeNameSkipsTakenNamesOnlyWhenTheyAreExactlyCandidates) {
    Point("12");
    Station("P15");
    Point("P013"); // never a candidate: candidates have no leading zero
    for (int i = 16; i < 1016; ++i)
        Point("P" + std::to_string(i));
    std::string name = "P12";
    const std::vector<std::string> exclusions{"P13", "P14"};
    // The search starts after P12 and passes P13 and P14 as exclusions, P15 as a station and P16
    // to P1015 as points, so the first free name is P1016.
    doc.GetNextFreePointName(name, true, &exclusions);
    EXPECT_EQ(name, "P1016");
    name = "P12";
    doc.GetNextFreePointName(name, false);
    EXPECT_EQ(name, "P12") << "the name itself is free";
    name = "12";
    doc.GetNextFreePointName(name, true, &exclusions);
    EXPECT_EQ(name, "13") << "the exclusions are exact names";
}

// The free names of a run, each the first after the last that no point,
// station or exclusion holds, from sites whose taken names run right up to
// the furthest a search can go and from names that only look like candidates.
TEST(SiteFreeNames, ARunOfFreeNamesPassesEveryTakenName) {
    // With next false the starting name may itself be the answer; with true the search begins at
    // the following number. The expected names are count long and in rising order.
    struct Case {
        std::vector<std::string> points, stations, exclusions;
        std::string from;
        bool next;
        std::size_t count;
        std::vector<std::string> expected;
    };
    auto run = [](const char* prefix, int first, int last) {
        std::vector<std::string> names;
        for (int i = first; i <= last; ++i)
            names.push_back(prefix + std::to_string(i));
        return names;
    };
    // P100 is the only taken name, so a hundred free names from P1 are P1 to P99 and then P101.
    std::vector<std::string> pastP100 = run("P", 1, 99);
    pastP100.push_back("P101");
    const Case cases[] = {
        {run("P", 1, 63), {}, {}, "P1", false, 1, {"P64"}},
        {run("P", 1, 63), {"P64"}, {}, "P1", false, 1, {"P65"}},
        {run("P", 1, 63), run("P", 64, 200), {}, "P1", false, 1, {"P201"}},
        {run("P", 1, 10), {}, run("P", 11, 200), "P1", false, 1, {"P201"}},
        {{"P100"}, {}, {}, "P1", false, 100, pastP100},
        {run("P", 1, 63), {"P64"}, {"P65"}, "P1", false, 2, {"P66", "P67"}},
        {run("P", 1, 127), {}, {}, "P1", false, 1, {"P128"}},
        {run("P", 2, 129), {}, {}, "P1", true, 1, {"P130"}},
        {run("P", 1, 200), {}, {}, "P150", true, 3, {"P201", "P202", "P203"}},
        {{"P1", "P2", "P4", "P6"}, {}, {}, "P1", false, 3, {"P3", "P5", "P7"}},
        {{"P5", "P07", "P8A", "P 9", "p6", "P+6", "P"}, {}, {}, "P5", true, 3, {"P6", "P7", "P8"}},
        {{"1", "2", "3"}, {"4"}, {"6"}, "2", false, 2, {"5", "7"}},
        {{"P999999999999999999", "P99999999999999999999"},
         {},
         {},
         "P999999999999999998",
         true,
         1,
         {"P1000000000000000000"}},
        {{"ST1", "ST2"}, {"ST3"}, {}, "ST1", false, 1, {"ST4"}},
    };
    for (const Case& c : cases) {
        CKestDoc doc;
        for (const std::string& name : c.points) {
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = name;
            doc.AddVisee(v, -1);
        }
        for (const std::string& name : c.stations) {
            const std::ptrdiff_t at = doc.m_arrStations.GetCount();
            doc.InsertNewStation(at);
            doc.m_arrStations[at]->m_strNumSt = name;
        }
        EXPECT_EQ(NextFreePointNames(doc, c.from, c.next, c.count, &c.exclusions), c.expected)
            << c.from << " on " << c.points.size() << " points";
        // The one-name call is made here without exclusions, so it can be held to the same answer
        // only where the case has none and asks for a single name.
        if (c.count == 1 && c.exclusions.empty()) {
            std::string name = c.from;
            doc.GetNextFreePointName(name, c.next);
            EXPECT_EQ(name, c.expected.front()) << c.from;
        }
    }
}

TEST_F(SiteNamingTest, SortingByXYKeepsTheOrderOfEqualPositions) {
    CVisee* a = Point("A", 2, 1);
    CVisee* b = Point("B", 1, 5);
    CVisee* c = Point("C", 2, 1);
    CVisee* d = Point("D", 1, 2);
    // Order is by x, then y: D (1,2), B (1,5), then A and C, both at (2,1), in the order they were
    // added. The sorted list is separate from the document's own array.
    EXPECT_EQ(doc.SortViseesByXY(), (std::vector<CVisee*>{d, b, a, c}));
    EXPECT_EQ(doc.m_arrVisees[0], a) << "the field book keeps its order";
}

TEST_F(SiteNamingTest, DeletingAPlaneDetachesItsObservationsAndMovesLaterOnesDown) {
    Plane("Façade nord", 0);
    Plane("Façade est", 100);
    Plane("Pignon", 200);
    CVisee* onFirst = Point("1");
    CVisee* onSecond = Point("2");
    CVisee* onThird = Point("3");
    onFirst->m_nNumScu = 0;
    onSecond->m_nNumScu = 1;
    onSecond->m_dDistPlan = 2.5;
    onThird->m_nNumScu = 2;
    onThird->m_dDistPlan = 1.5;
    // The plane about to be deleted is made current, because the deletion must also clear
    // m_pCurPlane; left alone it would point at a destroyed plane.
    doc.SelectPlane(1);
    EXPECT_EQ(doc.GetCurrentPlaneIndex(), 1);

    // The whole name must match: the start shared by two planes deletes neither.
    EXPECT_FALSE(doc.DeletePlaneProjection("Façade"));
    ASSERT_TRUE(doc.DeletePlaneProjection("Façade est"));
    ASSERT_EQ(doc.m_arrPlanes.size(), 2u);
    EXPECT_EQ(onFirst->m_nNumScu, 0);
    EXPECT_EQ(onSecond->m_nNumScu, -1);
    EXPECT_EQ(onSecond->m_dDistPlan, 0.0);
    // Observations name their plane by index, so removing plane 1 turns index 2 into 1, while the
    // distance to the plane stays as it was.
    EXPECT_EQ(onThird->m_nNumScu, 1);
    EXPECT_EQ(onThird->m_dDistPlan, 1.5);
    // The deleted plane was current: no plane is current any more.
    EXPECT_EQ(doc.m_pCurPlane, nullptr);
    EXPECT_EQ(doc.GetCurrentPlaneIndex(), -1);
    doc.SelectPlane(2); // past the end: nothing changes
    EXPECT_EQ(doc.m_pCurPlane, nullptr);
}

TEST_F(SiteNamingTest, APlaneSessionFilesItsProjectionOnlyAfterSightsWithAngles) {
    CProjectionPlane* plane = Plane("Façade", 600000);
    Point("P0");
    doc.SelectPlane(0);
    // Selecting a plane notes how many observations exist, here 1, so P0 comes before the session
    // and is not part of it.
    EXPECT_EQ(plane->m_nFirstVisee, 1);
    doc.ClosePlaneSession();
    EXPECT_EQ(doc.m_pCurPlane, nullptr);
    EXPECT_TRUE(doc.m_arrCalculs.IsEmpty());

    // Sights without angles file nothing either.
    doc.SelectPlane(0);
    Point("A");
    Point("B");
    doc.ClosePlaneSession();
    EXPECT_TRUE(doc.m_arrCalculs.IsEmpty());

    doc.SelectPlane(0);
    Point("C", 0, 0, true);
    Point("D", 0, 0, true);
    doc.ClosePlaneSession();
    ASSERT_EQ(doc.m_arrCalculs.GetCount(), 1);
    const CCalculVavo* c = doc.m_arrCalculs[0];
    EXPECT_EQ(c->m_nType, 10);
    // The formula holds the plane's three points with four decimals, then the first and last
    // sights. P0, A and B stay out of the range.
    EXPECT_EQ(c->m_strFormule, "!(600000.0000,0.0000, 0.0000) (600010.0000,0.0000, 0.0000) "
                               "(600000.0000,0.0000, 1.0000)!C-D!");
    EXPECT_EQ(doc.m_pCurPlane, nullptr);
}

TEST_F(SiteNamingTest, PlanesComeBackWithTheSiteAndACutListRefusesTheFile) {
    doc.OnNewDocument();
    Plane("Façade nord", 600000)->SetOffset(5, -5);
    Plane("Pignon", 600100);
    Point("1", 600003, 4)->m_nNumScu = 1;
    const std::string bytes = Write(doc);

    CKestDoc back;
    {
        platform::Archive ar{std::string(bytes)};
        back.Serialize(ar);
    }
    ASSERT_EQ(back.m_arrPlanes.size(), 2u);
    EXPECT_EQ(back.m_arrPlanes[0]->GetName(), "Façade nord");
    EXPECT_EQ(back.m_arrPlanes[0]->m_dOffsetX, 5);
    EXPECT_EQ(back.m_arrPlanes[1]->m_P1[0], 600100);
    EXPECT_EQ(back.m_arrVisees[0]->m_nNumScu, 1);
    EXPECT_EQ(back.m_pCurPlane, nullptr);
    // WorldToPlane changes its arguments in place, so each plane gets its own copy of the point.
    // The results must be equal to the last bit.
    double x = 600003, y = 4, z = 0, bx = x, by = y, bz = z;
    doc.m_arrPlanes[1]->WorldToPlane(&x, &y, &z);
    back.m_arrPlanes[1]->WorldToPlane(&bx, &by, &bz);
    EXPECT_EQ(std::make_tuple(x, y, z), std::make_tuple(bx, by, bz));
    // Read once, a site writes back what it read.
    const std::string again = Write(back);
    CKestDoc third;
    {
        platform::Archive ar{std::string(again)};
        third.Serialize(ar);
    }
    EXPECT_EQ(Write(third), again);

    const std::size_t at = bytes.find("Pignon");
    ASSERT_NE(at, std::string::npos);
    const std::filesystem::path file = dir.Path() / "Plans.kst";
    // The file stops after "Pig", inside the second plane's name. The read must then leave nothing
    // behind in the target, neither planes nor observations, and tell the user once.
    std::ofstream(file, std::ios::binary) << bytes.substr(0, at + 3);
    CKestDoc target;
    EXPECT_FALSE(target.ReadSiteFile(file.string()));
    EXPECT_TRUE(target.m_arrPlanes.empty());
    EXPECT_TRUE(target.m_arrVisees.IsEmpty());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("Plans.kst ne peut pas être lu"), std::string::npos);
}

TEST_F(SiteNamingTest, TheProjectionTableIsLoadedOnlyFromAFileThatOpens) {
    WriteKeyString(".\\etc\\", dir.Path().string());
    CTableParametresProjection table;
    table.GenerateBuiltin(1);
    const std::size_t builtin = table.m_Systemes.size();
    ASSERT_GT(builtin, 0u);
    // One system fewer than the built-in table makes it visible whether a load replaced the
    // contents: builtin - 1 means untouched, builtin means read from the file.
    table.m_Systemes.pop_back();
    EXPECT_FALSE(CKestDoc::LoadProjectionTable(table)) << "no Gps.cfg: the table stays";
    EXPECT_EQ(table.m_Systemes.size(), builtin - 1);

    CTableParametresProjection written;
    written.GenerateBuiltin(1);
    // With kModeStore, Load writes the table to the file, which the next call then reads.
    ASSERT_TRUE(written.Load(GetGpsConfigFile(), CTableParametresProjection::kModeStore));
    EXPECT_TRUE(CKestDoc::LoadProjectionTable(table));
    EXPECT_EQ(table.m_Systemes.size(), builtin);
}

TEST_F(SiteNamingTest, ThePaletteHoldsTheBasicColoursAroundTheDevicesHues) {
    struct Case {
        int index;
        int red, green, blue, flags;
    } const cases[] = {
        {0, 0, 0, 0, 1},       {1, 255, 255, 0, 1},     {4, 255, 0, 255, 1}, {7, 255, 255, 255, 1},
        {8, 192, 220, 192, 4}, {9, 166, 202, 240, 4},   {10, 255, 0, 0, 4},  {250, 0, 255, 0, 2},
        {252, 0, 0, 255, 2},   {255, 255, 255, 255, 2},
    };
    for (const Case& c : cases) {
        const auto& e = doc.m_palette[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(std::make_tuple(int(e.red), int(e.green), int(e.blue), int(e.flags)),
                  std::make_tuple(c.red, c.green, c.blue, c.flags))
            << c.index;
    }
    // Blocks of ten from one hue: full, then pale, darker as the block goes on.
    for (int i = 10; i < 250; ++i)
        EXPECT_EQ(doc.m_palette[static_cast<std::size_t>(i)].flags, 4) << i;
    std::uint32_t rgb = 0;
    ASSERT_TRUE(doc.GetPaletteColor(10, rgb));
    // The colour is packed with red in the low byte and blue in the third: full red gives
    // 0x0000FF, full blue 0xFF0000.
    EXPECT_EQ(rgb, 0x0000FFu);
    ASSERT_TRUE(doc.GetPaletteColor(252, rgb));
    EXPECT_EQ(rgb, 0xFF0000u);
    EXPECT_FALSE(doc.GetPaletteColor(7, rgb)) << "the basic colours follow the drawing mode";
    EXPECT_FALSE(doc.GetPaletteColor(256, rgb));
}

} // namespace
