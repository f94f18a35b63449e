// The companion map program's messages: positions pointed at, points
// dragged, entities selected on its map.
#include "fielddata/CompanionMessages.h"

#include "document/CKestDoc.h"
#include "entities/XPlanView.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CProjectionPlane.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkKinds.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Stands in for the map view and records what the decoder asks of it, in the order of the calls.
// The entities recorded are plain pointers that stay owned by the document.
struct FakeCompanionView : XCompanionView {
    FakeCompanionView() { plan.SetPickTolerance(0.5); }
    const XEntityView* CompanionEntityView() const override { return &plan; }
    XPlanView plan{0, 0, 0.01, 1000, 1000};
    void SelectCompanionEntity(XEntity* entity) override { selected.push_back(entity); }
    void RotateCompanionView(double angle) override { rotations.push_back(angle); }
    std::vector<XEntity*> selected;
    std::vector<double> rotations;
};

class CompanionMessagesTest : public ::testing::Test {
protected:
    // The measures are reset before each message, so a value left by an earlier message can't
    // satisfy a check on the next. The result tells whether the text gave a position in the
    // observation; a drag or a selection is carried out and still gives 0.
    int Decode(const std::string& text) {
        observation.InitMesures();
        return DecodeCompanionMessage(doc, text, observation, link, &view);
    }
    CVisee* AddPoint(double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = "P" + std::to_string(doc.m_arrVisees.GetCount() + 1);
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        // Taken before AddVisee, which takes over the unique pointer. The document owns the sight
        // from then on.
        CVisee* raw = v.get();
        doc.AddVisee(v, -1);
        return raw;
    }
    // Looks through all the statuses recorded so far, so it proves that a status came but not when
    // or how often.
    bool HasStatus(const std::string& status) const {
        const auto all = host.Statuses();
        return std::find(all.begin(), all.end(), status) != all.end();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CRecepThreadInfo link;
    CVisee observation;
    FakeCompanionView view;
};

TEST_F(CompanionMessagesTest, PositionsPointedAt) {
    // Geographic positions must come in WGS 84.
    EXPECT_EQ(Decode(R"({"mouseCursor":1,"x":2.35,"y":48.85,"z":35})"), 0);
    EXPECT_TRUE(HasStatus("popup: L'EPSG sélectionné doit être 4326"));
    // Without a coordinate system the position cannot be placed.
    EXPECT_EQ(Decode(R"({"mouseCursor":1,"epsg":4326,"x":2.35,"y":48.85,"z":35})"), 0);

    // Projected coordinates of a GNSS main link are taken as they come, even
    // with a current plane.
    double p1[3] = {0, 0, 0}, p2[3] = {10, 0, 0};
    doc.m_arrPlanes.push_back(std::make_unique<CProjectionPlane>(p1, p2, nullptr, 0.0, 0.0));
    // The current plane is a plain pointer into m_arrPlanes, which owns it.
    doc.m_pCurPlane = doc.m_arrPlanes.back().get();
    link.m_bRunning = true;
    // The family of the running link decides what becomes of projected coordinates: the GNSS
    // family keeps them as sent, while the total station family set further down places them on
    // the current plane.
    link.FormatFichier = links::kFamilyGps;
    EXPECT_EQ(Decode(R"({"coordonnees":1,"xp":1000.5,"yp":5000.25,"zp":101.125})"), 1);
    EXPECT_DOUBLE_EQ(observation.m_dXpt, 1000.5);
    EXPECT_DOUBLE_EQ(observation.m_dYpt, 5000.25);
    EXPECT_DOUBLE_EQ(observation.m_dZpt, 101.125);
    EXPECT_DOUBLE_EQ(observation.m_dDistPlan, 0.0);
    // Still -1 although a current plane is set: the plane was left out. The total station message
    // below gets 0 here instead.
    EXPECT_EQ(observation.m_nNumScu, -1);
    EXPECT_DOUBLE_EQ(observation.m_dHp, 0.0001);
    // A total station's link puts them on the current plane.
    link.FormatFichier = links::kFamilyGeotronics;
    EXPECT_EQ(Decode(R"({"coordonnees":1,"xp":3,"yp":4,"zp":2.5})"), 1);
    EXPECT_EQ(observation.m_nNumScu, 0);
    EXPECT_EQ(observation.m_strAttrib[9].rfind("distance au plan: ", 0), 0u);
    // Nothing to place, and other texts.
    EXPECT_EQ(Decode(R"({"coordonnees":1})"), 0);
    EXPECT_EQ(Decode(R"({"other":1,"xp":3})"), 0);
    EXPECT_EQ(Decode(R"({"coordonnees":1,"xp":1e999,"yp":2})"), 0);
    link.m_bRunning = false;
}

TEST_F(CompanionMessagesTest, TheViewerTurnsThePlanOnlyWhenItLooksDown) {
    // The camera looks at right angles to its up vector, so a small zUp means it looks down. With
    // zUp 0.95 the view is nearly level and the plan stays; with 0.5 the camera looks down steeply
    // enough and the plan turns. A null vector gives no direction, and a vector without zUp is not
    // used.
    struct Case {
        const char* up;
        bool turns;
    } cases[] = {
        {R"("xUp":0,"yUp":0.3122,"zUp":0.95)", false},
        {R"("xUp":0,"yUp":0.866,"zUp":0.5)", true},
        {R"("xUp":0,"yUp":0,"zUp":0)", false},
        {R"("xUp":1,"yUp":0)", false},
    };
    for (const Case& c : cases) {
        // The view collects rotations over all messages, so the list is emptied to count those of
        // one case.
        view.rotations.clear();
        Decode(std::string(R"({"coordonnees":1,"xp":1,"yp":2,"zp":3,)") + c.up + "}");
        EXPECT_EQ(view.rotations.size(), c.turns ? 1u : 0u) << c.up;
        if (c.turns && !view.rotations.empty()) {
            // The up vector of the turning case has no x part, so it points along the y axis and
            // the angle is 0.
            EXPECT_NEAR(view.rotations[0], 0.0, 1e-12);
        }
    }
}

TEST_F(CompanionMessagesTest, PointsDraggedOnTheMap) {
    CVisee* a = AddPoint(10, 20, 30);
    CVisee* b = AddPoint(40, 50, 60);
    // An unknown identifier falls back to the point at the "from" place.
    const std::string move =
        R"({"pointMove":1,"ident":4294967295,"xfrom":40.00005,"yfrom":50,"zfrom":60,"xto":41,"yto":51,"zto":61})";
    // The identifier is the largest 32-bit value and belongs to no point. The "from" place is
    // 0.00005 away from b's x of 40, inside the tolerance of 0.0001, so b moves and a stays.
    EXPECT_EQ(Decode(move), 0);
    EXPECT_DOUBLE_EQ(b->m_dXpt, 41);
    EXPECT_DOUBLE_EQ(b->m_dZpt, 61);
    EXPECT_DOUBLE_EQ(a->m_dXpt, 10);
    // By its identifier, wherever it is.
    const std::string byIdent = "{\"pointMove\":1,\"ident\": " + std::to_string(a->GetJsonHandle()) +
                                R"(,"xfrom":0,"yfrom":0,"zfrom":0,"xto":11,"yto":21,"zto":31})";
    // No point stands at 0, 0, 0, so a can have been found only by its identifier.
    EXPECT_EQ(Decode(byIdent), 0);
    EXPECT_DOUBLE_EQ(a->m_dXpt, 11);
    EXPECT_DOUBLE_EQ(a->m_dYpt, 21);
    // Nothing within 0.0001 of "from": nothing moves; a missing key neither.
    EXPECT_EQ(Decode(R"({"pointMove":1,"xfrom":11.0002,"yfrom":21,"zfrom":31,"xto":0,"yto":0,"zto":0})"), 0);
    EXPECT_EQ(Decode(R"({"pointMove":1,"xfrom":11,"yfrom":21,"zfrom":31,"xto":0,"yto":0})"), 0);
    EXPECT_DOUBLE_EQ(a->m_dXpt, 11);
    EXPECT_DOUBLE_EQ(b->m_dXpt, 41);
}

TEST_F(CompanionMessagesTest, EntitiesSelectedOnTheMap) {
    CVisee* a = AddPoint(10, 20, 30);
    const std::string text = "{\"entitySelected\":1,\"ident\": " + std::to_string(a->GetJsonHandle()) +
                             R"(,"xh":10,"yh":20,"zh":30})";
    // Without a view the text is tried as the other kinds: nothing.
    observation.InitMesures();
    // The selection needs a view to act on, and the text has no key of another kind that would
    // turn it into a position.
    EXPECT_EQ(DecodeCompanionMessage(doc, text, observation, link, nullptr), 0);
    EXPECT_EQ(Decode(text), 0);
    // The view gets the document's own entity, found by its handle, and gets it once.
    EXPECT_EQ(view.selected, std::vector<XEntity*>{a});
    // Missing its point, nothing is selected.
    EXPECT_EQ(Decode(R"({"entitySelected":1,"ident":1,"xh":10})"), 0);
    EXPECT_EQ(view.selected.size(), 1u);
}

} // namespace
