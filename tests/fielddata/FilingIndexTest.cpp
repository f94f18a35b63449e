// The filings of an import find sightings through the document's name index:
// the same results as the walk through the field book, first match in order.
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CVisee> Sight(const std::string& station, const std::string& point, std::uint32_t flags = 0) {
    auto v = std::make_unique<CVisee>();
    v->m_strStation = station;
    v->m_strPoint = point;
    v->m_nFlags = flags;
    return v;
}

TEST(FilingIndexTest, SameResultsInsideAnImport) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    for (bool importing : {false, true}) {
        CKestDoc doc;
        if (importing) doc.BeginFieldBookImport();
        for (const char* point : {"P1", "S9", "P1"}) {
            auto v = Sight(point == std::string("S9") || doc.m_arrVisees.IsEmpty() ? "S1" : "S2", point);
            doc.AddVisee(v, -1);
        }
        // A point filed in the middle, then renamed by hand.
        auto middle = Sight("S1", "P2");
        doc.AddVisee(middle, 0);
        doc.m_arrVisees[0]->m_strPoint = "P3";

        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S9";
        station->m_dHt = 1.2;
        doc.AddStation(station, -1, false);
        EXPECT_TRUE(doc.m_arrVisees[2]->m_nFlags & CVisee::kIsStation) << importing;

        // A known point without station merges into every sighting of its name.
        auto known = Sight("", "P1", CVisee::kKnownXY);
        known->m_dXpt = 5;
        EXPECT_EQ(doc.AddVisee(known, -1, CKestDoc::kMergeXY), 0) << importing;
        EXPECT_DOUBLE_EQ(doc.m_arrVisees[1]->m_dXpt, 5) << importing;
        EXPECT_DOUBLE_EQ(doc.m_arrVisees[3]->m_dXpt, 5) << importing;
        // With a station, only the first of that station.
        auto measured = Sight("S2", "P1");
        measured->m_dAz = 7;
        CVisee* kept = nullptr;
        EXPECT_EQ(doc.AddVisee(measured, -1, CKestDoc::kMergeAz, &kept), 0);
        EXPECT_EQ(kept, doc.m_arrVisees[3]) << importing;
        auto renamed = Sight("S1", "P3");
        EXPECT_EQ(doc.AddVisee(renamed, -1, CKestDoc::kMergeAz, &kept), 0) << importing;
        EXPECT_EQ(kept, doc.m_arrVisees[0]) << importing;
        if (importing) doc.EndFieldBookImport();
    }
}

} // namespace
