// The batter-board tool's chains: each click ends a board and starts the
// next, "&Clore" closes the chain, cancelling drops the board in progress.
#include "entities/XChaise.h"
#include "settings/Texts.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CChaiseTool.h"
#include "ui/XPopupMenu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <array>
#include <tuple>
#include <vector>

namespace {

using kst::test::ToolFixture;
using Ends = std::array<double, 4>; // first end X, Y, second end X, Y

// Clicks chains of batter boards and compares the boards filed in the document, as pairs of end
// points, with the points clicked. The first click starts a board; a later one files it and starts
// the next from the same point, so the board in progress is held by the tool and is absent from
// Boards(). Grips are tested by giving the tool a filed board, a grip number and step 6, then
// sending it a point.
class ChaiseTool : public ToolFixture {
protected:
    ChaiseTool() {
        CChaiseTool::RegisterInstance();
        tool = static_cast<CChaiseTool*>(CDrawTool::FindTool(CChaiseTool::kShape));
        // The tool refuses to start a chain without a current layer, so the fixture provides one.
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CDrawTool::s_hideContextCategories = [this] { ++hidden; };
        CDrawTool::SelectTool(CChaiseTool::kShape);
    }
    // The hook is static and captures this fixture, so it must not outlive it.
    ~ChaiseTool() override { CDrawTool::s_hideContextCategories = nullptr; }
    // Boards come in the order of the entity list, which lets the tests compare whole chains.
    // Heights are left out.
    std::vector<Ends> Boards() const {
        std::vector<Ends> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* b = dynamic_cast<XChaise*>(e))
                found.push_back({b->m_start[0], b->m_start[1], b->m_end[0], b->m_end[1]});
        return found;
    }
    // The menu is built anew for each question, so the answer follows the tool's present state.
    bool Offers(int id) const {
        XPopupMenu menu;
        tool->BuildContextMenu(menu);
        return menu.HasCommand(id);
    }

    CChaiseTool* tool = nullptr;
    int hidden = 0;
};

TEST_F(ChaiseTool, ClicksChainBoardsAndCloseFilesTheLastBackToTheFirstPoint) {
    Click(0, 0, 1);
    EXPECT_TRUE(Boards().empty());
    // Right after the first click there is nothing to close.
    EXPECT_FALSE(Offers(CChaiseTool::kMenuClose));
    EXPECT_TRUE(Offers(CChaiseTool::kMenuQuit));
    Click(10, 0, 2);
    Click(10, 10, 3);
    // Three clicks make two boards; the third point is so far just the start of the board in
    // progress.
    EXPECT_EQ(Boards(), (std::vector<Ends>{{0, 0, 10, 0}, {10, 0, 10, 10}}));
    auto* progress = dynamic_cast<XChaise*>(tool->m_pEntity);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(tool->GetStep(), 5);
    EXPECT_DOUBLE_EQ(progress->m_start[0], 10);
    EXPECT_DOUBLE_EQ(progress->m_start[1], 10);
    // The height is that of the third click, which began this board, not that of the first.
    EXPECT_DOUBLE_EQ(progress->m_start[2], 3);

    ASSERT_TRUE(Offers(CChaiseTool::kMenuClose));
    tool->OnMenuChoice(CChaiseTool::kMenuClose);
    // The board in progress, begun at (10, 10), receives the chain's first point (0, 0) as its end
    // and is filed as the third.
    EXPECT_EQ(Boards(), (std::vector<Ends>{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}}));
    EXPECT_EQ(tool->m_pEntity, nullptr);
    EXPECT_EQ(tool->GetStep(), 0);
    // The tool shows no context of its own: every step hid the others.
    EXPECT_GE(hidden, 3);
}

TEST_F(ChaiseTool, CancelAfterTwoClicksKeepsTheFiledBoardAndDropsTheOneInProgress) {
    Click(0, 0);
    Click(5, 5);
    tool->OnMenuChoice(CChaiseTool::kMenuQuit);
    EXPECT_EQ(Boards(), (std::vector<Ends>{{0, 0, 5, 5}}));
    EXPECT_EQ(tool->m_pEntity, nullptr);
    // The next click starts a new chain.
    Click(20, 20);
    Click(30, 20);
    // Starting at (20, 20) and not at (5, 5) proves that the cancelled chain left no start point
    // behind.
    EXPECT_EQ(Boards().back(), (Ends{20, 20, 30, 20}));
}

TEST_F(ChaiseTool, WithoutACurrentLayerNoChainStarts) {
    doc.m_pCurLayer = nullptr;
    app.messages.clear();
    Click(0, 0);
    Click(5, 0);
    EXPECT_EQ(tool->m_pEntity, nullptr);
    EXPECT_TRUE(Boards().empty());
    // Two copies of the message, one per click: the refused first click does not count as a start,
    // so the second is refused as well.
    EXPECT_EQ(app.messages, (std::vector<std::string>(2, ::GetString(61850))));
}

TEST_F(ChaiseTool, AGripMovesItsEndOnly) {
    Click(0, 0);
    Click(10, 0);
    // Drops the board begun by the second click, leaving the filed one alone in the list.
    tool->OnCancel();
    auto* board = dynamic_cast<XChaise*>(doc.GetEntityList().Items().back());
    ASSERT_NE(board, nullptr);
    // The cases build on each other: grip 1 moves the first end to (2, 3), and the second case
    // expects that end kept while grip 2 moves the other to (8, 8).
    for (const auto& [grip, x, y, expected] :
         {std::tuple{1, 2.0, 3.0, Ends{2, 3, 10, 0}}, std::tuple{2, 8.0, 8.0, Ends{2, 3, 8, 8}}}) {
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        tool->m_pEntity = board;
        tool->m_nVertex = grip;
        tool->SetStep(6);
        const double p[3] = {x, y, 0};
        tool->OnPoint(p, Device(x, y), true);
        EXPECT_EQ(Boards(), (std::vector<Ends>{expected})) << grip;
        EXPECT_EQ(tool->m_pEntity, nullptr);
    }
}

TEST_F(ChaiseTool, RubberBandRunsFromTheLastPointToTheCursor) {
    Click(10, 50);
    const double cursor[3] = {100, 50, 0};
    tool->SetTrackingPoint(cursor, false);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    tool->PaintTracking(painter, view);
    // The painter has to be finished before the image is read.
    painter.end();
    // From device (60, 50) to (150, 50).
    EXPECT_LT(qGray(image.pixel(100, 50)), 128);
    // The two white pixels bound the band: one lies 10 above the line, the other 20 beyond the
    // cursor's end at 150.
    EXPECT_EQ(qGray(image.pixel(100, 40)), 255);
    EXPECT_EQ(qGray(image.pixel(170, 50)), 255);
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(image.save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("chaise_tool_band.png")));
}

} // namespace
