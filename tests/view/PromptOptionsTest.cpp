// The options of a tool's prompt picked by their letters.
#include "view/XPromptOptions.h"

#include <gtest/gtest.h>

namespace {

// The polyline tool's menu while it draws: three names start alike.
const std::vector<XPromptOption> kOptions = {
    {100, "&Quitter..."}, {105, "&Courbe"},       {106, "&Courbe 3 points"}, {101, "&Clore"},
    {102, "&Ajuster..."}, {103, "&Prolonger..."}, {110, "Éte&ndre"},
};

TEST(PromptOptions, ATextPicksTheOptionItNamesAloneAndOnlyThat) {
    struct Case {
        const char* typed;
        XOptionMatch match;
        int id;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"q", XOptionMatch::One, 100, {}},
        {"Quitter", XOptionMatch::One, 100, {}},
        {"  QUIT ", XOptionMatch::One, 100, {}},
        // The whole name wins over a longer one that starts with it.
        {"courbe", XOptionMatch::One, 105, {}},
        {"courbe 3", XOptionMatch::One, 106, {}},
        {"cl", XOptionMatch::One, 101, {}},
        {"c", XOptionMatch::Ambiguous, 0, {"Courbe", "Courbe 3 points", "Clore"}},
        {"co", XOptionMatch::Ambiguous, 0, {"Courbe", "Courbe 3 points"}},
        // A marked letter inside the name, accents and case aside.
        {"n", XOptionMatch::One, 110, {}},
        {"ETENDRE", XOptionMatch::One, 110, {}},
        {"ét", XOptionMatch::One, 110, {}},
        {"quitterx", XOptionMatch::None, 0, {}},
        {"z", XOptionMatch::None, 0, {}},
        {"", XOptionMatch::None, 0, {}},
    };
    for (const Case& c : cases) {
        int id = 0;
        std::vector<std::string> candidates;
        EXPECT_EQ(MatchPromptOption(kOptions, c.typed, id, &candidates), c.match) << c.typed;
        EXPECT_EQ(id, c.id) << c.typed;
        EXPECT_EQ(candidates, c.candidates) << c.typed;
    }
}

TEST(PromptOptions, OnlyATextThatStartsWithALetterMayNameAnOption) {
    for (const char* text : {"c", " Clore", "ét", "S1"})
        EXPECT_TRUE(MayNameOption(text)) << text;
    for (const char* text : {"", "  ", "10,20", "@5<30", "-3", ".5", "12"})
        EXPECT_FALSE(MayNameOption(text)) << text;
    EXPECT_EQ(PromptOptionName("&Quitter..."), "Quitter");
    EXPECT_TRUE(IsOptionName({1, "&Clore"}, " CLORE"));
    EXPECT_FALSE(IsOptionName({1, "&Clore"}, "cl"));
}

} // namespace
