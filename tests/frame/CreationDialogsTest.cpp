// The dialogs that complete a new layer or text style, and the file
// dialogs' filters.
#include "document/XCadDoc.h"
#include "document/ui/CCreationDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FileDialog.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

struct Messages {
    std::vector<std::string> texts;
    Messages() {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            texts.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    ~Messages() { SetXMessageBoxResponder(nullptr); }
};

class CreationDialogsTest : public ::testing::Test {
protected:
    CreationDialogsTest() {
        doc.m_arrLineTypes.Add(std::make_unique<XLineType>("CONTINU"));
        doc.m_arrLineTypes.Add(std::make_unique<XLineType>("TIRETS"));
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "0"));
    }
    static void Type(platform::Dialog& d, int id, const char* text) {
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    }
    // OK pressed; true when the dialog closed with it.
    static bool PressOk(platform::Dialog& d) {
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        return d.result() == platform::kIdOk;
    }
    XCadDoc doc;
    Messages messages;
};

TEST_F(CreationDialogsTest, LayerDialogRefusesWhatWouldMakeABadLayer) {
    XLayer layer(&doc, "Bâti");
    layer.m_strLineType = "CONTINU";
    CCreationPlanDialog d(layer, doc);
    ASSERT_TRUE(d.Create());
    auto* types = qobject_cast<QComboBox*>(d.GetDlgItem(CCreationPlanDialog::kLineType));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->count(), 2);
    EXPECT_EQ(types->currentText(), "CONTINU");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CCreationPlanDialog::kName)), "Bâti");
    struct Case {
        const char* name;
        const char* colour;
        const char* refusal; // null: accepted
    };
    const Case cases[] = {
        {"", "1", "Vous devez renseigner le nom du plan"},
        {"Bâti", "256", "Couleur invalide"},
        {"Bâti", "-1", "Couleur invalide"},
        {"Bâti", "rouge", "Couleur invalide"},
        {"0", "1", "Le plan 0 existe déjà"},
        {"Bâti", "65535", nullptr},
        {"Bâti", "255", nullptr},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        Type(d, CCreationPlanDialog::kName, c.name);
        Type(d, CCreationPlanDialog::kColour, c.colour);
        EXPECT_EQ(PressOk(d), c.refusal == nullptr) << c.name << " " << c.colour;
        if (c.refusal) {
            EXPECT_EQ(messages.texts, std::vector<std::string>{c.refusal}) << c.colour;
        }
    }
    EXPECT_EQ(layer.m_nColor, 255);
    // A line type the document does not know is refused.
    types->clear();
    EXPECT_FALSE(PressOk(d));
    EXPECT_EQ(messages.texts.back(), "Vous devez sélectionner un type de ligne pour le plan");
}

TEST_F(CreationDialogsTest, AnExistingLayerKeepsItsNameAndItsBits) {
    XLayer* zero = doc.m_arrLayers[0];
    zero->m_strLineType = "TIRETS";
    CCreationPlanDialog d(*zero, doc);
    ASSERT_TRUE(d.Create());
    auto* name = qobject_cast<QLineEdit*>(d.GetDlgItem(CCreationPlanDialog::kName));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isReadOnly());
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CCreationPlanDialog::kActive))->setChecked(false);
    EXPECT_TRUE(PressOk(d));
    EXPECT_EQ(zero->m_strLineType, "TIRETS");
    EXPECT_EQ(zero->m_bOn, 0);
}

TEST_F(CreationDialogsTest, StyleDialogWritesItsFieldsAndBits) {
    doc.m_arrStyles.Add(std::make_unique<XStyle>())->m_strName = "STANDARD";
    XStyle style;
    style.m_strName = "STANDARD";
    CCreationStyleDialog existing(style, doc);
    ASSERT_TRUE(existing.Create());
    EXPECT_TRUE(PressOk(existing)); // its own name is accepted

    XStyle fresh;
    CCreationStyleDialog d(fresh, doc);
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(PressOk(d));
    EXPECT_EQ(messages.texts.back(), "Vous devez renseigner le nom du style");
    Type(d, CCreationStyleDialog::kName, "STANDARD");
    EXPECT_FALSE(PressOk(d));
    EXPECT_EQ(messages.texts.back(), "Le style STANDARD existe déjà");
    Type(d, CCreationStyleDialog::kName, "Cotes");
    Type(d, CCreationStyleDialog::kHeight, "2,5");
    Type(d, CCreationStyleDialog::kOblique, "15.00");
    for (int id : {CCreationStyleDialog::kMirrorV, CCreationStyleDialog::kVertical})
        qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->setChecked(true);
    EXPECT_TRUE(PressOk(d));
    EXPECT_EQ(fresh.m_strName, "Cotes");
    EXPECT_DOUBLE_EQ(fresh.m_dHauteur, 2.5);
    EXPECT_DOUBLE_EQ(fresh.m_dInclinaison, 15);
    EXPECT_EQ(fresh.m_nFlags[1], 0x8);
    EXPECT_EQ(fresh.m_nFlags[0], 0x8);
}

TEST(FileDialogFilters, BarSeparatedPairsBecomeNameFilters) {
    EXPECT_EQ(platform::NameFilters("DWG files (*.dwg)|*.dwg|DXF files (*.dxf)|*.dxf|All Files (*.*)|*.*||"),
              (QStringList{"DWG files (*.dwg) (*.dwg)", "DXF files (*.dxf) (*.dxf)", "All Files (*.*) (*)"}));
    EXPECT_EQ(platform::NameFilters("Kest (*.gsi)|*.*||"), QStringList{"Kest (*.gsi) (*)"});
    EXPECT_EQ(platform::NameFilters("Kestrane (*.kst)|*.kst|*.*||"), QStringList{"Kestrane (*.kst) (*.kst)"});
    EXPECT_EQ(platform::NameFilters("Kest (*.aga)|*.aga;*.job||"), QStringList{"Kest (*.aga) (*.aga *.job)"});
    EXPECT_TRUE(platform::NameFilters("").isEmpty());
}

} // namespace
