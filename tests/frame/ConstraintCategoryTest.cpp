// The default profile of the floor-plan constraint tool's ribbon category:
// its sixteen buttons, kept once when filled again, a hidden one still hidden.
#include "frame/ribbon/CUserProfileDictionary.h"

#include <gtest/gtest.h>

#include <array>

// Filling a profile again must neither add buttons nor reset what the user changed.
TEST(ConstraintCategory, FilledTwiceKeepsSixteenButtonsAndTheUsersChoices) {
    CUserProfile profile;
    RegisterAllCategories(profile);
    CCategoryProfile* category = profile.GetCategory(33559);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->m_nImageResId, 34099u);
    ASSERT_EQ(category->m_arButtons.size(), 16u);
    // command, text, small image, large image
    const std::array<std::array<std::int32_t, 4>, 5> rows = {{{32957, 55015, 0, 0},
                                                              {32978, 57838, 2, -1},
                                                              {32957, 55020, 0, 0},
                                                              {32957, 55021, 0, 0},
                                                              {6266, 54835, 10, 10}}};
    // Command 32957 stands in three of these rows, so a button is identified by its command and
    // its text together.
    for (const auto& row : rows) {
        const CButtonProfile* found = nullptr;
        for (const auto& b : category->m_arButtons)
            if (b->m_nCommandId == static_cast<std::uint32_t>(row[0]) && b->m_nTextId == row[1])
                found = b.get();
        // Stops the test before the null pointer is read when a row has no matching button.
        ASSERT_NE(found, nullptr) << row[0] << " " << row[1];
        EXPECT_EQ(found->m_nSmallImage, row[2]);
        EXPECT_EQ(found->m_nLargeImage, row[3]);
    }
    category->m_arButtons[3]->m_bVisible = 0;
    RegisterAllCategories(profile);
    // Fetched again, so the checks read what the profile holds after the second fill.
    category = profile.GetCategory(33559);
    ASSERT_EQ(category->m_arButtons.size(), 16u);
    EXPECT_EQ(category->m_arButtons[3]->m_bVisible, 0);
    // The neighbour is still visible, which shows that the hidden state belongs to one button and
    // did not spread.
    EXPECT_EQ(category->m_arButtons[4]->m_bVisible, 1);
}
