// The drawing view's display settings between openings, the next free point
// name, and the known points and sightings made from a click.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/ui/CDialogCreerVisee.h"
#include "fieldbook/CVisee.h"
#include "instruments/GPSSection.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/FieldTabletSections.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each view lives in its own block because it is the closing of a view that stores its switches
// and target height. No save is called here: 1.234 is read back from the store once the first view
// has been destroyed.
TEST(CadViewSettings, TheSwitchesAndTheTargetHeightSurviveAReopen) {
    // Declared before the document and the views, so it is destroyed after them and still stands
    // when a closing view writes its settings.
    kst::test::IsolatedUserFolders folders;
    CKestDoc doc;
    {
        CCadView view(&doc);
        // An empty store: names shown, no heights or codes.
        EXPECT_EQ(view.m_bNumptVisee, 1);
        EXPECT_EQ(view.m_bNumptPoint, 1);
        EXPECT_EQ(view.m_bNumptStation, 1);
        EXPECT_EQ(view.m_bAltiVisee + view.m_bAltiPoint + view.m_bAltiStation + view.m_bCodeVisee, 0);
        EXPECT_EQ(view.m_bContours, 1);
        // The switches are already readable after construction, whereas the height and the point
        // name are checked only after this call has read them.
        view.ReadAtFirstUpdate();
        EXPECT_EQ(view.m_dHt, 1.5);
        EXPECT_EQ(view.m_strNumpt, "200");
        view.m_bNumptPoint = 0;
        view.m_bCodeVisee = 1;
        view.m_dHt = 1.234;
    }
    // Read straight from the store before a second view exists, which separates a failed write
    // from a failed read.
    double height = 0;
    std::string seed;
    ReadKeySlatev(height, seed);
    EXPECT_EQ(height, 1.234);
    {
        CCadView view(&doc);
        view.ReadAtFirstUpdate();
        EXPECT_EQ(view.m_bNumptPoint, 0);
        EXPECT_EQ(view.m_bCodeVisee, 1);
        EXPECT_EQ(view.m_bNumptVisee, 1);
        EXPECT_EQ(view.m_dHt, 1.234);
    }
    // The receiver's antenna constant reaches the document.
    CGPSParam gps;
    ReadKeyGPS(gps);
    // The section is read, changed in one field and written back whole, so its other fields keep
    // their values.
    gps.AntennaOffset = 0.12;
    WriteKeyGPS(gps);
    {
        // Construction alone must carry the constant into the document, as ReadAtFirstUpdate is
        // not called on this view. Its block also ends before the height of 0 is stored below, so
        // its closing cannot overwrite that value.
        CCadView withGps(&doc);
        EXPECT_EQ(doc.m_dCsteAntenne, 0.12);
    }
    // A stored height of 0 reads 1.5.
    WriteKeySlatev(0, "P5");
    CCadView view(&doc);
    view.ReadAtFirstUpdate();
    EXPECT_EQ(view.m_dHt, 1.5);
    EXPECT_EQ(view.m_strNumpt, "P5");
}

// The number is as long as its digits, so it cannot be held in a built-in integer:
// 99999999999999999999 is already beyond 64 bits. The carry runs through the nines and adds a
// digit when it leaves the number, as 99 gives 100. A name without trailing digits, the empty one
// included, gets a 1 appended.
TEST(NextPointName, TheTrailingNumberCountsUpAtAnyLength) {
    const std::pair<const char*, const char*> cases[] = {
        {"P12", "P13"}, {"200", "201"}, {"A", "A1"}, {"P09", "P10"}, {"2023061500999", "2023061501000"},
        {"99", "100"},  {"", "1"},      {"B0", "B1"}, {"99999999999999999999", "100000000000000000000"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NextPointName(in), out) << in;
}

// The tool registry and the current tool are static state of CDrawTool, so the fixture fills the
// registry for each test and empties it afterwards.
struct Points : ::testing::Test {
    struct Selection : CDrawTool {
        Selection() : CDrawTool(kSelection) {}
    };
    struct Other : CDrawTool {
        Other() : CDrawTool(kLocal) {}
    };
    // A tool other than the selection is made current, so that a later return to kSelection is a
    // visible change. The members declared below are already built when this body runs, which lets
    // it set the name seed on the view.
    Points() {
        CDrawTool::ClearRegistry();
        CDrawTool::Register(std::make_unique<Selection>());
        CDrawTool::Register(std::make_unique<Other>());
        CDrawTool::SelectTool(CDrawTool::kLocal, 0, false, false);
        view.m_strNumpt = "P12";
    }
    // Runs before the members are destroyed, so the registered tools go before the view and the
    // document.
    ~Points() override { CDrawTool::ClearRegistry(); }
    // The document's array owns the observation; the returned pointer is only borrowed and is good
    // while the document keeps it.
    CVisee* Visee(const char* name) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        return doc.m_arrVisees.Add(std::move(v));
    }
    CStationVavo* Station(const char* name) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        return doc.m_arrStations.Add(std::move(s));
    }
    // The order matters: the view holds a pointer to the document and is destroyed first, then the
    // document, then the application services.
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
};

// The search begins with the seed itself and counts up past each taken name. With a station P12
// and an observation P13 it stops at P14, so both lists have to be consulted.
TEST_F(Points, TheNextNameIsBorneByNoStationNorObservation) {
    std::string name;
    view.GetNextPointName(name);
    EXPECT_EQ(name, "P12") << "a free seed is the answer";
    Station("P12");
    Visee("P13");
    view.GetNextPointName(name);
    EXPECT_EQ(name, "P14");
    // The name found is written back as the new seed, so the next search starts there.
    EXPECT_EQ(view.m_strNumpt, "P14");
}

TEST_F(Points, AKnownPointIsMadeOrUpdatedAndCancelMakesNothing) {
    XKnownPointAnswer seen;
    bool accept = false;
    std::string typed;
    bool update = true;
    // Stands in for the dialog. It captures by reference, so changing accept, typed or update
    // below changes the answer of the next call without installing it again.
    view.m_runKnownPointDialog = [&](XKnownPointAnswer& a) {
        // Copied before the answer is edited, so seen holds what the view proposed and not what
        // was typed.
        seen = a;
        if (!typed.empty()) a.point = typed;
        a.code = "BORNE";
        a.update = update;
        return accept;
    };
    // Cancel: nothing, and the selection tool is current.
    EXPECT_EQ(view.CreerPointConnu(1, 2, 3), nullptr);
    EXPECT_EQ(seen.point, "P12");
    EXPECT_TRUE(seen.update);
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // A clicked Z of 0 leaves the height unknown.
    accept = true;
    // Cancelling has already made the selection tool current; leaving it again lets the check
    // below show that a successful creation returns to it too.
    CDrawTool::SelectTool(CDrawTool::kLocal, 0, false, false);
    CVisee* made = view.CreerPointConnu(10, 20, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_EQ(made->m_strPoint, "P12");
    EXPECT_EQ(made->m_strCode, "BORNE");
    EXPECT_EQ(made->m_dXpt, 10);
    // Of the two low flags, 0x1 stands for the position and 0x2 for the height. A click at (10,
    // 20, 0) gives 0x1 alone, and the later one at (11, 21, 5) gives 0x3.
    EXPECT_EQ(made->m_nFlags & 0x3, 0x1u);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // "Mise à jour si existe déjà" reuses the observation of the name.
    typed = "P12";
    // The typed P12 replaces the proposed P13 and matches the existing observation, which is
    // overwritten in place: same pointer, same count, new coordinates.
    CVisee* again = view.CreerPointConnu(11, 21, 5);
    EXPECT_EQ(again, made);
    EXPECT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_EQ(made->m_dXpt, 11);
    EXPECT_EQ(made->m_dZpt, 5);
    EXPECT_EQ(made->m_nFlags & 0x3, 0x3u);
    EXPECT_EQ(seen.point, "P13") << "the proposal skips the taken name";
    // Without it, a second point of the name.
    update = false;
    // The inequality would also hold for a null result; it is the count of 2 that shows a second
    // P12 was added.
    EXPECT_NE(view.CreerPointConnu(12, 22, 0), made);
    EXPECT_EQ(doc.GetViseeCount(), 2u);
}

TEST_F(Points, ASightingProposesTheLastStationAndCancelMakesNothing) {
    XSightingAnswer seen;
    // Records the proposal and always cancels, so the two calls that use it can compare proposals
    // while the document stays without observations.
    view.m_runSightingDialog = [&](XSightingAnswer& a) {
        seen = a;
        return false;
    };
    const double at[3] = {5, 5, 0};
    EXPECT_EQ(view.CreerVisee(at), nullptr);
    EXPECT_EQ(seen.station, "");
    Station("S1")->m_dXst = 0;
    // Added after S1, so a proposal of S2 tells the last station of the list from the first.
    Station("S2");
    EXPECT_EQ(view.CreerVisee(at), nullptr);
    EXPECT_EQ(seen.station, "S2");
    EXPECT_EQ(seen.point, "P12");
    EXPECT_TRUE(seen.update && seen.knownZ);
    EXPECT_EQ(doc.GetViseeCount(), 0u);

    // Changes the code only. The station of the new observation is therefore the proposal,
    // accepted as it stood.
    view.m_runSightingDialog = [&](XSightingAnswer& a) {
        a.code = "ARB";
        return true;
    };
    CDrawTool::SelectTool(CDrawTool::kLocal, 0, false, false);
    CVisee* made = view.CreerVisee(at);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_strStation, "S2");
    EXPECT_EQ(made->m_strCode, "ARB");
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

// The checks run in a fixed order and stop at the first refusal, so each press of OK yields one
// message. The fields are filled one at a time to reach the next check.
TEST(SightingDialog, RefusesTheStationThenAnUnknownOneThenTheEmptyPoint) {
    kst::test::EnsureApplication();
    std::vector<std::string> messages;
    // Answers message boxes in place of a user, so that a refusal does not wait for a click, and
    // keeps their texts in order.
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        messages.push_back(box.Text());
        return platform::kIdOk;
    });
    CKestDoc doc;
    auto s = std::make_unique<CStationVavo>(&doc);
    s->m_strNumSt = "S1";
    doc.m_arrStations.Add(std::move(s));
    // The dialog works on these variables of the caller: it shows their values when created and
    // writes to them when OK is accepted.
    std::string station, point, code;
    int update = 1, knownZ = 1;
    CDialogCreerVisee d(&doc, station, point, code, update, knownZ);
    // The dialog is created but not run in a modal loop, so the test sends it commands directly.
    // The control lookups below need it to exist.
    ASSERT_TRUE(d.Create());
    auto set = [&](int id, const char* text) { platform::SetControlText(d.GetDlgItem(id), text); };
    auto ok = [&] {
        // Wipes the result of the previous attempt; otherwise a refusal that leaves the result
        // alone could be mistaken for an acceptance.
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        return d.result() == platform::kIdOk;
    };
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogCreerVisee::kKnownZ))->isChecked());
    EXPECT_FALSE(ok());
    set(CDialogCreerVisee::kStation, "S9");
    EXPECT_FALSE(ok());
    set(CDialogCreerVisee::kStation, "S1");
    EXPECT_FALSE(ok());
    EXPECT_EQ(messages, (std::vector<std::string>{"Vous devez renseigner le nom de station",
                                                  "La station S9 n'existe pas",
                                                  "Vous devez renseigner le numéro de point"}));
    // The station field holds S1 by now, yet the variable is still empty: the fields are copied
    // only once all the checks have passed.
    EXPECT_EQ(station, "") << "nothing stored from a refused dialog";
    set(CDialogCreerVisee::kPoint, "12");
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogCreerVisee::kKnownZ))->setChecked(false);
    ASSERT_TRUE(ok());
    EXPECT_EQ(station, "S1");
    EXPECT_EQ(point, "12");
    EXPECT_EQ(knownZ, 0);
    EXPECT_EQ(update, 1);
    // The responder refers to the local messages vector and would outlive it if left installed.
    SetXMessageBoxResponder(nullptr);
}

} // namespace

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "entities/XLine.h"
#include "surfaces/entities/XVertex.h"
#include "view/CodeVertexEdit.h"

namespace {

TEST(CodeVertexEdit, HandlesFollowTheStationAndAnyRemovalLetsTheVertexGo) {
    FakeAppServices app;
    CKestDoc doc;
    auto s = std::make_unique<CStationVavo>(&doc);
    s->m_strNumSt = "S1";
    doc.m_arrStations.Add(std::move(s));
    CVisee visee;
    visee.m_strStation = "S1";
    XAlignement object;
    // AddVertex receives the owning pointer, so the raw one is taken first for use in the rest of
    // the test.
    auto owned = std::make_unique<CCodeVertex>();
    CCodeVertex* node = owned.get();
    node->m_dX = 10, node->m_dY = 0;
    object.AddVertex(owned, 1);
    node->SetVisee(&visee);

    CCadView view(&doc);
    CodeVertexEdit& edit = view.SommetEdit();
    edit.Set(node, &doc);
    EXPECT_EQ(edit.radialHandles, 1);
    EXPECT_DOUBLE_EQ(edit.bearing, 0);
    // The object's direction is set at a right angle to the bearing. From the vertex at (10, 0),
    // the radial arrow then ends at x = 10 + 2 = 12, the one across at x = 10 - 3 = 7 and the one
    // along at y = 3.
    edit.directionHandles = 1;
    edit.direction = M_PI / 2;
    edit.RebuildHandles(1);
    // The fifth arrow points away from the station, the first across the object.
    EXPECT_NEAR(edit.handles[4].VertexAt(2)->m_x, 12, 1e-12);
    EXPECT_NEAR(edit.handles[0].VertexAt(2)->m_x, 7, 1e-12);
    EXPECT_NEAR(edit.handles[2].VertexAt(2)->m_y, 3, 1e-12);
    // A vertex without its station: no radial arrows, the reference 10 m south.
    visee.m_strStation = "S9";
    // The station is looked up by name in Set, so changing the observation's station takes effect
    // only when the vertex is set again.
    edit.Set(node, &doc);
    EXPECT_EQ(edit.radialHandles, 0);
    EXPECT_DOUBLE_EQ(edit.reference[1], -10);
    edit.RebuildHandles(1);
    EXPECT_TRUE(edit.handles[5].GetVertexList().empty());

    auto line = std::make_unique<XLine>();
    XLine* raw = line.get();
    doc.AddEntity(std::move(line));
    // The line has nothing to do with the edited vertex, yet its removal must end the edit.
    // Afterwards raw serves only as an address to look for.
    view.RemoveFromList(raw);
    EXPECT_EQ(edit.vertex, nullptr);
    EXPECT_FALSE(doc.IsInEntityList(raw));
    // Breaks the link to an observation that lives on the stack, before either end of it is
    // destroyed.
    node->SetVisee(nullptr);
}

} // namespace

#include "tests/instruments/LinkTestSupport.h"

namespace {

TEST(CadViewTimers, TheBackupIsArmedInHoursAndTheDetectionDelayFiresOnce) {
    kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    CCadView view(&doc);
    view.InitialUpdate();
    EXPECT_FALSE(view.IsBackupTimerArmed()) << "0 is off";
    // The option counts hours and the period seconds: 2 × 3600 = 7200. A tick reads the option
    // again, so 3 gives 10800 and 0 leaves the timer disarmed.
    app.options.m_nBackupFdpTimer = 2;
    view.ArmBackupTimer();
    EXPECT_TRUE(view.IsBackupTimerArmed());
    EXPECT_EQ(view.BackupTimerPeriod(), 7200);
    app.options.m_nBackupFdpTimer = 3;
    view.OnBackupTimer();
    EXPECT_EQ(view.BackupTimerPeriod(), 10800) << "armed again with the current value";
    app.options.m_nBackupFdpTimer = 0;
    view.OnBackupTimer();
    EXPECT_FALSE(view.IsBackupTimerArmed());

    int recorded = 0;
    view.m_onMeasureTimer = [&] { ++recorded; };
    // This delay is in seconds and the period in milliseconds, so 2 gives 2000. A delay of 0 does
    // not fire at once but is raised to 100 ms.
    app.options.m_wDetectionDelai = 2;
    view.ArmMeasureTimer();
    EXPECT_EQ(view.MeasureTimerPeriod(), 2000);
    app.options.m_wDetectionDelai = 0;
    view.ArmMeasureTimer(); // the running one is replaced
    EXPECT_EQ(view.MeasureTimerPeriod(), 100);
    EXPECT_EQ(view.m_nTimerMesure, 351u);
    // Thirty seconds is only the upper limit for a slow machine; pumping ends as soon as the
    // callback has run.
    ASSERT_TRUE(kst::test::PumpUntil([&] { return recorded > 0; }, std::chrono::seconds(30)));
    // The condition is never true, so events are handled for the full 250 ms. That is more than
    // two periods of 100 ms, enough for a repeating timer to raise the count above 1.
    kst::test::PumpUntil([] { return false; }, std::chrono::milliseconds(250));
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(view.m_nTimerMesure, 0u);
}

} // namespace

#include "cad/dwgview/CDwgViewer.h"

namespace {

TEST(CadViewSettings, TheNextDrawingViewOpensOnTheWindowTheLastOneShowed) {
    kst::test::EnsureApplication();
    CKestDoc doc;
    struct Client : XViewWindow {
        XDeviceRect ClientRect() const override { return {0, 0, 400, 300}; }
        void InvalidateRect(const XDeviceRect*, bool) override {}
        void UpdateWindow() override {}
        void PostPaint() override {}
        bool AskYesNo(const std::string&) override { return false; }
    } window;
    // Opens a viewer in the order used here: the window first, then the initial update, then the
    // size. No zoom is asked for, so what a second viewer shows has to come from the document.
    auto open = [&] {
        auto v = std::make_unique<CDwgViewer>(&doc);
        v->SetWindow(&window);
        v->OnInitialUpdate();
        v->OnSize(400, 300);
        return v;
    };
    {
        auto viewer = open();
        // The box is 40 by 30, the same 4:3 shape as the 400 by 300 window, with its middle at
        // (2020, 3015). Those are the coordinates expected of both viewers.
        const double box[4] = {2000, 3000, 2040, 3030};
        viewer->ZoomToWorldRect(box);
        EXPECT_NEAR(viewer->GetGsView()->Target().x(), 2020, 1e-6);
        viewer->SetWindow(nullptr);
    }
    ASSERT_TRUE(doc.m_viewWindow.has_value());
    auto again = open();
    EXPECT_NEAR(again->GetGsView()->Target().x(), 2020, 1e-6);
    EXPECT_NEAR(again->GetGsView()->Target().y(), 3015, 1e-6);
    again->SetWindow(nullptr);
}

} // namespace

#include "compute/CCalculVavo.h"
#include "view/TraverseRecompute.h"

namespace {

TEST(TraverseRecompute, PassesThresholdAndReciprocalFlags) {
    FakeAppServices app;
    CCalculVavo record;
    std::vector<std::string> ran;
    double moved = 0;
    int firstStatus = 1;
    CVisee forward, back;
    forward.m_nFlags = 0x1;        // no Z, no angle
    // Starts as 0x58. The other observation has neither height nor angle, so 0x10 and 0x40 are
    // taken away, while 0x8 stays although that one lacks it.
    back.m_nFlags = 0x8 | 0x10 | 0x40;
    XTraversePasses passes;
    passes.adjust = [&](CCalculVavo&) {
        ran.push_back("adjust");
        return firstStatus;
    };
    passes.secondPass = [&](CCalculVavo&, std::vector<CVisee*>&) {
        ran.push_back("second");
        return 1;
    };
    passes.compute = [&](CCalculVavo&) {
        ran.push_back("compute");
        return 1;
    };
    // Returns the displacement chosen by the current case and leaves no entry in ran, like the
    // reciprocals callback.
    passes.displacement = [&](const CCalculVavo&) { return moved; };
    passes.reciprocals = [&](CCalculVavo&) { return std::vector<std::pair<CVisee*, CVisee*>>{{&forward, &back}}; };
    passes.clear = [&](CCalculVavo&) { ran.push_back("clear"); };

    struct Case {
        double moved;
        bool regenerate;
    } cases[] = {{0.031, true}, {0.03, false}, {0.0, false}};
    // The threshold is strict: 0.031 asks for a regeneration, exactly 0.03 does not.
    for (const Case& c : cases) {
        moved = c.moved;
        // Preset to the opposite of the expected value, so a run that leaves the flag untouched
        // fails.
        bool regenerate = !c.regenerate;
        EXPECT_EQ(RecomputeTraverse(record, regenerate, passes), 1);
        EXPECT_EQ(regenerate, c.regenerate) << c.moved;
    }
    // Three runs with four recording callbacks, adjust, second, compute and clear, make twelve
    // entries.
    EXPECT_EQ(ran.size(), 12u);
    EXPECT_EQ(back.m_nFlags, 0x8u) << "the reciprocal keeps only what the observation has";

    // A failed adjustment runs no further pass; nor does the option off.
    ran.clear();
    bool regenerate = false;
    firstStatus = 7;
    // A status other than 1 is handed back unchanged. The clearing still takes place, as the list
    // checked below shows for this run and for the one with the option off.
    EXPECT_EQ(RecomputeTraverse(record, regenerate, passes), 7);
    firstStatus = 1;
    app.options.m_bCompensationPolygonale = 0;
    EXPECT_EQ(RecomputeTraverse(record, regenerate, passes), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"adjust", "clear", "adjust", "clear"}));
    // Without an adjustment nothing runs.
    EXPECT_EQ(RecomputeTraverse(record, regenerate, XTraversePasses{}), 0);
}

} // namespace
