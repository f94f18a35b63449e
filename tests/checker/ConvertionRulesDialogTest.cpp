// The rule dialog of a conversion table: sorted V3 names, the controls of
// the selected rule's kind, edits kept in the rule and written by OK.
#include "checker/lorvex/CConvertionV3V2Table.h"
#include "checker/ui/CConvertionV3V2RulesDialog.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// The cast gives null when the id is missing or belongs to another kind of control, and the
// callers use the result unchecked, so an id passed here must be that of a line edit.
QLineEdit* Edit(CConvertionV3V2RulesDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}

bool Checked(CConvertionV3V2RulesDialog& d, int id) {
    return qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->isChecked();
}

} // namespace

TEST(ConvertionRulesDialog, AnEditMadeInTheDialogIsInTheFile) {
    kst::test::EnsureApplication();
    kst::test::TempDir dir;
    // The folder is new and holds no table file, so the table starts from its 306 built-in rules.
    CConvertionV3V2Table table(CConvertionV3V2Table::kFondDePlan, dir.Path());
    CConvertionV3V2RulesDialog d(table);
    ASSERT_TRUE(d.Create());
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CConvertionV3V2RulesDialog::kCellules));
    ASSERT_EQ(list->count(), 306);
    // The built-in table begins with FPOPTT, the list with 1BARMO: a row number is therefore no
    // index into m_arrRules.
    EXPECT_EQ(list->item(0)->text().toStdString(), "1BARMO");
    EXPECT_EQ(list->currentRow(), 0);
    // The start values stay shown: a delete rule, level 4, colour 5.
    EXPECT_TRUE(Checked(d, CConvertionV3V2RulesDialog::kSupprimer));
    EXPECT_EQ(Edit(d, CConvertionV3V2RulesDialog::kCalque)->text(), "4");
    EXPECT_FALSE(Edit(d, CConvertionV3V2RulesDialog::kCalque)->isEnabled());
    EXPECT_FALSE(Edit(d, CConvertionV3V2RulesDialog::kNomV2)->isEnabled());

    // A failed ASSERT leaves this lambda alone and the test goes on, so the checks after it would
    // then look at the previous rule.
    const auto select = [&](const char* name) {
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.empty()) << name;
        list->setCurrentItem(found.front());
    };
    select("FPOPTT");
    EXPECT_TRUE(Checked(d, CConvertionV3V2RulesDialog::kRemplacer));
    EXPECT_EQ(Edit(d, CConvertionV3V2RulesDialog::kNomV2)->text(), "POTLAM");
    EXPECT_TRUE(Edit(d, CConvertionV3V2RulesDialog::kNomV2)->isEnabled());
    EXPECT_FALSE(Edit(d, CConvertionV3V2RulesDialog::kCouleur)->isEnabled());
    select("EFBSTR");
    EXPECT_TRUE(Checked(d, CConvertionV3V2RulesDialog::kDecomposer));
    EXPECT_EQ(Edit(d, CConvertionV3V2RulesDialog::kCalque)->text(), "2");
    EXPECT_TRUE(Edit(d, CConvertionV3V2RulesDialog::kCouleur)->isEnabled());
    d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/lorvex-conversion-rules.png"));

    // The decomposed parts go to level 7 in colour 3; FPOPTT becomes a rename to POTEDF.
    Edit(d, CConvertionV3V2RulesDialog::kCalque)->setText("7");
    Edit(d, CConvertionV3V2RulesDialog::kCouleur)->setText("3");
    // The edits to EFBSTR must survive this change of selection, as OK has not been pressed yet.
    select("FPOPTT");
    kst::test::PressButton(d, CConvertionV3V2RulesDialog::kRenommer);
    EXPECT_TRUE(Edit(d, CConvertionV3V2RulesDialog::kNomV2)->isEnabled());
    Edit(d, CConvertionV3V2RulesDialog::kNomV2)->setText("POTEDF");
    EXPECT_EQ(kst::test::PressButton(d, 1), -1) << "OK writes and the dialog stays open";

    // A second table read from the same folder shows what reached the file, not what the first
    // table holds in memory.
    CConvertionV3V2Table back(CConvertionV3V2Table::kFondDePlan, dir.Path());
    ASSERT_EQ(back.m_arrRules.size(), 306u);
    // The first number is the rule's kind: FPOPTT went from 0, replace, to 3, rename. EFBSTR keeps
    // kind 1, decompose, while its level and colour go from 2 and 5 to 7 and 3.
    EXPECT_EQ(*back.Chercher("FPOPTT"), CConvertionV3V2Cell(3, "FPOPTT", "POTEDF", 0, 0, 0, 0));
    EXPECT_EQ(*back.Chercher("EFBSTR"), CConvertionV3V2Cell(1, "EFBSTR", "", 7, 3, 0, 0));
    // An untouched rule must come back equal, so editing two rules changes no neighbour.
    EXPECT_EQ(*back.m_arrRules[1], *table.m_arrRules[1]);
}

TEST(ConvertionRulesDialog, AnEmptyTableShowsAnEmptyList) {
    kst::test::EnsureApplication();
    kst::test::TempDir dir;
    CConvertionV3V2Table gas(CConvertionV3V2Table::kGaz, dir.Path());
    CConvertionV3V2RulesDialog d(gas);
    ASSERT_TRUE(d.Create());
    // With no rule to select, the dialog must still open, and it keeps its start state with the
    // delete button checked.
    EXPECT_EQ(qobject_cast<QListWidget*>(d.GetDlgItem(CConvertionV3V2RulesDialog::kCellules))->count(), 0);
    EXPECT_TRUE(Checked(d, CConvertionV3V2RulesDialog::kSupprimer));
}
