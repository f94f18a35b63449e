/*
 * Checks the ordered lists of observations to stake out and the legs that join stations to sighted
 * places. The fixture's helpers file observations and stations in a document, which then owns
 * them, and return plain pointers for the tests to adjust. Lists refer to observations of the
 * document in an order of their own, which has to survive saving and reading. Legs are derived by
 * RebuildPolygonalSegments from the stations and observations as they stand at that moment, so a
 * test changes its data first and rebuilds afterwards.
 */
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "platform/archive/ArchiveError.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

class StakeOutLegsTest : public ::testing::Test {
protected:
    CVisee* Add(CKestDoc& d, const std::string& station, const std::string& point, double az = 0,
                double dsp = 0, double x = 0, double y = 0) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dAz = az;
        // Set only together with a distance, so a call with names alone files a point without any
        // measurement.
        v->m_dDz = dsp ? 100 : 0;
        v->m_dDsp = dsp;
        v->m_dXpt = x;
        v->m_dYpt = y;
        // v is handed over to the document, so the address to work with comes back through the
        // last parameter.
        CVisee* kept = nullptr;
        d.AddVisee(v, -1, 0, &kept);
        return kept;
    }
    // Stations count as known in plan unless the caller says otherwise, so that legs can start and
    // end at them.
    CStationVavo* Station(const std::string& name, double x, double y,
                          std::uint16_t flags = CStationVavo::kKnownXY) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        s->m_nFlags = flags;
        CStationVavo* raw = s.get();
        doc.AddStation(s, -1, false);
        return raw;
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(StakeOutLegsTest, ListsReopenInOrderAndRemovalLeavesEveryList) {
    CVisee* a = Add(doc, "", "1");
    CVisee* b = Add(doc, "", "2");
    CVisee* c = Add(doc, "", "3");
    auto list = std::make_unique<CListeImplantation>("Borne");
    // Filed as 1, 2, 3 but listed as 3, 1, 2: an order taken from the document's array instead of
    // the list would show after reading.
    list->AddVisee(c);
    list->AddVisee(a);
    list->AddVisee(b);
    doc.AddListeImplantation(std::move(list), false);
    const std::string path = (dir.Path() / "site.kst").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));

    CKestDoc back;
    ASSERT_TRUE(back.ReadSiteFile(path));
    ASSERT_EQ(back.m_arrListesImplantation.GetCount(), 1);
    const CListeImplantation& read = *back.m_arrListesImplantation[0];
    EXPECT_EQ(read.m_strName, "Borne");
    ASSERT_EQ(read.m_arrVisees.size(), 3u);
    EXPECT_EQ(read.m_arrVisees[0]->m_strPoint, "3");
    EXPECT_EQ(read.m_arrVisees[1]->m_strPoint, "1");
    EXPECT_EQ(read.m_arrVisees[2]->m_strPoint, "2");

    // The member flag belongs to the current list. It comes on when the list is made current and
    // goes off when the observation is removed or no list is current any more.
    doc.SetCurListeImplantation(doc.m_arrListesImplantation[0]);
    EXPECT_TRUE(a->m_nFlags & CVisee::kStakeOutMember);
    // Index 0 is a, the second entry of the list. The caller gets the observation back and can
    // still read its flags, while the list shrinks from three to two and keeps no pointer to it.
    auto removed = doc.RemoveViseeAt(0);
    EXPECT_EQ(doc.m_arrListesImplantation[0]->m_arrVisees.size(), 2u);
    EXPECT_FALSE(removed->m_nFlags & CVisee::kStakeOutMember);
    doc.SetCurListeImplantation(nullptr);
    EXPECT_FALSE(b->m_nFlags & CVisee::kStakeOutMember);
}

TEST_F(StakeOutLegsTest, RenamedListTakesTheFirstFreeCounter) {
    doc.AddListeImplantation(std::make_unique<CListeImplantation>("Borne"), false);
    doc.AddListeImplantation(std::make_unique<CListeImplantation>("Borne-1"), false);
    // Borne and Borne-1 are both taken, so the counter goes on to 2. A name not yet in use, such
    // as Autre below, is kept as it is.
    CListeImplantation* added = doc.AddListeImplantation(std::make_unique<CListeImplantation>("Borne"), true);
    EXPECT_EQ(added->m_strName, "Borne-2");
    EXPECT_EQ(doc.AddListeImplantation(std::make_unique<CListeImplantation>("Autre"), true)->m_strName,
              "Autre");
}

TEST_F(StakeOutLegsTest, TruncatedListStopsTheLoadAndLeavesTheFile) {
    Add(doc, "", "1");
    auto list = std::make_unique<CListeImplantation>("L");
    list->AddVisee(doc.m_arrVisees[0]);
    doc.AddListeImplantation(std::move(list), false);
    const std::string path = (dir.Path() / "site.kst").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Cut inside the list: its name "L" is followed by the count and one 8-byte index.
    const std::size_t at = bytes.find(std::string("\x01L\x01\x00\x00\x00", 6));
    ASSERT_NE(at, std::string::npos);
    // Keeps the 6 bytes found and 3 of the 8 index bytes, so the file ends in the middle of an
    // entry that the count promises.
    const std::string cut = bytes.substr(0, at + 6 + 3);
    const std::string damaged = (dir.Path() / "cut.kst").string();
    {
        // The block closes the stream, so the bytes are on disk before the file is read.
        std::ofstream out(damaged, std::ios::binary);
        out << cut;
    }
    CKestDoc back;
    EXPECT_FALSE(back.ReadSiteFile(damaged));
    EXPECT_EQ(back.m_arrVisees.GetCount(), 0) << "nothing half read stays";
    // A failed load must not write to the file either: its size is still that of the cut.
    EXPECT_EQ(std::filesystem::file_size(damaged), cut.size());
}

TEST_F(StakeOutLegsTest, SightingAndReturnFormOneLeg) {
    app.options.m_bDrawPolygonalDiagram = 1;
    Station("A", 0, 0);
    Station("B", 0, 100);
    // Both sights cover the same stretch, from (0, 0) to (0, 100), in opposite directions and with
    // the same distance of 100. They merge into one leg with one sight each way and stay within
    // tolerance.
    CVisee* ab = Add(doc, "A", "B", 0, 100);
    CVisee* ba = Add(doc, "B", "A", 200, 100);
    ab->m_dG = 0;
    ba->m_dG = 200;
    ab->m_dDh = ba->m_dDh = 100;
    doc.RebuildPolygonalSegments();
    ASSERT_EQ(doc.m_lstOwned.size(), 1u);
    const CPolygonalSegment& leg = *doc.m_lstOwned.at(0);
    EXPECT_EQ(leg.m_nForward, 1);
    EXPECT_EQ(leg.m_nReverse, 1);
    EXPECT_EQ(leg.m_nKind, CPolygonalSegment::kStationToStation);
    EXPECT_NEAR(leg.m_dDistance, 100, 1e-12);
    EXPECT_NEAR(leg.m_dBearing, 0, 1e-12);
    EXPECT_FALSE(leg.m_bOutOfTolerance);
    EXPECT_TRUE(leg.m_bKnownPlan1);
    bool reverse = false;
    // The leg runs from A to B. Asked for from B to A it is still found, and reverse tells the
    // caller that its ends are swapped.
    EXPECT_EQ(FindPolygonalSegment(doc.m_lstOwned, "B", "A", reverse), &leg);
    EXPECT_TRUE(reverse);
}

// Two stations of one name (set up at two heights): the legs go from the
// first, as every lookup by name finds it; a station renamed since the last
// rebuild is found under its new name.
TEST_F(StakeOutLegsTest, LegsTakeTheFirstStationOfANameAndItsCurrentName) {
    Station("A", 0, 0);
    auto again = std::make_unique<CStationVavo>(&doc);
    again->m_strNumSt = "A";
    again->m_dXst = 500;
    again->m_dYst = 500;
    again->m_dHt = 1.5;
    again->m_nFlags = CStationVavo::kKnownXY;
    ASSERT_NE(doc.AddStation(again, -1, false), 0);
    ASSERT_EQ(doc.m_arrStations.GetCount(), 2);
    CStationVavo* b = Station("B", 0, 100);
    Add(doc, "A", "B", 0, 100);
    // C is no station at the first rebuild, so this sighting makes no leg. Once b is renamed it is
    // the one that counts, and the sighting to B drops out.
    Add(doc, "A", "C", 0, 100);
    doc.RebuildPolygonalSegments();
    ASSERT_EQ(doc.m_lstOwned.size(), 1u);
    EXPECT_EQ(doc.m_lstOwned.at(0)->m_strName2, "B");
    // From the second A, at (500, 500), B would lie about 640 away.
    EXPECT_NEAR(doc.m_lstOwned.at(0)->m_dDistance, 100, 1e-12) << "from the first A";
    EXPECT_EQ(doc.m_lstOwned.at(0)->m_p1[0], 0);

    b->m_strNumSt = "C";
    doc.RebuildPolygonalSegments();
    ASSERT_EQ(doc.m_lstOwned.size(), 1u) << "B is no station now, nor a known point";
    EXPECT_EQ(doc.m_lstOwned.at(0)->m_nKind, CPolygonalSegment::kStationToStation);
    EXPECT_EQ(doc.m_lstOwned.at(0)->m_strName2, "C");
}

TEST_F(StakeOutLegsTest, PointsWithoutKnownCoordinatesMakeNoLegAndRebuildIsStable) {
    Station("A", 0, 0);
    // Neither a station nor flagged as known, so of the three sightings only the other two give
    // legs.
    Add(doc, "A", "free", 10, 20);
    CVisee* known = Add(doc, "A", "K", 100, 50, 50, 0);
    known->m_nFlags |= CVisee::kKnownXY;
    CVisee* height = Add(doc, "A", "H", 50, 30);
    height->m_nFlags |= CVisee::kKnownZ;
    doc.RebuildPolygonalSegments();
    ASSERT_EQ(doc.m_lstOwned.size(), 2u);
    EXPECT_EQ(doc.m_lstOwned.at(0)->m_strName2, "H") << "the latest leg first";
    EXPECT_EQ(doc.m_lstOwned.at(0)->m_dDistance, 0) << "known in height only";
    EXPECT_EQ(doc.m_lstOwned.at(1)->m_strName2, "K");
    // Bearings count from the Y axis towards X: K at (50, 0) seen from A at (0, 0) gives pi / 2,
    // while a target straight along Y gives 0.
    EXPECT_NEAR(doc.m_lstOwned.at(1)->m_dBearing, std::numbers::pi / 2, 1e-12);
    // A rebuild replaces the legs instead of adding to them: two again, not four, and in the same
    // order.
    doc.RebuildPolygonalSegments();
    ASSERT_EQ(doc.m_lstOwned.size(), 2u);
    EXPECT_EQ(doc.m_lstOwned.at(0)->m_strName2, "H");
}

TEST_F(StakeOutLegsTest, FiledSightingsJoinTheCurrentListAndTheLegs) {
    app.options.m_bDrawPolygonalDiagram = 1;
    Station("A", 0, 0);
    Station("B", 100, 0);
    CListeImplantation* list = doc.AddListeImplantation(std::make_unique<CListeImplantation>("L"), false);
    doc.SetCurListeImplantation(list);
    CViseeDocument::SetCurrent(&doc);
    // With doc current and this flag set, filing the observation is enough to put it in the
    // current list and make its leg; the test calls no rebuild.
    doc.m_bAux10 = true;
    CVisee* v = Add(doc, "A", "B", 100, 100);
    // The current document is shared by the whole program, so it is reset before doc goes away
    // with the fixture.
    CViseeDocument::SetCurrent(nullptr);
    ASSERT_EQ(list->m_arrVisees.size(), 1u);
    EXPECT_TRUE(v->m_nFlags & CVisee::kStakeOutMember);
    EXPECT_EQ(doc.m_lstOwned.size(), 1u);
}

} // namespace
