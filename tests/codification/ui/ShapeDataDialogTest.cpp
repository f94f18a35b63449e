// The shape data window and the validity of associated codes: what the
// windows show of their logic and how they close.
#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCodePoint.h"
#include "codification/ui/CDialogValiditeCodesAssocies.h"
#include "codification/ui/CShapeDataDialog.h"
#include "entities/XShape.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/codification/CodeFixture.h"
#include "tests/entities/EntityFixture.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

int Press(GModalDialog& d, int id) {
    d.setResult(-1);
    d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    return d.Result();
}

QListWidget* List(GModalDialog& d, int id) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(id));
}

class ShapeDataDialogTest : public ::testing::Test {
protected:
    ShapeDataDialogTest() : table("RESEAU") {
        for (const char* name : {"NOM", "ETAT"})
            table.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(name, kShapeString));
        table.m_arrAttributes[0]->m_nEditable = 1 | kShapeFieldMandatory;
        shape.CreateRecord(table);
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    ~ShapeDataDialogTest() override { SetXMessageBoxResponder({}); }

    CShapeRecordDesc table;
    XShape shape;
    std::vector<std::string> messages;
    std::vector<std::string> definitions{"NOM:", "ETAT:[1!Oui|0!Non]"};
};

TEST_F(ShapeDataDialogTest, AChoiceFillsTheFieldAndOkWaitsForTheMandatoryOne) {
    CShapeDataDialog d(shape, definitions);
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(List(d, CShapeDataDialog::kFields)->count(), 2);
    EXPECT_EQ(List(d, CShapeDataDialog::kFields)->currentRow(), 0);
    EXPECT_TRUE(d.GetDlgItem(2663)->isVisibleTo(&d)) << "the keypad of a free field";
    // A key's caption, before the layout the keys append.
    auto caption = [&d](int id) { return platform::ControlText(d.GetDlgItem(id)).section('|', 0, 0); };
    EXPECT_EQ(caption(2101), "2");
    Press(d, 4874);
    EXPECT_EQ(caption(2101), ")");
    Press(d, 4874);

    List(d, CShapeDataDialog::kFields)->setCurrentRow(1);
    QListWidget* choices = List(d, CShapeDataDialog::kChoices);
    ASSERT_TRUE(choices->isVisibleTo(&d));
    EXPECT_FALSE(d.GetDlgItem(2663)->isVisibleTo(&d));
    ASSERT_EQ(choices->count(), 2);
    EXPECT_EQ(choices->item(0)->text(), "Oui");
    choices->setCurrentRow(0);
    EXPECT_EQ(shape.GetFieldTexts()[1], "ETAT:1");
    EXPECT_EQ(List(d, CShapeDataDialog::kFields)->item(1)->text(), "ETAT\t1");

    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Vous devez obligatoirement saisir le champ NOM");
    List(d, CShapeDataDialog::kFields)->setCurrentRow(0);
    Press(d, 2663); // the entry was all selected: A replaces it
    EXPECT_EQ(shape.GetFieldTexts()[0], "NOM:A");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
}

TEST_F(ShapeDataDialogTest, CancelClosesWithTheRecordAsOpened) {
    CShapeRecord::SetValueFromText(shape.GetRecord()->m_arrFields[1], "0");
    CShapeDataDialog d(shape, definitions);
    ASSERT_TRUE(d.Create());
    List(d, CShapeDataDialog::kFields)->setCurrentRow(1);
    EXPECT_EQ(List(d, CShapeDataDialog::kChoices)->currentRow(), 1);
    List(d, CShapeDataDialog::kChoices)->setCurrentRow(0);
    EXPECT_EQ(shape.GetFieldTexts()[1], "ETAT:1");
    // NOM is mandatory and empty: Cancel closes all the same.
    EXPECT_EQ(Press(d, platform::kIdCancel), platform::kIdCancel);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(shape.GetFieldTexts(), (std::vector<std::string>{"NOM:", "ETAT:0"}));
}

TEST(AssociatedCodesDialog, TheRowsLeftUnselectedAreExcludedAtEveryNodeWhenGeneralized) {
    struct Doc : kst::test::FakeDocument, TestCodeDocument {
    } doc;
    CCode& code = doc.AddCode("REG");
    for (const char* name : {"TAMPON", "VANNE"}) {
        code.m_arrCodesAssocies.push_back(std::make_unique<CCodeAssocieDesc>());
        code.m_arrCodesAssocies.back()->m_strCode = name;
    }
    XCodePoint object("REG");
    object.m_pDoc = static_cast<XEntityDocument*>(&doc);
    for (int i = 0; i < 2; ++i) {
        auto node = std::make_unique<CCodeVertex>();
        object.AddVertex(node, 1);
    }
    CCodeVertex& first = *object.GetVertexAt(1);
    first.m_arrExcludedAssociated = {"VANNE"};
    CDialogValiditeCodesAssocies d(first);
    ASSERT_TRUE(d.Create());
    QListWidget* list = List(d, CDialogValiditeCodesAssocies::kList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());
    list->item(0)->setSelected(false);
    list->item(1)->setSelected(true);
    qobject_cast<QCheckBox*>(d.GetDlgItem(CDialogValiditeCodesAssocies::kGeneralize))->setChecked(true);
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    for (int n : {1, 2})
        EXPECT_EQ(object.GetVertexAt(n)->m_arrExcludedAssociated, (std::vector<std::string>{"TAMPON"})) << n;
}

} // namespace
