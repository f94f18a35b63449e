// "Générer visées non référencées": only the observations that no coded
// object uses get objects; the linked ones, station points and angle-only
// sightings are left as they are.
#include "FakeAppServices.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReinterpretUncodedTest : public ::testing::Test {
protected:
    // Makes sure the style STANDARD exists, without adding it twice, and declares PT as a point
    // code for the observations to refer to.
    ReinterpretUncodedTest() {
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = 0x8 | 0x10 | 0x800;
        doc.m_arrCodes.Add(std::make_unique<CCode>("PT", CCode::kPoint, &doc));
    }
    // One x stands for both plan coordinates, with an altitude of 100. An x of 0 also zeroes the
    // altitude, so together with a dsp of 0 it gives a sighting that has angles but no position.
    CVisee& Add(const std::string& point, const std::string& code, double x, double dsp = 10) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dXpt = x, v->m_dYpt = x, v->m_dZpt = x == 0 ? 0 : 100;
        v->m_dDsp = dsp;
        v->m_dAz = 50;
        doc.AddVisee(v, -1);
        return *doc.m_arrVisees.GetLast();
    }
    // Counts only the coded objects; the entity list may hold entities of other types.
    std::size_t Objects() const {
        std::size_t n = 0;
        for (XEntity* e : doc.GetEntityList().Items())
            if (dynamic_cast<XCode*>(e)) ++n;
        return n;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(ReinterpretUncodedTest, OnlyTheUnlinkedObservationsGetObjects) {
    CVisee& linked = Add("1", "PT", 5);
    // Point 1 gets its object before the run, which makes it the observation that must be passed
    // over.
    ASSERT_EQ(doc.ApplyObservationCodes(&linked, nullptr, false), 1);
    ASSERT_EQ(Objects(), 1u);
    CVisee& fresh = Add("2", "PT", 7);
    CVisee& angles = Add("3", "PT", 0, 0);
    Add("4", "", 9);
    // Of the four observations only point 2 qualifies: 1 is already linked, 3 has no position and
    // 4 has no code.
    EXPECT_EQ(doc.ReinterpretUncodedVisees(), 1);
    EXPECT_EQ(Objects(), 2u) << "the linked observation is not coded twice";
    EXPECT_NE(fresh.GetFirstCodeVertex(), nullptr);
    EXPECT_EQ(fresh.m_strCode, "PT");
    EXPECT_EQ(angles.GetFirstCodeVertex(), nullptr);
    EXPECT_EQ(linked.GetCodeVertices().size(), 1u);
    EXPECT_TRUE(app.messages.empty());
    // Nothing left to link: nothing more is made.
    EXPECT_EQ(doc.ReinterpretUncodedVisees(), 0);
    EXPECT_EQ(Objects(), 2u);
}

} // namespace
