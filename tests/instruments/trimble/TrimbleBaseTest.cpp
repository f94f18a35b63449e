#include "instruments/trimble/TrimbleBase.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace trimble;

TEST(TrimbleBase, LiveValuesLessTheAntennaHeight) {
    BasePosition p = BaseFromLive(1000.5, 2000.25, 150.0, 1.8);
    EXPECT_DOUBLE_EQ(p.x, 1000.5);
    EXPECT_DOUBLE_EQ(p.y, 2000.25);
    EXPECT_DOUBLE_EQ(p.z, 148.2);
}

TEST(TrimbleBase, FiledStationIsTheDocumentsOwn) {
    FakeAppServices app;
    CKestDoc doc;
    BaseStation base;
    base.name = "BASE1";
    base.antennaHeight = 1.5;
    base.plane = {10, 20, 30};
    base.latitude = 0.8;
    base.longitude = 0.04;
    base.height = 80;

    CStationVavo* first = FileBaseStation(doc, base);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc.FindStationByName("BASE1"), first);
    EXPECT_DOUBLE_EQ(first->m_dHt, 1.5);
    EXPECT_DOUBLE_EQ(first->m_dZst, 30);
    EXPECT_DOUBLE_EQ(first->m_dLatitudeSt, 0.8);
    EXPECT_EQ(first->m_nFlags & 2, 2);

    // The same name and height: nothing is filed and the standing station
    // is the one to make current, never a freed one.
    base.plane = {11, 21, 31};
    CStationVavo* again = FileBaseStation(doc, base);
    EXPECT_EQ(again, first);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 1);
    EXPECT_DOUBLE_EQ(again->m_dXst, 10);

    // Another height files a new station.
    base.antennaHeight = 2.0;
    CStationVavo* other = FileBaseStation(doc, base);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_DOUBLE_EQ(other->m_dHt, 2.0);
}

} // namespace
