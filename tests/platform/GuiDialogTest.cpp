#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/EditControl.h"
#include "tests/ui/UiTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr const char* kSample = R"(# a small entry dialog
dialog 7001 "Écart de fermeture" 0 0 160 80
control 1401 STATIC "Largeur~<LARG> P*8.3" 5 5 60 10
control 1402 EDIT "" 70 5 60 12 right
control 1403 BUTTON "Coché \"oui\"" 5 20 80 10 checkbox
control 1404 COMBOBOX "" 5 35 80 40
control 1 BUTTON "&Ok" 40 60 40 14 default
control 2 BUTTON "&Annuler" 90 60 40 14 hidden
)";

class RecordingDialog : public Dialog {
public:
    using Dialog::Dialog;
    std::vector<std::uint32_t> commands;
    int inits = 0;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override {
        commands.push_back(wParam);
        return Dialog::OnCommand(wParam, sender);
    }

protected:
    bool OnInitDialog() override {
        ++inits;
        return true;
    }
};

} // namespace

TEST(GuiDialogTemplate, ReadsDialogControlsCaptionsAndStyles) {
    std::string error;
    auto t = ParseDialogTemplate(kSample, &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->id, 7001);
    EXPECT_EQ(t->title, "Écart de fermeture");
    EXPECT_EQ(t->width, 160);
    ASSERT_EQ(t->controls.size(), 6u);
    EXPECT_EQ(t->controls[0].caption, "Largeur~<LARG> P*8.3");
    EXPECT_EQ(t->controls[2].caption, "Coché \"oui\"");
    EXPECT_EQ(t->controls[2].style, kStyleCheckBox);
    EXPECT_EQ(t->Find(2)->style, kStyleHidden);
    EXPECT_EQ(t->Find(1402)->className, "EDIT");
    EXPECT_EQ(t->Find(99), nullptr);
}

TEST(GuiDialogTemplate, MalformedTextsAreRefusedWithTheLine) {
    const char* bad[] = {
        "control 1 EDIT \"\" 0 0 1 1\n",                                  // control before dialog
        "dialog 1 \"t\" 0 0 10 10\ncontrol 1 EDIT \"c\" x 0 1 1\n",       // bad number
        "dialog 1 \"t\" 0 0 10 10\ncontrol 1 EDIT \"c\" 0 0 1 1 shiny\n", // unknown style
        "dialog 1 \"unterminated 0 0 10 10\n",
        "",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParseDialogTemplate(text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(GuiDialog, ControlsAreFoundByIdAndSendTheirCommands) {
    kst::test::EnsureApplication();
    RegisterDialogTemplate(7001, kSample);
    RecordingDialog dialog(7001);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.Create()); // once only
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Écart de fermeture"));
    kst::test::ShowActive(dialog);

    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(1401));
    ASSERT_TRUE(label);
    EXPECT_EQ(ControlText(label), "Largeur~<LARG> P*8.3");
    auto* edit = dynamic_cast<EditControl*>(dialog.GetDlgItem(1402));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(IsControlClass(edit, "edit"));
    EXPECT_EQ(ControlId(edit), 1402);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.GetDlgItem(1403)));
    EXPECT_TRUE(dialog.GetDlgItem(2)->isHidden());
    EXPECT_FALSE(dialog.GetDlgItem(1)->isHidden());
    EXPECT_EQ(dialog.GetDlgItem(5), nullptr);

    // Geometry follows the dialog units of the dialog's font.
    const QRect r = dialog.MapDialogRect(QRect(70, 5, 60, 12));
    EXPECT_EQ(edit->geometry(), r);
    // A combo box's template height is its open list's: the box stays one line.
    QWidget* combo = dialog.GetDlgItem(1404);
    const QRect list = dialog.MapDialogRect(QRect(5, 35, 80, 40));
    EXPECT_EQ(combo->geometry().topLeft(), list.topLeft());
    EXPECT_EQ(combo->width(), list.width());
    EXPECT_EQ(combo->height(), combo->sizeHint().height());
    EXPECT_LT(combo->height(), list.height());
    // Another font, other units.
    QFont larger = dialog.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    dialog.setFont(larger);
    const QRect twice = dialog.MapDialogRect(QRect(70, 5, 60, 12));
    EXPECT_GT(twice.width(), r.width() * 3 / 2);
    EXPECT_GT(twice.height(), r.height() * 3 / 2);
    dialog.setFont(QFont());

    dialog.GetDlgItem(1403)->setFocus();
    dialog.commands.clear();
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    QTest::mouseClick(dialog.GetDlgItem(1403), Qt::LeftButton);
    std::vector<std::uint32_t> expected = {MakeCommand(1402, kNotifySetFocus),
                                           MakeCommand(1402, kNotifyChange), MakeCommand(1402, kNotifyChange),
                                           MakeCommand(1403, kNotifyClicked)};
    EXPECT_EQ(dialog.commands, expected);

    // OK closes with IDOK through OnOK; Return is OK too.
    QTest::mouseClick(dialog.GetDlgItem(1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), kIdOk);
    RegisterDialogTemplate(7001, "");
}

TEST(GuiDialog, EscapeAndReturnBecomeCancelAndOk) {
    kst::test::EnsureApplication();
    RegisterDialogTemplate(7002, "dialog 7002 \"t\" 0 0 100 40\ncontrol 1402 EDIT \"\" 5 5 60 12\n");
    RecordingDialog dialog(7002);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    QTest::keyClick(dialog.GetDlgItem(1402), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), kIdCancel);
    dialog.setResult(0);
    dialog.show();
    dialog.commands.clear();
    QTest::keyClick(dialog.GetDlgItem(1402), Qt::Key_Return);
    EXPECT_EQ(dialog.commands, std::vector<std::uint32_t>{MakeCommand(kIdOk, kNotifyClicked)});
    EXPECT_EQ(dialog.result(), kIdOk);
    RegisterDialogTemplate(7002, "");
}

TEST(GuiDialog, MissingTemplateOrClassFails) {
    kst::test::EnsureApplication();
    Dialog none(6999);
    EXPECT_FALSE(none.Create());
    EXPECT_EQ(none.DoModal(), -1);
    ControlTemplate unknown;
    unknown.className = "NoSuchClass";
    QWidget parent;
    EXPECT_EQ(CreateControl(unknown, &parent), nullptr);
    EXPECT_FALSE(RegisterControlClass("edit", [](const ControlTemplate&, QWidget*) { return nullptr; }));
}
