// The long profile's tool: the cell under the cursor, the cell commands and
// their questions, and the observations taken from a row's cells.
#include "document/XLayer.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CProfilTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using kst::test::ToolFixture;

class ProfilTool : public ToolFixture {
protected:
    ProfilTool() {
        CProfilTool::RegisterInstance();
        tool = static_cast<CProfilTool*>(CDrawTool::FindTool(CProfilTool::kShape));
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CDrawTool::SelectTool(CDrawTool::kSelection);
        CProfilTool::s_showProfilContext = [this](const XRibbonContext& c) { shown.push_back(c); };
        kept = CDrawTool::s_hideContextCategories;
        CDrawTool::s_hideContextCategories = [this] { ++hidden; };

        auto made = std::make_unique<XProfil>();
        profile = made.get();
        doc.m_pCurLayer->AddEntity(made.release(), false, true);
        // Two rows on one generatrix of three segments, at chainages 0, 10, 20, 30.
        auto g = std::make_unique<XPolyline>();
        for (double x : {0.0, 10.0, 20.0, 30.0})
            g->AddVertex(std::make_unique<XVertex>(x, 0, 100 + x / 10));
        g->UpdateExtents();
        CGeneratriceProfil& generatrix = profile->AddGeneratrice(std::move(g), "TN");
        for (const char* title : {"P1", "Q1"}) {
            CLigneProfil& row = profile->AddLigne(&generatrix);
            row.m_strTitre = title;
            row.RebuildCells(0, nullptr);
        }
        profile->GenerateDessin();
        profile->UpdateExtents();
        doc.Select(profile);
        tool->m_pEntity = profile;
    }
    ~ProfilTool() override {
        CProfilTool::s_showProfilContext = nullptr;
        CDrawTool::s_hideContextCategories = kept;
    }
    CLigneProfil& Row(int i) const { return *profile->m_lignes[static_cast<std::size_t>(i)]; }
    // The tracking point over the first row, at a chainage (below 0: its header).
    void Over(double chainage) {
        double origin[3];
        ASSERT_TRUE(profile->GetLineOrigin(&Row(0), origin));
        CDrawTool::State().tracking[0] = chainage < 0 ? profile->m_dX - 1 : profile->m_dX + chainage;
        CDrawTool::State().tracking[1] = origin[1] - 0.5;
        tool->ShowRibbonContext();
    }
    CProfilTool* tool = nullptr;
    XProfil* profile = nullptr;
    std::vector<XRibbonContext> shown;
    int hidden = 0;
    std::function<void()> kept;
};

TEST_F(ProfilTool, OverAHeaderRowThereIsNoCellAndCellCommandsDoNothing) {
    Over(15);
    ASSERT_NE(tool->m_pCurrentCell, nullptr);
    EXPECT_EQ(tool->m_pCurrentCell, Row(0).m_cells[1].get());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().contextId, 33091u);
    ASSERT_EQ(shown.back().panels.size(), 1u);
    EXPECT_EQ(shown.back().panels[0].buttons.size(), 7u);

    Over(-1);
    EXPECT_EQ(tool->m_pCurrentCell, nullptr);
    EXPECT_GT(hidden, 0);
    app.answer = kIdYes;
    const std::size_t asked = app.messages.size();
    for (int i = CProfilTool::kCmdMergeCells; i <= CProfilTool::kCmdGeneralise; ++i)
        tool->OnCommand(i, 0);
    EXPECT_EQ(app.messages.size(), asked) << "no question without a cell";
    EXPECT_EQ(Row(0).m_cells.size(), 3u);
}

TEST_F(ProfilTool, MergeCells) {
    // No: only the current cell, with the next.
    Over(5);
    app.answer = kIdNo;
    tool->OnCommand(CDrawTool::kRibbonCommandBase + 130, 0);
    EXPECT_EQ(Row(0).m_cells.size(), 2u);
    EXPECT_EQ(Row(1).m_cells.size(), 3u);
    // On the last cell nothing changes.
    Over(25);
    tool->OnCommand(CProfilTool::kCmdMergeCells, 0);
    EXPECT_EQ(Row(0).m_cells.size(), 2u);
    // Yes: the other row of the generatrix merges the cell holding the
    // current cell's start (chainage 0) too.
    Over(5);
    app.answer = kIdYes;
    tool->OnCommand(CProfilTool::kCmdMergeCells, 0);
    EXPECT_EQ(Row(0).m_cells.size(), 1u);
    ASSERT_EQ(Row(1).m_cells.size(), 2u);
    EXPECT_EQ(Row(1).m_cells[0]->m_pFin->m_x, 20);
    // Cancel: nothing.
    Over(5);
    app.answer = kIdCancel;
    tool->OnCommand(CProfilTool::kCmdMergeCells, 0);
    EXPECT_EQ(Row(1).m_cells.size(), 2u);
}

TEST_F(ProfilTool, GeneraliseAnsweredNoChangesNothing) {
    Row(1).m_cells[0]->MergeWithNext();
    Over(15);
    app.answer = kIdNo;
    tool->OnCommand(CProfilTool::kCmdGeneralise, 0);
    EXPECT_EQ(Row(1).m_cells.size(), 2u);
    // Yes: every row is cut at the current cell's start, chainage 10.
    Over(15);
    app.answer = kIdYes;
    tool->OnCommand(CProfilTool::kCmdGeneralise, 0);
    EXPECT_EQ(Row(1).m_cells.size(), 3u);
}

TEST_F(ProfilTool, AlignmentAnsweredNoAlsoCutsAtSlopeBreaks) {
    // A straight generatrix in plan whose slope breaks at chainage 20.
    profile->m_generatrices[0]->GetPolyline()->VertexAt(3)->m_z = 90;
    std::size_t cells[2] = {0, 0};
    for (int no = 0; no < 2; ++no) {
        Over(5);
        app.answer = no ? kIdNo : kIdYes;
        tool->OnCommand(CProfilTool::kCmdPartition, 0);
        cells[no] = Row(0).m_cells.size();
    }
    EXPECT_LT(cells[0], cells[1]);
    Over(5);
    app.answer = kIdCancel;
    tool->OnCommand(CProfilTool::kCmdPartition, 0);
    EXPECT_EQ(Row(0).m_cells.size(), cells[1]);
}

TEST_F(ProfilTool, ExtractionByCellsNamesFromTheRowAndKeepsWhatIsThere) {
    // An observation at the second cell's start stays as it is.
    auto existing = std::make_unique<CVisee>();
    existing->m_strPoint = "K";
    existing->m_dXpt = 10, existing->m_dYpt = 0, existing->m_dZpt = 101;
    existing->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
    doc.AddVisee(existing, -1);
    Over(5);
    app.answer = kIdNo; // by cells
    tool->OnCommand(CProfilTool::kCmdExtractVisees, 0);
    ASSERT_EQ(doc.GetViseeCount(), 4u);
    EXPECT_EQ(doc.GetViseeAt(0)->m_strPoint, "K");
    std::vector<std::string> names;
    for (std::size_t i = 1; i < doc.GetViseeCount(); ++i)
        names.push_back(doc.GetViseeAt(i)->m_strPoint);
    EXPECT_EQ(names, (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(doc.GetViseeAt(3)->m_dXpt, 30);
    EXPECT_TRUE(doc.GetViseeAt(3)->m_nFlags & CVisee::kKnownZ);

    // Again, the end's height changed: asked, Yes updates it.
    profile->m_generatrices[0]->GetPolyline()->LastVertex()->m_z = 105;
    app.answer = kIdNo;
    tool->OnCommand(CProfilTool::kCmdExtractVisees, 0);
    const std::string question = platform::text::Format(::GetString(53428).c_str(), "P3");
    EXPECT_EQ(std::count(app.messages.begin(), app.messages.end(), question), 1);
    EXPECT_EQ(doc.GetViseeCount(), 5u) << "No makes a new observation at the end";
}

} // namespace
