// The one-click tool of the drawing view: the point staked out, the object
// picked for a stake-out with its kind, the refusal that lets the user try
// again, the sight or known point, the keys and text it ignores, and the
// snap overrides of its menu and ribbon.
#include "codification/objects/XAlignement.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/XPopupMenu.h"
#include "view/CCadView.h"
#include "view/CLocalTool.h"
#include "view/ui/LocalToolMenu.h"
#include "view/ui/XCadViewWidget.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>

namespace {

using platform::drawing::GsView;

using Window = kst::test::PlanWindow;

// The plan view, its hints kept.
struct PlanView : kst::test::PlanView {
    using kst::test::PlanView::PlanView;
    void OnViewerHint(int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// The field work's side of the view: what the clicks asked of the stake-out.
struct StakeOut : XViewPart {
    bool OnViewCommand(int) override { return false; }
    bool StakeOutPoint(const double p[3]) override {
        points.push_back({p[0], p[1], p[2]});
        return true;
    }
    bool StakeOutEntity(XEntity* entity, const double p[3], int kind) override {
        objects.push_back({entity, kind});
        picked = {p[0], p[1], p[2]};
        return true;
    }
    std::vector<std::array<double, 3>> points;
    std::vector<std::pair<XEntity*, int>> objects;
    std::array<double, 3> picked{};
};

struct LocalTool : ::testing::Test {
    LocalTool() {
        kst::test::EnsureApplication();
        CDrawTool::ClearRegistry();
        CDrawTool::Register(std::make_unique<CDrawTool>(CDrawTool::kSelection));
        CLocalTool::RegisterInstance();
        app.currentDoc = &doc;
        doc.OnNewDocument();
        // Entities off every layer are never picked.
        if (!doc.GetCurrentEntityLayer()) doc.SetCurrentLayer(doc.AddLayer("0"));
        view.SetWindow(&window);
        view.StoreExtents();
        auto part = std::make_unique<StakeOut>();
        stakeOut = part.get();
        view.AttachPart(std::move(part));
        CDrawTool::SetCurrentView(&view);
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        CCadView::InstallSurveySnap();
        CDrawTool::s_frameText = [this](const std::string& text) { frame = text; };
        previous = SetXMessageHandler([this](unsigned style, const std::string& text) {
            asked.push_back(text);
            styles.push_back(style);
            if (answers.empty()) return kIdNo;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~LocalTool() override {
        SetXMessageHandler(previous);
        CDrawTool::s_frameText = {};
        CLocalTool::s_runMenu = {};
        CLocalTool::s_recallTo = {};
        CLocalTool::s_pointTo = {};
        CDrawTool::SetCurrentView(nullptr);
        CDrawTool::s_surveySnap = nullptr;
        CDrawTool::ClearRegistry();
        view.SetWindow(nullptr);
    }
    CDrawTool& Start(int option) {
        CDrawTool::SelectTool(CDrawTool::kLocal, option);
        return *CDrawTool::Current();
    }
    static XDevicePoint At(double x, double y) {
        return {static_cast<int>(std::lround(100 + x * 100)), static_cast<int>(std::lround(50 - y * 100))};
    }
    void Click(double x, double y) { CDrawTool::Current()->OnLButtonDown(&view, 0, At(x, y)); }
    bool Waiting() const { return CDrawTool::GetCurrentId() == CDrawTool::kLocal; }
    CVisee* Visee(const char* name, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        return doc.m_arrVisees.Add(std::move(v));
    }
    XPolyline* Polyline(std::initializer_list<std::array<double, 2>> points, bool faces = false) {
        auto p = std::make_unique<XPolyline>();
        for (const auto& q : points)
            p->AddVertex(std::make_unique<XVertex>(q[0], q[1], 0.0));
        if (faces) {
            std::vector<const XVertex*> v;
            for (const auto& vertex : p->GetVertexList())
                v.push_back(vertex.get());
            const double corners[4][3] = {{v[0]->m_x, v[0]->m_y, 0},
                                          {v[1]->m_x, v[1]->m_y, 0},
                                          {v[2]->m_x, v[2]->m_y, 0},
                                          {v[2]->m_x, v[2]->m_y, 0}};
            p->AddFace(corners);
        }
        p->UpdateExtents();
        XPolyline* raw = p.get();
        doc.AddEntity(std::move(p));
        return raw;
    }
    XLine* Line(double x1, double y1, double x2, double y2) {
        auto line = std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
        XLine* raw = line.get();
        doc.AddEntity(std::move(line));
        return raw;
    }

    FakeAppServices app;
    CKestDoc doc;
    Window window;
    PlanView view{&doc};
    StakeOut* stakeOut = nullptr;
    std::string frame;
    XMessageHandler previous;
    std::vector<std::string> asked;
    std::vector<unsigned> styles;
    std::deque<int> answers;
};

TEST_F(LocalTool, StakingOutAPointTakesTheSnappedObservationOrIgnoresAnUnsnappedClick) {
    Visee("A", 0.5, 0.2, 7);
    doc.m_nSnapMode = 0x10; // sights
    view.CommandLine().SetPrompt("avant");
    Start(CLocalTool::kOptStakeOutPoint);
    EXPECT_EQ(frame, GetString(54086));
    EXPECT_EQ(frame, "Cliquez sur le point que vous voulez implanter");
    // The prompt goes to the main window only.
    EXPECT_NE(view.CommandLine().GetPrompt(), frame);

    Click(-0.6, -0.3); // nothing to snap to: the click is ignored
    EXPECT_TRUE(stakeOut->points.empty());
    ASSERT_TRUE(Waiting());
    // A one-shot choice that finds nothing refuses the click too.
    doc.SnapOverride = 0x10;
    Click(-0.6, -0.3);
    EXPECT_TRUE(stakeOut->points.empty());

    Click(0.53, 0.22);
    ASSERT_EQ(stakeOut->points.size(), 1u);
    EXPECT_DOUBLE_EQ(stakeOut->points[0][0], 0.5);
    EXPECT_DOUBLE_EQ(stakeOut->points[0][1], 0.2);
    EXPECT_DOUBLE_EQ(stakeOut->points[0][2], 7);
    EXPECT_EQ(doc.SnapOverride, 0);
    EXPECT_FALSE(Waiting());

    // Without object snap the clicked point itself is staked out.
    doc.m_nSnapMode = 0;
    Start(CLocalTool::kOptStakeOutPoint);
    Click(-0.6, -0.3);
    ASSERT_EQ(stakeOut->points.size(), 2u);
    EXPECT_NEAR(stakeOut->points[1][0], -0.6, 1e-9);
    EXPECT_NEAR(stakeOut->points[1][1], -0.3, 1e-9);
}

TEST_F(LocalTool, AnObjectIsTakenAtTheClickWithItsStakeOutKind) {
    XPolyline* plain = Polyline({{{-0.5, 0}}, {{0.5, 0}}});
    XPolyline* surface = Polyline({{{-0.9, -0.3}}, {{-0.7, -0.3}}, {{-0.8, -0.1}}}, true);
    XLine* line = Line(0.8, -0.4, 0.8, 0.4);
    Visee("near", 0.02, 0.01, 0); // never snapped to while picking
    doc.m_nSnapMode = 0x10;
    struct Case {
        int option;
        double x, y;
        XEntity* entity;
        int kind;
    } cases[] = {
        {CLocalTool::kOptObjectFirst, 0.0, 0.0, plain, 6},
        {CLocalTool::kOptObjectSecond, 0.8, 0.1, line, 7},
        {CLocalTool::kOptAxis, 0.2, 0.01, plain, 9},
        {CLocalTool::kOptObject, 0.0, 0.0, plain, 0},
        {CLocalTool::kOptObject, -0.8, -0.3, surface, 10},
        {CLocalTool::kOptSurfaceModel, -0.8, -0.3, surface, 10},
    };
    for (const Case& c : cases) {
        stakeOut->objects.clear();
        Start(c.option);
        EXPECT_EQ(frame, "Cliquez sur l'objet que vous voulez implanter") << c.option;
        Click(c.x, c.y);
        ASSERT_EQ(stakeOut->objects.size(), 1u) << c.option;
        EXPECT_EQ(stakeOut->objects[0].first, c.entity) << c.option;
        EXPECT_EQ(stakeOut->objects[0].second, c.kind) << c.option;
        EXPECT_NEAR(stakeOut->picked[0], c.x, 1e-9) << c.option;
        EXPECT_NEAR(stakeOut->picked[1], c.y, 1e-9) << c.option;
        EXPECT_FALSE(Waiting()) << c.option;
        EXPECT_EQ(doc.m_nSnapMode, 0x10) << c.option;
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(LocalTool, AnAlignmentIsStakedOutByItsFirstGraphic) {
    auto object = std::make_unique<XAlignement>();
    XAlignement* alignment = object.get();
    doc.AddEntity(std::move(object));
    auto* axis = new XLine(XEntityExtents{-0.5, 0.2, 0.5, 0.2, 0, 0}, 0);
    alignment->AddGraphic(axis);
    alignment->UpdateExtents();
    Start(CLocalTool::kOptAxis);
    Click(0.1, 0.2);
    ASSERT_EQ(stakeOut->objects.size(), 1u);
    EXPECT_EQ(stakeOut->objects[0].first, axis);
    EXPECT_EQ(stakeOut->objects[0].second, CLocalTool::kOptAxis);
}

TEST_F(LocalTool, ARefusedPickAsksAgainAndYesKeepsWaiting) {
    Polyline({{{-0.5, 0}}, {{0.5, 0}}});
    XPolyline* surface = Polyline({{{-0.9, -0.3}}, {{-0.7, -0.3}}, {{-0.8, -0.1}}}, true);
    Start(CLocalTool::kOptSurfaceModel);
    answers = {kIdYes};
    Click(0.0, 0.0); // a polyline without faces is no surface model
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], GetString(57756));
    EXPECT_EQ(styles[0], kMbIconQuestion | kMbYesNo);
    EXPECT_TRUE(stakeOut->objects.empty());
    ASSERT_TRUE(Waiting());
    Click(-0.8, -0.3);
    ASSERT_EQ(stakeOut->objects.size(), 1u);
    EXPECT_EQ(stakeOut->objects[0].first, surface);
    EXPECT_FALSE(Waiting());

    // The other choices ask for a segment; No gives up.
    Start(CLocalTool::kOptObjectFirst);
    Click(0.5, 0.4);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], GetString(57757));
    EXPECT_EQ(stakeOut->objects.size(), 1u);
    EXPECT_FALSE(Waiting());
}

TEST_F(LocalTool, TypedInputDoesNothingAndEscapeEndsTheTool) {
    Polyline({{{-0.5, 0}}, {{0.5, 0}}});
    CDrawTool& tool = Start(CLocalTool::kOptAxis);
    tool.OnTypedInput("0.1,0.0", &view);
    tool.OnKeyDown(&view, 'A', 1, 0);
    EXPECT_TRUE(Waiting());
    EXPECT_EQ(CDrawTool::State().option, CLocalTool::kOptAxis);
    EXPECT_TRUE(stakeOut->objects.empty());
    // The click still picks.
    Click(0.0, 0.0);
    EXPECT_EQ(stakeOut->objects.size(), 1u);

    Start(CLocalTool::kOptSearchCentre).OnKeyDown(&view, 27, 1, 0);
    EXPECT_FALSE(Waiting());
}

TEST_F(LocalTool, TheRibbonContextOfEachOption) {
    std::vector<CLocalTool::RibbonContext> shown;
    CLocalTool::s_showRibbonContext = [&](const CLocalTool::RibbonContext& c) { shown.push_back(c); };
    struct Case {
        int option;
        std::int32_t category, panel;
        std::vector<std::uint32_t> buttons;
    };
    for (const Case& c : {Case{CLocalTool::kOptCreateSight, 59037, 33160, {32957, 32958}},
                          Case{CLocalTool::kOptMultimedia, 59037, 33160, {32957}},
                          Case{CLocalTool::kOptSurfaceModel, 57752, 57753, {32957}},
                          Case{CLocalTool::kOptRecall, 0, 0, {}}}) {
        shown.clear();
        Start(c.option);
        if (!c.category) {
            EXPECT_TRUE(shown.empty()) << c.option;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.option;
        const CLocalTool::RibbonContext& r = shown[0];
        EXPECT_EQ(r.profileId, 59037);
        EXPECT_EQ(r.categoryId, c.category);
        EXPECT_EQ(r.contextId, 34252u);
        ASSERT_EQ(r.panels.size(), 2u);
        EXPECT_EQ(r.panels[0].nameId, c.panel);
        EXPECT_EQ(r.panels[0].buttons, c.buttons);
        EXPECT_EQ(r.panels[1].nameId, 33154);
        EXPECT_EQ(r.panels[1].buttons, (std::vector<std::uint32_t>{6266, 11206}));
    }
    CLocalTool::s_showRibbonContext = nullptr;
}

TEST_F(LocalTool, CogoEndsThenOpensTheAssistantAtTheOrigin) {
    std::vector<std::array<double, 3>> opened;
    CLocalTool::s_runCogo = [&](CKestDoc&, const double p[3]) {
        EXPECT_FALSE(Waiting());
        opened.push_back({p[0], p[1], p[2]});
    };
    CDrawTool& tool = Start(CLocalTool::kOptCreateSight);
    tool.OnCommand(CLocalTool::kIndexCogo, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::array<double, 3>{0, 0, 0}));
    CLocalTool::s_runCogo = nullptr;
}

TEST_F(LocalTool, AMultimediaObjectNeedsALayerAndItsSelector) {
    int selectors = 0;
    CLocalTool::s_runMultimediaSelector = [&](XMultimedia&) {
        ++selectors;
        return false;
    };
    const auto count = doc.GetEntityList().GetCount();
    // Refused by its selector: nothing is filed and the tool ends.
    Start(CLocalTool::kOptMultimedia);
    Click(0.1, 0.1);
    EXPECT_EQ(doc.GetEntityList().GetCount(), count);
    EXPECT_FALSE(Waiting());
    CLocalTool::s_runMultimediaSelector = nullptr;
}

TEST_F(LocalTool, ASightFromTheCurrentStationOrAKnownPoint) {
    int sightings = 0, knownPoints = 0;
    std::string station;
    view.m_runSightingDialog = [&](XSightingAnswer& a) {
        ++sightings;
        station = a.station;
        return false;
    };
    view.m_runKnownPointDialog = [&](XKnownPointAnswer&) {
        ++knownPoints;
        return false;
    };
    // Without a station the known point comes at once.
    Start(CLocalTool::kOptCreateSight);
    EXPECT_EQ(view.CommandLine().GetPrompt(), "Cliquez sur le point que vous voulez créer");
    Click(0.1, 0.1);
    EXPECT_EQ(knownPoints, 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(Waiting());

    auto s = std::make_unique<CStationVavo>(&doc);
    s->m_strNumSt = "S7";
    doc.m_arrStations.Add(std::move(s));
    answers = {kIdOk, kIdCancel};
    Start(CLocalTool::kOptCreateSight);
    Click(0.1, 0.1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "OK pour créer une visée à partir de la station S7, Annuler pour créer un point connu");
    EXPECT_EQ(sightings, 1);
    EXPECT_EQ(station, "S7");
    Start(CLocalTool::kOptCreateSight);
    Click(0.1, 0.1);
    EXPECT_EQ(knownPoints, 2);
    EXPECT_EQ(sightings, 1);
}

TEST_F(LocalTool, TheMenuAndTheRibbonSetTheOneShotSnap) {
    std::vector<int> ids;
    int chosen = 0;
    CLocalTool::s_runMenu = [&](XCadView*, const std::vector<CLocalTool::MenuItem>& items, XDevicePoint) {
        ids.clear();
        for (const auto& item : items)
            ids.push_back(item.id);
        return chosen;
    };
    Start(CLocalTool::kOptObjectFirst);
    doc.m_nSnapMode = 0x10;
    const std::pair<int, int> cases[] = {{100, 2},    {103, 16},   {113, 16384},
                                         {109, 2048}, {110, 4096}, {111, 0}};
    for (const auto& [item, mode] : cases) {
        doc.SnapOverride = 77;
        view.hints.clear();
        chosen = item;
        CDrawTool::Current()->OnRButtonDown(&view, 0, At(0, 0));
        EXPECT_EQ(doc.SnapOverride, mode) << item;
        EXPECT_EQ(view.hints, std::vector<int>{39}) << item;
    }
    EXPECT_EQ(ids,
              (std::vector<int>{100, 101, 102, 103, 113, 104, 105, 106, 107, 108, 109, 110, 111, 0, 112}));
    EXPECT_EQ(CLocalTool::SnapMenu()[4].text, "&Noeud");
    // Closing the menu changes nothing.
    chosen = 0;
    doc.SnapOverride = 77;
    CDrawTool::Current()->OnRButtonDown(&view, 0, At(0, 0));
    EXPECT_EQ(doc.SnapOverride, 77);

    // Ribbon snap buttons are powers of two; "Quitter" ends. The buttons
    // reach the current tool through the view, as far as the tool answers.
    EXPECT_TRUE(view.OnCommand(CDrawTool::kRibbonCommandBase + 3));
    EXPECT_EQ(doc.SnapOverride, 8);
    CDrawTool::Current()->OnCommand(12, 0);
    EXPECT_EQ(doc.SnapOverride, 4096);
    EXPECT_FALSE(view.OnCommand(CDrawTool::kRibbonCommandBase + 50)) << "no work of the tool's";
    EXPECT_TRUE(Waiting());
    EXPECT_TRUE(view.OnCommand(CDrawTool::kRibbonCommandBase + CLocalTool::kIndexQuit));
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(view.OnCommand(CDrawTool::kRibbonCommandBase + CLocalTool::kIndexQuit))
        << "the selection tool has no ribbon category";
}

TEST_F(LocalTool, TheMenuShowsOverTheViewsWindow) {
    InstallLocalToolMenu();
    std::vector<XPopupMenu::Item> shown;
    XPopupMenu::SetResponder([&](const XPopupMenu& menu) {
        shown = menu.Items();
        return 105;
    });
    auto owned = std::make_unique<PlanView>(&doc);
    PlanView* shownView = owned.get();
    XCadViewWidget widget(std::move(owned));
    Start(CLocalTool::kOptObjectFirst);
    CDrawTool::Current()->OnRButtonDown(shownView, 0, At(0, 0));
    XPopupMenu::SetResponder({});
    EXPECT_EQ(doc.SnapOverride, 64); // "&Milieu"
    ASSERT_EQ(shown.size(), 15u);
    EXPECT_EQ(shown[0].text, "&Extrémité");
    EXPECT_EQ(shown[13].command, 0);
    EXPECT_EQ(shown[14].text, "&Accrochage...");
}

} // namespace

// The instrument clicks: the recall aims at the clicked point with the sight
// under it, the search range is centred on the clicked point; the tool
// stays for another click either way, and without a field window the click
// only waits.
TEST_F(LocalTool, TheInstrumentClicksAimAndTheToolStays) {
    CVisee* a = Visee("A", 0.5, 0.2, 7);
    doc.m_nSnapMode = 0;
    Start(CLocalTool::kOptRecall);
    Click(0.5, 0.2);
    EXPECT_TRUE(Waiting());

    struct Aim {
        double x, y;
        CVisee* under;
    };
    std::vector<Aim> recalls;
    std::vector<std::array<double, 3>> centres;
    CLocalTool::s_recallTo = [&recalls](const double w[3], CVisee* under) {
        recalls.push_back({w[0], w[1], under});
    };
    CLocalTool::s_pointTo = [&centres](const double w[3]) { centres.push_back({w[0], w[1], w[2]}); };
    Click(0.5, 0.2);
    Click(-0.6, -0.3);
    ASSERT_EQ(recalls.size(), 2u);
    EXPECT_NEAR(recalls[0].x, 0.5, 1e-9);
    EXPECT_EQ(recalls[0].under, a);
    EXPECT_NEAR(recalls[1].x, -0.6, 1e-9);
    EXPECT_NEAR(recalls[1].y, -0.3, 1e-9);
    EXPECT_EQ(recalls[1].under, nullptr);
    EXPECT_TRUE(Waiting());
    EXPECT_TRUE(centres.empty());

    Start(CLocalTool::kOptSearchCentre);
    EXPECT_EQ(frame, "Cliquez sur le point sur lequel vous voulez centrer la plage de recherche");
    Click(-0.6, -0.3);
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_NEAR(centres[0][0], -0.6, 1e-9);
    EXPECT_NEAR(centres[0][1], -0.3, 1e-9);
    EXPECT_EQ(recalls.size(), 2u);
    EXPECT_TRUE(Waiting());
}
