// The wizard base: the title with the page's place on the chain, the keys
// enabled along the chain, OK on the last page, a derived order that skips
// a page, and pages outside the range refused.
#include "grids/ui/GAssistant.h"

#include "platform/gui/Commands.h"
#include "platform/gui/DialogTemplate.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kTemplate = 64001;

// Registers the wizard's frame and three page templates for the length of a test. It is declared
// before the wizard in each test, so the wizard is destroyed while its templates are still
// registered.
class Templates {
public:
    Templates() {
        platform::RegisterDialogTemplate(kTemplate, "dialog 64001 \"T\" 0 0 200 120\n"
                                                    "control 1072 STATIC \"\" 4 4 192 80\n"
                                                    "control 28 VexaButton \"&<\" 4 96 30 16\n"
                                                    "control 30 VexaButton \"&Préc\" 38 96 30 16\n"
                                                    "control 31 VexaButton \"&Suiv\" 72 96 30 16\n"
                                                    "control 29 VexaButton \"&>\" 106 96 30 16\n"
                                                    "control 1 VexaButton \"&Ok\" 140 96 30 16 default\n"
                                                    "control 2 VexaButton \"&Annuler\" 170 96 28 16\n");
        // The page templates have consecutive numbers, 64010 to 64012, because the wizard is given
        // just the first number and a count. Each page has its own control, 500 to 502, by which a
        // test can tell which page is shown.
        for (int i = 0; i < 3; ++i)
            platform::RegisterDialogTemplate(
                64010 + i, "dialog " + std::to_string(64010 + i) + " \"\" 0 0 100 40\ncontrol " +
                               std::to_string(500 + i) + " STATIC \"page\" 4 4 60 10\n");
    }
    ~Templates() {
        for (int id : {kTemplate, 64010, 64011, 64012})
            platform::RegisterDialogTemplate(id, {});
    }
};

// Links page 0 directly to page 2 in both directions. The two overrides must mirror each other,
// and -1 ends the chain.
class SkippingAssistant : public GAssistant {
public:
    using GAssistant::GAssistant;
    int GetNextPage(int page) override { return page == 0 ? 2 : -1; }
    int GetPreviousPage(int page) override { return page == 2 ? 0 : -1; }
};

// Asks isHidden() rather than isVisible(), because the latter is false for a child as long as its
// dialog is not on screen. A control that does not exist counts as not visible.
bool Visible(GAssistant& a, int id) {
    QWidget* w = a.GetDlgItem(id);
    return w && !w->isHidden();
}
bool Enabled(GAssistant& a, int id) {
    QWidget* w = a.GetDlgItem(id);
    return w && w->isEnabled();
}

// Starts on the first page, jumps to the last with key 29, then steps back to the middle, checking
// keys, pages and title on the way.
TEST(GAssistant, PagesFollowTheChainWithTheirPlaceInTheTitle) {
    Templates templates;
    GAssistant a("T", 64010, 3, kTemplate);
    ASSERT_TRUE(a.Create());
    EXPECT_EQ(a.windowTitle(), "T (1/3)");
    EXPECT_EQ(a.GetCurrentPage(), 0);
    // On the first page both backward keys, 28 and 30, are off, and OK stays hidden until the last
    // page.
    EXPECT_FALSE(Enabled(a, 28));
    EXPECT_FALSE(Enabled(a, 30));
    EXPECT_TRUE(Enabled(a, 31));
    EXPECT_FALSE(Visible(a, 1));
    EXPECT_TRUE(Visible(a, 500));
    EXPECT_FALSE(Visible(a, 501));
    a.OnCommand(platform::MakeCommand(29, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(a.windowTitle(), "T (3/3)");
    EXPECT_FALSE(Enabled(a, 31));
    EXPECT_FALSE(Enabled(a, 29));
    EXPECT_TRUE(Visible(a, 1));
    EXPECT_TRUE(Visible(a, 502));
    EXPECT_FALSE(Visible(a, 500));
    // There is no page after the last, so the result is -1 and the page stays; the step back then
    // gives 1, counted from zero, while the title counts from one.
    EXPECT_EQ(a.ShowNextPage(), -1);
    EXPECT_EQ(a.ShowPreviousPage(), 1);
    EXPECT_EQ(a.windowTitle(), "T (2/3)");
    // Outside the range: refused, nothing changes.
    EXPECT_FALSE(a.ShowPage(-1));
    EXPECT_FALSE(a.ShowPage(3));
    EXPECT_EQ(a.GetCurrentPage(), 1);
    EXPECT_EQ(a.windowTitle(), "T (2/3)");
}

// The title counts the steps of the chain and not the pages: 0 and then 2 make two steps, so page
// 2 reads 2/2 although three pages exist.
TEST(GAssistant, ADerivedOrderSkipsAPageAndAnEmptyTitleReadsAssistant) {
    Templates templates;
    SkippingAssistant a("", 64010, 3, kTemplate);
    ASSERT_TRUE(a.Create());
    EXPECT_EQ(a.windowTitle(), "Assistant (1/2)");
    EXPECT_EQ(a.ShowNextPage(), 2);
    EXPECT_EQ(a.windowTitle(), "Assistant (2/2)");
    EXPECT_TRUE(Visible(a, 1));
}

} // namespace
