// Computation records kept with the site: a site holding them is saved and
// opened again with every field of every record, and the reopened site
// runs them; a site cut inside its records is refused.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "compute/CCalculVavo.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using kst::test::ReadFile;

class SiteCalculsTest : public ::testing::Test {
protected:
    // A known station A, a free station L and three known points it sights.
    void Fill(CKestDoc& doc) {
        doc.OnNewDocument();
        doc.InsertNewStation(0);
        doc.m_arrStations[0]->m_strNumSt = "L";
        // The station's position and orientation are chosen here and serve only to compute what
        // would be observed from it. Fill does not store them in the station, so the test that
        // runs the record can expect exactly these three values as its result.
        const double sx = 200, sy = 300, v0 = 20;
        const double targets[][2] = {{260, 360}, {150, 380}, {230, 220}};
        for (int i = 0; i < 3; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "L";
            v->m_strPoint = "K" + std::to_string(i + 1);
            const double x = targets[i][0], y = targets[i][1];
            // The observed direction is the bearing less the orientation, brought back into one
            // turn. For K1 the offsets are 60 and 60, so the bearing is 50 grades and the
            // direction 50 - 20 = 30.
            double az = ComputeGisement(sx, sy, x, y) - v0;
            NormalizeGrades(az);
            v->m_dAz = az;
            // One length goes into the three distance fields, so they cannot contradict each
            // other. For K1 it is the root of 60² + 60², about 84.853.
            v->m_dDsp = v->m_dDh = v->m_dDhc = std::hypot(x - sx, y - sy);
            v->m_dDz = 100.0;
            v->m_dXpt = x;
            v->m_dYpt = y;
            v->m_nFlags = CVisee::kKnownXY;
            doc.AddVisee(v, -1);
        }
        struct Record {
            int type;
            std::uint16_t flags;
            double weighting;
            const char* label;
            const char* formula;
        };
        // The order counts. The first record is the one a test runs, as its formula names L and
        // the three points filled above. The last one carries a weighting other than 1 and a
        // letter outside ASCII, and its formula has to stay the last text starting with "!L!"
        // because the cut test searches for it from the end.
        for (const Record& r : {Record{5, 0x8, 1.0, "", "!L!K1!K2!K3!"}, Record{1, 0x6, 1.0, "", "!A!B!C!"},
                                Record{11, 0x2, 2.5, "", "!L!Ä!"}}) {
            auto c = std::make_unique<CCalculVavo>(&doc);
            c->m_nType = static_cast<std::int16_t>(r.type);
            c->m_wFlags = r.flags;
            c->m_dPonderation = r.weighting;
            c->m_strLabel = r.label;
            c->m_strFormule = r.formula;
            doc.m_arrCalculs.Add(std::move(c));
        }
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
};

} // namespace

TEST_F(SiteCalculsTest, RecordsSaveReopenEqualAndRun) {
    const std::filesystem::path file = dir / "Calculs.kst";
    CKestDoc doc;
    Fill(doc);
    doc.SetPathName(file.string());
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));

    CKestDoc back;
    ASSERT_TRUE(back.ReadSiteFile(file.string()));
    ASSERT_EQ(back.m_arrCalculs.GetCount(), doc.m_arrCalculs.GetCount());
    for (std::ptrdiff_t i = 0; i < doc.m_arrCalculs.GetCount(); ++i) {
        const CCalculVavo& a = *doc.m_arrCalculs[i];
        const CCalculVavo& b = *back.m_arrCalculs[i];
        EXPECT_EQ(b.m_nType, a.m_nType) << i;
        EXPECT_EQ(b.m_wFlags, a.m_wFlags) << i;
        EXPECT_EQ(b.m_dPonderation, a.m_dPonderation) << i;
        EXPECT_EQ(b.m_strFormule, a.m_strFormule) << i;
        // A record that was read must belong to the document that read it, since running it works
        // on that document's stations.
        EXPECT_EQ(b.GetDocument(), &back) << i;
    }
    // The reopened site runs its free station.
    ASSERT_EQ(back.m_arrCalculs[0]->Execute(), 1);
    // The tolerances allow for rounding in the computation; the expected numbers are the ones Fill
    // started from.
    EXPECT_NEAR(back.m_arrStations[0]->m_dXst, 200.0, 1e-6);
    EXPECT_NEAR(back.m_arrStations[0]->m_dYst, 300.0, 1e-6);
    EXPECT_NEAR(back.m_arrStations[0]->m_dV0, 20.0, 1e-6);
}

TEST_F(SiteCalculsTest, ASiteCutInsideItsRecordsIsRefusedAndLeftAlone) {
    const std::filesystem::path file = dir / "Calculs.kst";
    CKestDoc doc;
    Fill(doc);
    doc.SetPathName(file.string());
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    // The search runs backwards because the first record's formula also starts with "!L!".
    const std::string bytes = ReadFile(file);
    // The last record's formula is the last text the records hold.
    const std::size_t at = bytes.rfind("!L!");
    ASSERT_NE(at, std::string::npos);
    const std::filesystem::path cut = dir / "Coupe.kst";
    // Two bytes of the last formula are kept, "!L", so the file ends in the middle of a text whose
    // earlier records are complete. Those complete records must not survive in the target either.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, at + 2);
    const std::string cutBytes = ReadFile(cut);
    CKestDoc target;
    EXPECT_FALSE(target.ReadSiteFile(cut.string()));
    EXPECT_TRUE(target.m_arrCalculs.IsEmpty());
    EXPECT_TRUE(target.m_arrVisees.IsEmpty());
    ASSERT_FALSE(app.messages.empty());
    EXPECT_NE(app.messages.back().find("Coupe.kst ne peut pas être lu"), std::string::npos);
    // Refusing a file must not write to it: its bytes are the same after the attempt.
    EXPECT_EQ(ReadFile(cut), cutBytes);
}

TEST_F(SiteCalculsTest, HelmertPairsGivenAsCoordinatesLeaveNoObservationBehind) {
    CKestDoc doc;
    doc.OnNewDocument();
    auto add = [&doc](const char* name, std::uint32_t flags) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = v->m_dYpt = 5.0;
        v->m_nFlags = flags;
        doc.AddVisee(v, -1);
    };
    // The two points have the same coordinates and differ only in the flag, so whatever moves one
    // and not the other comes from that flag.
    add("K", CVisee::kKnownXY);
    add("P", 0);
    // Taken before the record runs. The pairs typed as coordinates may need observations while the
    // computation lasts, but the number must be back to this one afterwards.
    const std::size_t count = doc.GetViseeCount();
    CCalculVavo record(&doc);
    record.m_nType = 15;
    record.m_wFlags = 0;
    // Two pairs moved by (100, 50) without turn or scale.
    record.m_strFormule = "!(0.000, 0.000) (100.000, 50.000) (10.000, 0.000) (110.000, 50.000)!K P!1!";
    // Both pairs give the same shift, so P goes from (5, 5) to (105, 55), while K keeps its 5
    // because it is known in plan.
    ASSERT_EQ(record.Execute(), 1);
    const CVisee& k = *doc.GetViseeAt(0);
    const CVisee& p = *doc.GetViseeAt(1);
    EXPECT_EQ(k.m_dXpt, 5.0); // known in plan
    EXPECT_NEAR(p.m_dXpt, 105.0, 1e-9);
    EXPECT_NEAR(p.m_dYpt, 55.0, 1e-9);
    EXPECT_EQ(doc.GetViseeCount(), count);
}
