#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

class LookupsTest : public ::testing::Test {
protected:
    CVisee* Add(const std::string& station, const std::string& point, double x = 0, double y = 0,
                bool measured = false) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dXpt = x;
        v->m_dYpt = y;
        if (measured) {
            v->m_dAz = 10;
            v->m_dDz = 100;
            v->m_dDsp = 5;
        }
        CVisee* kept = nullptr;
        doc.AddVisee(v, -1, 0, &kept);
        return kept;
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(LookupsTest, NamesStationsAndPositions) {
    Add("", "P", 1, 1);
    CVisee* sighting = Add("S1", "P", 2, 2, true);
    Add("S2", "Q", 5, 5, true);
    EXPECT_EQ(doc.FindViseeIndex("P"), 0);
    EXPECT_EQ(doc.FindViseeFrom("P", 1), 1);
    EXPECT_EQ(doc.FindViseeFrom("P", 3), -1) << "start at the size";
    EXPECT_EQ(doc.FindVisees("", "P", true), sighting) << "the known point has no measures";
    std::vector<CVisee*> all;
    EXPECT_EQ(doc.FindVisees("", "P", false, &all), doc.m_arrVisees[0]);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(doc.FindVisees("S2", "P", false), nullptr);
    EXPECT_EQ(doc.FindViseeXYZ(2.00005, 2, 0), sighting);
    EXPECT_EQ(doc.FindViseeXY(2.0, 2.0, true, 0.01), nullptr);
    EXPECT_EQ(doc.FindNearestVisee(4, 4, nullptr)->m_strPoint, "Q");
    EXPECT_EQ(doc.FindNearestVisee(4, 4, doc.m_arrVisees[2]), sighting);
    EXPECT_EQ(doc.FindNearestVisee(2e8, 0, nullptr), nullptr) << "beyond 1e8";
    EXPECT_EQ(doc.FindViseeByIdent(sighting->GetJsonHandle()), sighting);
    EXPECT_EQ(doc.GetViseeIndex(sighting), 1);
}

TEST_F(LookupsTest, TypedPointsAndTheirErrors) {
    double x, y, z;
    EXPECT_TRUE(doc.GetPointCoord(x, y, z, "  (100.5, 200.25"));
    EXPECT_EQ(x, 100.5);
    EXPECT_EQ(y, 200.25);
    EXPECT_EQ(z, -1.0);
    EXPECT_TRUE(doc.GetPointCoord(x, y, z, "( 1 , 2 , 3)"));
    EXPECT_EQ(z, 3.0);
    EXPECT_FALSE(doc.GetPointCoord(x, y, z, "(100.5 200.25)"));
    for (const char* text : {"(nan, 2)", "(1, inf)", "(1, 2, -inf)"})
        EXPECT_FALSE(doc.GetPointCoord(x, y, z, text)) << text;
    EXPECT_EQ(app.messages.back(), "Erreur de Syntaxe: Syntaxe d'un point isolé: (x, y)");
    Add("", "B12", 7, 8);
    EXPECT_TRUE(doc.GetPointCoordXY(x, y, "B12"));
    EXPECT_EQ(x, 7);
    EXPECT_FALSE(doc.GetPointCoord(x, y, z, "B13"));
    EXPECT_EQ(app.messages.back(), "Il n'existe pas de visée sur B13");
}

TEST_F(LookupsTest, StationsUsedBySightingsAreKept) {
    Add("S1", "1");
    Add("S1", "2");
    CStationVavo* s = doc.FindStation("S1");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(doc.DeleteStation(s, false));
    EXPECT_EQ(app.messages.back(), "Suppression impossible: la station S1 est référencée par 2 visée(s)");
    EXPECT_EQ(doc.m_arrStations.GetCount(), 1);
    EXPECT_TRUE(doc.DeleteStation(s, true));
    EXPECT_EQ(doc.m_arrStations.GetCount(), 0);
}

TEST_F(LookupsTest, ObservationsFromCoordinates) {
    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S";
    station->m_dZst = 10;
    station->m_dHt = 1.5;
    doc.AddStation(station, -1, false);
    CVisee* level = doc.AddViseeFromCoord(0, 100, 10, "S", "L", "", false, false);
    ASSERT_NE(level, nullptr);
    EXPECT_DOUBLE_EQ(level->m_dDz, 100);
    EXPECT_NEAR(level->m_dXpt, 0, 1e-9);
    EXPECT_NEAR(level->m_dYpt, 100, 1e-9);
    EXPECT_EQ(doc.AddViseeFromCoord(100, 0, 0, "S", "L", "", true, false), nullptr) << "updated in place";
    EXPECT_NEAR(level->m_dAz, 100, 1e-9);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);
    CVisee* known = doc.AddViseeFromCoord(3, 4, 5, "none", "L", "B", true, true);
    ASSERT_NE(known, nullptr);
    EXPECT_NE(known, level) << "without station a new known point";
    EXPECT_EQ(known->m_nFlags & 3u, 3u);
}

} // namespace
