// An import rule in its dialog: the rule's table and code shown, codes with
// mandatory parameters left out, OK needing a code, and no dialog at all
// without a table.
#include "gis/ui/CShapeImportRuleDialog.h"

#include "app/CDataDictionary.h"
#include "codification/CCode.h"
#include "codification/CShapeToObjectRule.h"
#include "document/CKestDoc.h"
#include "gis/ui/CShapeRecordView.h"
#include "grids/ui/XListeViewRsc.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using D = CShapeImportRuleDialog;

// Takes one rule through three dialogs' worth of outcomes: closed for want of a table, refused for
// want of a code, and accepted. The rule is passed by reference, so each check of it shows whether
// the dialog has written to it yet.
TEST(CShapeImportRuleDialog, TheRuleIsShownAndChangedOnlyOnOk) {
    BuildDataDictionary();
    kst::test::TempDir dir;
    XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
    std::vector<std::string> messages;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        messages.push_back(box.Text());
        return 1;
    });
    CKestDoc doc;
    CShapeToObjectRule rule;
    rule.m_strLayer = "Parcelles";
    rule.m_strCode = "BORNE";
    rule.m_strCondition = "NATURE=B";
    {
        D d(&doc, rule);
        // Starting from -1 makes the 2 checked below a result that Create() itself has set.
        d.setResult(-1);
        d.Create();
        EXPECT_EQ(d.result(), 2) << "no table: the dialog closes at once";
    }
    doc.m_shapeDirectory.CreateTable("Regards");
    doc.m_shapeDirectory.CreateTable("Parcelles")->InsertField(0, std::make_unique<CShapeAttributeDesc>("NATURE", kShapeString));
    for (const char* name : {"REG", "BORNE", "CHAINE"})
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc));
    // One mandatory parameter takes CHAINE out of the code list, which leaves REG at index 0 and
    // BORNE at index 1.
    doc.m_arrCodes.GetAt(2)->m_nNbParam = 1;

    D d(&doc, rule);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Combo(D::kTable)->currentText(), "Parcelles");
    // Parcelles was created second, hence record 1; the grid must follow the rule's table and not
    // simply the first one.
    EXPECT_EQ(d.Grid()->GetTable(), doc.m_shapeDirectory.m_arrRecords[1].get());
    ASSERT_EQ(d.Combo(D::kCode)->count(), 2) << "a code with mandatory parameters is not offered";
    EXPECT_EQ(d.Combo(D::kCode)->currentText(), "BORNE");
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/shape-import-rule.png"));

    // With index -1 no code is chosen, so OK is refused. The condition typed next stays in its
    // control but must not reach the rule.
    d.Combo(D::kCode)->setCurrentIndex(-1);
    platform::SetControlText(d.GetDlgItem(D::kCondition), "NATURE=R");
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"Vous devez sélectionner un code à affecter à la donnée SIG"});
    EXPECT_EQ(rule.m_strCondition, "NATURE=B");

    d.Combo(D::kCode)->setCurrentIndex(0);
    d.Combo(D::kTable)->setCurrentIndex(0);
    // The handler is called by the test itself after the index is set, so the dialog takes in the
    // change of table.
    d.OnSelChangeTable();
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    EXPECT_EQ(rule.m_strCode, "REG");
    EXPECT_EQ(rule.m_strLayer, "Regards");
    // This is the text typed before the refused OK: the refusal kept the dialog's entries, and the
    // accepted OK writes them together with the code and table.
    EXPECT_EQ(rule.m_strCondition, "NATURE=R");
    SetXMessageBoxResponder(nullptr);
}

} // namespace
