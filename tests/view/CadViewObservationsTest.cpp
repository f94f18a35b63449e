// The step-by-step generation through the drawing view, its open-code list,
// and what a new observation does to the traverse, the station and the view.
#include "codification/CCode.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CCadView.h"
#include "view/TraverseRecompute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using kst::test::PlanView;
using kst::test::PlanWindow;

// Stands in for a view part that knows the station in use. It answers no command, and
// CurrentStation returns whatever the test last put in the station field, null until then.
struct StationPart : XViewPart {
    bool OnViewCommand(int) override { return false; }
    const CStationVavo* CurrentStation() const override { return station; }
    const CStationVavo* station = nullptr;
};

// Members are destroyed in reverse order, so the view goes before the window and the document it
// was given. The traverse passes are static and outlive a test, which is why they are set on entry
// and emptied on exit.
struct Observations : ::testing::Test {
    Observations() {
        app.currentDoc = &doc;
        app.options.m_bInterpretGeocodif = 0;
        app.options.m_bCompasTablette = 0;
        app.options.m_bPointDeVueAppareil = 0;
        view.SetWindow(&window);
        view.StoreExtents();
        auto part = std::make_unique<StationPart>();
        // The raw pointer is taken before the move, as the view owns the part afterwards and the
        // tests still need to change its station.
        stationPart = part.get();
        view.AttachPart(std::move(part));
        CCadView::s_traversePasses = {};
        // Replaces the adjustment by a recorder: each call copies four fields of the request and
        // returns 1 without moving a station. A test that wants real coordinates has to install
        // other passes first.
        CCadView::s_traversePasses.adjust = [this](CCalculVavo& r) {
            runs.push_back({r.m_nType, r.m_wFlags, r.m_dPonderation, r.m_strFormule});
            return 1;
        };
    }
    // The recorder captures this fixture, so it must not stay in the static hook once the fixture
    // is gone.
    ~Observations() override { CCadView::s_traversePasses = {}; }

    CStationVavo* Station(const char* name, double x, double y) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        return doc.m_arrStations.Add(std::move(s));
    }
    // A sighting of dh metres at horizontal angle az (gon), horizontal.
    CVisee* Sighting(const char* station, const char* point, double az, double dh) {
        // Only the measurements are filled in; the point's coordinates are left for the view to
        // compute. A dh of 0 gives a sighting with angles only.
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dAz = az;
        v->m_dDz = 100;
        v->m_dDsp = dh;
        return doc.m_arrVisees.Add(std::move(v));
    }
    // The counterpart of Sighting: the point's coordinates are given directly and no angle or
    // distance is set, so the stepping does not take it for a sighting with angles only.
    CVisee* At(const char* point, double x, double y, const char* code = "") {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dXpt = x;
        v->m_dYpt = y;
        return doc.m_arrVisees.Add(std::move(v));
    }

    struct Run {
        int type;
        unsigned flags;
        double factor;
        std::string formula;
    };
    FakeAppServices app;
    CKestDoc doc;
    PlanWindow window;
    PlanView view{&doc};
    StationPart* stationPart = nullptr;
    std::vector<Run> runs;
};

// The position is the index of the next observation to visit, so it goes back to 0 whenever the
// list is replaced.
TEST_F(Observations, SteppingPassesOverAngleOnlySightingsAndBoxesTheFirstShown) {
    // Nothing to visit: 1, and the view and the bar stay as they are.
    const double fieldBefore = view.gs.FieldHeight();
    EXPECT_EQ(view.StepObservation(true), 1);
    EXPECT_EQ(view.m_pCurrentVisee, nullptr);
    EXPECT_EQ(view.gs.FieldHeight(), fieldBefore);

    CVisee* angles1 = Sighting("S1", "A1", 12, 0);
    CVisee* angles2 = Sighting("S1", "A2", 0, 0);
    // The horizontal angle is 0 here, so the vertical angle alone has to mark this as a sighting
    // with angles only.
    angles2->m_dDz = 98;
    view.m_lstGeneration = {angles1, angles2};
    view.m_nGenerationPos = 0;
    EXPECT_EQ(view.StepObservation(true), 1);
    EXPECT_EQ(view.m_pCurrentVisee, angles2) << "the last passed over is the current one";
    // Both entries were passed over in one step, so the position ends at 2, the size of the list,
    // though nothing was shown.
    EXPECT_EQ(view.m_nGenerationPos, 2u);
    EXPECT_EQ(view.m_stepBar.Visee(), "");
    EXPECT_EQ(view.gs.FieldHeight(), fieldBefore);

    CVisee* wall = At("P2", 50, 70, "MUR");
    CVisee* origin = At("P3", 0, 0, "HAIE"); // all zero: no sighting with angles only
    // One step passes over angles1 and stops on wall, leaving origin for the next call.
    view.m_lstGeneration = {angles1, wall, origin};
    view.m_nGenerationPos = 0;
    EXPECT_EQ(view.StepObservation(true), 1);
    EXPECT_EQ(view.m_pCurrentVisee, wall);
    EXPECT_EQ(view.m_stepBar.Visee(), "Visée de S1 -> P2");
    EXPECT_EQ(view.m_stepBar.Code(), "MUR");
    // The first observation shown sets both the zoom and the target; the steps after it are
    // checked against this height of 20.
    EXPECT_DOUBLE_EQ(view.gs.FieldHeight(), 20.0);
    EXPECT_NEAR(view.gs.Target().x(), 50, 1e-6);
    EXPECT_NEAR(view.gs.Target().y(), 70, 1e-6);

    // Later steps keep the zoom and only centre.
    EXPECT_EQ(view.StepObservation(false), 1);
    EXPECT_EQ(view.m_pCurrentVisee, origin);
    EXPECT_EQ(view.m_stepBar.Code(), "HAIE");
    EXPECT_NEAR(view.gs.Target().x(), 50, 1e-6) << "without show the view stays";
    EXPECT_DOUBLE_EQ(view.gs.FieldHeight(), 20.0);
    // The list is used up by now, so the step still returns 1 and the current observation stays
    // the last one visited.
    EXPECT_EQ(view.StepObservation(true), 1);
    EXPECT_EQ(view.m_pCurrentVisee, origin);
}

TEST_F(Observations, RefusedCodesStopTheStepPastTheObservation) {
    CVisee* wall = At("P2", 50, 70, "MUR");
    CVisee* unknown = At("P3", 60, 70, "CODEINCONNU");
    view.m_lstGeneration = {wall, unknown};
    view.m_nGenerationPos = 0;
    ASSERT_EQ(view.StepObservation(true), 1);
    // Switched on only after the first step, so wall is shown without its code being interpreted
    // and CODEINCONNU is the first code that can be refused.
    app.options.m_bInterpretGeocodif = 1;
    EXPECT_EQ(view.StepObservation(true), 0);
    // The step returns 0 but the position has already moved from 1 to 2, so the refused
    // observation is not the next one visited.
    EXPECT_EQ(view.m_nGenerationPos, 2u);
    EXPECT_EQ(view.m_pCurrentVisee, unknown);
    EXPECT_EQ(view.m_stepBar.Visee(), "Visée de S1 -> P2") << "the bar keeps the last shown";
    EXPECT_EQ(view.m_stepBar.Code(), "MUR");
    // A refusal must not leave the coding flag set.
    EXPECT_FALSE(view.m_bCoding);
}

TEST_F(Observations, TheOpenCodeListNumbersTheNewestFirst) {
    CVisee* last = At("P9", 1, 2);
    last->m_strStation = "S4";
    auto wall = std::make_unique<CCode>("MUR", CCode::kAlignment);
    wall->m_strDescription = "Mur bahut";
    wall->m_nParam = {3, -4, 5, 0, 0, 0};
    wall->m_pLastVisee = last;
    doc.AddOpenCode(std::move(wall));
    // This code has no last observation and no description. Its row keeps the tabs of the empty
    // fields so that the columns still line up.
    doc.AddOpenCode(std::make_unique<CCode>("HAIE", CCode::kAlignment));

    view.FillOpenCodeList();
    // HAIE was added last and so becomes S0. A row holds eight fields: number, code, the first
    // three of the six parameters, station, point and description.
    EXPECT_EQ(view.m_stepBar.OpenCodes(),
              (std::vector<std::string>{"S0\tHAIE\t0\t0\t0\t\t\t", "S1\tMUR\t3\t-4\t5\tS4\tP9\tMur bahut"}));
    // With an instrument connected the parameters and the station are left out.
    view.SetDrawingState(3);
    view.FillOpenCodeList();
    // The rows shrink from eight fields to four: number, code, point and description.
    EXPECT_EQ(view.m_stepBar.OpenCodes(),
              (std::vector<std::string>{"S0\tHAIE\t\t", "S1\tMUR\tP9\tMur bahut"}));
}

// Each case hands one new sighting from ST1 to the view and looks at whether the recorder was
// called. With no run expected, an empty list is the whole check.
TEST_F(Observations, WhatRunsTheTraverseAfterANewObservation) {
    Station("ST1", 0, 0);
    Station("ST2", 100, 0);
    struct Case {
        const char* name;
        const char* point;
        std::uint32_t flags;
        bool gnss;
        int family;
        bool runs;
    } cases[] = {
        {"a point that is a station", "ST2", 0, false, 0, true},
        {"a plain sighting", "P1", 0, false, 0, false},
        {"known X,Y", "P1", 0x1, false, 0, true},
        {"known X,Y cancelled by 0x8000", "P1", 0x1 | 0x8000, false, 0, false},
        {"known Z", "P1", 0x2, false, 0, true},
        {"a GNSS position without a receiver", "P1", 0, true, 0, true},
        {"a GNSS position through a receiver", "P1", 0, true, 10, false},
        {"a computed GNSS position", "P1", 0x100, true, 0, false},
    };
    for (const Case& c : cases) {
        runs.clear();
        doc.m_linkInstrument.FormatFichier = static_cast<std::uint16_t>(c.family);
        // Sightings of earlier cases stay in the document. The plain sighting comes right after
        // the one to ST2 and still expects no run, so the decision has to rest on the new
        // observation.
        CVisee* v = Sighting("ST1", c.point, 10, 25);
        v->m_nFlags = c.flags;
        if (c.gnss) v->m_dLatitude = 45.2, v->m_dLongitude = 5.7;
        view.AfterNewObservation(v);
        // The size must be asserted, not just expected, because the lines below read runs[0].
        ASSERT_EQ(runs.size(), c.runs ? 1u : 0u) << c.name;
        if (!c.runs) continue;
        EXPECT_EQ(runs[0].type, 11) << c.name;
        EXPECT_EQ(runs[0].flags, 4u) << c.name;
        EXPECT_EQ(runs[0].factor, 1.0) << c.name;
        // The separator stands before, between and after the names, and the stations come in the
        // order they were added.
        EXPECT_EQ(runs[0].formula, "!ST1!ST2!") << c.name;
    }
    // The formula takes the separator of the settings.
    runs.clear();
    app.options.m_szSeparateurFormule = "/";
    view.AfterNewObservation(Sighting("ST1", "ST2", 10, 25));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].formula, "/ST1/ST2/");
}

// The orientation is the known bearing less the angle read: R lies at 100 gon from ST1 and is read
// at 30, so V0 becomes 70. With it the sighting points to 70 + 30 = 100 gon, and 40 m along that
// gives (40, 0) again.
TEST_F(Observations, AReturnToAKnownPointOrientsTheStation) {
    CStationVavo* st = Station("ST1", 0, 0);
    Station("ST0", 0, -100);
    // R lies due east of ST1 (bearing 100 gon), seen before from ST0.
    CVisee* earlier = Sighting("ST0", "R", 0, 0);
    // Clears the 100 gon that Sighting puts in, leaving an observation that has coordinates but no
    // measurement.
    earlier->m_dDsp = 0, earlier->m_dDz = 0;
    earlier->m_dXpt = 40, earlier->m_dYpt = 0;

    struct Case {
        const char* name;
        int family;
        bool fromCurrent; // the observation before the new one is from the current station
        std::uint16_t stationFlags;
        double v0;
    } cases[] = {
        {"oriented", 0, false, 0, 70},
        {"a GNSS receiver never orients", 10, false, 0, 0},
        {"the previous one from the current station", 0, true, 0, 0},
        {"an orientation already known", 0, false, CStationVavo::kKnownV0, 0},
    };
    for (const Case& c : cases) {
        doc.m_linkInstrument.FormatFichier = static_cast<std::uint16_t>(c.family);
        // All cases share this station, so the 70 found by the first one has to be cleared before
        // the next.
        st->m_dV0 = 0;
        st->m_nFlags = c.stationFlags;
        // The observation before the new one is the sighting from ST0, so making ST0 the current
        // station produces the third case.
        stationPart->station = c.fromCurrent ? doc.FindStation("ST0") : nullptr;
        CVisee* seen = Sighting("ST1", "R", 30, 40);
        view.AfterNewObservation(seen);
        EXPECT_NEAR(st->m_dV0, c.v0, 1e-9) << c.name;
        if (c.v0 != 0) {
            EXPECT_NEAR(seen->m_dXpt, 40, 1e-6) << "computed again with the new V0";
            EXPECT_NEAR(seen->m_dYpt, 0, 1e-6);
        }
        EXPECT_TRUE(runs.empty()) << c.name;
        // Removes the new sighting so that the one from ST0 is again the last when the next case
        // starts.
        doc.m_arrVisees.RemoveAt(doc.m_arrVisees.GetCount() - 1);
    }
}

TEST_F(Observations, ANewObservationTurnsAndCentresTheView) {
    Station("ST1", 0, 0);
    struct Case {
        const char* name;
        bool autoOrientation, compass, fromInstrument, facade;
        double twist; // -1: not turned
    } cases[] = {
        // The point north of the station: the station is below it on screen.
        {"turned", true, false, false, false, M_PI},
        {"from the instrument's side", true, false, true, false, 0},
        {"auto-orientation off", false, false, false, false, -1},
        {"the tablet's compass turns it", true, true, false, false, -1},
        {"a facade view", true, false, false, true, -1},
    };
    for (const Case& c : cases) {
        // The starting twist of 1.0 is neither of the expected results, 0 and pi, so a view that
        // was not turned can be told from one that was.
        view.Transform().m_dTwist = 1.0;
        // A facade view looks along a horizontal axis, here Y, where a plan view looks along Z.
        view.Transform().m_zAxis = {0, c.facade ? 1.0 : 0.0, c.facade ? 0.0 : 1.0};
        view.m_bAutoOrientation = c.autoOrientation;
        app.options.m_bCompasTablette = c.compass;
        app.options.m_bPointDeVueAppareil = c.fromInstrument;
        CVisee* v = Sighting("ST1", "P1", 0, 30);
        view.AfterNewObservation(v);
        ASSERT_NEAR(v->m_dYpt, 30, 1e-6) << c.name;
        // Angles are compared modulo a full turn, so a twist of -pi passes for pi. The untouched
        // twist must be exactly 1.0.
        if (c.twist < 0)
            EXPECT_EQ(view.Transform().m_dTwist, 1.0) << c.name;
        else
            EXPECT_NEAR(std::remainder(view.Transform().m_dTwist - c.twist, 2 * M_PI), 0, 1e-9) << c.name;
        if (!c.facade) {
            double world[3] = {0, 0, 0};
            // Takes the middle of the window back to world coordinates, which must give the
            // sighted point (0, 30).
            view.Transform().ScreenToWorld(world, {100, 50});
            EXPECT_NEAR(world[0], 0, 1e-6) << c.name << ": centred on the point";
            EXPECT_NEAR(world[1], 30, 1e-6) << c.name;
        }
        // The plan axis and a zero rotation are put back before the next case.
        view.Transform().m_zAxis = {0, 0, 1};
        view.Transform().SetRotation(0);
    }
}

} // namespace

TEST_F(Observations, TheBatchCompensatesTheTraverseOnlyWhenTheSettingIsOn) {
    // Puts the batch's own passes in place of the recorder, so this test reads the resulting
    // coordinates and not runs.
    CCadView::s_traversePasses = LotTraversePasses();
    CStationVavo* st1 = Station("ST1", 0, 0);
    st1->m_nFlags = CStationVavo::kKnownXY | CStationVavo::kKnownV0;
    CStationVavo* st2 = Station("ST2", 50, 50); // where it was last put, not where it stands
    // Copies the distance into m_dDh and m_dDhc, which Sighting leaves unset; for a horizontal
    // sighting the three agree.
    auto measured = [](CVisee* v) {
        v->m_dDh = v->m_dDhc = v->m_dDsp;
        return v;
    };
    // 100 m at 100 gon from ST1 at the origin puts ST2 at (100, 0), away from its stored (50, 50).
    // The sighting back at 300 gon is the opposite direction, so the two agree.
    measured(Sighting("ST1", "ST2", 100, 100));
    for (int on : {0, 1}) {
        app.options.m_bCompensationPolygonale = static_cast<std::int16_t>(on);
        // Both rounds start from the same wrong position with no flags, so a move can only come
        // from the setting.
        st2->m_dXst = st2->m_dYst = 50;
        st2->m_nFlags = 0;
        // ST2 sights ST1 back: the record closes on the known station.
        view.AfterNewObservation(measured(Sighting("ST2", "ST1", 300, 100)));
        if (on) {
            EXPECT_NEAR(st2->m_dXst, 100.0, 1e-6);
            EXPECT_NEAR(st2->m_dYst, 0.0, 1e-6);
            // Comparing with the mask demands both bits; a plain non-zero test would pass with
            // one.
            EXPECT_EQ(st2->m_nFlags & 0x48, 0x48);
        } else {
            EXPECT_EQ(st2->m_dXst, 50.0);
            EXPECT_EQ(st2->m_dYst, 50.0);
            EXPECT_EQ(st2->m_nFlags, 0);
        }
        EXPECT_EQ(st1->m_dXst, 0.0);
    }
}
