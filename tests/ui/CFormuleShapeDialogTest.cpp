#include "ui/CFormuleShapeDialog.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <stdexcept>

static void LoadShapeResources() {
    Q_INIT_RESOURCE(kst_ui_resources);
}

namespace {

class ShapeDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        LoadShapeResources();
        RegisterCustomControls();
        sources.shapeTables = {{"PARCELLE", {{"NOM", ""}, {"SURF", ""}}}, {"VIDE", {}}};
        dialog = std::make_unique<CFormuleShapeDialog>(sources, result);
        if (!dialog->Create()) throw std::runtime_error("the template did not load");
    }
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(dialog->GetDlgItem(id)); }
    QStringList Items(int id) {
        QStringList out;
        for (int i = 0; i < Combo(id)->count(); ++i)
            out << Combo(id)->itemText(i);
        return out;
    }
    void Ok() {
        dialog->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    }

    XFormulaEditorSources sources;
    std::string result;
    std::unique_ptr<CFormuleShapeDialog> dialog;
};

TEST_F(ShapeDialogTest, FieldsOfTheChosenTableAndNoSortByDefault) {
    EXPECT_EQ(Items(CFormuleShapeDialog::kField), (QStringList{"NOM", "SURF"}));
    EXPECT_EQ(Items(CFormuleShapeDialog::kSortField), (QStringList{"NOM", "SURF", "Aucun"}));
    EXPECT_EQ(Combo(CFormuleShapeDialog::kSortField)->currentText(), "Aucun");
    Ok();
    EXPECT_EQ(result, "SHAPE.PARCELLE(1).NOM");

    Combo(CFormuleShapeDialog::kTable)->setCurrentIndex(1);
    dialog->OnCommand(platform::MakeCommand(CFormuleShapeDialog::kTable, platform::kNotifySelChange),
                      nullptr);
    EXPECT_TRUE(Items(CFormuleShapeDialog::kField).isEmpty());
    EXPECT_EQ(Items(CFormuleShapeDialog::kSortField), (QStringList{"Aucun"}));
    // A table without fields gives no reference: OK beeps and the dialog stays.
    result.clear();
    dialog->setResult(0);
    const int beeps = platform::BeepCount();
    Ok();
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(result, "");
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(ShapeDialogTest, NetworkDiameterAtTheLastNode) {
    sources.shapeTables = {{"RESEAU", {{"DIAM", ""}, {"NOM", ""}}}};
    dialog = std::make_unique<CFormuleShapeDialog>(sources, result);
    ASSERT_TRUE(dialog->Create());
    platform::SetControlText(dialog->GetDlgItem(CFormuleShapeDialog::kOrder), "0");
    qobject_cast<QCheckBox*>(dialog->GetDlgItem(CFormuleShapeDialog::kLastNode))->setChecked(true);
    Ok();
    EXPECT_EQ(result, "SHAPE.RESEAU(1).DIAM.END");
    Combo(CFormuleShapeDialog::kSortField)->setCurrentIndex(1);
    qobject_cast<QCheckBox*>(dialog->GetDlgItem(CFormuleShapeDialog::kDescending))->setChecked(true);
    Ok();
    EXPECT_EQ(result, "SHAPE.RESEAU(1,NOM DESC).DIAM.END");
}

TEST_F(ShapeDialogTest, SortOrderDirectionAndLastNode) {
    Combo(CFormuleShapeDialog::kField)->setCurrentIndex(1);
    Combo(CFormuleShapeDialog::kSortField)->setCurrentIndex(0);
    platform::SetControlText(dialog->GetDlgItem(CFormuleShapeDialog::kOrder), "2");
    qobject_cast<QCheckBox*>(dialog->GetDlgItem(CFormuleShapeDialog::kDescending))->setChecked(true);
    qobject_cast<QCheckBox*>(dialog->GetDlgItem(CFormuleShapeDialog::kLastNode))->setChecked(true);
    Ok();
    EXPECT_EQ(result, "SHAPE.PARCELLE(2,NOM DESC).SURF.END");

    platform::SetControlText(dialog->GetDlgItem(CFormuleShapeDialog::kOrder), "0");
    qobject_cast<QCheckBox*>(dialog->GetDlgItem(CFormuleShapeDialog::kDescending))->setChecked(false);
    qobject_cast<QCheckBox*>(dialog->GetDlgItem(CFormuleShapeDialog::kLastNode))->setChecked(false);
    Ok();
    EXPECT_EQ(result, "SHAPE.PARCELLE(1,NOM).SURF");
}

} // namespace
