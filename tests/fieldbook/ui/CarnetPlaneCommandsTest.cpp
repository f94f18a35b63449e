// The field book's plane commands: greyed until the plane list is installed,
// then folding the current plane's observations or attaching the selection.
#include "fieldbook/ui/CCarnetView.h"

#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "document/PlaneFolding.h"
#include "fieldbook/CVisee.h"
#include "grids/ui/XListeViewRsc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/grids_data/OdbcFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::uint32_t kFold = 35216, kAttach = 35218;

class CarnetPlaneCommandsTest : public kst::test::OdbcFixture {
protected:
    void SetUp() override {
        OdbcFixture::SetUp();
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        CViseeDocument::SetCurrent(&doc);
        app.currentDoc = &doc;
        // The plane runs along X from the origin. Its value of 50 reappears as a shift of the
        // folded X: 2 becomes 52.
        const double p1[3] = {0, 0, 0}, p2[3] = {10, 0, 0};
        doc.m_arrPlanes.push_back(std::make_unique<CProjectionPlane>(p1, p2, nullptr, 50, 0));
        doc.m_arrPlanes.back()->SetName("Façade nord");
    }
    void TearDown() override {
        // The hook captures locals of the test by reference, so it must be emptied even when an
        // assertion ends the test early.
        PlaneListDialogHook() = nullptr;
        view.reset();
        CViseeDocument::SetCurrent(nullptr);
    }
    CVisee& Add(const std::string& point, double x, double y, double z) {
        CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        return *v;
    }
    CCarnetView& Open() {
        view = std::make_unique<CCarnetView>(&doc);
        view->resize(1200, 400);
        view->OnInitialUpdate();
        return *view;
    }

    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc doc;
    std::unique_ptr<CCarnetView> view;
};

} // namespace

TEST_F(CarnetPlaneCommandsTest, GreyedWithoutThePlaneListThenFoldAndAttachThroughIt) {
    CVisee& a = Add("A", 2, 1.5, 3);
    CVisee& b = Add("B", 4, 1, 2);
    CCarnetView& v = Open();
    EXPECT_FALSE(v.IsCommandEnabled(kFold));
    EXPECT_FALSE(v.IsCommandEnabled(kAttach));

    int lists = 0;
    bool accept = false;
    // Plays the plane list dialog: it counts each opening and, when told to accept, makes the
    // first plane the current one before returning true.
    PlaneListDialogHook() = [&](CKestDoc& site) {
        ++lists;
        if (accept) site.SelectPlane(0);
        return accept;
    };
    // The same view is asked again without being reopened, so the state is worked out at each
    // call.
    EXPECT_TRUE(v.IsCommandEnabled(kFold));
    EXPECT_TRUE(v.IsCommandEnabled(kAttach));

    // Cancelled: nothing attached.
    v.Rows().MarkAll();
    v.RunCommand(kAttach);
    EXPECT_EQ(lists, 1);
    // −1 means attached to no plane.
    EXPECT_EQ(a.m_nNumScu, -1);

    accept = true;
    // Attaching also folds at once: both sightings take plane 0, and A goes from X 2 to 50 + 2 =
    // 52.
    v.RunCommand(kAttach);
    EXPECT_EQ(a.m_nNumScu, 0);
    EXPECT_EQ(b.m_nNumScu, 0);
    EXPECT_NEAR(a.m_dXpt, 52, 1e-9);

    // An observation measured on the plane but not yet folded goes into the plan.
    CVisee& c = Add("C", 6, 2, 1);
    // Set by hand, the number attaches C without folding it; its X is still 6.
    c.m_nNumScu = 0;
    v.RunCommand(kFold);
    // One opening for each command run: the cancelled attachment, the accepted one and the
    // folding.
    EXPECT_EQ(lists, 3);
    EXPECT_NEAR(c.m_dXpt, 56, 1e-9);
    // C stands 2 off the plane, its Y. The absolute value leaves the side open.
    EXPECT_NEAR(std::abs(c.m_dDistPlan), 2, 1e-9);
    // A second folding would have given 102.
    EXPECT_NEAR(a.m_dXpt, 52, 1e-9) << "folded once only";
}
