#include "surfaces/ui/GenericEntry.h"
#include "surfaces/ui/CDialogSaisie.h"
#include "surfaces/ui/CDialogSaisieCString.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/ui/UiTestApp.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

class GenericEntryTest : public ::testing::Test {
protected:
    // Runs the action on the next modal dialog once it is shown.
    static void OnNextModal(std::function<void(platform::Dialog&)> action) {
        QTimer::singleShot(0, [action] {
            if (auto* d = dynamic_cast<platform::Dialog*>(QApplication::activeModalWidget())) action(*d);
        });
    }
    static void Click(platform::Dialog& d, int id) {
        d.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    }
    QApplication& app = kst::test::EnsureApplication();
};

} // namespace

TEST_F(GenericEntryTest, NumberTypedOnTheKeysIsWrittenBackOnOk) {
    double value = 0.0;
    QString shown = "unset";
    OnNextModal([&](platform::Dialog& d) {
        shown = platform::ControlText(d.GetDlgItem(CDialogSaisie::kEditId));
        EXPECT_EQ(d.windowTitle(), QString("Hauteur de voyant"));
        EXPECT_FALSE(d.GetDlgItem(CDialogSaisie::kPointKey)->isHidden());
        for (int key : {1, 2, 9})
            Click(d, CDialogSaisie::DigitKey(key));
        Click(d, CDialogSaisie::kBackspaceKey);
        Click(d, CDialogSaisie::kPointKey);
        Click(d, CDialogSaisie::DigitKey(5));
        Click(d, CDialogSaisie::kMinusKey);
        Click(d, 1);
    });
    EXPECT_TRUE(SaisieGenerique("Hauteur de voyant", value));
    EXPECT_EQ(shown, QString()) << "0 shows as an empty field";
    EXPECT_DOUBLE_EQ(value, -12.5);
}

TEST_F(GenericEntryTest, CancelLeavesTheValueUnchanged) {
    double value = 1.25;
    QString shown;
    OnNextModal([&](platform::Dialog& d) {
        shown = platform::ControlText(d.GetDlgItem(CDialogSaisie::kEditId));
        Click(d, CDialogSaisie::kDeleteKey);
        Click(d, CDialogSaisie::DigitKey(7));
        Click(d, 2);
    });
    EXPECT_FALSE(SaisieGenerique("Valeur", value));
    EXPECT_EQ(shown, QString("1.250"));
    EXPECT_DOUBLE_EQ(value, 1.25);
}

TEST_F(GenericEntryTest, IntegerEntryHasNoDecimalPoint) {
    int count = 42;
    CDialogSaisie dialog(nullptr, "Nombre", nullptr, &count);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.GetDlgItem(CDialogSaisie::kPointKey)->isHidden());
    EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(CDialogSaisie::kEditId)), QString("42"));
    dialog.PressKey(CDialogSaisie::DigitKey(1));
    Click(dialog, 1);
    EXPECT_EQ(count, 421);
}

TEST_F(GenericEntryTest, WholeNumberEntryAsksWithItsTitle) {
    int code = 0;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Valeur EPSG"));
        for (int key : {2, 1, 5, 4})
            Click(d, CDialogSaisie::DigitKey(key));
        Click(d, 1);
    });
    EXPECT_TRUE(SaisieGeneriqueEntier("Valeur EPSG", code));
    EXPECT_EQ(code, 2154);
    OnNextModal([&](platform::Dialog& d) {
        Click(d, CDialogSaisie::DigitKey(9));
        Click(d, 2);
    });
    EXPECT_FALSE(SaisieGeneriqueEntier("Valeur EPSG", code));
    EXPECT_EQ(code, 2154);
}

TEST_F(GenericEntryTest, TextEntryStoresTheTextOnOk) {
    std::string name = "Points";
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Nom de la table"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogSaisieCString::kPromptId)),
                  QString("Nom de la table"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogSaisieCString::kEditId)), QString("Points"));
        platform::SetControlText(d.GetDlgItem(CDialogSaisieCString::kEditId), "Stations");
        Click(d, 1);
    });
    EXPECT_TRUE(SaisieGeneriqueTexte(name, "Nom de la table"));
    EXPECT_EQ(name, "Stations");
    OnNextModal([&](platform::Dialog& d) {
        platform::SetControlText(d.GetDlgItem(CDialogSaisieCString::kEditId), "Autre");
        Click(d, 2);
    });
    EXPECT_FALSE(SaisieGeneriqueTexte(name, "Nom de la table"));
    EXPECT_EQ(name, "Stations");
}
