#include "platform/gui/Ribbon.h"
#include "platform/gui/Commands.h"
#include "tests/ui/UiTestApp.h"

#include <QLayout>
#include <QScreen>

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

// The window above the ribbon: records the commands that reach it.
class Window : public QWidget, public CommandTarget {
public:
    std::vector<std::uint32_t> received;
    bool OnCommand(std::uint32_t wParam, QWidget*) override {
        received.push_back(wParam & 0xFFFF);
        return true;
    }
};

TEST(RibbonPanelLayout, PanelsThatDoNotFitFoldFromTheLastAndStillSendTheirCommands) {
    kst::test::EnsureApplication();
    Window window;
    auto* category = new RibbonCategory(QStringLiteral("Essai\nE"), &window);
    std::vector<RibbonButton*> buttons;
    for (int p = 0; p < 4; ++p) {
        RibbonPanel* panel = category->AddPanel(QStringLiteral("Panneau %1").arg(p), 0);
        for (int b = 0; b < 3; ++b) {
            buttons.push_back(new RibbonButton(100 + 10 * p + b, QStringLiteral("Commande longue %1").arg(b), 0, 0));
            panel->Add(buttons.back());
            buttons.back()->SetAlwaysLarge(true);
        }
    }
    window.resize(3000, 96);
    category->resize(3000, 96);
    window.show();
    for (RibbonPanel* panel : category->Panels())
        EXPECT_FALSE(panel->IsFolded());

    // Room for one panel and the folded buttons of the others, not for two.
    category->resize(category->Panels()[0]->UnfoldedWidth() * 2, 96);
    const auto panels = category->Panels();
    EXPECT_FALSE(panels[0]->IsFolded());
    for (int p = 1; p < 4; ++p)
        EXPECT_TRUE(panels[p]->IsFolded()) << p;
    EXPECT_FALSE(panels[3]->FoldButton()->isHidden());

    // The folded panel opens below its button and closes with the command sent.
    panels[3]->FoldButton()->click();
    ASSERT_TRUE(panels[3]->FoldPopup()->isVisible());
    const QRect screen = panels[3]->FoldButton()->screen()->availableGeometry();
    EXPECT_LE(panels[3]->FoldPopup()->geometry().right(), screen.right()) << "the popup stays on its screen";
    RibbonButton* last = panels[3]->Buttons().back();
    EXPECT_TRUE(last->isVisible());
    last->click();
    EXPECT_FALSE(panels[3]->FoldPopup()->isVisible());
    EXPECT_EQ(window.received, (std::vector<std::uint32_t>{132}));
    EXPECT_EQ(RibbonCategory::Owning(last), category);

    category->resize(3000, 96);
    for (RibbonPanel* panel : category->Panels())
        EXPECT_FALSE(panel->IsFolded());
    EXPECT_TRUE(last->isVisible());
}

// A category's strips are read when it is first shown, or one of its
// pictures asked for, once; its buttons, made before, then show theirs.
TEST(RibbonCategoryImages, StripsAreReadWhenTheCategoryIsFirstShownAndReachEveryButton) {
    kst::test::EnsureApplication();
    const auto strip = [](int side, QColor colour) {
        QImage image(3 * side, side, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    };
    for (const bool askedFirst : {false, true}) {
        Ribbon ribbon;
        ribbon.AddCategory(QStringLiteral("Premier\nP"), QImage(), QImage());
        const int index = ribbon.AddCategory(QStringLiteral("Second\nS"), QImage(), QImage());
        RibbonCategory* category = ribbon.Category(index);
        int reads = 0;
        category->SetImageSource([&](QImage& small, QImage& large) {
            ++reads;
            small = strip(16, Qt::red);
            large = strip(32, Qt::blue);
        });
        RibbonPanel* panel = category->AddPanel(QStringLiteral("Panneau"), 0);
        auto* large = new RibbonButton(1, QStringLiteral("Grand"), 0, 2);
        panel->Add(large);
        large->SetAlwaysLarge(true);
        auto* small = new RibbonButton(2, QStringLiteral("Petit"), 1, -1);
        panel->Add(small);
        large->ApplyImages(category);
        small->ApplyImages(category);
        ribbon.resize(1200, 140);
        ribbon.show();
        EXPECT_EQ(reads, 0) << "a category not shown reads nothing";
        EXPECT_TRUE(large->icon().isNull());

        if (askedFirst) EXPECT_FALSE(category->Picture(1, false).isNull());
        ribbon.SetActiveCategory(index);
        QCoreApplication::processEvents();
        EXPECT_EQ(reads, 1) << askedFirst;
        EXPECT_FALSE(large->icon().isNull());
        EXPECT_EQ(large->iconSize(), QSize(32, 32));
        EXPECT_FALSE(small->icon().isNull());
        EXPECT_EQ(small->iconSize(), QSize(16, 16));
        EXPECT_EQ(category->LargeStrip().width(), 96);

        ribbon.SetActiveCategory(0);
        ribbon.SetActiveCategory(index);
        EXPECT_EQ(reads, 1) << "read once";
    }
}

} // namespace
