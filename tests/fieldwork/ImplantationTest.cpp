// Stake-out of points, lines and axes: the record's targets and stepping,
// the readout line and guidance, the point choice and navigation, the
// update rules and panes, the mode toggle, the choice dialog's answers and
// the pivot.
#include "fieldwork/Implantation.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CibleImplantation.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XLineType.h"
#include "entities/XLine.h"
#include "fieldbook/CListeImplantation.h"
#include "geodesy/XCoord.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XMaille.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

std::unique_ptr<XPolyline> Polyline(std::initializer_list<std::array<double, 3>> points,
                                    bool closed = false) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& q : points)
        p->AddVertex(std::make_unique<XVertex>(q[0], q[1], q[2]));
    if (closed) p->SetClosed(true);
    return p;
}

std::unique_ptr<XLine> Line(double x1, double y1, double z1, double x2, double y2, double z2) {
    auto l = std::make_unique<XLine>();
    l->m_x1 = x1, l->m_y1 = y1, l->m_z1 = z1, l->m_x2 = x2, l->m_y2 = y2, l->m_z2 = z2;
    return l;
}

#define EXPECT_POINT(p, x, y)                                                                                \
    do {                                                                                                     \
        EXPECT_NEAR((p)[0], (x), 1e-9);                                                                      \
        EXPECT_NEAR((p)[1], (y), 1e-9);                                                                      \
    } while (0)

class ImplantationTest : public ::testing::Test {
protected:
    void SetUp() override {
        impl.bringIntoView = [this](const double*, double) { ++views; };
        impl.postCommand = [this](int id) { posted.push_back(id); };
        impl.selectTool = [this](int tool, int parameter) { tools.push_back({tool, parameter}); };
        impl.beep = [this](unsigned) { ++beeps; };
        impl.ticks = [this] { return now; };
        kst::document::DocumentOptions().m_nTypePivot = 1;
    }
    CVisee* AddPoint(const char* name, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        CVisee* raw = v.get();
        doc.m_arrVisees.Add(std::move(v));
        return raw;
    }
    CStationVavo* AddStation(const char* name, double x, double y, double z, bool current = true) {
        auto s = std::make_unique<CStationVavo>();
        s->m_strNumSt = name;
        s->m_dXst = x, s->m_dYst = y, s->m_dZst = z;
        doc.AddStation(s, -1, false);
        CStationVavo* st = doc.FindStationByName(name);
        if (current) work.SetCurStation(st);
        return st;
    }
    void Rod(double x, double y, double z, double dsp = 10) {
        work.m_lastMesure.m_dXpt = x, work.m_lastMesure.m_dYpt = y, work.m_lastMesure.m_dZpt = z;
        work.m_lastMesure.m_dDsp = dsp;
    }
    // Stakes the entity out with a record in the mode, in stake-out mode.
    CibleImplantation& Stake(XEntity& e, int mode, double offset = 0) {
        work.m_nMode = 5;
        CibleImplantation* r = CibleImplantation::GetOrCreate(&e);
        r->m_nMode = mode;
        r->m_dDeport = offset;
        if (dynamic_cast<XPolyline*>(&e)) {
            r->SetSegment(0);
        } else {
            auto& l = static_cast<XLine&>(e);
            const double a[3] = {l.m_x1, l.m_y1, l.m_z1}, b[3] = {l.m_x2, l.m_y2, l.m_z2};
            std::copy(a, a + 3, r->m_ptDebut);
            std::copy(b, b + 3, r->m_ptFin);
        }
        UpdateCibleImplantation(*r);
        impl.m_pCibleObjet = &e;
        return *r;
    }
    bool Enabled(int id) {
        CImplantation::CommandState s;
        EXPECT_TRUE(impl.OnUpdateCommand(id, s));
        return s.enabled;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
    CImplantation impl{doc, work};
    int views = 0, beeps = 0;
    std::uint64_t now = 100000;
    std::vector<int> posted;
    std::vector<std::pair<int, int>> tools;
};

// --- record ------------------------------------------------------------------

TEST_F(ImplantationTest, ANewRecordFollowsTheRodAndEachOffsetModeHasItsBaseAndSide) {
    auto line = Line(0, 0, 100, 10, 0, 100);
    bool created = false;
    CibleImplantation* r = CibleImplantation::GetOrCreate(line.get(), &created);
    ASSERT_TRUE(r && created);
    EXPECT_EQ(r->m_nMode, 1);
    EXPECT_EQ(r->m_dEchelleOnglet, 1.0);
    EXPECT_EQ(r, CibleImplantation::GetOrCreate(line.get(), &created));
    EXPECT_FALSE(created);

    CibleImplantation& s = Stake(*line, 0);
    EXPECT_POINT(s.m_ptCible, 5, 0);

    // Offset 3.0 on a segment 10.0 long heading east.
    const struct {
        int mode;
        double x, y;
    } cases[] = {{2, 13, 0}, {3, -3, 0}, {4, 0, -3},  {5, 0, 3},
                 {6, 3, 0},  {7, 7, 0},  {8, 10, -3}, {9, 10, 3}};
    for (const auto& c : cases) {
        s.m_nMode = c.mode;
        s.m_dDeport = 3;
        s.m_dDeportZ = 0.5;
        UpdateCibleImplantation(s);
        SCOPED_TRACE(c.mode);
        EXPECT_POINT(s.m_ptCible, c.x, c.y);
        EXPECT_NEAR(s.m_ptCible[2], 100.5, 1e-12);
    }
}

TEST_F(ImplantationTest, APKBeyondTheAxisGoesBackToTheOriginPK) {
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    CibleImplantation& r = Stake(*p, 10, 2);
    r.m_dPK0 = 100;
    r.m_dPK = 125;
    UpdateCibleImplantation(r);
    EXPECT_EQ(r.m_dPK, 100);
    EXPECT_POINT(r.m_ptCible, 0, -2);
    r.m_dPK = 115;
    UpdateCibleImplantation(r);
    EXPECT_POINT(r.m_ptCible, 12, 5);
    EXPECT_EQ(r.Segment(), 1u);

    auto line = Line(0, 0, 0, 0, 10, 10);
    CibleImplantation& l = Stake(*line, 11, 1);
    l.m_dPK = 4;
    UpdateCibleImplantation(l);
    EXPECT_POINT(l.m_ptCible, -1, 4);
    EXPECT_NEAR(l.m_ptCible[2], 4, 1e-12);
    l.m_dPK = 10.5;
    UpdateCibleImplantation(l);
    EXPECT_EQ(l.m_dPK, 0);
}

// --- stepping ----------------------------------------------------------------

TEST_F(ImplantationTest, WithoutAnOffsetNextTurnsTheStartIntoTheEndThenMovesOn) {
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    doc.m_linkInstrument.m_bRunning = true;
    CibleImplantation& r = Stake(*p, 3);
    EXPECT_POINT(r.m_ptCible, 0, 0);
    impl.OnCommand(CImplantation::kCmdSuivant);
    EXPECT_EQ(r.m_nMode, 2);
    EXPECT_POINT(impl.m_cible, 10, 0);
    impl.OnCommand(CImplantation::kCmdSuivant);
    EXPECT_EQ(r.m_nMode, 2);
    EXPECT_POINT(impl.m_cible, 10, 10);
    // Back, the end turns into the start, then the previous segment.
    impl.OnCommand(CImplantation::kCmdPrecedent);
    EXPECT_EQ(r.m_nMode, 3);
    EXPECT_POINT(impl.m_cible, 10, 0);
    impl.OnCommand(CImplantation::kCmdPrecedent);
    EXPECT_EQ(r.m_nMode, 3);
    EXPECT_POINT(impl.m_cible, 0, 0);
}

TEST_F(ImplantationTest, WithAnOffsetTheEightPositionsFollowTheirTwoTables) {
    std::vector<int> next{2}, previous{2};
    for (int i = 0; i < 8; ++i) {
        next.push_back(ImplantationPositionSuivante(next.back()));
        previous.push_back(ImplantationPositionPrecedente(previous.back()));
    }
    EXPECT_EQ(next, (std::vector<int>{2, 8, 4, 3, 5, 6, 7, 9, 2}));
    EXPECT_EQ(previous, (std::vector<int>{2, 9, 5, 3, 4, 6, 7, 8, 2}));
    EXPECT_EQ(ImplantationPositionSuivante(10), 11);
    EXPECT_EQ(ImplantationPositionPrecedente(11), 10);

    auto line = Line(0, 0, 0, 10, 0, 0);
    CibleImplantation& r = Stake(*line, 2, 0);
    r.m_bPente = 1;
    impl.OnCommand(CImplantation::kCmdSuivant);
    EXPECT_EQ(r.m_nMode, 8);
}

TEST_F(ImplantationTest, AtAnInnerVertexTheOffsetsAroundTheMitrePointComeInTurnAndBack) {
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    CibleImplantation& r = Stake(*p, 10, 2);
    EXPECT_POINT(impl.m_cible, 0, 0); // not yet moved by a command
    EXPECT_POINT(r.m_ptCible, 0, -2);
    const double forward[][3] = {{10, -2, 1}, {12, -2, 1 / std::sqrt(2.0)}, {12, 0, 1}};
    for (const auto& f : forward) {
        impl.OnCommand(CImplantation::kCmdSuivant);
        EXPECT_POINT(impl.m_cible, f[0], f[1]);
        EXPECT_NEAR(r.m_dEchelleOnglet, f[2], 1e-12);
    }
    const double back[][2] = {{12, -2}, {10, -2}, {0, -2}};
    for (const auto& b : back) {
        impl.OnCommand(CImplantation::kCmdPrecedent);
        EXPECT_POINT(impl.m_cible, b[0], b[1]);
    }

    // Mode 11 turns the other way: the mitre point inside the corner.
    auto left = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    CibleImplantation& l = Stake(*left, 11, 2);
    ImplantationPKSuivant(l);
    ImplantationPKSuivant(l);
    EXPECT_POINT(l.m_ptCible, 8, 2);
}

TEST_F(ImplantationTest, CollinearOrReversedSegmentsTakeTheIncomingNormalAtScaleOne) {
    for (const auto& pts : {std::vector<double>{5, 0}, std::vector<double>{0, 0}}) {
        auto p = Polyline({{0, 0, 0}, {5, 0, 0}, {pts[0] == 5 ? 10.0 : 0.0, 0, 0}});
        CibleImplantation& r = Stake(*p, 10, 2);
        ImplantationPKSuivant(r);
        ImplantationPKSuivant(r);
        EXPECT_EQ(r.m_bSommet, 1);
        EXPECT_POINT(r.m_ptCible, 5, -2);
        EXPECT_EQ(r.m_dEchelleOnglet, 1.0);
        EXPECT_TRUE(std::isfinite(r.m_ptCible[0]));
    }
    // With no offset a zero sum of the normals falls back the same way.
    auto back = Polyline({{0, 0, 0}, {5, 0, 0}, {0, 0, 0}});
    CibleImplantation& r = Stake(*back, 10, 0);
    r.SetSegment(1);
    r.m_bSommet = 1;
    ComputeDirectionImplantation(r);
    EXPECT_POINT(r.m_direction, 0, -1);
    EXPECT_EQ(r.m_dEchelleOnglet, 1.0);
}

TEST_F(ImplantationTest, AStepOfTwentyVisitsItsMultiplesOrTheNearerVertex) {
    auto p = Polyline({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}});
    CibleImplantation& r = Stake(*p, 10);
    r.m_dPas = 20;
    r.m_dPK = 45;
    ImplantationPKSuivant(r);
    EXPECT_EQ(r.m_dPK, 60);
    r.m_dPK = 40;
    ImplantationPKPrecedent(r);
    EXPECT_EQ(r.m_dPK, 20);
    // The segment's end comes before the next multiple.
    r.m_dPK = 85;
    ImplantationPKSuivant(r);
    EXPECT_EQ(r.m_dPK, 100);
    // Without an offset the vertex is one stop: on to the next multiple past it.
    ImplantationPKSuivant(r);
    EXPECT_EQ(r.Segment(), 1u);
    EXPECT_EQ(r.m_dPK, 120);
    // A start after the previous multiple is where going back stops.
    r.m_dPK = 110;
    ImplantationPKPrecedent(r);
    EXPECT_EQ(r.m_dPK, 100);

    // A closed polyline's previous segment from the first is the closing one.
    auto closed = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true);
    CibleImplantation& c = Stake(*closed, 0);
    ImplantationSegmentPrecedent(c);
    EXPECT_POINT(c.m_ptDebut, 10, 10);
    EXPECT_POINT(c.m_ptFin, 0, 0);
}

TEST_F(ImplantationTest, OnALineStepsAreMultiplesWithinItsEnds) {
    auto line = Line(0, 0, 0, 50, 0, 0);
    CibleImplantation& r = Stake(*line, 10);
    r.m_dPas = 20;
    r.m_dPK = 45;
    ImplantationPKSuivant(r);
    EXPECT_EQ(r.m_dPK, 50);
    ImplantationPKPrecedent(r);
    EXPECT_EQ(r.m_dPK, 20);
    ImplantationPKPrecedent(r);
    ImplantationPKPrecedent(r);
    EXPECT_EQ(r.m_dPK, 0);
    r.m_dPas = 0;
    r.m_dPK = 30;
    ImplantationPKSuivant(r);
    EXPECT_EQ(r.m_dPK, 0);
}

// --- readouts ----------------------------------------------------------------

TEST_F(ImplantationTest, ATotalStationReadingWithoutDistanceShowsDashesAGnssPositionDoesNot) {
    auto line = Line(0, 0, 0, 10, 0, 0);
    Stake(*line, 1);
    Rod(3, 2, 0, 0);
    impl.UpdatePositionDisplay(false);
    EXPECT_EQ(impl.m_strReadout, "----");
    doc.m_linkInstrument.FormatFichier = 10;
    impl.UpdatePositionDisplay(false);
    EXPECT_EQ(impl.m_strReadout, " D2.000 PK3.000");
    doc.m_linkInstrument.FormatFichier = 0;

    Rod(3, 2, 0, 12);
    AddStation("S1", 0, 0, -1);
    impl.UpdatePositionDisplay(false);
    EXPECT_EQ(impl.m_strReadout, " D2.000 PK3.000 Dh3.606 dZ1.000");
    EXPECT_POINT(impl.m_cible, 3, 0);
    // Out of stake-out only the station's distance.
    work.m_nMode = 6;
    work.m_strInstrumentStatus = "Bat 80%";
    impl.UpdatePositionDisplay(true);
    EXPECT_EQ(impl.m_strReadout, "Bat 80% Dh3.606 dZ1.000");
}

TEST_F(ImplantationTest, TheSlopeRuleMeetsTheGroundBeyondTheOffsetPoint) {
    auto line = Line(0, 0, 100, 10, 0, 100);
    CibleImplantation& r = Stake(*line, 4, 3); // 3.0 right of the start: (0, -3)
    r.m_bPente = 1;
    r.m_dPente = -0.5;
    double t[3];
    std::string text;
    Rod(0.4, -5, 90);
    impl.UpdateCibleSuivi(r, work.m_lastMesure, t, text);
    EXPECT_POINT(t, 0, -5);
    EXPECT_NEAR(t[2], 99, 1e-12);
    Rod(0.4, -1, 90);
    impl.UpdateCibleSuivi(r, work.m_lastMesure, t, text);
    EXPECT_POINT(t, 0, -3);
    EXPECT_EQ(t[2], 100);

    // Mode 0: the foot on the direction, or the first point far from it.
    r.m_nMode = 0;
    Rod(20, 5, 100);
    impl.UpdateCibleSuivi(r, work.m_lastMesure, t, text);
    EXPECT_POINT(t, 20, 0);
    Rod(20, 300, 100);
    impl.UpdateCibleSuivi(r, work.m_lastMesure, t, text);
    EXPECT_POINT(t, 0, 0);
}

TEST_F(ImplantationTest, GuidanceIsGivenFromThePivotAndOnlyForARecentPosition) {
    impl.m_nLastPositionTicks = now - 1000;
    impl.m_cible[0] = 10, impl.m_cible[1] = 10, impl.m_cible[2] = 5;
    Rod(8, 11, 4.5);
    CGuidage g;
    ASSERT_TRUE(impl.ComputeGuidage(g));
    EXPECT_NEAR(g.avance, 1.0, 1e-12);
    EXPECT_NEAR(g.lateral, 2.0, 1e-12);
    EXPECT_NEAR(g.dz, 0.5, 1e-12);

    // From a station at the origin, the rod on the line to the target, 2 short of it.
    CStationVavo* s = AddStation("S", 0, 0, 0);
    impl.m_pivot.station = s;
    impl.m_cible[0] = 10, impl.m_cible[1] = 0;
    Rod(8, 0, 0);
    ASSERT_TRUE(impl.ComputeGuidage(g));
    EXPECT_NEAR(g.avance, 2, 1e-12);
    EXPECT_NEAR(g.lateral, 0, 1e-12);
    impl.m_cible[1] = 1; // left of the line
    ASSERT_TRUE(impl.ComputeGuidage(g));
    EXPECT_NEAR(g.lateral, 1, 1e-12);
    Rod(0, 0, 0); // on the pivot
    ASSERT_TRUE(impl.ComputeGuidage(g));
    EXPECT_NEAR(g.avance, std::hypot(10, 1), 1e-12);
    EXPECT_EQ(g.lateral, 0);

    impl.m_nLastPositionTicks = now - 30000;
    EXPECT_TRUE(impl.ComputeGuidage(g));
    impl.m_nLastPositionTicks = now - 30001;
    EXPECT_FALSE(impl.ComputeGuidage(g));
}

TEST_F(ImplantationTest, TheNearestPointOfAnAxisIsItsVertexOutsideTheSegmentsFeet) {
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 10}});
    double n[3], pk = 0;
    std::int32_t sommet = 0;
    const double outside[3] = {12, -2, 0};
    EXPECT_NEAR(GetNearestPointOnAxe(p.get(), outside, n, pk, sommet), std::hypot(2, 2), 1e-12);
    EXPECT_POINT(n, 10, 0);
    EXPECT_EQ(pk, 10);
    EXPECT_EQ(sommet, 1);
    const double beside[3] = {9, 4, 0};
    EXPECT_NEAR(GetNearestPointOnAxe(p.get(), beside, n, pk, sommet), 1, 1e-12);
    EXPECT_NEAR(n[2], 4, 1e-12);
    EXPECT_EQ(pk, 14);
    EXPECT_EQ(sommet, 0);
    const double start[3] = {-1, -1, 0};
    GetNearestPointOnAxe(p.get(), start, n, pk, sommet);
    EXPECT_EQ(sommet, 0);

    auto dot = Line(1, 1, 1, 1, 1, 1);
    EXPECT_NEAR(GetNearestPointOnAxe(dot.get(), beside, n, pk, sommet), std::hypot(8, 3), 1e-12);
    EXPECT_EQ(pk, 0);
}

TEST_F(ImplantationTest, FollowingTheRodTakesItsPKAlongTheAxis) {
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    CibleImplantation& r = Stake(*p, 10, 2);
    r.m_bSuiviCanne = 1;
    Rod(10.5, 6, 0);
    impl.UpdatePositionDisplay(false);
    EXPECT_EQ(r.m_dPK, 16);
    EXPECT_POINT(impl.m_cible, 12, 6);
    Rod(13, -1, 0); // in the corner's outer wedge: the mitre point
    impl.UpdatePositionDisplay(false);
    EXPECT_EQ(r.m_bSommet, 1);
    EXPECT_POINT(impl.m_cible, 12, -2);
    EXPECT_FALSE(Enabled(CImplantation::kCmdSuivant));
    EXPECT_FALSE(Enabled(CImplantation::kCmdPremier));
}

// --- point choice ------------------------------------------------------------

TEST_F(ImplantationTest, TypedCoordinatesSnapToTheSelectedObservationWithinAMillimetre) {
    AddPoint("A", 0, 0, 0);
    CVisee* v = AddPoint("B", 100, 200, 50);
    CChoixPoint c = ResolveChoixPoint(doc, 100.0009, 199.9991, 50.0009, v, nullptr);
    EXPECT_EQ(c.x, 100);
    EXPECT_EQ(c.z, 50);
    EXPECT_EQ(c.index, 1);
    c = ResolveChoixPoint(doc, 100.0009, 200.0011, 50, v, nullptr);
    EXPECT_EQ(c.y, 200.0011);
    EXPECT_EQ(c.index, -1);
    CStationVavo* s = AddStation("S", 10, 10, 10, false);
    c = ResolveChoixPoint(doc, 10.0005, 10, 10, nullptr, s);
    EXPECT_EQ(c.x, 10);
    EXPECT_EQ(c.index, -1);
}

TEST_F(ImplantationTest, CancellingThePointDialogClearsTheTargetAndOkEntersStakeOut) {
    impl.pointDialog = [](XCoord&, int*) { return 2; };
    impl.m_cible[0] = 5;
    impl.OnCommand(CImplantation::kCmdSelect);
    EXPECT_EQ(std::vector<double>(impl.m_cible, impl.m_cible + 3), (std::vector<double>{-1, -1, -1}));
    EXPECT_EQ(impl.m_nCible, -1);

    impl.pointDialog = [this](XCoord& c, int*) {
        c = XCoord(1, 2, 3);
        impl.m_nCible = 0;
        return 1;
    };
    int choices = 0;
    impl.choiceDialog = [&] {
        ++choices;
        return 4424;
    };
    impl.OnCommand(CImplantation::kCmdSelect);
    EXPECT_EQ(work.m_nMode, 5);
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(impl.m_cible[2], 3);
    EXPECT_EQ(impl.m_nCible, 0);
    EXPECT_EQ(tools.back(), (std::pair<int, int>{102, 13}));
}

TEST_F(ImplantationTest, ZoomingOnAChosenPointLeavesTheStakeOutAsItWas) {
    auto line = Line(0, 0, 0, 10, 0, 0);
    Stake(*line, 0);
    impl.m_nCible = 4;
    impl.m_cible[0] = 3;
    impl.pointDialog = [this](XCoord& c, int*) {
        c = XCoord(7, 8, 9);
        impl.m_pCibleObjet = nullptr;
        impl.m_nCible = 0;
        return 1;
    };
    const int before = views;
    impl.OnCommand(CImplantation::kCmdZoomVisee);
    EXPECT_EQ(views, before + 1);
    EXPECT_EQ(impl.m_pCibleObjet, line.get());
    EXPECT_EQ(impl.m_nCible, 4);
    EXPECT_EQ(impl.m_cible[0], 3);
}

TEST_F(ImplantationTest, NavigationWrapsAroundAListAndOpensTheDialogPastTheFieldBook) {
    CVisee* a = AddPoint("A", 0, 0, 1);
    CVisee* b = AddPoint("B", 10, 0, 2);
    CVisee* c = AddPoint("C", 20, 0, 3);
    work.m_nMode = 5;
    auto list = std::make_unique<CListeImplantation>("L");
    list->AddVisee(b);
    list->AddVisee(c);
    CListeImplantation* l = doc.AddListeImplantation(std::move(list), false);
    doc.SetCurrentStakeOutList(l);
    impl.OnCommand(CImplantation::kCmdPremier);
    EXPECT_EQ(impl.m_nCible, 1);
    impl.OnCommand(CImplantation::kCmdPrecedent);
    EXPECT_EQ(impl.m_nListCursor, 1);
    EXPECT_POINT(impl.m_cible, 20, 0);
    impl.OnCommand(CImplantation::kCmdSuivant);
    EXPECT_POINT(impl.m_cible, 10, 0);

    doc.SetCurrentStakeOutList(nullptr);
    impl.OnCommand(CImplantation::kCmdDernier);
    EXPECT_EQ(impl.m_nCible, 2);
    EXPECT_TRUE(posted.empty());
    impl.OnCommand(CImplantation::kCmdSuivant);
    EXPECT_EQ(posted, (std::vector<int>{1608}));
    impl.OnCommand(CImplantation::kCmdPrecedent);
    EXPECT_EQ(impl.m_nCible, 1);
    (void)a;
}

TEST_F(ImplantationTest, AZTypedInTheRibbonStaysAndXSnapsToAnObservation) {
    AddPoint("A", 10, 20, 7);
    work.m_nMode = 5;
    std::vector<std::string> titles;
    double typed = 0;
    impl.askValue = [&](const std::string& title, double& v) {
        titles.push_back(title);
        v = typed;
        return true;
    };
    std::map<int, std::string> edits;
    impl.setRibbonEdit = [&](int id, const std::string& text) { edits[id] = text; };
    impl.m_cible[1] = 20;
    typed = 10;
    impl.OnCommand(CImplantation::kCmdSaisieX);
    EXPECT_EQ(impl.m_cible[2], 7);
    EXPECT_EQ(impl.m_nCible, 0);
    typed = 3.5;
    impl.OnCommand(CImplantation::kCmdSaisieZ);
    EXPECT_EQ(impl.m_cible[2], 3.5);
    EXPECT_EQ(titles, (std::vector<std::string>{"Coordonnée X", "Coordonnée Z"}));
    EXPECT_EQ(edits[34149], "3.500");
    EXPECT_EQ(edits[34145], "10.000");
    // With a Z already typed, X no longer takes the observation's.
    typed = 10;
    impl.OnCommand(CImplantation::kCmdSaisieX);
    EXPECT_EQ(impl.m_cible[2], 3.5);
}

TEST_F(ImplantationTest, PivotKindTwoTakesTheLastStakedPointElseTheStation) {
    CStationVavo* s = AddStation("S", 0, 0, 0);
    AddPoint("12", 1, 1, 1);
    impl.SetPivot(2, {});
    EXPECT_EQ(impl.m_pivot.station, s);
    CVisee* staked = AddPoint("12I", 1, 1, 1);
    AddPoint("13", 2, 2, 2);
    impl.SetPivot(2, {});
    EXPECT_EQ(impl.m_pivot.visee, staked);
    EXPECT_EQ(kst::document::DocumentOptions().m_nTypePivot, 2);
    impl.SetPivot(0, {});
    EXPECT_TRUE(impl.m_pivot.IsNorth());
}

// --- rules and panes ---------------------------------------------------------

TEST_F(ImplantationTest, NavigationRulesFollowTheObjectAndItsMode) {
    for (int id : {34261, 34262, 34263, 34264})
        EXPECT_TRUE(Enabled(id));
    EXPECT_FALSE(Enabled(CImplantation::kCmdSaisieX));
    work.m_nMode = 5;
    EXPECT_TRUE(Enabled(CImplantation::kCmdSaisieX));

    auto mesh = Polyline({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    mesh->AddFace(std::make_unique<XMaille>(mesh->VertexAt(0), mesh->VertexAt(1), mesh->VertexAt(2)));
    impl.m_pCibleObjet = mesh.get();
    for (int id : {34261, 34262, 34263, 34264})
        EXPECT_FALSE(Enabled(id));
    EXPECT_FALSE(Enabled(CImplantation::kCmdAxe));
    auto bare = Line(0, 0, 0, 1, 0, 0);
    impl.m_pCibleObjet = bare.get(); // no record
    EXPECT_FALSE(Enabled(34263));
    EXPECT_TRUE(Enabled(CImplantation::kCmdAxe));
    EXPECT_FALSE(Enabled(CImplantation::kCmdSaisieX));

    auto p = Polyline({{0, 0, 0}, {10, 0, 0}});
    auto line = Line(0, 0, 0, 10, 0, 0);
    const struct {
        XEntity* e;
        int mode;
        bool premier, suivant;
    } cases[] = {{p.get(), 1, false, false}, {p.get(), 0, false, true}, {line.get(), 0, false, false},
                 {p.get(), 5, false, true},  {p.get(), 10, true, true}, {line.get(), 11, true, true}};
    for (const auto& c : cases) {
        Stake(*c.e, c.mode);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Enabled(34261), c.premier);
        EXPECT_EQ(Enabled(34264), c.premier);
        EXPECT_EQ(Enabled(34262), c.suivant);
        EXPECT_EQ(Enabled(34263), c.suivant);
    }
}

TEST_F(ImplantationTest, TheOffsetCommandsKeepTheirFamilyAndBindTheirPane) {
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    CibleImplantation& r = Stake(*p, 7, 1);
    impl.OnCommand(CImplantation::kCmdDeports);
    EXPECT_EQ(r.m_nMode, 7);
    EXPECT_EQ(impl.m_barDeport.GetImplantation(), &r);
    EXPECT_TRUE(impl.m_barDeport.IsVisible());
    EXPECT_FALSE(impl.m_barDeportPK.IsVisible());
    impl.OnCommand(CImplantation::kCmdFile);
    EXPECT_EQ(r.m_nMode, 0);
    EXPECT_FALSE(impl.m_barDeport.IsVisible());
    impl.OnCommand(CImplantation::kCmdDeports);
    EXPECT_EQ(r.m_nMode, 2);
    r.m_nMode = 11;
    impl.OnCommand(CImplantation::kCmdPlateforme);
    EXPECT_EQ(r.m_nMode, 11);
    EXPECT_EQ(impl.m_barDeportPK.GetImplantation(), &r);
    EXPECT_TRUE(impl.m_barDeportPK.IsVisible());
    EXPECT_FALSE(impl.m_barDeport.IsVisible());
    r.m_nMode = 4;
    impl.OnCommand(CImplantation::kCmdPlateforme);
    EXPECT_EQ(r.m_nMode, 10);
    r.m_nMode = 1;
    impl.UpdateImplantationDeportBar();
    EXPECT_FALSE(impl.m_barDeport.IsVisible());
    EXPECT_FALSE(impl.m_barDeportPK.IsVisible());
}

TEST_F(ImplantationTest, DesignatingALineAsksWhichWayAndRunsTheSetUpOnceOnly) {
    auto line = Line(0, 0, 0, 10, 0, 0);
    int asked = 0;
    impl.lineChoiceDialog = [&] {
        ++asked;
        EXPECT_EQ(impl.m_nOccupe, 1);
        return 4427;
    };
    const double at[3] = {5, 0, 0};
    impl.Implanter(line.get(), at, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(impl.m_nOccupe, 0);
    EXPECT_EQ(CibleImplantation::Get(line.get())->m_nMode, 1);
    EXPECT_EQ(std::count(tools.begin(), tools.end(), std::pair<int, int>{102, 9}), 1);
    impl.Implanter(line.get(), at, 9);
    EXPECT_EQ(std::count(tools.begin(), tools.end(), std::pair<int, int>{102, 9}), 1);
    // Cancel leaves the object staked as it was.
    impl.lineChoiceDialog = [] { return 2; };
    auto other = Line(0, 0, 0, 1, 1, 0);
    impl.Implanter(other.get(), at, 0);
    EXPECT_EQ(impl.m_pCibleObjet, line.get());

    // A polyline takes the segment under the pick and its PK.
    auto p = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const double pick[3] = {10.01, 4, 0};
    impl.Implanter(p.get(), pick, 8);
    CibleImplantation* r = CibleImplantation::Get(p.get());
    EXPECT_EQ(r->m_nMode, 10);
    EXPECT_EQ(r->Segment(), 1u);
    EXPECT_NEAR(r->m_dPK, 14, 1e-12);
    EXPECT_TRUE(impl.m_barDeportPK.IsVisible());
}

// --- mode and pivot ----------------------------------------------------------

TEST_F(ImplantationTest, TheToggleNeedsALinkAndTheChoiceDialogStartsEachWay) {
    CImplantation::CommandState s;
    work.m_nMode = 5;
    impl.OnUpdateCommand(6257, s);
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(s.checked);
    EXPECT_TRUE(Enabled(6982));
    doc.m_linkInstrument.m_bRunning = true;
    impl.OnUpdateCommand(6257, s);
    EXPECT_TRUE(s.enabled);

    CStationVavo* st = AddStation("S", 0, 0, 0);
    impl.m_pivot.station = st;
    impl.OnCommand(6257);
    EXPECT_EQ(work.m_nMode, 6);
    EXPECT_TRUE(impl.m_pivot.IsNorth());
    impl.OnUpdateCommand(6257, s);
    EXPECT_FALSE(s.checked);

    impl.choiceDialog = [] { return 2; };
    impl.OnCommand(6257);
    EXPECT_EQ(work.m_nMode, 5);
    EXPECT_EQ(impl.m_pivot.station, st);
    EXPECT_EQ(posted, (std::vector<int>{6257}));
    for (int answer : {4425, 4426, 4427, 4428, 4432, 4443, 4433, 4434})
        impl.OnChoice(answer);
    const std::vector<std::pair<int, int>> expected{{102, 6}, {102, 7}, {102, 9}, {102, 8},
                                                    {102, 6}, {102, 7}, {102, 9}, {102, 8}};
    EXPECT_EQ(tools, expected);
    impl.OnChoice(4423);
    impl.OnChoice(4431);
    EXPECT_EQ(posted, (std::vector<int>{6257, 34294, 1608}));
}

TEST_F(ImplantationTest, EachAnswerThatStartsAStakeOutForgetsThePreviousTargetAndCancellingKeepsIt) {
    std::map<int, std::string> ribbon;
    impl.setRibbonEdit = [&](int edit, const std::string& text) { ribbon[edit] = text; };
    CVisee* twelve = AddPoint("12", 1003, 5024, 101.5);
    auto line = Line(0, 0, 0, 10, 0, 0);
    const struct {
        int answer;
        bool forgets;
    } cases[] = {{4423, true}, {4430, true}, {4424, true}, {4431, true}, {4425, true}, {4426, true},
                 {4427, true}, {4428, true}, {4429, true}, {4435, true}, {2, false},   {4447, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        work.m_nMode = 5;
        impl.m_pCibleObjet = c.answer == 4425 ? line.get() : nullptr;
        impl.m_nCible = doc.GetViseeIndex(twelve);
        impl.m_cible[0] = 1003, impl.m_cible[1] = 5024, impl.m_cible[2] = 101.5;
        ribbon.clear();
        impl.OnChoice(c.answer);
        if (c.forgets) {
            EXPECT_EQ(impl.m_nCible, -1);
            EXPECT_EQ(impl.m_pCibleObjet, nullptr);
            EXPECT_EQ(std::vector<double>(impl.m_cible, impl.m_cible + 3), (std::vector<double>{-1, -1, -1}));
            EXPECT_EQ(ribbon[CImplantation::kEditX], "-1.000");
            EXPECT_EQ(ribbon[CImplantation::kEditZ], "-1.000");
        } else {
            EXPECT_EQ(impl.m_nCible, doc.GetViseeIndex(twelve));
            EXPECT_EQ(impl.m_cible[2], 101.5);
            EXPECT_TRUE(ribbon.empty());
        }
    }
}

TEST_F(ImplantationTest, APointChosenBeforeTheChoiceStaysTheTargetWhateverItsAnswer) {
    std::map<int, std::string> ribbon;
    impl.setRibbonEdit = [&](int edit, const std::string& text) { ribbon[edit] = text; };
    CVisee* twelve = AddPoint("12", 1003, 5024, 101.5);
    for (int answer : {4424, 4423, 4425, 2}) {
        SCOPED_TRACE(answer);
        work.m_nMode = 6;
        impl.pointDialog = [&](XCoord& c, int*) {
            c = XCoord(1003, 5024, 101.5);
            impl.m_nCible = doc.GetViseeIndex(twelve);
            return 1;
        };
        impl.choiceDialog = [answer] { return answer; };
        impl.OnCommand(CImplantation::kCmdSelect);
        EXPECT_EQ(work.m_nMode, 5);
        EXPECT_EQ(impl.m_nCible, doc.GetViseeIndex(twelve));
        EXPECT_EQ(std::vector<double>(impl.m_cible, impl.m_cible + 3),
                  (std::vector<double>{1003, 5024, 101.5}));
        EXPECT_EQ(ribbon[CImplantation::kEditY], "5024.000");
    }
    // Cancelled, the dialog leaves no target, in the ribbon either.
    impl.pointDialog = [](XCoord&, int*) { return 2; };
    impl.OnCommand(CImplantation::kCmdSelect);
    EXPECT_EQ(impl.m_nCible, -1);
    EXPECT_EQ(ribbon[CImplantation::kEditY], "-1.000");
}

TEST_F(ImplantationTest, TheDtmAnswerStakesTheOnlyLayersFirstMeshAtOnce) {
    doc.m_arrLineTypes.Add(std::make_unique<XLineType>("CONTINU"));
    ASSERT_TRUE(doc.AddLayer("MNT"));
    ASSERT_TRUE(doc.AddLayer("AUTRE"));
    auto mesh = [](double dx) {
        auto m = Polyline({{dx, 0, 1}, {dx + 10, 0, 2}, {dx, 10, 3}});
        m->AddFace(std::make_unique<XMaille>(m->VertexAt(0), m->VertexAt(1), m->VertexAt(2)));
        return m;
    };
    auto first = mesh(0);
    XPolyline* firstRaw = first.get();
    ASSERT_TRUE(doc.AddEntityToLayer("MNT", std::move(first)));
    ASSERT_TRUE(doc.AddEntityToLayer("MNT", mesh(100)));
    work.m_nMode = 5;
    impl.OnChoice(4429);
    EXPECT_EQ(impl.m_pCibleObjet, firstRaw);
    EXPECT_EQ(tools.back(), (std::pair<int, int>{100, 0}));
    // On the mesh the target follows the rod at the mesh's altitude.
    Rod(1, 1, 0);
    impl.UpdatePositionDisplay(false);
    EXPECT_POINT(impl.m_cible, 1, 1);
    EXPECT_NEAR(impl.m_cible[2], 1.3, 1e-9);

    ASSERT_TRUE(doc.AddEntityToLayer("AUTRE", mesh(200)));
    impl.OnChoice(4429);
    EXPECT_EQ(tools.back(), (std::pair<int, int>{102, 10}));
}

TEST_F(ImplantationTest, ThePivotListAndTheChoiceOfEachEntry) {
    CStationVavo* s = AddStation("S1", 0, 0, 0);
    AddPoint("S1", 0, 0, 0);
    CVisee* p = AddPoint("P1", 1, 0, 0);
    AddPoint("P1", 1, 0, 0);
    AddPoint("P2", 2, 0, 0);
    EXPECT_EQ(BuildPivotList(doc),
              (std::vector<std::string>{"Station courante", "Nord", "Dernier point", "P2", "P1", "S1"}));
    doc.m_linkInstrument.FormatFichier = 10;
    EXPECT_EQ(BuildPivotList(doc).front(), "CREER PIVOT SUR POSITION GPS ACTUELLE");

    EXPECT_TRUE(impl.ChoosePivot("S1"));
    EXPECT_EQ(impl.m_pivot.station, s);
    EXPECT_EQ(kst::document::DocumentOptions().m_nTypePivot, 3);
    EXPECT_TRUE(impl.ChoosePivot("P1"));
    EXPECT_EQ(impl.m_pivot.visee, p);
    EXPECT_TRUE(impl.ChoosePivot("Nord"));
    EXPECT_TRUE(impl.m_pivot.IsNorth());
    const auto statuses = host.Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "popup: Pivot au Nord"), statuses.end());
    EXPECT_FALSE(impl.ChoosePivot("INCONNU"));
    EXPECT_FALSE(impl.ChoosePivot(""));
    work.SetCurStation(nullptr);
    EXPECT_FALSE(impl.ChoosePivot("Station courante"));
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(impl.m_pivot.IsNorth());
}

} // namespace
