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

// Stands in for the user at message boxes: it records the text and presses OK. The responder
// captures this object, so it has to be removed when the object goes out of scope.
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
        // Layer "0" is the one name already taken, and the two line types are what the dialog's
        // list has to offer.
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "0"));
    }
    static void Type(platform::Dialog& d, int id, const char* text) {
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    }
    // OK pressed; true when the dialog closed with it.
    static bool PressOk(platform::Dialog& d) {
        // The dialog object is used again after an OK, so the old result is overwritten first;
        // otherwise an earlier success would pass for a new one. -1 still there afterwards means
        // the dialog refused to close.
        d.setResult(-1);
        // Calls the command handler directly, so validation has finished when the call returns and
        // no event loop is needed.
        d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        return d.result() == platform::kIdOk;
    }
    XCadDoc doc;
    Messages messages;
};

TEST_F(CreationDialogsTest, LayerDialogRefusesWhatWouldMakeABadLayer) {
    // This layer is not added to the document's list, so its name "Bâti" counts as free.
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
    // The refused cases leave the dialog open for the next one. Among the colours, 255 and 65535
    // pass while 256, -1 and a word do not, so the rule is not a plain upper limit.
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
        // Emptied for each case, so the comparison below also proves that a refusal shows exactly
        // one message.
        messages.texts.clear();
        Type(d, CCreationPlanDialog::kName, c.name);
        Type(d, CCreationPlanDialog::kColour, c.colour);
        EXPECT_EQ(PressOk(d), c.refusal == nullptr) << c.name << " " << c.colour;
        if (c.refusal) {
            EXPECT_EQ(messages.texts, std::vector<std::string>{c.refusal}) << c.colour;
        }
    }
    // The value of the last accepted case, which replaced the 65535 stored just before it.
    EXPECT_EQ(layer.m_nColor, 255);
    // A line type the document does not know is refused.
    types->clear();
    // The name and colour of the last accepted case are still in the dialog, so the missing line
    // type is the sole reason for this refusal.
    EXPECT_FALSE(PressOk(d));
    EXPECT_EQ(messages.texts.back(), "Vous devez sélectionner un type de ligne pour le plan");
}

TEST_F(CreationDialogsTest, AnExistingLayerKeepsItsNameAndItsBits) {
    // Works on the layer inside the document, not on a copy: its own name "0" is in the list and
    // must not be refused as a duplicate, as it was for a new layer.
    XLayer* zero = doc.m_arrLayers[0];
    zero->m_strLineType = "TIRETS";
    CCreationPlanDialog d(*zero, doc);
    ASSERT_TRUE(d.Create());
    auto* name = qobject_cast<QLineEdit*>(d.GetDlgItem(CCreationPlanDialog::kName));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isReadOnly());
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CCreationPlanDialog::kActive))->setChecked(false);
    EXPECT_TRUE(PressOk(d));
    // TIRETS is second in the list, so keeping it shows that the dialog selected the layer's own
    // type and not the first entry.
    EXPECT_EQ(zero->m_strLineType, "TIRETS");
    EXPECT_EQ(zero->m_bOn, 0);
}

TEST_F(CreationDialogsTest, StyleDialogWritesItsFieldsAndBits) {
    doc.m_arrStyles.Add(std::make_unique<XStyle>())->m_strName = "STANDARD";
    // A separate object with the same name as the stored style. Because the dialog opens with that
    // name, OK takes it as unchanged and not as a duplicate.
    XStyle style;
    style.m_strName = "STANDARD";
    CCreationStyleDialog existing(style, doc);
    ASSERT_TRUE(existing.Create());
    EXPECT_TRUE(PressOk(existing)); // its own name is accepted

    XStyle fresh;
    CCreationStyleDialog d(fresh, doc);
    ASSERT_TRUE(d.Create());
    // Nothing has been typed and the new style has no name, so the empty name is what stops it.
    EXPECT_FALSE(PressOk(d));
    EXPECT_EQ(messages.texts.back(), "Vous devez renseigner le nom du style");
    // The same name that passed above is refused here, since this style did not open with it.
    Type(d, CCreationStyleDialog::kName, "STANDARD");
    EXPECT_FALSE(PressOk(d));
    EXPECT_EQ(messages.texts.back(), "Le style STANDARD existe déjà");
    Type(d, CCreationStyleDialog::kName, "Cotes");
    // A decimal comma is read like a point: "2,5" is stored as 2.5, and "15.00" below as 15
    // without a change of unit.
    Type(d, CCreationStyleDialog::kHeight, "2,5");
    Type(d, CCreationStyleDialog::kOblique, "15.00");
    for (int id : {CCreationStyleDialog::kMirrorV, CCreationStyleDialog::kVertical})
        qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->setChecked(true);
    EXPECT_TRUE(PressOk(d));
    EXPECT_EQ(fresh.m_strName, "Cotes");
    EXPECT_DOUBLE_EQ(fresh.m_dHauteur, 2.5);
    EXPECT_DOUBLE_EQ(fresh.m_dInclinaison, 15);
    // The two boxes set the value 0x8 in different elements of the flags. Comparing whole elements
    // also shows that no other bit was set.
    EXPECT_EQ(fresh.m_nFlags[1], 0x8);
    EXPECT_EQ(fresh.m_nFlags[0], 0x8);
}

// The input is a run of label and pattern pairs split by bars and closed by two bars. A label that
// already ends with its own pattern is kept as it is, and *.* counts as (*).
TEST(FileDialogFilters, BarSeparatedPairsBecomeNameFilters) {
    EXPECT_EQ(platform::NameFilters(
                  "Fichiers DWG (*.dwg)|*.dwg|Fichiers DXF (*.dxf)|*.dxf|Tous les fichiers (*)|*.*||"),
              (QStringList{"Fichiers DWG (*.dwg)", "Fichiers DXF (*.dxf)", "Tous les fichiers (*)"}));
    // The label names *.gsi but the pattern is *.*, so the pattern is appended as (*).
    EXPECT_EQ(platform::NameFilters("Kest (*.gsi)|*.*||"), QStringList{"Kest (*.gsi) (*)"});
    // The last *.* has no partner to form a pair with and is dropped.
    EXPECT_EQ(platform::NameFilters("Kestrane (*.kst)|*.kst|*.*||"), QStringList{"Kestrane (*.kst)"});
    // Semicolons between patterns become spaces, the form Qt expects inside the brackets.
    EXPECT_EQ(platform::NameFilters("Kest (*.aga)|*.aga;*.job||"), QStringList{"Kest (*.aga) (*.aga *.job)"});
    EXPECT_TRUE(platform::NameFilters("").isEmpty());
}

} // namespace

#include "document/CKestDoc.h"
#include "document/ui/CDialogDupliquerCode.h"

namespace {

TEST(DuplicateCodeDialog, OuiNeedsAFreeNameNonAndAnnulerEndTheirWay) {
    Messages messages;
    CKestDoc doc;
    for (const char* name : {"MUR", "BORD"})
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kAlignment, &doc));
    // The dialog works on this variable by reference, so it shows both what a refusal leaves alone
    // and what Oui stores.
    std::string name = "MUR";
    CDialogDupliquerCode d(name, doc);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogDupliquerCode::kQuestion)).toStdString(),
              "Le code MUR existe déjà renseignez un nouveau code, ou ne créez pas le code, ou annulez "
              "l'opération");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogDupliquerCode::kNewName)), "MUR");
    // Types a name, presses the given button and returns the result; -1 means that the dialog is
    // still open.
    auto press = [&](int id, const char* typed) {
        platform::SetControlText(d.GetDlgItem(CDialogDupliquerCode::kNewName), QString::fromUtf8(typed));
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
        return d.result();
    };
    // "bord" is refused because of BORD, so the comparison ignores case. An empty name is refused
    // with the same message, with nothing between its two spaces.
    for (const char* taken : {"MUR", "bord", ""}) {
        messages.texts.clear();
        EXPECT_EQ(press(platform::kIdYes, taken), -1) << taken << ": the dialog stays open";
        EXPECT_EQ(messages.texts, std::vector<std::string>{std::string("Le code ") + taken +
                                                           " existe déjà, veuillez saisir un nouveau code"});
    }
    EXPECT_EQ(name, "MUR");
    EXPECT_EQ(press(platform::kIdYes, "MUR2"), platform::kIdYes);
    EXPECT_EQ(name, "MUR2");
    // Non and Annuler close the dialog whatever is typed; the X must not reach the variable.
    EXPECT_EQ(press(platform::kIdNo, "X"), platform::kIdNo);
    EXPECT_EQ(press(platform::kIdCancel, "X"), platform::kIdCancel);
    EXPECT_EQ(name, "MUR2") << "only Oui renames";
}

} // namespace

#include "document/ui/CDialogScale.h"

namespace {

TEST(LabelSettingsDialog, ShowsAndReadsTheSettingsAndRefusesWhatIsNoNumber) {
    Messages messages;
    CKestDoc doc;
    CKestDoc::LabelSettings s;
    s.scale = 500;
    s.pointX = 1.5;
    s.pointY = 1.25;
    s.altiX = 1.5;
    s.decimals = 2;
    // Three separate bits, so the boxes checked below show that flags are unpacked one by one and
    // that unset ones stay unticked.
    s.flags = (1 << 3) | (1 << 14) | (1 << 18);
    CDialogScale d(s, doc);
    ASSERT_TRUE(d.Create());
    auto text = [&](int id) { return platform::ControlText(d.GetDlgItem(id)).toStdString(); };
    auto checked = [&](int id) { return qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->isChecked(); };
    auto check = [&](int id, bool on) { qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->setChecked(on); };
    EXPECT_EQ(text(CDialogScale::kScale), "500");
    EXPECT_EQ(text(CDialogScale::kPointY), "1.25");
    EXPECT_EQ(text(CDialogScale::kDecimals), "2");
    EXPECT_TRUE(checked(1409));
    EXPECT_FALSE(checked(1411));
    EXPECT_TRUE(checked(11224));
    EXPECT_TRUE(checked(1122)) << "Points en 3D";
    EXPECT_FALSE(checked(CDialogScale::k2d));
    EXPECT_FALSE(checked(CDialogScale::kKeep));

    // Same reset as in the other dialogs: without it a former OK would hide a refusal.
    auto ok = [&] {
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        return d.result() == platform::kIdOk;
    };
    // Text after the number makes the whole value invalid, while the plain "2,5" typed later is
    // accepted.
    platform::SetControlText(d.GetDlgItem(CDialogScale::kPointX), "1,5 mm");
    EXPECT_FALSE(ok());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Valeur numérique invalide"});
    // The settings are written after the whole dialog has been validated, so one bad field leaves
    // the rest untouched.
    EXPECT_EQ(s.flags & (1 << 3), 1 << 3) << "nothing stored from a refused dialog";

    platform::SetControlText(d.GetDlgItem(CDialogScale::kPointX), "2,5");
    platform::SetControlText(d.GetDlgItem(CDialogScale::kScale), "250");
    platform::SetControlText(d.GetDlgItem(CDialogScale::kDecimals), "3");
    check(1409, false);
    check(1411, true);
    check(1175, true); // 3D
    check(CDialogScale::kKeep, true);
    ASSERT_TRUE(ok());
    EXPECT_EQ(s.scale, 250);
    EXPECT_DOUBLE_EQ(s.pointX, 2.5);
    EXPECT_EQ(s.decimals, 3);
    // Bits 3 and 14 have gone, bits 0 and 4 have come, and bit 18 survives because its box was not
    // touched. Comparing the whole value catches stray bits as well.
    EXPECT_EQ(s.flags, (1 << 0) | (1 << 4) | (1 << 18));
    EXPECT_TRUE(s.keep);
}

} // namespace

#include "document/ui/CDialogCreerPointConnu.h"

namespace {

TEST(KnownPointDialog, ShowsTheProposedNameAndRefusesAnEmptyOne) {
    Messages messages;
    // The three variables are bound by reference: they fill the dialog when it is created and
    // receive the fields on an accepted OK.
    std::string point = "12", code;
    int update = 1;
    CDialogCreerPointConnu d(point, code, update);
    ASSERT_TRUE(d.Create());
    auto text = [&](int id) { return platform::ControlText(d.GetDlgItem(id)).toStdString(); };
    EXPECT_EQ(text(CDialogCreerPointConnu::kPoint), "12");
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogCreerPointConnu::kUpdate))->isChecked());
    auto ok = [&] {
        d.setResult(-1);
        d.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
        return d.result() == platform::kIdOk;
    };
    // Two blanks count as an empty name, so the field is judged without its spaces.
    platform::SetControlText(d.GetDlgItem(CDialogCreerPointConnu::kPoint), "  ");
    EXPECT_FALSE(ok());
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Vous devez renseigner le numéro de point"});
    EXPECT_EQ(point, "12") << "nothing stored from a refused dialog";

    platform::SetControlText(d.GetDlgItem(CDialogCreerPointConnu::kPoint), "B7");
    platform::SetControlText(d.GetDlgItem(CDialogCreerPointConnu::kCode), "BORNE");
    qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogCreerPointConnu::kUpdate))->setChecked(false);
    ASSERT_TRUE(ok());
    EXPECT_EQ(point, "B7");
    EXPECT_EQ(code, "BORNE");
    // The tick travels as an integer: 1 showed the box ticked, and clearing it stores 0.
    EXPECT_EQ(update, 0);
}

} // namespace
