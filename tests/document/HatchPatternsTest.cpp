// Hatch patterns read from a ".pat" file, their dashed lines, and outlines
// filled with rows of lines or with a pattern.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Checks hatching from the pattern text up to the finished fill: parsing families of lines from a
// file, cutting a segment into dashes, and filling a closed outline with plain rows or a pattern.
// The square made here is the outline for the fill test, which passes it as a raw pointer and so
// must keep it alive through the calls. The parsing and dash tests need no outline.
std::unique_ptr<XPolyline> Square(double side) {
    auto square = std::make_unique<XPolyline>(XEntityExtents{});
    for (auto [x, y] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}})
        square->AddVertex(std::make_unique<XVertex>(x, y, 0.0));
    // Only four vertices are added; the closed flag supplies the side from the last corner back to
    // the first.
    square->SetClosed(true);
    square->UpdateExtents();
    return square;
}

} // namespace

TEST(HatchPatternsTest, TheFileGivesPatternsOfAcceptedFamiliesOnly) {
    kst::test::TempDir dir;
    const auto path = dir / "motifs.pat";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded. P2 and P3 both have a family with zero spacing; P3's is accepted because it
    // carries dashes. P4 fails on its empty second field.
    std::ofstream(path) << "*P1, brick\n45, 0,0, 0,.125\n\n*P2\n0,0,0,0,0\n-45,0,0,0,1\n* P3,x\r\n"
                           "0,0,0,0,0,1,-1\r\n*P4\n0,,0,0,1\n";
    XCadDoc doc;
    EXPECT_EQ(doc.LoadHatchPatterns((dir / "absent.pat").string()), 0);
    // The result 1 reports success, not the number of patterns, which is 2.
    ASSERT_EQ(doc.LoadHatchPatterns(path.string()), 1);
    ASSERT_EQ(doc.m_arrHatchPatterns.GetCount(), 2u);
    CMotifHachure* p1 = doc.FindHatchPattern("P1");
    ASSERT_TRUE(p1);
    ASSERT_EQ(p1->m_arrLignes.size(), 1u);
    const CLigneHachure& family = *p1->m_arrLignes[0];
    EXPECT_DOUBLE_EQ(family.m_dAngle, 0.7853981633974483);
    EXPECT_DOUBLE_EQ(family.m_dDeltaY, 0.125);
    EXPECT_DOUBLE_EQ(family.m_dDeltaX, 0);
    EXPECT_TRUE(family.m_dDashes.empty());
    // P2's lines are refused or ignored: no P2; " P3" keeps its blank.
    EXPECT_EQ(doc.FindHatchPattern("P2"), nullptr);
    CMotifHachure* p3 = doc.FindHatchPattern(" P3");
    ASSERT_TRUE(p3);
    EXPECT_EQ(p3->m_arrLignes[0]->m_dDashes, (std::vector<double>{1, -1}));
    EXPECT_EQ(doc.FindHatchPattern("P4"), nullptr);
}

TEST(HatchPatternsTest, DashesDrawTheirStretchesOnly) {
    CLigneHachure family;
    ASSERT_TRUE(family.Parse("0,0,0,0,1,2,-1"));
    // The gap counts by its size: 2 + 1 = 3.
    EXPECT_DOUBLE_EQ(family.GetPatternLength(), 3);
    std::vector<XEntity*> lines;
    // Height rises from 0 to 10 along with x, so at any point of the segment z equals x, and the
    // same expected number serves for both.
    const double p1[3] = {0, 0, 0}, p2[3] = {10, 0, 10};
    family.AddDashedLines(lines, p1, p2, 0, 3, nullptr, 1);
    ASSERT_EQ(lines.size(), 4u);
    // Dashes start every 3 units; the fourth would run from 9 to 11 and is cut at the segment's
    // end, 10.
    const double expected[4][2] = {{0, 2}, {3, 5}, {6, 8}, {9, 10}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto* line = static_cast<XLine*>(lines[i]);
        EXPECT_NEAR(line->m_x1, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(line->m_x2, expected[i][1], 1e-9) << i;
        EXPECT_NEAR(line->m_z2, expected[i][1], 1e-9) << "heights follow the segment";
        // The lines belong to the caller, who must delete them.
        delete line;
    }
    // A period far too short for the segment draws it whole.
    CLigneHachure fine;
    // A period of 2e-9 on a length of 10 would mean five thousand million dashes.
    ASSERT_TRUE(fine.Parse("0,0,0,0,1,1e-9,-1e-9"));
    lines.clear();
    fine.AddDashedLines(lines, p1, p2, 0, 3, nullptr, 1);
    EXPECT_EQ(lines.size(), 1u);
    for (XEntity* e : lines) delete e;
}

TEST(HatchPatternsTest, ASquareIsFilledWithRowsOrAPattern) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    doc.OnNewDocument();
    XLayer* layer = doc.FindLayer("0");
    ASSERT_TRUE(layer);
    auto square = Square(10);
    const std::vector<XEntity*> outline{square.get()};
    int made = 0;
    // With a spacing of 2 the first row lies half a spacing inside the square, at 1, which gives
    // five rows up to 9.
    XBlock* block = doc.HatchWithLines(outline, layer, nullptr, 1, 2, 1, 0, true, nullptr, &made);
    ASSERT_TRUE(block);
    EXPECT_EQ(made, 5);
    std::vector<double> rows;
    for (XEntity* e : block->GetEntities()) {
        auto* line = dynamic_cast<XLine*>(e);
        ASSERT_TRUE(line);
        // The absolute value accepts rows drawn in either direction.
        EXPECT_NEAR(std::fabs(line->m_x2 - line->m_x1), 10, 1e-9);
        rows.push_back(line->m_y1);
    }
    EXPECT_EQ(rows, (std::vector<double>{1, 3, 5, 7, 9}));
    // The outline itself is left as it was, even turned.
    EXPECT_EQ(doc.HatchWithLines(outline, layer, nullptr, 1, 0, 1, 0, true, nullptr), nullptr);
    doc.HatchWithLines(outline, layer, nullptr, 1, 2, 1, 0.5, true, nullptr, &made);
    EXPECT_GT(made, 0);
    EXPECT_DOUBLE_EQ(square->FirstVertex()->m_x, 0);
    EXPECT_DOUBLE_EQ(square->VertexAt(1)->m_x, 10);

    CMotifHachure pattern("P");
    ASSERT_TRUE(pattern.AddLine("90,0,0,0,2.5,1,-1"));
    doc.HatchWithPattern(outline, layer, nullptr, pattern, 1, 1, 0, true, nullptr, &made);
    EXPECT_EQ(made, 4 * 5);
    double x = 0, y = 0;
    // The line through the centre also meets the side at x = 0; the crossing expected is the one
    // ahead in the given direction, at x = 10.
    EXPECT_TRUE(doc.FindBoundaryIntersection(outline, 5, 5, 0, x, y, true));
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    EXPECT_TRUE(doc.FindBoundaryIntersection(outline, 5, 5, std::numbers::pi / 2, x, y, true));
    EXPECT_NEAR(y, 10, 1e-9);
}
