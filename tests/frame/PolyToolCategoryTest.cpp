// The polyline tool's and the long profile's default ribbon buttons.
#include "frame/ribbon/CUserProfileDictionary.h"

#include <gtest/gtest.h>

namespace {

TEST(PolyToolCategoryProfile, HoldsEachButtonOnceWithItsImage) {
    CUserProfile profile;
    RegisterAllCategories(profile);
    const CCategoryProfile* poly = profile.FindCategory(33177);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_nImageResId, 4796u);
    // The buttons are counted by hand because FindButton returns a single button and could not
    // reveal a second one with the same command.
    int quit = 0;
    for (const auto& b : poly->m_arButtons)
        quit += b->m_nCommandId == 32957;
    EXPECT_EQ(quit, 1) << "Quitter, listed twice, is one button";
    EXPECT_EQ(poly->m_arButtons.size(), 45u);
    // Two buttons are labelled "Ajuster": the last edge while drawing and a segment's length.
    struct Case {
        std::uint32_t command;
        std::int32_t text, image;
    } cases[] = {{32965, 57417, 0},  {32957, 57455, 6},  {32992, 57828, 13}, {32997, 57418, 30},
                 {34730, 33677, 30}, {32959, 57418, 40}, {32996, 57421, 42}};
    // The command is the key, as texts and images repeat: 32997 and 32959 share text 57418, while
    // 32997 and 34730 share image 30.
    for (const Case& c : cases) {
        const CButtonProfile* b = poly->FindButton(c.command);
        ASSERT_NE(b, nullptr) << c.command;
        EXPECT_EQ(b->m_nTextId, c.text) << c.command;
        EXPECT_EQ(b->m_nSmallImage, c.image) << c.command;
    }

    const CCategoryProfile* cells = profile.FindCategory(33187);
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->m_arButtons.size(), 7u);
    // Commands, texts and images run in step: 32987 has text 58696 and image 0, 32993 has text
    // 58702 and image 6. Command 32992 is also in the polyline category, there with text 57828 and
    // image 13, so a button's text and image belong to its category and not to the command alone.
    for (std::uint32_t i = 0; i < 7; ++i) {
        const CButtonProfile* b = cells->FindButton(32987 + i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_nTextId, static_cast<std::int32_t>(58696 + i));
        EXPECT_EQ(b->m_nSmallImage, static_cast<std::int32_t>(i));
    }
}

} // namespace
