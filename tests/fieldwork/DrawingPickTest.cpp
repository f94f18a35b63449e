// The drawing view's field work on its DWG viewer, off screen: "Saisie dans
// le dessin" of the station set-up and of a resection sight answered by a
// click in the view (Escape and a closed view pick nothing), and the coded
// object a new point extends taken by the selection tool.
#include "cad/dwgview/CDwgViewer.h"
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XCodePoint.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XSaisieCode.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CStationSetup.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/UserInput.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>

using platform::drawing::InputLoop;

namespace {

// Runs the station set-up, the base and the coding commands against a viewer whose window is this
// stub, with queued lambdas in place of the user. A command that waits for a pick turns the input
// loop, and the fixture's pump then runs the next queued event, so clicks have to be queued before
// the command is called. Dialogs are replaced by hooks that record what they are shown and whose
// return value asks for a pick or cancels. The stub has the same 400 by 300 size as the view and
// counts invalidations, which tell whether a command redrew.
struct Window : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 400, 300}; }
    void InvalidateRect(const XDeviceRect*, bool) override { ++invalidated; }
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return true; }
    int invalidated = 0;
};

// Counts the ribbon contexts it shows.
struct SelectionTool : CDrawTool {
    SelectionTool() : CDrawTool(kSelection) {}
    void ShowRibbonContext() override { ++ribbons; }
    int ribbons = 0;
};

// The current entity document, the tool registry, the current tool and the input pump are shared
// by the whole process. The constructor sets them and the destructor puts them back, so a further
// global touched in one needs its line in the other.
class DrawingPickTest : public ::testing::Test {
protected:
    DrawingPickTest() {
        app.currentDoc = &doc;
        app.options.m_bSelectionDialog = 0;
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        XEntityDocument::SetCurrent(&doc);
        viewer = std::make_unique<CDwgViewer>(&doc);
        viewer->SetWindow(&window);
        viewer->m_postRedraw = [] {};
        viewer->OnInitialUpdate();
        viewer->OnSize(400, 300);
        viewer->m_bActive = true;
        // One drawing unit a pixel: device (x, y) is world (x, 300 - y).
        viewer->GetGsView()->SetView({200, 150, 100}, {200, 150, 0}, {0, 1, 0}, 400, 300);
        viewer->StoreExtents();
        viewer->AttachPart(std::make_unique<CFieldWorkPart>(doc, *viewer, nullptr));
        part = CFieldWorkPart::Of(*viewer);
        // The picks snap to the survey's points.
        doc.m_nSnapMode = 0x10;
        doc.UpdateAllViews(nullptr, 39);
        // With no tool registered and the current id at 0, an id found at the end of a test was
        // set by the code under test and is not a leftover.
        CDrawTool::ClearRegistry();
        CDrawTool::SetCurrentId(0);
        InputLoop::SetPump([this] {
            // Nothing more to do: the application closes, and the pick ends.
            if (events.empty()) return false;
            // The event leaves the queue before it runs, so the queue is already in order if the
            // event adds others or turns the loop again.
            auto next = std::move(events.front());
            events.pop_front();
            next();
            return true;
        });
    }
    // The pump goes first, since its lambda points to this fixture. The closing state that an
    // empty queue may have left is reset for the next test. The viewer is released while the
    // document it shows, a member, is still alive.
    ~DrawingPickTest() override {
        InputLoop::SetPump(nullptr);
        InputLoop::ResetClosing();
        viewer.reset();
        CDrawTool::ClearRegistry();
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        XEntityDocument::SetCurrent(nullptr);
    }
    // Only queues the press and release; nothing happens until a pick turns the loop. The pixel is
    // worked out when the event runs, from the view as it is then: world (101, 51) becomes device
    // (101, 249).
    void Click(double x, double y) {
        events.push_back([this, x, y] {
            XDevicePoint p;
            viewer->editorObject().WorldToDevice({x, y, 0}, p.x, p.y);
            viewer->OnLButtonDown(0, p, 0);
            viewer->OnLButtonUp(0, p, 10);
        });
    }
    // The result is looked up by name once the document has the station, so a test must use
    // distinct names to get back the one it added.
    CStationVavo* AddStation(const char* name, double x, double y, double z, std::uint16_t flags) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x, s->m_dYst = y, s->m_dZst = z;
        s->m_nFlags = flags;
        doc.AddStation(s, -1, false);
        return doc.FindStationByName(name);
    }
    // Puts the sighting straight into the document's array with X, Y and Z marked as known. The
    // station name is not checked: tests pass an empty one, or one that no station bears. The
    // pointer is taken before the move and lasts as long as the array keeps the sighting.
    CVisee* AddPoint(const char* station, const char* point, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        v->m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ;
        CVisee* raw = v.get();
        doc.m_arrVisees.Add(std::move(v));
        return raw;
    }
    // Looks for a part of the text, so a prefix put before the message by the host doesn't matter.
    bool HasStatus(const std::string& text) const {
        const auto all = host.Statuses();
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& s) { return s.find(text) != s.npos; });
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    Window window;
    std::unique_ptr<CDwgViewer> viewer;
    // Owned by the viewer, so it must not be used once a test has closed the view.
    CFieldWorkPart* part = nullptr;
    std::deque<std::function<void()>> events;
};

TEST_F(DrawingPickTest, TheSetUpTakesTheClickedStationPointAndEscapeKeepsTheStation) {
    AddStation("S1", 0, 0, 0, 0x07);
    AddStation("S2", 100, 50, 10, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    AddPoint("S1", "S2", 100, 50, 10);
    CStationSetup& setup = part->Setup();
    struct Seen {
        std::string name, reprise;
    };
    std::vector<Seen> seen;
    // The station is recorded before the answer is chosen, so the size is already 1 at the first
    // opening: openings 1 and 2 ask for a pick and the third cancels.
    setup.setupDialog = [&](CStationVavo& s, const CVisee*) {
        seen.push_back({s.m_strNumSt, s.m_strReprise});
        return int(seen.size() < 3 ? CStationSetup::kPick : CStationSetup::kAnnuler);
    };
    // A click beside the point where S2 stood snaps to it: S2 is resumed.
    // The second pick ends with Escape: the station stays as the first
    // pick left it.
    Click(101, 51);
    // 27 is the Escape character. Queued behind the click, it answers the second pick.
    events.push_back([this] { viewer->OnChar(27, 1, 0); });
    setup.OnMiseEnStation();
    ASSERT_EQ(seen.size(), 3u);
    // The first opening shows a new station, ST1. The click turns it into S2R1, resumed from S2,
    // and Escape leaves that as it is for the third opening.
    EXPECT_EQ(seen[0].name, "ST1");
    EXPECT_EQ(seen[1].name, "S2R1");
    EXPECT_EQ(seen[1].reprise, "S2");
    EXPECT_TRUE(HasStatus("Reprise de la station S2"));
    EXPECT_EQ(seen[2].name, "S2R1");
    // These are S1 and S2, added above; S2R1 was never filed.
    EXPECT_EQ(doc.m_arrStations.GetCount(), 2) << "ANNULER files nothing";
}

TEST_F(DrawingPickTest, AResectionSightTakesTheClickedPlaceAndAClosedViewEndsTheSetUp) {
    CStationVavo* st = AddStation("ST1", 1000, 5000, 100, 0);
    CFieldWork& work = part->Work();
    work.SetCurStation(st);
    work.m_nMode = CFieldWork::kModeResection;
    CStationSetup& setup = part->Setup();
    auto sight = std::make_unique<CVisee>();
    sight->SetDocument(&doc);
    sight->m_strStation = "ST1";
    sight->m_strPoint = "P1";
    sight->m_dDsp = 20;
    CVisee* filed = sight.get();
    doc.m_arrVisees.Add(std::move(sight));
    int opened = 0;
    double at[3] = {0, 0, 0};
    std::uint32_t flags = 0;
    // The second opening copies the coordinates and flags into locals before it cancels. They
    // can't be read through `filed` later, because cancelling destroys the sight.
    setup.sightDialog = [&](CVisee& v, CStationVavo*) {
        if (++opened == 1) return int(CStationSetup::kPick);
        at[0] = v.m_dXpt, at[1] = v.m_dYpt, at[2] = v.m_dZpt;
        flags = v.m_nFlags;
        return int(CStationSetup::kAnnuler);
    };
    // An empty place of the drawing: its X, Y (Z 0), both known.
    Click(250, 120);
    setup.OnResectionSight(*filed);
    EXPECT_EQ(opened, 2);
    EXPECT_NEAR(at[0], 250, 1e-6);
    EXPECT_NEAR(at[1], 120, 1e-6);
    EXPECT_EQ(flags & 3u, 3u);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0) << "a cancelled sight is destroyed";

    // The view closed while the set-up waits for the click: the set-up,
    // gone with it, ends there and files nothing.
    work.m_nMode = CFieldWork::kModeSurvey;
    opened = 0;
    setup.setupDialog = [&](CStationVavo&, const CVisee*) {
        ++opened;
        return int(CStationSetup::kPick);
    };
    // This destroys the part and its set-up while OnMiseEnStation is still waiting for the click.
    // `setup` and `work` are dead references after that, so the checks below read only locals and
    // fixture members.
    events.push_back([this] { viewer.reset(); });
    setup.OnMiseEnStation();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(viewer, nullptr);
    // The one station is the ST1 added at the start of the test.
    EXPECT_EQ(doc.m_arrStations.GetCount(), 1);
}

// "Saisie dessin" of the base: a click beside a station's point resumes
// that station, one on an empty place names the next station there.
TEST_F(DrawingPickTest, TheBaseTakesTheClickedStationOrPlace) {
    AddStation("S2", 100, 50, 10, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    AddPoint("S1", "S2", 100, 50, 10);
    CFieldWork& work = part->Work();
    std::vector<std::string> names;
    std::vector<std::array<double, 3>> at;
    // Entry 0 is the base as first offered; entries 1 and 2 show what the first and second clicks
    // made of it, and the third opening cancels.
    work.baseDialog = [&](CStationVavo& base, double&) {
        names.push_back(base.m_strNumSt);
        at.push_back({base.m_dXst, base.m_dYst, base.m_dZst});
        return names.size() < 3 ? CFieldWork::kBasePick : int(kIdCancel);
    };
    Click(101, 51);
    Click(250, 120);
    work.OnInitialiserBase();
    ASSERT_EQ(names.size(), 3u);
    // The base takes the name and the exact place of S2, whereas a station set up on the same
    // click is named S2R1.
    EXPECT_EQ(names[1], "S2");
    EXPECT_EQ(at[1], (std::array<double, 3>{100, 50, 10}));
    EXPECT_TRUE(HasStatus("Reprise de la station S2"));
    EXPECT_FALSE(names[2].empty());
    EXPECT_NE(names[2], "S2");
    // A free click goes through device coordinates and back, hence the tolerance; the snapped
    // click above gave the point's own values and is compared exactly.
    EXPECT_NEAR(at[2][0], 250, 1e-6);
    EXPECT_NEAR(at[2][1], 120, 1e-6);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 1) << "the base is no station of the site";
}

// The view's "Code" draws the coded object that replaces the polyline.
TEST_F(DrawingPickTest, TheCodeCommandRedrawsTheViewOnTheNewObject) {
    doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
    doc.m_arrCodes.GetAt(0)->GetDeport(0)->m_strPlan = "0";
    if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
    // Starts from the dialogs in place and replaces one hook, so the others stay as they were. The
    // set is global, which is why the former one is kept and put back.
    XCodeEntryDialogs dialogs = GetCodeEntryDialogs();
    dialogs.chooseCode = [](CKestDoc&, int, std::string& name) {
        name = "BORD";
        return true;
    };
    const XCodeEntryDialogs before = SetCodeEntryDialogs(dialogs);
    auto polyline = std::make_unique<XPolyline>();
    polyline->AddVertex(std::make_unique<XVertex>(10, 10, 0));
    polyline->AddVertex(std::make_unique<XVertex>(90, 40, 0));
    XPolyline* raw = polyline.get();
    doc.AddEntity(std::move(polyline));
    doc.Select(raw);
    // Adding and selecting the polyline may already have invalidated the window; from 0, the count
    // belongs to the command alone.
    window.invalidated = 0;
    EXPECT_TRUE(part->OnViewCommand(CFieldWork::kCmdCode));
    SetCodeEntryDialogs(before);
    EXPECT_FALSE(doc.IsInEntityList(raw));
    bool coded = false;
    for (XEntity* e : doc.GetEntityList().Items())
        coded = coded || dynamic_cast<XCode*>(e) != nullptr;
    EXPECT_TRUE(coded);
    EXPECT_GT(window.invalidated, 0);
}

TEST_F(DrawingPickTest, ANewCodedPointSelectsTheObjectItExtends) {
    // The registry owns the tool. The plain pointer stays usable for the ribbon count because the
    // registry is cleared only in the fixture's destructor.
    auto* tool = new SelectionTool;
    CDrawTool::Register(std::unique_ptr<CDrawTool>(tool));
    app.options.m_bInterpretGeocodif = 1;
    doc.m_arrCodes.Add(std::make_unique<CCode>("A", CCode::kPoint, &doc));
    XCodeEntryDialogs dialogs;
    // Stands in for the user: gives the sighting the code A and accepts.
    dialogs.assistant = [](CKestDoc&, CVisee& v, XCodeEntryView*, int, bool, bool) {
        v.m_strCode = "A";
        return true;
    };
    const XCodeEntryDialogs before = SetCodeEntryDialogs(dialogs);
    auto visee = std::make_unique<CVisee>();
    visee->m_strPoint = "P1";
    visee->m_dXpt = 120, visee->m_dYpt = 80, visee->m_dZpt = 5;
    CVisee* v = visee.get();
    doc.AddVisee(visee, -1);
    const bool kept = part->Work().onCodeStep(*v, true);
    // Put back before the first ASSERT, which could leave the test early and keep the hook for
    // later tests.
    SetCodeEntryDialogs(before);
    ASSERT_TRUE(kept);
    // One coded point makes one node, and its m_pObject is the drawn object that the selection is
    // compared with below.
    ASSERT_EQ(v->GetCodeVertices().size(), 1u);
    auto* node = dynamic_cast<CCodeVertex*>(v->GetCodeVertices()[0]);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(dynamic_cast<XCodePoint*>(node->m_pObject), nullptr);
    // The point object is no symbol: the selection tool takes it, alone.
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    const auto& selected = doc.GetSelection().Items();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], node->m_pObject);
    EXPECT_EQ(tool->ribbons, 1);
}

// With a coordinate system and the localisation antenna's fix under 2 s
// old, a new station stands at the fix; an older fix leaves it at the
// centre of what the document holds.
TEST_F(DrawingPickTest, ANewStationStandsAtTheLocalisationAntennasRecentFix) {
    // No projection is loaded into it; its presence is enough for the fix to be used.
    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>();
    // The two points set the fallback place: the middle of (10, 20) and (30, 40) is (20, 30). The
    // Z of 100 expected there does not come from them, as both have Z 0.
    AddPoint("", "P1", 10, 20, 0);
    AddPoint("", "P2", 30, 40, 0);
    CVisee fix;
    fix.m_dXpt = 1500.25, fix.m_dYpt = 2500.5, fix.m_dZpt = 75.125;
    doc.m_linkGpsAntenne.SetVisee(fix);
    doc.m_linkGpsAntenne.m_bRunning = true;
    CFieldWork& work = part->Work();
    std::uint64_t now = 5000;
    work.ticks = [&now] { return now; };
    // The first set-up sees a fix 5000 - 4000 = 1000 old, within the 2000 allowed. Once `now` is
    // 6500 the age is 2500 and the fix is left aside.
    work.m_nAntennaTicks = 4000;
    std::vector<std::array<double, 3>> at;
    part->Setup().setupDialog = [&](CStationVavo& s, const CVisee*) {
        at.push_back({s.m_dXst, s.m_dYst, s.m_dZst});
        return int(CStationSetup::kAnnuler);
    };
    part->Setup().OnMiseEnStation();
    now = 6500;
    part->Setup().OnMiseEnStation();
    doc.m_linkGpsAntenne.m_bRunning = false;
    ASSERT_EQ(at.size(), 2u);
    // Exact comparison works because these decimals have exact binary values.
    EXPECT_EQ(at[0], (std::array<double, 3>{1500.25, 2500.5, 75.125}));
    EXPECT_EQ(at[1], (std::array<double, 3>{20, 30, 100}));
}

} // namespace
