// The observation tool's constructions on a small field book: midpoint,
// centre, intersections of two circles and of a network, the record they
// leave and its re-opening, and the commands that end the tool.
#include "ToolFixture.h"

#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XConstructionRecord.h"
#include "settings/Texts.h"
#include "tools/CViseeTool.h"
#include "ui/XPopupMenu.h"

#include <cmath>
#include <deque>

namespace {

using kst::test::ToolFixture;
// Drives the observation tool through commands and clicks on a document with one station, s, and a
// few observations. A test files observations, selects one, sends a construction command and
// clicks the others, while distances come from a queue in place of the dialog. Results are read on
// the edited observation: its new position and the record text in m_strAttrib[7], which names the
// references. Other tests go the opposite way: they load a record into the tool, then invert,
// extend or correct it.
constexpr int kYes = 6;

struct ViseeTool : ToolFixture {
    ViseeTool() {
        // The base constructor empties the tool registry for each test, so the tool has to be
        // registered and looked up again here.
        CViseeTool::RegisterInstance();
        visee = static_cast<CViseeTool*>(CDrawTool::FindTool(CViseeTool::kShape));
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "s";
        doc.AddStation(station, -1, false);
        app.currentDoc = &doc;
        // s_askEntry is static and the lambda holds this fixture, so the destructor must clear it;
        // otherwise a later test could call into a destroyed object.
        CViseeTool::s_askEntry = [this](CPointIntersection& entry) {
            ++asked;
            if (distances.empty()) return false; // Cancel
            entry.m_dDistance = distances.front().first;
            entry.m_dDeltaAltitude = distances.front().second;
            entry.m_dHauteurDisto = 1.5;
            distances.pop_front();
            return true;
        };
    }
    ~ViseeTool() override { CViseeTool::s_askEntry = nullptr; }

    CVisee* Obs(const char* point, double x, double y, double z = 0) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "s", v->m_strPoint = point;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        CVisee* raw = v.get();
        doc.AddVisee(v, -1);
        return raw;
    }
    CVisee* Named(const char* point) const { return doc.FindVisees("s", point, false); }
    // The observation selected, then the command of the tool.
    void Command(CVisee* on, int command) {
        // The old selection goes first, so that the tool finds just the observation meant for it.
        doc.ClearSelection();
        if (on) doc.Select(on);
        if (CDrawTool::GetCurrentId() != CViseeTool::kShape) CDrawTool::SelectTool(CDrawTool::kSelection);
        visee->OnCommand(command, 0);
    }
    const std::string& Record(const CVisee* v) const { return std::as_const(v->m_strAttrib)[7]; }

    CViseeTool* visee = nullptr;
    std::deque<std::pair<double, double>> distances;
    int asked = 0;
};

TEST_F(ViseeTool, MilieuKeepsTheMeasuredCopyAndRenamesThePick) {
    // The second round puts a P-1 in the way, so each new name moves up by one: the copy becomes
    // P-2 and the pick P-3.
    for (bool taken : {false, true}) {
        doc.m_arrVisees.DeleteAll();
        if (taken) Obs("P-1", 100, 100);
        CVisee* p = Obs("P", 10, 10);
        CVisee* q = Obs("Q", 20, 30);
        Command(p, CViseeTool::kCmdMilieu);
        ASSERT_EQ(CDrawTool::GetCurrentId(), CViseeTool::kShape);
        // P (10, 10) and Q (20, 30) give ((10 + 20) / 2, (10 + 30) / 2) = (15, 20). P moves there,
        // and its measured position survives in the copy.
        Click(20, 30);
        const char* copyName = taken ? "P-2" : "P-1";
        const char* pickName = taken ? "P-3" : "P-2";
        const CVisee* copy = Named(copyName);
        ASSERT_NE(copy, nullptr) << taken;
        EXPECT_DOUBLE_EQ(copy->m_dXpt, 10);
        EXPECT_DOUBLE_EQ(copy->m_dYpt, 10);
        EXPECT_TRUE(copy->m_strCode.empty());
        EXPECT_EQ(q->m_strPoint, pickName);
        EXPECT_EQ(p->m_strPoint, "P");
        EXPECT_DOUBLE_EQ(p->m_dXpt, 15);
        EXPECT_DOUBLE_EQ(p->m_dYpt, 20);
        // The record names the copy and not P, because P no longer stands where it was measured.
        EXPECT_EQ(Record(p), std::string("!M!s:") + copyName + "!s:" + pickName + "!");
        // The copy stands in front of the observation.
        EXPECT_EQ(doc.GetViseeIndex(copy) + 1, doc.GetViseeIndex(p));
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    }
}

TEST_F(ViseeTool, MilieuRefusesThePointItselfAndUsesEmptyGround) {
    CVisee* p = Obs("P", 10, 10);
    Command(p, CViseeTool::kCmdMilieu);
    // This lands on P, which is already the first point. The tool refuses it with a message but
    // stays active, so the next click can still finish the midpoint.
    Click(10, 10);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), GetString(26158));
    EXPECT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_TRUE(Record(p).empty());
    // A click where nothing stands files an observation there and takes it.
    Click(30, 10);
    EXPECT_EQ(doc.GetViseeCount(), 3u);
    EXPECT_DOUBLE_EQ(p->m_dXpt, 20);
    EXPECT_DOUBLE_EQ(p->m_dYpt, 10);
    EXPECT_EQ(XConstructionRecord::Parse(Record(p)).items.size(), 2u);
}

TEST_F(ViseeTool, CentreOfThreePointsAndNothingForAlignedOnes) {
    // The triangle (0, 0), (10, 0), (0, 10) has its right angle at P, so the circle's centre is
    // the middle of the opposite side, (5, 5).
    CVisee* p = Obs("P", 0, 0);
    Obs("A", 10, 0);
    Obs("B", 0, 10);
    Command(p, CViseeTool::kCmdCentre);
    Click(10, 0);
    EXPECT_EQ(doc.GetViseeCount(), 3u); // waits for the third point
    Click(0, 10);
    EXPECT_NEAR(p->m_dXpt, 5, 1e-9);
    EXPECT_NEAR(p->m_dYpt, 5, 1e-9);
    EXPECT_EQ(Record(p), "!C!s:P-1!s:P-2!s:P-3!");

    CVisee* r = Obs("R", 100, 0);
    Obs("S", 110, 0);
    Obs("T", 120, 0);
    // Three points on y = 0 have no common circle. The count, the names and R's position must
    // stay, so copies and renames have to wait for a solution.
    const std::size_t count = doc.GetViseeCount();
    Command(r, CViseeTool::kCmdCentre);
    Click(110, 0);
    Click(120, 0);
    EXPECT_EQ(app.messages.back(), GetString(26196));
    EXPECT_EQ(doc.GetViseeCount(), count);
    EXPECT_DOUBLE_EQ(r->m_dXpt, 100);
    EXPECT_TRUE(Record(r).empty());
    EXPECT_NE(Named("S"), nullptr);
}

TEST_F(ViseeTool, TwoCirclesWithoutIntersectionTakeTheMidpoint) {
    CVisee* p = Obs("P", 0, 0);
    Obs("Q", 12, 0);
    // The first pair answers for P's own position, asked at the command; the second answers for Q,
    // asked at the click. Radii 5 + 5 = 10 do not span the 12 between the centres.
    distances = {{5, 0}, {5, 0}};
    Command(p, CViseeTool::kCmdIntersection);
    Click(12, 0);
    EXPECT_EQ(app.messages.back(), GetString(26159));
    EXPECT_DOUBLE_EQ(p->m_dXpt, 6);
    EXPECT_DOUBLE_EQ(p->m_dYpt, 0);
    EXPECT_EQ(Record(p), "!I!s:P-1:5.000000:0.000000:1.500000!s:P-2:5.000000:0.000000:1.500000!");
}

TEST_F(ViseeTool, HeightsComeFromTheEntriesThatCarryOne) {
    CVisee* p = Obs("P", 0, 0, 100);
    Obs("Q", 10, 0, 200);
    // Z: the mean of (centre Z + meter height 1.5 + delta) over entries with a delta.
    distances = {{6, 0}, {8, 0.5}};
    Command(p, CViseeTool::kCmdIntersection);
    Click(10, 0);
    // The centres are 10 apart with radii 6 and 8: x = (36 - 64 + 100) / 20 = 3.6, and y is 4.8 on
    // one side or the other. The side is left open here.
    EXPECT_NEAR(p->m_dXpt, 3.6, 1e-9);
    EXPECT_NEAR(std::fabs(p->m_dYpt), 4.8, 1e-9);
    // P's entry has a zero delta and is left out of the mean, which is then Q's 200 + 1.5 + 0.5 =
    // 202 alone.
    EXPECT_NEAR(p->m_dZpt, 202, 1e-9);
    CVisee* r = Obs("R", 50, 0, 7);
    Obs("T", 60, 0, 9);
    distances = {{6, 0}, {8, 0}};
    Command(r, CViseeTool::kCmdIntersection);
    Click(60, 0);
    EXPECT_DOUBLE_EQ(r->m_dZpt, 7);
}

TEST_F(ViseeTool, CancelInTheDistanceDialogLeavesEverythingAsItWas) {
    CVisee* p = Obs("P", 0, 0);
    CVisee* q = Obs("Q", 10, 0);
    // Cancel of the first distance: the tool gives up at once.
    Command(p, CViseeTool::kCmdIntersection);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    // Cancel of the pick's distance.
    distances = {{6, 0}};
    Command(p, CViseeTool::kCmdIntersection);
    Click(10, 0);
    // One question in the first attempt and two in the second: P's, answered with 6, and Q's,
    // cancelled by the empty queue.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(doc.GetViseeCount(), 2u);
    EXPECT_EQ(q->m_strPoint, "Q");
    EXPECT_DOUBLE_EQ(p->m_dXpt, 0);
    EXPECT_TRUE(Record(p).empty());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(ViseeTool, InverserTwiceComesBackAndNouveauSolvesByTheNetwork) {
    CVisee* p = Obs("P", 0, 0);
    Obs("Q", 10, 0);
    distances = {{6, 0}, {8, 0}};
    Command(p, CViseeTool::kCmdIntersection);
    Click(10, 0);
    const double x0 = p->m_dXpt, y0 = p->m_dYpt;
    ASSERT_NEAR(std::fabs(y0), 4.8, 1e-9);
    // The two solutions mirror each other across the line of the centres, here y = 0. One
    // inversion turns y0 into -y0, the second brings it back.
    for (int k = 1; k <= 2; ++k) {
        Command(p, 0);
        ASSERT_EQ(visee->LoadConstructionRecord(), XConstructionRecord::kIntersection);
        visee->OnCommand(CViseeTool::kCmdInverser, 0);
        EXPECT_NEAR(p->m_dXpt, x0, 1e-9) << k;
        EXPECT_NEAR(p->m_dYpt, k == 1 ? -y0 : y0, 1e-9) << k;
    }
    // One more distance from R, consistent with the point: the network keeps it.
    Obs("R", 3.6, y0 > 0 ? 10 : -10);
    Command(p, 0);
    ASSERT_EQ(visee->LoadConstructionRecord(), XConstructionRecord::kIntersection);
    const int before = asked;
    visee->OnCommand(CViseeTool::kCmdNouveau, 0);
    EXPECT_EQ(asked, before); // the record's distances stand
    // R stands at height 10 on the point's side, so it is 10 - 4.8 = 5.2 away from it.
    distances = {{5.2, 0}};
    Click(3.6, y0 > 0 ? 10 : -10);
    EXPECT_NEAR(p->m_dXpt, 3.6, 1e-6);
    EXPECT_NEAR(p->m_dYpt, y0, 1e-6);
    const XConstructionRecord record = XConstructionRecord::Parse(Record(p));
    ASSERT_EQ(record.items.size(), 3u);
    EXPECT_EQ(record.items[2].point, "P-3");
    EXPECT_NEAR(record.items[2].distance, 5.2, 1e-9);
    // Only the last reference was renamed: no second copy was filed.
    EXPECT_EQ(doc.GetViseeCount(), 4u);
}

TEST_F(ViseeTool, BubbleRecordsReadBackTheirRadiusAndTheListShowsResiduals) {
    CVisee* a = Obs("A", 0, 0, 10);
    Obs("B", 10, 0, 20);
    CVisee* p = Obs("P", 3, 4, 12);
    // GONE names no observation, so its item is dropped on loading. The radius 25000 reads back as
    // 2.5: the text holds ten-thousandths.
    p->m_strAttrib[7] = "!B!s:A:25000!s:B:30000!s:GONE:1000!";
    Command(p, 0);
    EXPECT_EQ(visee->LoadConstructionRecord(), XConstructionRecord::kBulle);
    ASSERT_EQ(visee->m_arrDistances.size(), 2u);
    EXPECT_DOUBLE_EQ(visee->m_arrDistances[0]->m_dDistance, 2.5);
    EXPECT_EQ(visee->m_arrReferences[0], a);
    p->m_strAttrib[7] = "!I!s:A:5:0.5:1.5!s:B:8:0:0!";
    visee->SetEdited(nullptr);
    ASSERT_EQ(visee->LoadConstructionRecord(), XConstructionRecord::kIntersection);
    const std::vector<CPointIntersection> rows = visee->ListRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].m_strLabel, "A");
    EXPECT_NEAR(rows[0].m_dEcart, 0, 1e-12);
    EXPECT_NEAR(rows[0].m_dEcartZ, (1.5 + 10 + 0.5) - 12, 1e-12);
    EXPECT_DOUBLE_EQ(rows[1].m_dEcartZ, 0); // no delta altitude
    // The residual is the drawn length minus the recorded distance: sqrt(65) - 8, about 0.062.
    EXPECT_NEAR(rows[1].m_dEcart, std::hypot(7.0, 4.0) - 8, 1e-12);
}

TEST_F(ViseeTool, ACorrectionKeepsTheSolutionOnThePointsSide) {
    Obs("A", 0, 0);
    Obs("B", 10, 0);
    CVisee* p = Obs("P", 3.6, -4.8);
    p->m_strAttrib[7] = "!I!s:A:6:0:0!s:B:8:0:0!";
    Command(p, 0);
    ASSERT_EQ(visee->LoadConstructionRecord(), XConstructionRecord::kIntersection);
    // B is 8 from P, so the corrected distance is 8.5. The circles still meet at two mirrored
    // points, and P's negative y must decide for the lower one.
    visee->m_arrDistances[1]->m_dDistance = std::hypot(6.4, 4.8) + 0.5;
    ASSERT_TRUE(visee->RecomputeAfterCorrection());
    EXPECT_LT(p->m_dYpt, 0);
    EXPECT_NEAR(std::hypot(p->m_dXpt, p->m_dYpt), 6, 1e-9);
    EXPECT_NE(Record(p).find(":8.500000:"), std::string::npos);
}

TEST_F(ViseeTool, ANameTheRecordCouldNotReadBackIsRefused) {
    CVisee* p = Obs("P", 0, 0);
    CVisee* q = Obs("Q", 10, 0);
    // The colon separates the fields of a record, so a station s:2 would read back as station s
    // and point 2.
    q->m_strStation = "s:2";
    Command(p, CViseeTool::kCmdMilieu);
    Click(10, 0);
    EXPECT_EQ(app.messages.back().substr(0, 10), GetString(26198).substr(0, 10));
    EXPECT_EQ(doc.GetViseeCount(), 2u);
    EXPECT_DOUBLE_EQ(p->m_dXpt, 0);
}

TEST_F(ViseeTool, TheMenuWithoutLinkAndDeletion) {
    CVisee* p = Obs("P", 0, 0);
    visee->SetEdited(p);
    XPopupMenu menu;
    visee->BuildContextMenu(menu);
    ASSERT_EQ(menu.Items().size(), 3u);
    EXPECT_EQ(menu.Items()[0].command, CViseeTool::kCmdHauteurPrisme);
    EXPECT_EQ(menu.Items()[2].command, CViseeTool::kCmdSupprimer);
    app.answer = 7; // No
    visee->OnCommand(CViseeTool::kCmdSupprimer, 0);
    EXPECT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_EQ(app.messages.back(), "Voulez-vous supprimer la visée de s vers P?");
    app.answer = kYes;
    visee->OnCommand(CViseeTool::kCmdSupprimer, 0);
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    // The observation is gone by now, so the tool must not go on holding its pointer.
    EXPECT_EQ(visee->Edited(), nullptr);
}

} // namespace
