// The snap kinds a tool puts on the palette's command bar: twelve rows in
// the snap menu's order, each owned by the tool's shape, without tooltip
// or image.
#include "view/CDrawTool.h"
#include "view/SnapModeMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SnapModeMenu, TwelveRowsOfTheToolsKindInTheSnapMenusOrder) {
    const CDrawTool tool(15);
    std::vector<XSnapModeRow> rows;
    SnapModeMenu(tool, [&](const XSnapModeRow& row) { rows.push_back(row); });
    struct Expected {
        int id;
        const char* text;
    };
    const std::vector<Expected> expected = {
        {1, "&Extrémité"}, {2, "&Intersection"}, {3, "&Perpendiculaire"}, {4, "&Visée"},
        {14, "&Noeud"},    {5, "&Nodal"},        {6, "&Milieu"},          {7, "&Centre"},
        {8, "&Insertion"}, {10, "&Tangent"},     {11, "&Proche"},         {12, "&Aucun"}};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].text, expected[i].text);
        EXPECT_EQ(rows[i].kind, 15);
        EXPECT_TRUE(rows[i].tooltip.empty());
        EXPECT_EQ(rows[i].image, 0);
    }
    // No receiver: nothing to do, nothing broken.
    SnapModeMenu(tool, {});
}

} // namespace
