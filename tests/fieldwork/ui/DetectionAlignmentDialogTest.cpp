// "Choix de l'alignement": the candidates listed, a selection required,
// "Nouveau" taking the first free letter and "Aucun" emptying the code.
#include "fieldwork/ui/CDialogDetectionChoixAlignement.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "tests/ui/UiTestApp.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

using D = CDialogDetectionChoixAlignement;

class DetectionAlignmentDialog : public ::testing::Test {
protected:
    DetectionAlignmentDialog() {
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    ~DetectionAlignmentDialog() override { SetXMessageHandler(previous); }
    XMessageHandler previous;
    std::vector<std::string> shown;
    std::vector<XOpenAlignment> candidates{{"C", {1, 2, 3}}, {"CB", {4, 5, 6}}};
};

QListWidget* List(D& d) {
    return qobject_cast<QListWidget*>(platform::FindControl(&d, D::kList));
}

TEST_F(DetectionAlignmentDialog, SelectionnerNeedsANameAndTakesIt) {
    D d("C", candidates);
    ASSERT_TRUE(d.Create());
    ASSERT_NE(List(d), nullptr);
    ASSERT_EQ(List(d)->count(), 2);
    EXPECT_EQ(List(d)->item(1)->text(), "CB");
    EXPECT_EQ(kst::test::PressButton(d, D::kBtnSelectionner), -1);
    EXPECT_EQ(shown, std::vector<std::string>{"Vous devez sélectionner un code dans la liste"});
    EXPECT_FALSE(d.Chosen());

    std::vector<double> shownPoint;
    d.onShowPoint = [&shownPoint](const double p[3]) { shownPoint.assign(p, p + 3); };
    List(d)->setCurrentRow(1);
    d.OnCommand(platform::MakeCommand(D::kList, platform::kNotifySelChange), List(d));
    EXPECT_EQ(shownPoint, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(kst::test::PressButton(d, D::kBtnSelectionner), 1);
    EXPECT_EQ(d.Chosen(), "CB");
}

TEST_F(DetectionAlignmentDialog, NouveauAndAucun) {
    struct Case {
        std::vector<XOpenAlignment> candidates;
        int button;
        std::optional<std::string> chosen;
    };
    std::vector<XOpenAlignment> full;
    for (char l = 'B'; l <= 'Z'; ++l)
        full.push_back({std::string("C") + l});
    const Case cases[] = {
        {candidates, D::kBtnNouveau, "CC"},
        {{{"C"}, {"CC"}}, D::kBtnNouveau, "CB"},
        {full, D::kBtnNouveau, std::nullopt}, // every letter taken: it stays open
        {candidates, D::kBtnAucun, ""},
    };
    for (const Case& c : cases) {
        D d("C", c.candidates);
        ASSERT_TRUE(d.Create());
        const int result = kst::test::PressButton(d, c.button);
        EXPECT_EQ(d.Chosen(), c.chosen) << c.button;
        EXPECT_EQ(result, c.chosen ? 1 : -1);
    }
}

} // namespace
