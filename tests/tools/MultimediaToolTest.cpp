// The multimedia tool's markers placed by clicks, and its commands on a
// marker of the drawing: rotation, link to an observation, deletion of its
// files and its ribbon context.
#include "fieldbook/CVisee.h"
#include "media/multimedia/XMultimedia.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CCmdTool.h"
#include "tools/CMultimediaTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kst::test::ToolFixture;

class MultimediaTool : public ToolFixture {
protected:
    MultimediaTool() {
        CMultimediaTool::RegisterInstance();
        tool = static_cast<CMultimediaTool*>(CDrawTool::FindTool(CMultimediaTool::kShape));
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CMultimediaTool::s_showRibbonContext = [this](const XRibbonContext& c) { shown.push_back(c); };
        CMultimediaTool::s_choosePoint = [this](double point[3]) {
            if (!chosen) return false;
            point[0] = (*chosen)[0], point[1] = (*chosen)[1], point[2] = 0;
            return true;
        };
    }
    ~MultimediaTool() override {
        CMultimediaTool::s_showRibbonContext = nullptr;
        CMultimediaTool::s_choosePoint = nullptr;
    }
    std::vector<XMultimedia*> Markers() const {
        std::vector<XMultimedia*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* m = dynamic_cast<XMultimedia*>(e)) found.push_back(m);
        return found;
    }
    XMultimedia* AddMarker(double x, double y) {
        auto* m = new XMultimedia(XEntityExtents{x, y, x, y, 0, 0});
        doc.m_pCurLayer->AddEntity(m, false, true);
        return m;
    }
    // The marker handed over as the selection tool does for its context.
    void Pick(XMultimedia* m) {
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        view.Select(m, false, nullptr, false);
        tool->SetStep(0);
        tool->m_pEntity = m;
    }
    CVisee* AddVisee(const char* station, const char* point, double x, double y) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = station;
        visee->m_strPoint = point;
        visee->m_dXpt = x, visee->m_dYpt = y;
        doc.AddVisee(visee, -1);
        return doc.m_arrVisees.GetLast();
    }

    CMultimediaTool* tool = nullptr;
    std::vector<XRibbonContext> shown;
    std::optional<std::array<double, 2>> chosen;
};

TEST_F(MultimediaTool, EachClickFilesTheWaitingMarkerAndCancelLeavesNothingMore) {
    CDrawTool::SelectTool(CMultimediaTool::kShape);
    Click(1, 1);
    EXPECT_TRUE(Markers().empty());
    Click(2, 3, 4);
    Click(5, 6);
    const auto filed = Markers();
    ASSERT_EQ(filed.size(), 2u);
    EXPECT_DOUBLE_EQ(filed[0]->m_x, 2);
    EXPECT_DOUBLE_EQ(filed[0]->m_y, 3);
    EXPECT_DOUBLE_EQ(filed[0]->m_z, 4);
    EXPECT_DOUBLE_EQ(filed[1]->m_x, 5);
    auto* waiting = dynamic_cast<XMultimedia*>(tool->m_pEntity);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(tool->GetStep(), 5);
    EXPECT_DOUBLE_EQ(waiting->m_x, 5);
    EXPECT_DOUBLE_EQ(waiting->m_y, 6);
    tool->OnCancel();
    EXPECT_EQ(tool->m_pEntity, nullptr);
    EXPECT_EQ(Markers().size(), 2u);

    // Cancelled with only the first click: nothing at all.
    for (XMultimedia* m : Markers())
        delete doc.m_lstEntities.Remove(m).release();
    CDrawTool::SelectTool(CMultimediaTool::kShape);
    Click(7, 7);
    tool->OnCancel();
    EXPECT_TRUE(Markers().empty());
}

TEST_F(MultimediaTool, WithoutACurrentLayerNoMarkerIsPlaced) {
    doc.m_pCurLayer = nullptr;
    CDrawTool::SelectTool(CMultimediaTool::kShape);
    app.messages.clear();
    Click(1, 1);
    Click(2, 2);
    EXPECT_EQ(tool->m_pEntity, nullptr);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(app.messages, (std::vector<std::string>(2, ::GetString(61850))));
}

TEST_F(MultimediaTool, RotationTurnsTheMarkerTowardsTheClick) {
    const struct {
        double x, y, angle;
    } cases[] = {{13, 5, 0},
                 {3, 9, std::numbers::pi / 2},
                 {3, 1, -std::numbers::pi / 2},
                 {1, 7, 3 * std::numbers::pi / 4}};
    XMultimedia* marker = AddMarker(3, 5);
    for (const auto& c : cases) {
        Pick(marker);
        tool->OnCommand(CMultimediaTool::kCmdRotate, 0);
        ASSERT_EQ(CDrawTool::GetCurrentId(), CMultimediaTool::kShape);
        EXPECT_EQ(tool->GetStep(), 3);
        EXPECT_EQ(CDrawTool::State().option, CMultimediaTool::kOptRotate);
        EXPECT_EQ(tool->m_pEntity, marker);
        Click(c.x, c.y);
        EXPECT_NEAR(marker->m_dDirection, c.angle, 1e-12) << c.x << "," << c.y;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
        EXPECT_EQ(doc.GetSelection().GetCount(), 0u);
        // The rotation click placed no marker.
        EXPECT_EQ(Markers().size(), 1u);
    }
}

TEST_F(MultimediaTool, MoveHandsTheMarkerToTheCommandToolFromItsPlace) {
    CCmdTool::RegisterInstance();
    AddMarker(20, 20);
    XMultimedia* marker = AddMarker(3, 5);
    marker->m_z = 2;
    Pick(marker);
    tool->OnCommand(CMultimediaTool::kCmdMove, 0);
    ASSERT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand);
    CDrawTool* command = CDrawTool::Current();
    EXPECT_EQ(command->m_pEntity, marker);
    EXPECT_TRUE(command->IsBusy());
    EXPECT_EQ(CDrawTool::State().option, 2);
    EXPECT_EQ(CDrawTool::State().last[0], 3);
    EXPECT_EQ(CDrawTool::State().last[1], 5);
    EXPECT_EQ(CDrawTool::State().last[2], 0);
    ASSERT_EQ(doc.GetSelection().GetCount(), 1u);
    EXPECT_EQ(doc.GetSelection().Items().front(), marker);
    EXPECT_EQ(view.CommandLine().GetPrompt(), ::GetString(54073));
    // The next point is where the marker goes.
    Click(8, 9);
    EXPECT_DOUBLE_EQ(marker->m_x, 8);
    EXPECT_DOUBLE_EQ(marker->m_y, 9);
    EXPECT_DOUBLE_EQ(Markers()[0]->m_x, 20);
}

TEST_F(MultimediaTool, CommandsOnTheWaitingMarkerBeepAndChangeNothing) {
    CDrawTool::SelectTool(CMultimediaTool::kShape);
    Click(4, 4);
    auto* waiting = tool->m_pEntity;
    chosen = std::array<double, 2>{4, 4};
    AddVisee("S1", "12", 4, 4);
    for (int command : {CMultimediaTool::kCmdRotate, CMultimediaTool::kCmdMove, CMultimediaTool::kCmdLink}) {
        app.beeps = 0;
        tool->OnCommand(command, 0);
        EXPECT_EQ(app.beeps, 1) << command;
        EXPECT_EQ(tool->m_pEntity, waiting) << command;
        EXPECT_EQ(tool->GetStep(), 5) << command;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CMultimediaTool::kShape) << command;
    }
}

TEST_F(MultimediaTool, ViseeLinksTheObservationAtTheChosenPointOnly) {
    CVisee* near = AddVisee("S1", "12", 10.000005, 20.000005);
    AddVisee("S1", "13", 10.00002, 20);
    const struct {
        std::optional<std::array<double, 2>> chosen;
        CVisee* linked;
    } cases[] = {{std::nullopt, nullptr},
                 {std::array<double, 2>{40, 40}, nullptr},
                 {std::array<double, 2>{10, 20}, near}};
    for (const auto& c : cases) {
        XMultimedia* marker = AddMarker(1, 1);
        Pick(marker);
        chosen = c.chosen;
        tool->OnCommand(CMultimediaTool::kCmdLink, 0);
        EXPECT_EQ(marker->GetVisee(), c.linked);
        EXPECT_EQ(CDrawTool::GetCurrentId() == CDrawTool::kSelection, true);
        // Linked: the selection is cleared and the marker let go.
        EXPECT_EQ(tool->m_pEntity == nullptr, c.linked != nullptr);
    }
}

TEST_F(MultimediaTool, DeleteAsksFirstAndNoKeepsEveryFile) {
    kst::test::TempDir dir;
    doc.SetPathName((dir / "Chantier.kst").string());
    XMultimedia* marker = AddMarker(1, 1);
    marker->m_strName = "info1";
    ASSERT_TRUE(marker->EnsureFolder());
    const fs::path folder = *marker->GetFolder();
    std::ofstream(folder / "photo.jpg") << "x";
    for (const auto& [answer, kept] : {std::pair{kIdNo, true}, std::pair{kIdYes, false}}) {
        Pick(marker);
        app.answer = answer;
        app.messages.clear();
        tool->OnCommand(CMultimediaTool::kCmdDelete, 0);
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], ::GetString(25150));
        EXPECT_EQ(fs::exists(folder / "photo.jpg"), kept);
        EXPECT_EQ(fs::exists(folder), kept);
        // The marker itself stays in the drawing.
        EXPECT_EQ(Markers().size(), 1u);
    }
}

TEST_F(MultimediaTool, ContextNamesTheLinkedObservationOrNone) {
    XMultimedia* marker = AddMarker(1, 1);
    const auto labelOf = [this, marker] {
        Pick(marker);
        shown.clear();
        tool->ShowRibbonContext();
        EXPECT_EQ(shown.size(), 1u);
        const XRibbonContext& c = shown.back();
        EXPECT_EQ(c.profileId, 25145);
        EXPECT_EQ(c.contextId, 33081u);
        EXPECT_EQ(c.captionId, 33165);
        const auto* link = c.FindPanel(25194);
        EXPECT_NE(link, nullptr);
        EXPECT_EQ(link->buttons.size(), 1u);
        EXPECT_EQ(link->buttons[0].command, 32962u);
        const auto* edit = c.FindPanel(33165);
        EXPECT_NE(edit, nullptr);
        EXPECT_EQ(edit->buttons.size(), 2u);
        return link->text;
    };
    EXPECT_EQ(labelOf(), ::GetString(53237));
    marker->LinkToVisee(AddVisee("ST4", "107", 1, 1));
    EXPECT_EQ(labelOf(), "ST4->107");
}

} // namespace
