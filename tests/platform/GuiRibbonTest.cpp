#include "platform/gui/Ribbon.h"
#include "tests/ui/UiTestApp.h"

#include <QLayout>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A panel laid out as the ribbon shows it: large buttons alone in their
// column, small ones stacked three high, a separator closing a column.
TEST(RibbonPanelLayout, SmallButtonsStackThreeToAColumnBesideLargeOnes) {
    kst::test::EnsureApplication();
    RibbonCategory category(QStringLiteral("Essai\nE"));
    RibbonPanel* panel = category.AddPanel(QStringLiteral("Panneau"), 0);
    auto* large = new RibbonButton(1, QStringLiteral("Grand"), 0, 0);
    panel->Add(large);
    large->SetAlwaysLarge(true); // set after adding, as the frame does
    std::vector<RibbonButton*> small;
    for (std::uint32_t id = 2; id <= 5; ++id) {
        small.push_back(new RibbonButton(id, QStringLiteral("Petit %1").arg(id), 0, 0));
        panel->Add(small.back());
    }
    panel->AddSeparator();
    auto* after = new RibbonButton(6, QStringLiteral("Après"), 0, 0);
    panel->Add(after);
    QWidget* combo = panel->AddCombo(7, QStringLiteral("Liste"), 80);
    category.resize(1200, 96);
    category.show();
    category.layout()->activate();
    panel->layout()->activate();

    const auto x = [](QWidget* w) { return w->geometry().x(); };
    EXPECT_LT(x(large), x(small[0]));
    EXPECT_EQ(x(small[0]), x(small[1]));
    EXPECT_EQ(x(small[1]), x(small[2]));
    EXPECT_LT(small[0]->geometry().y(), small[1]->geometry().y());
    EXPECT_LT(small[1]->geometry().y(), small[2]->geometry().y());
    EXPECT_GT(x(small[3]), x(small[0])); // the fourth opens a new column
    EXPECT_EQ(small[3]->geometry().y(), small[0]->geometry().y());
    EXPECT_GT(x(after), x(small[3])); // the separator closed that column
    EXPECT_GT(x(combo), x(after)); // beside its caption, in the same column
    EXPECT_GT(combo->geometry().y(), after->geometry().y());
    // Every button keeps the room its text asks for: nothing is cut short.
    for (RibbonButton* b : panel->Buttons())
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    EXPECT_EQ(panel->Buttons().size(), 6u);
    EXPECT_EQ(panel->ElementCount(), 7);
}

} // namespace
